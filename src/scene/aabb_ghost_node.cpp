/*
 * Implements the ghost proxy. UpdateTM rebuilds the visibility box from the object matrix, and
 * Update tests that box against frustum slots 0 and 1 and caches each answer in m_results.
 * TestVisible serves those cached answers to the nodes that name this node as their ghost. Cull
 * and Intersect put conditions on the CShapeNode behaviour: Cull checks this node's own ghost, and
 * Intersect checks this node's visibility. Render draws the shape box as lines and then as filled
 * quads.
 */
#include "scene/aabb_ghost_node.h"

#include <cstdint>

#include "scene/bounds/box_tables.h"
#include "scene/gl_codes.h"
#include "scene/node_base_impl.h"
#include "vexa/device.h"

namespace Vexa {

namespace {

// The box faces as 24 unsigned 32-bit corner indices.
struct FaceIndices {
    uint32_t index[24];
    // Built at compile time so that the indices have the 32-bit type DrawIndexed is told to read,
    // whatever the element type of BoxTables::kFaces.
    constexpr FaceIndices() : index() {
        for (int f = 0; f < 6; ++f)
            for (int c = 0; c < 4; ++c) index[f * 4 + c] = static_cast<uint32_t>(BoxTables::kFaces[f][c]);
    }
};
constexpr FaceIndices kFaceIndices;

}  // namespace

CAABBGhostNode::CAABBGhostNode(ICore* core) : CShapeNode(core, Vector3(-0.5f, -0.5f, 0), Vector3(0.5f, 0.5f, 1), false) {}

int CAABBGhostNode::ClassID() { return ClassId::AABBGhostNode; }

bool CAABBGhostNode::TestVisible(IAABB* volume) {
    // An unknown volume is remembered as not met until the next Update.
    return m_results[volume];
}

bool CAABBGhostNode::UpdateTM(DC_CONTEXT* dc) {
    // The base runs first so that m_slot->object is current before the box is built from it.
    CShapeNode::UpdateTM(dc);
    const Vector3 min(0, 0, 0), max(1, 1, 1);
    const MatriX4 object = m_slot->object;
    m_visibilityBox.Set(&min, &max, &object);
    return true;
}

bool CAABBGhostNode::Update(DC_CONTEXT* dc, unsigned int flags) {
    CShapeNode::Update(dc, flags);
    // Cleared before the tests so that answers for frustums that have gone since the last Update
    // are not kept.
    m_results.clear();
    for (int slot = 0; slot < 2; ++slot) {
        IAABB* frustum = m_core != nullptr ? m_core->GetFrustum(slot) : nullptr;
        // A slot without a frustum has nothing to answer for.
        if (frustum == nullptr) continue;
        // The keys are frustum pointers, so a caller gets a stored answer only when it asks with
        // the same pointer GetFrustum returned.
        m_results[frustum] = frustum->IntersectAABB(&m_visibilityBox);
    }
    return true;
}

bool CAABBGhostNode::Cull(int stamp) {
    if (m_ghost == nullptr || !m_ghost->IsVisible()) return true;
    if (!m_ghost->TestVisible(nullptr)) return true;
    return CShapeNode::Cull(stamp);
}

INode3D* CAABBGhostNode::Intersect(Vector3* outPos, Vector4* outHit, const Vector3* from, const Vector3* to,
                                   int flags, INodeFilter* filter) {
    if (!IsVisible()) return nullptr;
    return CShapeNode::Intersect(outPos, outHit, from, to, flags, filter);
}

bool CAABBGhostNode::Render(int) {
    I3Device* device = GetDevice();
    if (device == nullptr) return false;
    UsePlainMaterial(device);
    device->SetState(GLCode::Blend, 0);
    PushObjectMatrix(device);
    Vector3 corners[8];
    const MatriX4 identity;
    // The corners use the identity because the object matrix is already on the device's matrix
    // stack.
    for (int i = 0; i < 8; ++i) corners[i] = CAABB::Corner(ShapeMin(), ShapeMax(), identity, i);
    device->VertexArray(3, 0, corners);
    // The same 24 indices are drawn twice: first as a translucent white outline, then as a filled
    // pale yellow box.
    device->SetColor(1, 1, 1, 0.5f);
    device->PolygonMode(GLCode::FrontAndBack, GLCode::LineMode);
    device->DrawIndexed(GLCode::Quads, 24, GLCode::UnsignedInt, kFaceIndices.index);
    device->SetColor(1, 1, 0.5f, 1);
    device->PolygonMode(GLCode::FrontAndBack, GLCode::FillMode);
    device->DrawIndexed(GLCode::Quads, 24, GLCode::UnsignedInt, kFaceIndices.index);
    // Pairs with PushObjectMatrix so the matrix stack is left as it was found.
    device->PopMatrix();
    return true;
}

}  // namespace Vexa
