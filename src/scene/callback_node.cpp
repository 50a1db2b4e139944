/*
 * Implements a node whose node matrix can come from a callback. CalcNodeTM asks the callback first
 * and falls back to the base computation. When the callback answers, CalcNodeTM sets the slot's
 * dirty mask to 255, and Update sets it every time.
 */
#include "scene/callback_node.h"

#include "scene/node_base_impl.h"
#include "vexa/callbacks.h"

namespace Vexa {

CallbackNode::~CallbackNode() { SafeRelease(m_callback); }

int CallbackNode::ClassID() { return ClassId::CallbackNode; }

INode3D* CallbackNode::NewNode() { return new CallbackNode(m_core); }

void CallbackNode::SetCallback(ICallbackNodeCBE* callback) { AssignRef(m_callback, callback); }

MatriX4 CallbackNode::CalcNodeTM() {
    if (m_callback != nullptr) {
        MatriX4 result;
        const MatriX4 parent = GetParentNodeTM(), local = GetLocalTM();
        if (m_callback->OnCalculateNodeTM(&result, &parent, &local, this)) {
            // Set only when the callback supplied the matrix; the fallback path leaves the mask as
            // the base left it.
            m_slot->dirtyMask = 255;
            return result;
        }
    }
    return CNodeBase<INode3D>::CalcNodeTM();
}

bool CallbackNode::Update(DC_CONTEXT* dc, unsigned int flags) {
    CNodeBase<INode3D>::Update(dc, flags);
    // Returns true whatever the base Update reported.
    m_slot->dirtyMask = 255;
    return true;
}

bool CallbackNode::Load(IFile* file) {
    if (!CNodeBase<INode3D>::Load(file)) return false;
    SetVisible(true);
    return true;
}

bool CallbackNode::Clone(INode3D** out) {
    if (!CNodeBase<INode3D>::Clone(out)) return false;
    // A clone that is not a CallbackNode gets no callback, but the clone still counts as success.
    if (out != nullptr)
        if (auto* copy = dynamic_cast<CallbackNode*>(*out)) copy->SetCallback(m_callback);
    return true;
}

bool CallbackNode::GetAABB(CAABB* out, int flags) { return UnionBox(out, flags, 1, nullptr); }

}  // namespace Vexa
