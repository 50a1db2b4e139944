/*
 * Draws the unit box as a wireframe grid, translucent faces and three short axes. Corner maps a
 * box-table corner index to a point of the box, DrawLoop joins four such corners into a closed
 * loop, and DrawGrid repeats that loop at every cell boundary along each axis. Render wraps the
 * drawing in a pushed object matrix and face-culling changes, and draws only in pass 4. Every
 * write of the per-axis counts goes through SetSegments.
 */
#include "scene/cube_node.h"

#include <algorithm>

#include "scene/bounds/box_tables.h"
#include "scene/gl_codes.h"
#include "scene/node_base_impl.h"
#include "vexa/device.h"

namespace Vexa {

namespace {

// The corner of the unit box (or of the box lo..hi) numbered as in the box tables.
Vector3 Corner(int i, float lo = 0.0f, float hi = 1.0f) {
    // Each nonzero entry of the select row picks hi for that axis; a zero entry picks lo.
    const int* select = BoxTables::kCornerSelect[i];
    return Vector3(select[0] != 0 ? hi : lo, select[1] != 0 ? hi : lo, select[2] != 0 ? hi : lo);
}

// The closed line corner a -> b -> c -> d -> a, moved by offset.
void DrawLoop(I3Device* device, const int (&corners)[4], const Vector3& offset) {
    for (int k = 0; k < 4; ++k) {
        // (k + 1) % 4 wraps the last edge back to the first corner, giving four lines per loop.
        const Vector3 from = Corner(corners[k]) + offset, to = Corner(corners[(k + 1) % 4]) + offset;
        device->DrawLine(&from, &to);
    }
}

}  // namespace

CubeNode::CubeNode(ICore* core) : CAABBNode(core) {}

int CubeNode::ClassID() { return ClassId::CubeNode; }

INode3D* CubeNode::NewNode() { return new CubeNode(m_core); }

void CubeNode::SetSegments(const int counts[3]) {
    if (counts == nullptr) return;
    // For example, {0, 5, 2000} is stored as {1, 5, 1024}.
    for (int i = 0; i < 3; ++i) m_counts[i] = std::clamp(counts[i], kMinCount, kMaxCount);
}

bool CubeNode::Clone(INode3D** out) {
    if (!CAABBNode::Clone(out)) return false;
    // The base clone builds the copy; only a CubeNode result gets the counts, which pass through
    // the clamp again.
    if (out != nullptr)
        if (auto* copy = dynamic_cast<CubeNode*>(*out)) copy->SetSegments(m_counts);
    return true;
}

bool CubeNode::SaveClassData(IFile* file) {
    for (int count : m_counts) file->WriteInt32(count);
    return true;
}

bool CubeNode::LoadClassData(IFile* file) {
    int32_t counts[3];
    // The three counts are read as one 12-byte block; a short read fails before any count changes.
    if (file->Read(counts, sizeof counts) != static_cast<int>(sizeof counts)) return false;
    SetSegments(counts);
    return true;
}

bool CubeNode::Cull(int stamp) {
    // A node that fails the test is skipped whole: its children are not culled and nothing is
    // queued, yet the result is still true.
    if (!PassesCull()) return true;
    CNodeBase<INode3D>::Cull(stamp);
    SubmitToQueue();
    return true;
}

bool CubeNode::Render(int pass) {
    if (!IsVisible()) return false;
    I3Device* device = GetDevice();
    if (device == nullptr) return false;
    device->SetState(GLCode::CullFaceState, 0);
    device->CullFace(GLCode::Front);
    PushObjectMatrix(device);
    // Other passes only set and reset face culling and push and pop the matrix.
    if (pass == 4) {
        UsePlainMaterial(device);
        device->SetState(GLCode::Lighting, 0);
        device->SetColor(1, 1, 0.5f, 1);
        device->LineWidth(1.5f);
        DrawGrid(device);
        DrawFaces(device);
        DrawAxes(device);
    }
    device->SetState(GLCode::CullFaceState, 0);
    device->CullFace(GLCode::Back);
    device->PopMatrix();
    return true;
}

void CubeNode::DrawGrid(I3Device* device) {
    static constexpr int kAcrossZ[4] = {0, 3, 2, 1};
    static constexpr int kAcrossY[4] = {0, 1, 5, 6};
    static constexpr int kAcrossX[4] = {0, 6, 7, 3};
    const int x = m_counts[0], y = m_counts[1], z = m_counts[2];
    // This makes z + 1 loops at offsets i / z: with z = 2 they sit at 0, 0.5 and 1.
    for (int i = 0; i <= z; ++i) DrawLoop(device, kAcrossZ, Vector3(0, 0, float(i) / float(z)));
    for (int i = 0; i <= y; ++i) DrawLoop(device, kAcrossY, Vector3(0, float(i) / float(y), 0));
    for (int i = 0; i <= x; ++i) DrawLoop(device, kAcrossX, Vector3(float(i) / float(x), 0, 0));
}

void CubeNode::DrawFaces(I3Device* device) {
    // Just inside the grid, pushed back so that the lines stay on top.
    const float lo = 0.0001f, hi = 0.9999f;
    device->SetState(GLCode::Blend, 1);
    device->BlendFunc(GLCode::SrcAlpha, GLCode::OneMinusSrcAlpha);
    device->SetColor(1, 1, 1, 0.5f);
    device->SetState(GLCode::PolygonOffsetFill, 1);
    device->PolygonOffset(-1, -1);
    for (const auto& face : BoxTables::kFaces) {
        const Vector3 a = Corner(face[0], lo, hi), b = Corner(face[1], lo, hi), c = Corner(face[2], lo, hi),
                      d = Corner(face[3], lo, hi);
        device->DrawQuad(&a, &b, &c, &d);
    }
    device->SetState(GLCode::PolygonOffsetFill, 0);
    device->SetState(GLCode::Blend, 0);
}

void CubeNode::DrawAxes(I3Device* device) {
    // The translation stays on the matrix stack until Render pops it, which is why the axes are
    // drawn after the grid and faces.
    const MatriX4 centre = TranslationMatrix(0.5f, 0.5f, 0.5f);
    device->MultMatrix(&centre);
    const Vector3 origin(0, 0, 0);
    const Vector3 ends[3] = {Vector3(0.25f, 0, 0), Vector3(0, 0.25f, 0), Vector3(0, 0, 0.25f)};
    const Vector4 colours[3] = {Vector4(1, 0, 0, 1), Vector4(0, 1, 0, 1), Vector4(0, 0, 1, 1)};
    for (int i = 0; i < 3; ++i) {
        device->SetColorV(&colours[i]);
        device->DrawLine(&origin, &ends[i]);
    }
}

}  // namespace Vexa
