/*
 * Each sphere node draws a unit sphere from its own generated mesh, which SetSegments replaces.
 * The sphere nodes share one outline program, taken in the constructor when the node has a queue
 * and dropped in the destructor. Cull submits a visible sphere to its queue. Render wraps the
 * object matrix in plain material, colour and back-face culling, and draws only in pass 8. Picking
 * solves the segment against the exact unit sphere, not against the mesh.
 */
#include "scene/sphere_node.h"

#include <cmath>

#include "geometry/mesh.h"
#include "scene/gl_codes.h"
#include "scene/helper_meshes.h"
#include "scene/node_base_impl.h"
#include "scene/shape_program.h"
#include "vexa/device.h"
#include "vexa/render.h"

namespace Vexa {

namespace {

// A function-local static, so the slot is made on first use and every sphere node in the process
// reaches the same one.
ShapeProgram& SphereProgram() {
    static ShapeProgram program;
    return program;
}

}  // namespace

CSphereNode::CSphereNode(ICore* core) : CShapeNode(core, Vector3(-1, -1, -1), Vector3(1, 1, 1), true) {
    // Without a queue the sphere is never drawn: it reads no sources.
    if (HasQueue()) m_holdsProgram = SphereProgram().Acquire(core, GetDevice());
    // If the default count fails, m_mesh stays null and Render returns false.
    SetSegments(kDefaultSegments);
}

CSphereNode::~CSphereNode() {
    SafeRelease(m_mesh);
    // Drop only when the constructor's Acquire succeeded, so each holder releases exactly one
    // reference.
    if (m_holdsProgram) SphereProgram().Drop();
}

int CSphereNode::ClassID() { return ClassId::SphereNode; }

INode3D* CSphereNode::NewNode() { return new CSphereNode(m_core); }

I3Device* CSphereNode::GetDevice() { return m_core != nullptr ? m_core->Get3Device() : nullptr; }

bool CSphereNode::Cull(int stamp) {
    CNodeBase<INode3D>::Cull(stamp);
    if (IsVisible()) SubmitToQueue();
    return true;
}

void CSphereNode::SetColor(Vector4* colour) {
    if (colour != nullptr) m_colour = *colour;
}

bool CSphereNode::SetSegments(int segments) {
    auto* mesh = new CMesh();
    // On failure the new mesh is released and the old mesh and count are kept.
    if (!HelperMeshes::Sphere(mesh, 1.0f, segments)) {
        mesh->Release();
        return false;
    }
    m_segments = segments;
    SafeRelease(m_mesh);
    m_mesh = mesh;
    // Vertex faces and face planes are built before CalcNormal, and its result is what the caller
    // sees.
    m_mesh->BuildVertexFaces();
    m_mesh->BuildFacePlanes();
    return m_mesh->CalcNormal();
}

bool CSphereNode::Clone(INode3D** out) {
    if (!CShapeNode::Clone(out)) return false;
    if (out != nullptr)
        if (auto* copy = dynamic_cast<CSphereNode*>(*out)) copy->SetSegments(m_segments);
    return true;
}

bool CSphereNode::SaveClassData(IFile* file) {
    file->WriteInt32(m_segments);
    return true;
}

bool CSphereNode::LoadClassData(IFile* file) {
    int segments = 0;
    if (!ReadSegments(file, &segments)) return false;
    // A count that makes no sphere keeps the one the node has.
    SetSegments(segments);
    return true;
}

// Example: from (0,0,-3) to (0,0,3) gives length 6, reach 3, along 3, q 0 and u 1. The distances
// are 2 and 4, so the hit is (0,0,-1) with uvt->z = 2.
bool CSphereNode::HitShape(Vector3* pos, Vector3* uvt, const Vector3& from, const Vector3& to) {
    // Unit sphere at the origin; distances along the segment in object units.
    const Vector3 d = to - from, w = Vector3(0, 0, 0) - from;
    const float length = Length(d), reach = Length(w);
    if (length <= 0.0f) return false;
    const Vector3 unitD = d / length;
    const float along = reach > 0.0f ? Dot(w / reach, unitD) * reach : 0.0f;
    const float q = reach * reach - along * along;
    // q is the squared distance from the centre to the line, so a value above 1 misses the sphere.
    if (q < 0.0f || 1.0f - q < 0.0f) return false;
    const float u = std::sqrt(1.0f - q);
    for (float distance : {along - u, along + u}) {
        // The nearer root is tried first. A root behind `from` (for a start inside the sphere)
        // falls through to the far root, and the small tolerance admits a hit at `to`.
        if (distance < 0.0f || distance > length + 0.001f) continue;
        *pos = from + unitD * distance;
        uvt->z = distance;
        return true;
    }
    return false;
}

bool CSphereNode::Render(int pass) {
    I3Device* device = GetDevice();
    if (device == nullptr || m_mesh == nullptr) return false;
    UsePlainMaterial(device);
    device->SetColorV(&m_colour);
    device->SetState(GLCode::Fog, 0);
    device->SetState(GLCode::Blend, 0);
    PushObjectMatrix(device);
    device->SetState(GLCode::CullFaceState, 1);
    device->CullFace(GLCode::Back);
    // The fill uses a quarter of the colour's alpha, while the outline keeps the full colour.
    if (pass == 8) {
        const Vector4 fill(m_colour.x, m_colour.y, m_colour.z, m_colour.w * 0.25f);
        DrawTranslucentMesh(device, *m_mesh, SphereProgram().Get(), fill, m_colour, GLCode::Back, m_segments);
    }
    // Culling is switched off again so that later draws do not inherit it.
    device->SetState(GLCode::CullFaceState, 0);
    device->CullFace(GLCode::Back);
    device->PopMatrix();
    return true;
}

}  // namespace Vexa
