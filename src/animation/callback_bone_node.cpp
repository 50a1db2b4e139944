/*
 * Extends the animated bone with an optional callback object, holding one reference. The callback
 * can supply the node matrix, is told after each matrix update, can veto new animations, and hears
 * when an animation ends. Each call takes a temporary reference so that the callback survives even
 * if it clears itself while answering. The bone marks itself fully dirty after every update, so
 * these hooks run every frame.
 */
#include "animation/callback_bone_node.h"

#include "vexa/callbacks.h"
#include "vexa/class_ids.h"

namespace Vexa {

CallbackBoneNode::~CallbackBoneNode() { SafeRelease(m_callback); }

int CallbackBoneNode::ClassID() { return ClassId::CallbackBoneNode; }

INode3D* CallbackBoneNode::NewNode() { return new CallbackBoneNode(m_core); }

bool CallbackBoneNode::Clone(INode3D** out) {
    if (!CBoneNode::Clone(out)) return false;
    if (out != nullptr && *out != nullptr)
        if (auto* copy = dynamic_cast<CallbackBoneNode*>(*out)) copy->SetCallback(m_callback);
    return true;
}

void CallbackBoneNode::SetCallback(ICallbackBoneNodeCBE* callback) {
    // The new callback gets its reference before the old one is released, so setting the same
    // callback again cannot free it.
    if (callback != nullptr) callback->AddRef();
    SafeRelease(m_callback);
    m_callback = callback;
    m_slot->dirtyMask = 255;
}

MatriX4 CallbackBoneNode::CalcNodeTM() {
    const MatriX4 parent = GetParentNodeTM(), local = GetLocalTM();
    MatriX4 pose;
    GetPoseMatrix(&pose);
    if (m_callback != nullptr) {
        // The callback may drop itself: it lives until it has answered.
        ICallbackBoneNodeCBE* callback = m_callback;
        callback->AddRef();
        MatriX4 out;
        const bool given = callback->OnCalculateNodeTM(&out, &parent, &pose, &local, this);
        callback->Release();
        if (given) return out;
    }
    // Without a callback, or when the callback declines, the bone is placed by its pose matrix,
    // even before any animation has played.
    return parent * pose * local;
}

bool CallbackBoneNode::Update(DC_CONTEXT* dc, unsigned int flags) {
    CBoneNode::Update(dc, flags);
    // Overrides the base's cleared mask, so the callback bone recomputes on every update.
    m_slot->dirtyMask = 255;
    return true;
}

bool CallbackBoneNode::UpdateTM(DC_CONTEXT* dc) {
    CBoneNode::UpdateTM(dc);
    if (m_callback != nullptr) {
        ICallbackBoneNodeCBE* callback = m_callback;
        callback->AddRef();
        // The elapsed time is passed as given; unlike the base sampler, a non-finite value is not
        // replaced by zero here.
        callback->OnUpdate(dc != nullptr ? dc->fElapsed : 0.0f);
        callback->Release();
    }
    return true;
}

bool CallbackBoneNode::CanStart(const char*) {
    if (m_callback == nullptr) return true;
    ICallbackBoneNodeCBE* callback = m_callback;
    callback->AddRef();
    // The callback decides whether any clip may start; the animation name is not passed on.
    const bool allowed = callback->OnInitialize(0);
    callback->Release();
    return allowed;
}

void CallbackBoneNode::OnAnimationEnd(const char*) {
    if (m_callback == nullptr) return;
    ICallbackBoneNodeCBE* callback = m_callback;
    callback->AddRef();
    callback->OnFinish(0);
    callback->Release();
}

}  // namespace Vexa
