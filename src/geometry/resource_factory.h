#pragma once
// CResourceFactory: makes mesh, skin, animation and terrain data, or the
// named resources that deliver them. Which ids it answers is one table in
// resource_factory.cpp.

#include "core/builtin_factory.h"

namespace Vexa {

class IResource;

class CResourceFactory final : public CBuiltinFactory {
public:
    using NewData = IUnknow* (*)();
    using NewResource = IResource* (*)(const char* name, int id, ICore* core);
    struct Entry {
        int classId;
        NewData newData;
        NewResource newResource;
    };

    explicit CResourceFactory(ICore* core);

    // arg: a ResourceRequest, or null for a new empty data object. Named
    // data found loaded comes back at once; otherwise it reaches the
    // request's callback through OnLoad. Without a resource manager, and for
    // requests without a callback (nobody could be told later), named data is
    // loaded before the call returns and comes back at once.
    int Query(IUnknow** out, int classId, void* arg) override;

    static const Entry* Find(int classId);

private:
    int CreateNamed(const Entry& entry, IUnknow** out, const struct ResourceRequest& request);
    // The named file through the factory's package, else from disk; null when it cannot be opened.
    IFile* OpenFile(const char* name);
};

}  // namespace Vexa
