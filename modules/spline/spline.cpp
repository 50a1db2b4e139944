/*
 * Keeps a spline's shape and a line mesh made from it in step. The mesh is asked of the factory
 * manager at construction. Every change to the shape, through a setter, Load or ClearPoints, ends
 * in RebuildMesh, which drops the mesh's referenced streams and rewrites its arrays from
 * BuildLine. The setters copy the shape, change one field and pass it to SetShape, which takes it
 * only when valid, so a refused change leaves shape and mesh as they were.
 */
#include "spline.h"

#include <vector>

#include "spline_file.h"
#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"
#include "vexa/file.h"
#include "vexa/mesh.h"

namespace Vexa::Splines {

namespace {

// The material every line is cooked with: the device's plain one.
constexpr const char* kLineMaterial = "null@material";

}  // namespace

CSpline::CSpline(ICore* core) : m_core(core) {
    IFactoryManager* manager = core != nullptr ? core->GetFactoryManager() : nullptr;
    IUnknow* made = nullptr;
    // The made object is kept only when it is an IMesh; otherwise it is released and RebuildMesh
    // does nothing for this spline.
    if (manager != nullptr && manager->Query(&made, ClassId::Mesh, nullptr) == 0 && made != nullptr) {
        m_mesh = dynamic_cast<IMesh*>(made);
        if (m_mesh == nullptr) made->Release();
    }
    // Fills the mesh from the starting shape.
    RebuildMesh();
}

CSpline::~CSpline() { SafeRelease(m_mesh); }

int CSpline::ClassID() { return ClassId::Spline; }

IDataSL* CSpline::Copy() {
    auto* copy = new CSpline(m_core);
    // SetShape refuses an invalid shape, and the copy then keeps its starting one.
    copy->SetShape(m_shape);
    return copy;
}

bool CSpline::Save(IFile* file) {
    if (file == nullptr) return false;
    const std::vector<uint8_t> bytes = EncodeSplineFile(m_shape);
    // True only when the file took every encoded byte.
    return file->Write(bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
}

bool CSpline::Load(IFile* file) {
    if (file == nullptr) return false;
    // The spline file runs from the current position to the end.
    const int left = file->Length() - file->Pos();
    // Longer than any spline file can be: refused without reading it.
    if (left < 0 || static_cast<std::size_t>(left) > kMaxSplineFileSize) return false;
    std::vector<uint8_t> bytes(static_cast<std::size_t>(left));
    if (left > 0 && file->Read(bytes.data(), left) != left) return false;
    SplineShape shape;
    if (!DecodeSplineFile(bytes.data(), bytes.size(), &shape, nullptr)) return false;
    return SetShape(shape);
}

bool CSpline::SetShape(const SplineShape& shape) {
    if (!shape.IsValid()) return false;
    m_shape = shape;
    RebuildMesh();
    return true;
}

bool CSpline::SetKind(int kind) {
    SplineShape shape = m_shape;
    shape.kind = kind;
    return SetShape(shape);
}

bool CSpline::SetSegments(int segments) {
    SplineShape shape = m_shape;
    shape.segments = segments;
    return SetShape(shape);
}

bool CSpline::SetWidth(float width) {
    SplineShape shape = m_shape;
    shape.width = width;
    return SetShape(shape);
}

bool CSpline::GetPoint(int index, Vector3* out) {
    if (out == nullptr || index < 0 || index >= GetPointCount()) return false;
    *out = m_shape.points[static_cast<std::size_t>(index)];
    return true;
}

int CSpline::AddPoint(const Vector3* point) {
    if (point == nullptr) return -1;
    SplineShape shape = m_shape;
    shape.points.push_back(*point);
    // Answers the new count, such as 4 when the spline had three points, or -1 when SetShape
    // refuses.
    return SetShape(shape) ? GetPointCount() : -1;
}

void CSpline::ClearPoints() {
    m_shape.points.clear();
    RebuildMesh();
}

void CSpline::RebuildMesh() {
    if (m_mesh == nullptr) return;
    // Streams cooked from the old arrays would draw the old line.
    if (auto* shared = dynamic_cast<IReference*>(m_mesh))
        while (IUnknow* stream = shared->GetReference(0))
            if (shared->RemoveReference(stream) == 0) break;
    const LineGeometry line = BuildLine(m_shape);
    LMesh& mesh = *m_mesh->Handle();
    mesh.name = m_shape.name;
    mesh.flags = LMesh::kStatic;
    mesh.positions = line.positions;
    mesh.normals.clear();
    mesh.faces.clear();
    // Indices are taken three to a face and a trailing one or two are dropped: 7 indices give 2
    // faces.
    for (std::size_t i = 0; i + 2 < line.triangles.size(); i += 3) {
        MeshFace face;
        face[0] = line.triangles[i];
        face[1] = line.triangles[i + 1];
        face[2] = line.triangles[i + 2];
        mesh.faces.push_back(face);
    }
    // One subset, from face 0 over all faces, in the line material.
    mesh.subsets.assign(1, LMeshSubset{kLineMaterial, 0, static_cast<uint32_t>(mesh.faces.size())});
    // Arrays the line does not fill are cleared, so nothing sized for the old geometry remains.
    mesh.uvFaces.clear();
    mesh.colorFaces.clear();
    mesh.faceTangents.clear();
    mesh.texCoords.clear();
    mesh.colors.clear();
    mesh.faceRecords.clear();
    mesh.vertexTangents.clear();
    mesh.vertexFaces.clear();
    // Bounds are recomputed after the positions change.
    m_mesh->CalcAABB();
}

}  // namespace Vexa::Splines
