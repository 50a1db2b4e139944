/*
 * Builds a bone that is placed by a fixed bind matrix instead of by animations. The constructor
 * takes one render-queue reference from the core's factory manager, and the destructor gives it
 * back. SetBindMatrix stores the matrix and at once rewrites the node and object matrices in the
 * shared slot, so readers see the new placement before the next update. Bind data is saved and
 * loaded as a single matrix, and a clone receives it through SetBindMatrix so that its own
 * matrices are recomputed too.
 */
#include "animation/at_bone_node.h"

#include "scene/node_base_impl.h"

namespace Vexa {

CATBoneNode::CATBoneNode(ICore* core) : CBonePathNode(core) {
    if (IFactoryManager* manager = core != nullptr ? core->GetFactoryManager() : nullptr) {
        IUnknow* queue = nullptr;
        // The reference is kept only when Query answers 0; with a null core or manager the queue
        // stays null.
        if (manager->Query(&queue, ClassId::RenderQueue, nullptr) == 0) m_renderQueue = queue;
    }
}

CATBoneNode::~CATBoneNode() { SafeRelease(m_renderQueue); }

int CATBoneNode::ClassID() { return ClassId::ATBoneNode; }

INode3D* CATBoneNode::NewNode() { return new CATBoneNode(m_core); }

MatriX4 CATBoneNode::CalcNodeTM() { return GetParentNodeTM() * m_bind * GetLocalTM(); }

MatriX4* CATBoneNode::GetPoseMatrix(MatriX4* out) {
    // Every caller gets the same default-constructed matrix, because this bone has no pose of its
    // own.
    if (out != nullptr) *out = MatriX4();
    return out;
}

MatriX4* CATBoneNode::GetRestMatrix(MatriX4* out) { return GetPoseMatrix(out); }

void CATBoneNode::SetBindMatrix(const MatriX4* m) {
    // A null matrix changes nothing, not even the dirty mask.
    if (m == nullptr) return;
    m_bind = *m;
    // A skin binding now reads this bone's node matrix before the next
    // update: it must already follow the new bind matrix.
    m_slot->node = CalcNodeTM();
    m_slot->object = CalcObjectTM();
    // All dirty bits are set so the next update passes the new placement on to this bone's
    // children.
    m_slot->dirtyMask = 255;
}

bool CATBoneNode::SaveClassData(IFile* file) {
    NodeDetail::WriteMatrix(file, m_bind);
    return true;
}

bool CATBoneNode::LoadClassData(IFile* file) {
    MatriX4 bind;
    // The matrix is read into a temporary first: a short or non-finite record answers false and
    // leaves the current bind matrix unchanged.
    if (!ReadBoneMatrix(file, &bind)) return false;
    m_bind = bind;
    return true;
}

bool CATBoneNode::Clone(INode3D** out) {
    if (!CBonePathNode::Clone(out)) return false;
    if (out != nullptr && *out != nullptr)
        if (auto* copy = dynamic_cast<CATBoneNode*>(*out)) copy->SetBindMatrix(&m_bind);
    return true;
}

}  // namespace Vexa
