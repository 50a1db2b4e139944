#pragma once
// CNodeFactory: makes every scene node class that is created by id. Which
// ids it answers is one table in node_factory.cpp.

#include "core/builtin_factory.h"

namespace Vexa {

class CNodeFactory final : public CBuiltinFactory {
public:
    // A node constructor for the core; data is the object given through the
    // creation argument (null when none), which the node takes with its own
    // reference where it keeps it.
    using CreateNode = IUnknow* (*)(ICore* core, IUnknow* data);
    struct Entry {
        int classId;
        CreateNode create;
    };

    explicit CNodeFactory(ICore* core);

    // For a known id: a new node in *out and 0. arg, when not null, points to
    // a data object pointer. Every other id: -1 with *out untouched.
    int Query(IUnknow** out, int classId, void* arg) override;

    static const Entry* Find(int classId);

    // A node of a class that the logic system makes for scripts (helpers,
    // ghost boxes, decals) for core, with one reference; null for any other id.
    static IUnknow* CreateLogicNode(ICore* core, int classId);
};

}  // namespace Vexa
