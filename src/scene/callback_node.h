#pragma once
// CallbackNode (class id 228): a node whose node matrix a script computes.
// At every matrix computation it asks its callback (one reference held)
// for the matrix from the parent's node matrix and its local matrix; it
// keeps its dirty mask set, so that it and its subtree are recomputed in
// every Update.

#include "scene/node_base.h"

namespace Vexa {

class CallbackNode final : public CNodeBase<INode3D> {
public:
    explicit CallbackNode(ICore* core) : CNodeBase<INode3D>(core) {}
    ~CallbackNode() override;
    int ClassID() override;

    // The callback's matrix when it gives one, else local followed by the
    // parent's node matrix.
    MatriX4 CalcNodeTM() override;
    bool Update(DC_CONTEXT* dc, unsigned int flags) override;
    // As the base, made visible at the end.
    bool Load(IFile* file) override;
    // The copy shares the callback.
    bool Clone(INode3D** out) override;
    // The union of the visible descendants' boxes; false when none gives one.
    bool GetAABB(CAABB* out, int flags) override;

    virtual void SetCallback(ICallbackNodeCBE* callback);
    ICallbackNodeCBE* GetCallback() const { return m_callback; }

protected:
    INode3D* NewNode() override;

private:
    ICallbackNodeCBE* m_callback = nullptr;  // one reference
};

}  // namespace Vexa
