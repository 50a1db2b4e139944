/*
 * Base for nodes with a fixed local box, which gives the node its bounds and its default picking.
 * Intersect carries the segment into object space and tests the node's own shape before its
 * children. The draw helpers bind a mesh's positions and normals and draw it filled and then
 * outlined. A render queue is made at construction only when the subclass asks for one.
 */
#include "scene/shape_node.h"

#include <cfloat>

#include "core/frustum_hooks.h"
#include "scene/gl_codes.h"
#include "scene/node_base_impl.h"
#include "vexa/device.h"
#include "vexa/render.h"

namespace Vexa {

CShapeNode::CShapeNode(ICore* core, const Vector3& boxMin, const Vector3& boxMax, bool withQueue)
    : CNodeBase<INode3D>(core), m_shapeMin(boxMin), m_shapeMax(boxMax) {
    if (withQueue) m_queue = std::make_unique<RenderQueueSlot>(core);
}

CShapeNode::~CShapeNode() = default;

bool CShapeNode::GetOwnBox(CAABB* out, int flags) {
    if (out == nullptr) return false;
    const MatriX4 tm = BoxTM(flags);
    return out->Set(&m_shapeMin, &m_shapeMax, &tm);
}

bool CShapeNode::GetAABB(CAABB* out, int flags) {
    // Without bit 2 of flags only the node's own box counts; with it, UnionBox builds the box.
    if ((flags & 2) == 0) return GetOwnBox(out, flags);
    return UnionBox(out, flags, 0, this);
}

bool CShapeNode::HitShape(Vector3* pos, Vector3* uvt, const Vector3& from, const Vector3& to) {
    const MatriX4 identity;
    CAABB box(&m_shapeMin, &m_shapeMax, &identity);
    return box.RayCast(pos, uvt, &from, &to);
}

INode3D* CShapeNode::Intersect(Vector3* outPos, Vector4* outHit, const Vector3* from, const Vector3* to, int flags,
                               INodeFilter* filter) {
    if (outHit == nullptr || from == nullptr || to == nullptr) return nullptr;
    // A singular object matrix falls back to identity, so the segment is then tested as given.
    const MatriX4 toObject = NodeDetail::InverseOrIdentity(m_slot->object);
    const Vector3 localFrom = TransformCoord(*from, toObject), localTo = TransformCoord(*to, toObject);
    INode3D* best = nullptr;
    outHit->w = FLT_MAX;
    if ((flags & 1) != 0 && (filter == nullptr || filter->Accept(this))) {
        // uvt starts from the caller's outHit x, y and z, and the result is written back only on a
        // hit.
        Vector3 pos, uvt(outHit->x, outHit->y, outHit->z);
        if (HitShape(&pos, &uvt, localFrom, localTo)) {
            if (outPos != nullptr) *outPos = pos;
            outHit->x = uvt.x;
            outHit->y = uvt.y;
            outHit->z = uvt.z;
            // The distance is taken in the space of from. For example, a local hit at (0,0,0) on a
            // node whose object matrix moves it to (0,0,5), with from at the origin, gives w = 5.
            outHit->w = Length(TransformCoord(pos, m_slot->object) - *from);
            best = this;
        }
    }
    // Bit 1 tests this node's shape and bit 2 adds the children, which are passed best.
    if ((flags & 2) == 0) return best;
    return IntersectChildren(outPos, outHit, from, to, filter, best);
}

bool CShapeNode::BoxMeetsMeshFrustum() {
    IAABB* frustum = CMeshOnUpdateFrustum::Current();
    if (frustum == nullptr) return true;
    CAABB box;
    return GetAABB(&box, 0) && box.IntersectAABB(frustum);
}

void CShapeNode::BindMeshArrays(I3Device* device, const LMesh& mesh, bool withNormals) {
    device->SetTexCoordBuffer(nullptr);
    device->SetNormalBuffer(nullptr);
    device->SetPositionBuffer(nullptr);
    if (withNormals) device->NormalArray(0, mesh.normals.data());
    device->VertexArray(3, 0, mesh.positions.data());
}

void CShapeNode::DrawMeshFaces(I3Device* device, const LMesh& mesh) {
    // Each face is three 16-bit indices, so the index count is three times the face count.
    device->DrawIndexed(GLCode::Triangles, static_cast<int>(3 * mesh.faces.size()), GLCode::UnsignedShort,
                        mesh.faces.data());
}

void CShapeNode::DrawTranslucentMesh(I3Device* device, const LMesh& mesh, IProgram* program, const Vector4& fill,
                                     const Vector4& outline, int cullFace, int segments) {
    // The faces are drawn twice. The first pass is blended in the fill colour. The second is in
    // the outline colour, with face culling set to the caller's cullFace and the optional program
    // in use.
    device->SetState(GLCode::Blend, 1);
    device->BlendFunc(GLCode::SrcAlpha, GLCode::OneMinusSrcAlpha);
    device->SetColorV(&fill);
    device->SetState(GLCode::NormalArray, 1);
    device->SetState(GLCode::VertexArray, 1);
    BindMeshArrays(device, mesh, true);
    DrawMeshFaces(device, mesh);
    device->SetState(GLCode::CullFaceState, 1);
    device->CullFace(cullFace);
    if (program != nullptr) program->Use();
    device->SetColorV(&outline);
    DrawMeshFaces(device, mesh);
    device->ColorFlags(1, 1, 1, 1);
    // Two line loops of segments vertices each come from the bound vertex array; for example,
    // segments 32 draws vertices 0-31 and then 32-63.
    device->DrawArrays(GLCode::LineLoop, 0, segments);
    device->DrawArrays(GLCode::LineLoop, segments, segments);
    device->SetColor(1, 1, 1, 1);
    device->EndProgram();
}

bool CShapeNode::ReadSegments(IFile* file, int* segments) {
    int32_t value = 0;
    if (file->Read(&value, sizeof value) != static_cast<int>(sizeof value)) return false;
    *segments = value;
    return true;
}

void CShapeNode::PushObjectMatrix(I3Device* device) {
    device->MatrixMode(GLCode::ModelView);
    device->PushMatrix();
    // The matrix is pushed before the multiply, so the caller must PopMatrix afterwards, as
    // CPlaneNode::Render does.
    const MatriX4 object = m_slot->object;
    device->MultMatrix(&object);
}

}  // namespace Vexa
