/*
 * Draws a unit-height cylinder node from a mesh that it rebuilds whenever the segment count
 * changes. One shader program is shared by every cylinder node through a function-local static;
 * each node that acquired it at construction drops it once when destroyed. SetSegments builds the
 * replacement mesh before touching the old one, so Clone and LoadClassData can rebuild from a
 * stored count without leaving the node meshless.
 */
#include "scene/cylinder_node.h"

#include "geometry/mesh.h"
#include "scene/gl_codes.h"
#include "scene/helper_meshes.h"
#include "scene/node_base_impl.h"
#include "scene/shape_program.h"
#include "vexa/device.h"
#include "vexa/render.h"

namespace Vexa {

namespace {

ShapeProgram& CylinderProgram() {
    static ShapeProgram program;
    return program;
}

}  // namespace

// The box spans x and y from -0.5 to 0.5 and z from 0 to 1, matching the mesh's radius of 0.5 and
// height of 1.
CylinderNode::CylinderNode(ICore* core) : CShapeNode(core, Vector3(-0.5f, -0.5f, 0), Vector3(0.5f, 0.5f, 1), true) {
    m_holdsProgram = CylinderProgram().Acquire(core, GetDevice());
}

CylinderNode::~CylinderNode() {
    SafeRelease(m_mesh);
    if (m_holdsProgram) CylinderProgram().Drop();
}

int CylinderNode::ClassID() { return ClassId::CylinderNode; }

INode3D* CylinderNode::NewNode() { return new CylinderNode(m_core); }

I3Device* CylinderNode::GetDevice() { return m_core != nullptr ? m_core->Get3Device() : nullptr; }

int CylinderNode::SetSegments(int segments) {
    // The new mesh is built first and released on failure, so the old mesh and count survive a
    // rejected count.
    auto* mesh = new CMesh();
    if (!HelperMeshes::Cylinder(mesh, 0.5f, 1.0f, segments)) {
        mesh->Release();
        return 0;
    }
    SafeRelease(m_mesh);
    m_mesh = mesh;
    m_segments = segments;
    m_mesh->BuildVertexFaces();
    m_mesh->BuildFacePlanes();
    m_mesh->CalcNormal();
    // Normals are flipped after CalcNormal, so they point into the cylinder.
    for (Vector3& normal : m_mesh->normals) normal = normal * -1.0f;
    return static_cast<int>(m_mesh->normals.size());
}

bool CylinderNode::Clone(INode3D** out) {
    if (!CShapeNode::Clone(out)) return false;
    if (out != nullptr)
        if (auto* copy = dynamic_cast<CylinderNode*>(*out)) copy->SetSegments(m_segments);
    return true;
}

bool CylinderNode::SaveClassData(IFile* file) {
    file->WriteInt32(m_segments);
    return true;
}

bool CylinderNode::LoadClassData(IFile* file) {
    int segments = 0;
    if (!ReadSegments(file, &segments)) return false;
    // A count that makes no cylinder gets the default one: the node has a
    // mesh after every load.
    if (SetSegments(segments) == 0) SetSegments(kDefaultSegments);
    return true;
}

bool CylinderNode::Cull(int stamp) {
    // A hidden node, or one outside the frustum, is skipped together with its children, yet still
    // reports true.
    if (!IsVisible()) return true;
    if (!BoxMeetsMeshFrustum()) return true;
    CNodeBase<INode3D>::Cull(stamp);
    SubmitToQueue();
    return true;
}

bool CylinderNode::Render(int pass) {
    if (!IsVisible()) return false;
    I3Device* device = GetDevice();
    if (device == nullptr) return false;
    if (m_mesh == nullptr) return true;
    UsePlainMaterial(device);
    for (int state : {GLCode::Fog, GLCode::Blend, GLCode::AlphaTest, GLCode::Scissor}) device->SetState(state, 0);
    PushObjectMatrix(device);
    // Pass 1 draws the faces with the normal array off; pass 8 draws translucent white faces with
    // a yellow outline; other passes only reset culling and pop the matrix.
    if (pass == 1) {
        device->SetState(GLCode::NormalArray, 0);
        BindMeshArrays(device, *m_mesh, false);
        DrawMeshFaces(device, *m_mesh);
    } else if (pass == 8) {
        DrawTranslucentMesh(device, *m_mesh, CylinderProgram().Get(), Vector4(1, 1, 1, 0.75f), Vector4(1, 1, 0, 1),
                            GLCode::Front, m_segments);
    }
    device->SetState(GLCode::CullFaceState, 0);
    device->CullFace(GLCode::Back);
    device->PopMatrix();
    return true;
}

}  // namespace Vexa
