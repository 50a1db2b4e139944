/*
 * Implements the animated bone. It keeps a list of runtime animations, each holding one reference,
 * and every update it advances them with the frame time. The pose matrix comes from the first
 * animation alone (mode 1) or from a weighted blend of all of them (mode 2). Finished animations
 * are replaced by their follower or removed, and the bone's hooks are told. Callbacks fired during
 * Advance may change the list, so each step holds its own reference and checks the list again
 * afterwards. AddAnimation reuses an animation already playing the track, or starts a new one,
 * then renormalises the weights and picks the mode.
 */
#include "animation/bone_node.h"

#include <algorithm>
#include <cmath>

#include "animation/runtime_bone_animation.h"
#include "scene/node_base_impl.h"

namespace Vexa {

CBoneNode::CBoneNode(ICore* core) : CBonePathNode(core) { m_animations.reserve(8); }

CBoneNode::~CBoneNode() {
    // The list is swapped out first, so any release that reaches back into this bone finds an
    // empty list.
    RuntimeAnimationList animations;
    animations.swap(m_animations);
    for (IRuntimeBoneAnimation* animation : animations) animation->Release();
}

int CBoneNode::ClassID() { return ClassId::BoneNode; }

INode3D* CBoneNode::NewNode() { return new CBoneNode(m_core); }

// Matrices --------------------------------------------------------------------------------

MatriX4 CBoneNode::CalcNodeTM() { return GetParentNodeTM() * BoneMatrix() * GetLocalTM(); }

void CBoneNode::SetLocalTM(const MatriX4* m) {
    if (m == nullptr) return;
    m_slot->local = *m;
    // Local, node and object matrices change at once, and the node matrix is built from the pose
    // matrix. Children catch up through the dirty mask.
    m_slot->node = GetParentNodeTM() * m_pose * *m;
    m_slot->object = CalcObjectTM();
    m_slot->dirtyMask = 255;
}

MatriX4* CBoneNode::CopyLocalTM(MatriX4* out) {
    if (out != nullptr) *out = m_slot->local;
    return out;
}

void CBoneNode::SetPoseMatrix(const MatriX4* m) {
    if (m == nullptr) return;
    m_pose = *m;
    // Only the dirty mask changes here; the matrices are recomputed at the next update.
    m_slot->dirtyMask = 255;
}

void CBoneNode::SetRestMatrix(const MatriX4* m) {
    if (m == nullptr) return;
    m_rest = *m;
    m_slot->dirtyMask = 255;
}

MatriX4* CBoneNode::GetPoseMatrix(MatriX4* out) {
    if (out != nullptr) *out = m_pose;
    return out;
}

MatriX4* CBoneNode::GetRestMatrix(MatriX4* out) {
    if (out != nullptr) *out = m_rest;
    return out;
}

// Update ----------------------------------------------------------------------------------

bool CBoneNode::Update(DC_CONTEXT* dc, unsigned int flags) {
    const int extra = m_animations.empty() ? 0 : 255;
    // An animated bone marks itself fully dirty before the base update, so the matrices are
    // recomputed each frame even without outside changes.
    m_slot->dirtyMask |= extra;
    CBonePathNode::Update(dc, flags);
    // Staying at 255 while animations remain keeps the children refreshed on the following update;
    // 0 clears it once nothing plays.
    m_slot->dirtyMask = m_animations.empty() ? 0 : 255;
    return true;
}

bool CBoneNode::UpdateTM(DC_CONTEXT* dc) {
    // A missing context or a non-finite elapsed time advances the animations by zero.
    const float dt = dc != nullptr && std::isfinite(dc->fElapsed) ? dc->fElapsed : 0.0f;
    if (m_sampler == Sampler::kSingle) SampleSingle(dt);
    else if (m_sampler == Sampler::kMix) SampleMix(dt);
    m_slot->node = CalcNodeTM();
    m_slot->object = CalcObjectTM();
    return true;
}

size_t CBoneNode::EndAnimation(size_t i, bool normaliseFollower) {
    IRuntimeBoneAnimation* ended = m_animations[i];  // the list's reference, ours from here
    if (IRuntimeBoneAnimation* next = ended->GetNext()) {
        // The list now holds the follower, so it needs its own reference; ended keeps the one the
        // list had.
        next->AddRef();
        if (normaliseFollower) next->SetNormalizedWeight(1.0f);
        // Incrementing the index makes the caller skip the follower on this pass. Erasing leaves
        // the index on the next entry, which has slid into place.
        m_animations[i++] = next;
    } else {
        m_animations.erase(m_animations.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // The hook runs after the list is consistent again, and before the last reference to ended is
    // let go.
    OnAnimationEnd(ended->Name());
    ended->Release();
    return i;
}

void CBoneNode::SampleSingle(float dt) {
    if (m_animations.empty()) {
        SetMode(0);
        return;
    }
    IRuntimeBoneAnimation* first = m_animations.front();
    first->AddRef();  // a callback may stop the bone's animations meanwhile
    const bool goesOn = first->Advance(dt);
    m_pose = first->GetValue()->ToMatrix();
    // The animation is ended only if it is still at the front; a callback may already have stopped
    // or replaced it.
    if (!goesOn && !m_animations.empty() && m_animations.front() == first) EndAnimation(0, true);
    first->Release();
    // A stop from a callback or the end of the last animation turns the sampler off, and the pose
    // last computed stays.
    if (m_animations.empty()) SetMode(0);
}

void CBoneNode::SampleMix(float dt) {
    float total = 0.0f, weightSum = 0.0f;
    bool changed = false;
    for (size_t i = 0; i < m_animations.size();) {
        IRuntimeBoneAnimation* animation = m_animations[i];
        animation->AddRef();
        const bool goesOn = animation->Advance(dt);
        // The index is not advanced, so whatever now sits at this index gets advanced on the next
        // turn of the loop.
        if (i >= m_animations.size() || m_animations[i] != animation) {
            // A callback changed the list: what was there is counted no more.
            animation->Release();
            changed = true;
            continue;
        }
        if (goesOn) {
            // Sums are taken only from animations that go on; ended ones never contribute.
            total += animation->GetEffectiveWeight();
            weightSum += animation->GetWeight();
            ++i;
        } else {
            i = EndAnimation(i, false);
            changed = true;
        }
        animation->Release();
    }
    if (m_animations.empty()) {
        SetMode(0);
        return;
    }
    Keyframe value = *m_animations.front()->GetValue();
    if (total > 0.0f && std::isfinite(total)) {
        for (size_t i = 1; i < m_animations.size(); ++i) {
            // The blend runs cumulatively from the first value. With two effective weights of 0.5,
            // total is 1 and the second is blended in at t = 0.5. Weights that are all zero or not
            // finite leave the first value unblended.
            const float t = std::clamp(m_animations[i]->GetEffectiveWeight() / total, 0.0f, 1.0f);
            value = value.Slerp(m_animations[i]->GetValue(), t);
        }
    }
    m_pose = value.ToMatrix();
    // Normalised weights are recomputed only when an animation ended or the list changed during
    // this pass.
    if (changed && weightSum != 0.0f && std::isfinite(weightSum))
        for (IRuntimeBoneAnimation* animation : m_animations)
            animation->SetNormalizedWeight(animation->GetWeight() / weightSum);
}

// Animations ------------------------------------------------------------------------------

void CBoneNode::SetMode(int mode) {
    if (mode == 1) {
        m_usePose = true;
        m_sampler = Sampler::kSingle;
        if (!m_animations.empty()) m_animations.front()->SetNormalizedWeight(1.0f);
    } else if (mode == 2) {
        m_usePose = true;
        m_sampler = Sampler::kMix;
    } else {
        // Mode 0 leaves m_usePose as it is, so a bone that has played goes on being placed by its
        // last pose.
        m_sampler = Sampler::kNone;
    }
}

bool CBoneNode::CanStart(const char*) { return true; }

void CBoneNode::OnAnimationEnd(const char*) {}

bool CBoneNode::StopAnimations() {
    SetMode(0);
    RuntimeAnimationList animations;
    animations.swap(m_animations);
    for (IRuntimeBoneAnimation* animation : animations) animation->Release();
    // After the swap the member has no capacity left, so the usual room for eight is reserved
    // again.
    m_animations.reserve(8);
    return true;
}

bool CBoneNode::StartAnimation(BoneAnimationRequest* request) {
    StopAnimations();
    return AddAnimation(request);
}

bool CBoneNode::AddAnimation(BoneAnimationRequest* request) {
    if (request == nullptr || request->track == nullptr || !CRuntimeBoneAnimation::Playable(request->track))
        return false;
    const RuntimeAnimationDesc& desc = request->desc;
    float total = 0.0f;
    IRuntimeBoneAnimation* match = nullptr;
    for (IRuntimeBoneAnimation* entry : m_animations) {
        // The walk covers each entry and its chain of followers. The first link playing the
        // requested track becomes the match, and every other link is set to blend out.
        for (IRuntimeBoneAnimation* a = entry; a != nullptr; a = a->GetNext()) {
            if (a->GetData() == request->track) {
                if (match == nullptr) match = a;
            } else {
                a->SetState(IRuntimeBoneAnimation::kBlendOut);
            }
            total += entry->GetWeight();
        }
    }
    // kNeverStart allows only an animation already playing the track to be changed; no new one is
    // made. CanStart can veto the new one too.
    if (match == nullptr && (desc.nFlags & BoneAnimationRequest::kNeverStart) == 0) {
        IBoneAnimationDesc* clip = request->track->GetDesc();
        if (CanStart(clip != nullptr ? clip->Name() : "")) {
            auto* made = new CRuntimeBoneAnimation(&desc, request->track, request->skeleton);
            // The list takes the new animation's initial reference.
            m_animations.push_back(made);
            total += made->GetWeight();
            match = made;
        }
    }
    // These settings apply to the match whether it was found already playing or just made.
    if (match != nullptr && (desc.nFlags & BoneAnimationRequest::kApplyToRunning) != 0) {
        const unsigned int flags = desc.nFlags;
        if ((flags & RuntimeAnimationDesc::kRate) != 0) match->SetRate(desc.fRate);
        if ((flags & RuntimeAnimationDesc::kCycles) != 0) match->SetCycles(desc.nCycles);
        if ((flags & RuntimeAnimationDesc::kWeight) != 0) match->SetWeight(desc.fWeight);
        if ((flags & RuntimeAnimationDesc::kBlendIn) != 0)
            match->SetBlend(desc.fBlendIn, IRuntimeBoneAnimation::kBlendInTime);
        if ((flags & RuntimeAnimationDesc::kBlendOut) != 0)
            match->SetBlend(desc.fBlendOut, IRuntimeBoneAnimation::kBlendOutTime);
        if ((flags & RuntimeAnimationDesc::kState) != 0) {
            // A running animation asked to blend in again keeps playing.
            const bool keep = match->GetState() < 1 || desc.nState > 0;
            // For example, a match in state 1 asked for state 0 is set to kPlay rather than 0. A
            // match below 1, or any request above 0, takes the requested state.
            match->SetState(keep ? desc.nState : IRuntimeBoneAnimation::kPlay);
        }
    }
    for (IRuntimeBoneAnimation* entry : m_animations)
        entry->SetNormalizedWeight(total != 0.0f && std::isfinite(total) ? entry->GetWeight() / total : 1.0f);
    // No animations selects mode 0, one selects mode 1, and more than one selects mode 2.
    SetMode(m_animations.empty() ? 0 : m_animations.size() == 1 ? 1 : 2);
    return true;
}

// Persistence and cloning ----------------------------------------------------------------------

bool CBoneNode::SaveClassData(IFile* file) {
    NodeDetail::WriteMatrix(file, m_rest);
    NodeDetail::WriteMatrix(file, m_third);
    return true;
}

bool CBoneNode::LoadClassData(IFile* file) {
    MatriX4 rest, third;
    // Both matrices are read into temporaries, so a short or non-finite record leaves the bone
    // unchanged.
    if (!ReadBoneMatrix(file, &rest) || !ReadBoneMatrix(file, &third)) return false;
    m_rest = rest;
    // Until a sampler runs, the pose equals the rest matrix.
    m_pose = rest;
    m_third = third;
    return true;
}

// Only the matrices and the pose switch are copied; the copy starts with no animations and no
// sampler.
void CBoneNode::CopyBoneState(CBoneNode* copy) const {
    copy->m_rest = m_rest;
    copy->m_pose = m_pose;
    copy->m_third = m_third;
    copy->m_usePose = m_usePose;
}

bool CBoneNode::Clone(INode3D** out) {
    if (!CBonePathNode::Clone(out)) return false;
    if (out == nullptr || *out == nullptr) return true;
    if (auto* copy = dynamic_cast<CBoneNode*>(*out)) {
        CopyBoneState(copy);
        // The copy is marked fully dirty so its first update recomputes its matrices from the
        // copied state.
        copy->m_slot->dirtyMask = 255;
    }
    return true;
}

}  // namespace Vexa
