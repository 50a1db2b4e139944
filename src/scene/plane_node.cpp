/*
 * Gives the plane node its unit-square shape. Picking splits the square into two triangles and
 * tests the segment against each. Culling submits the node to the render queue. Drawing fills the
 * square translucent and then outlines it under the object matrix.
 */
#include "scene/plane_node.h"

#include <array>

#include "scene/bounds/box_geometry.h"
#include "scene/gl_codes.h"
#include "scene/node_base_impl.h"
#include "vexa/device.h"

namespace Vexa {

namespace {

// The corners go in drawing order around the square, so triangles 0-1-2 and 0-2-3 cover it.
const Vector3 kCorners[4] = {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(1, 1, 0), Vector3(0, 1, 0)};

}  // namespace

CPlaneNode::CPlaneNode(ICore* core) : CShapeNode(core, Vector3(0, 0, 0), Vector3(1, 1, 1), true) {}

int CPlaneNode::ClassID() { return ClassId::PlaneNode; }

INode3D* CPlaneNode::NewNode() { return new CPlaneNode(m_core); }

bool CPlaneNode::HitShape(Vector3* pos, Vector3* uvt, const Vector3& from, const Vector3& to) {
    using Bounds::DVec3;
    const DVec3 p(from), q(to);
    // The triangles are tried in order and the first one that reports kSegmentHits answers; uvt
    // gets that triangle's u, v and the segment parameter t.
    for (const auto& triangle : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
        Bounds::SegmentTriangleHit hit;
        if (Bounds::SegmentTriangle(p, q, DVec3(kCorners[triangle[0]]), DVec3(kCorners[triangle[1]]),
                                    DVec3(kCorners[triangle[2]]), &hit) != Bounds::kSegmentHits)
            continue;
        *pos = hit.point.ToFloat();
        *uvt = Vector3(float(hit.u), float(hit.v), float(hit.t));
        return true;
    }
    return false;
}

bool CPlaneNode::Cull(int stamp) {
    CNodeBase<INode3D>::Cull(stamp);
    // Every branch returns true; only a visible node whose box passes the frustum test is
    // submitted.
    if (!IsVisible()) return true;
    if (!BoxMeetsMeshFrustum()) return true;
    SubmitToQueue();
    return true;
}

bool CPlaneNode::Render(int pass) {
    if (pass != 8) return false;
    I3Device* device = GetDevice();
    if (device == nullptr) return false;
    UsePlainMaterial(device);
    // Blend is off while the matrix is pushed. It is turned on for the half-transparent white
    // fill, then off again so the light yellow outline is drawn opaque.
    device->SetState(GLCode::Blend, 0);
    PushObjectMatrix(device);
    device->SetState(GLCode::Blend, 1);
    device->BlendFunc(GLCode::SrcAlpha, GLCode::OneMinusSrcAlpha);
    device->SetColor(1, 1, 1, 0.5f);
    device->DrawQuad(&kCorners[0], &kCorners[1], &kCorners[2], &kCorners[3]);
    device->SetState(GLCode::Blend, 0);
    device->SetColor(1, 1, 0.5f, 1);
    device->DrawQuadOutline(&kCorners[0], &kCorners[1], &kCorners[2], &kCorners[3]);
    device->PopMatrix();
    return true;
}

}  // namespace Vexa
