#pragma once
// CResourceFactory: makes mesh, skin, animation and terrain data, or the
// named resources that deliver them. Which ids it answers is one table in
// resource_factory.cpp.

#include "core/builtin_factory.h"

namespace Vexa {

class CResourceFactory final : public CBuiltinFactory {
public:
    // Follows the resource create protocol for one data class: request is the
    // creation record (null for a new empty data object). Returns 0 with *out
    // set, or -1.
    using CreateResource = int (*)(ICore* core, IUnknow** out, void* request);
    struct Entry {
        int classId;
        CreateResource create;
    };

    explicit CResourceFactory(ICore* core);

    int Query(IUnknow** out, int classId, void* arg) override;

    static const Entry* Find(int classId);
};

}  // namespace Vexa
