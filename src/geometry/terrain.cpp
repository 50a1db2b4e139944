/*
 * Keeps a square height grid with a border on each side and builds a mesh of its inner M by M
 * vertices: two triangles per cell, and one normal per vertex from the ring of eight samples
 * around it. Set and Load replace the grid and rebuild the mesh. SetHeights writes a block of
 * samples and patches the mesh's heights and nearby normals in place. Every change bumps
 * m_revision, and GridMesh hands out the mesh only while its arrays match the grid's M.
 */
#include "geometry/terrain.h"

#include <algorithm>
#include <cstdint>

#include "geometry/chunk_file.h"
#include "geometry/mesh.h"
#include "vexa/class_ids.h"
#include "vexa/file.h"

namespace Vexa {

namespace {

// M for a grid of size samples with border samples on each side, or 0 when
// such a grid cannot make a mesh.
int InnerSizeOf(int64_t size, int64_t border) {
    if (border < 1) return 0;
    // Example: 10 samples with a border of 1 give M = 8; a border of 0, or a size of 2 with border
    // 1, gives 0.
    const int64_t inner = size - 2 * border;
    return inner >= 1 && inner <= CTerrain::kMaxInnerSize ? int(inner) : 0;
}

// M of a record, or 0 when the record cannot make a mesh.
int InnerSize(const LTerrain& terrain) {
    const int inner = InnerSizeOf(terrain.size, terrain.border);
    const size_t n = size_t(terrain.size);
    // A heights array whose length is not size squared also refuses the record.
    return inner != 0 && terrain.heights.size() == n * n ? inner : 0;
}

// The normal of the vertex over sample (row, column) whose height is center:
// the cross products of the consecutive vectors to the eight samples around
// it, counter-clockwise from (-1, -1), summed, divided by 8 and normalised.
// The caller keeps the ring inside the grid.
Vector3 RingNormal(const LTerrain& terrain, int row, int column, float center) {
    // The first direction is repeated at the end so the loop below can pair each vector with the
    // next.
    static constexpr int kRing[9][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1},
                                        {0, 1},   {-1, 1}, {-1, 0}, {-1, -1}};
    const size_t n = size_t(terrain.size);
    Vector3 ring[9];
    for (int j = 0; j < 9; ++j) {
        const int dx = kRing[j][0], dy = kRing[j][1];
        ring[j] = Vector3(float(dx), float(dy),
                          terrain.heights[size_t(row + dy) * n + size_t(column + dx)] - center);
    }
    Vector3 sum;
    // On flat ground every vector has z 0 and each cross product is (0, 0, 1), for instance (-1,
    // -1, 0) × (0, -1, 0), so the sum divided by 8 stays (0, 0, 1).
    for (int j = 0; j < 8; ++j) sum = sum + Cross(ring[j], ring[j + 1]);
    sum = sum / 8.0f;
    Vec3Normalize(&sum, &sum);  // a zero vector stays zero
    return sum;
}

// Reads count floats in slices: memory grows only with the bytes the file
// really holds, whatever count claims.
void ReadFloats(ChunkReader& reader, size_t count, std::vector<float>* out) {
    constexpr size_t kSlice = size_t(1) << 16;
    out->clear();
    // The loop ends as soon as the reader fails; the caller checks Ok before trusting the values.
    while (out->size() < count && reader.Ok()) {
        const size_t at = out->size();
        const size_t slice = std::min(kSlice, count - at);
        out->resize(at + slice);
        reader.ReadRaw(out->data() + at, slice * sizeof(float));
    }
}

}  // namespace

CTerrain::~CTerrain() { SafeRelease(m_mesh); }

int CTerrain::ClassID() { return ClassId::Terrain; }

IMesh* CTerrain::GetMesh() { return m_mesh; }

CMesh* CTerrain::GridMesh() {
    const size_t inner = size_t(InnerSize(m_terrain));
    if (m_mesh == nullptr || inner == 0) return nullptr;
    const size_t count = inner * inner;
    return m_mesh->positions.size() == count && m_mesh->normals.size() == count ? m_mesh : nullptr;
}

void CTerrain::Build(const LTerrain* source) {
    if (source == nullptr) return;
    const int inner = InnerSize(*source);
    // The revision moves even when the grid is refused and the mesh is dropped.
    ++m_revision;
    if (inner == 0) {
        SafeRelease(m_mesh);
        return;
    }
    const size_t m = size_t(inner), n = size_t(source->size);
    CMesh* mesh = new CMesh();
    mesh->name = source->name;
    mesh->positions.resize(m * m);
    mesh->normals.resize(m * m);
    // Vertex (r, c) sits at x = c, y = r, with the height of the sample one row and one column in.
    for (size_t r = 0; r < m; ++r)
        for (size_t c = 0; c < m; ++c)
            mesh->positions[r * m + c] = Vector3(float(c), float(r), source->heights[(r + 1) * n + c + 1]);

    static_assert(CTerrain::kMaxInnerSize * CTerrain::kMaxInnerSize - 1 <= 0xFFFF,
                  "every vertex of the largest grid has a 16-bit index");
    auto p = [m](size_t r, size_t c) { return uint16_t(r * m + c); };
    mesh->faces.reserve(2 * (m - 1) * (m - 1));
    for (size_t r = 0; r + 1 < m; ++r) {
        for (size_t c = 0; c + 1 < m; ++c) {
            // Each cell splits along its diagonal from (r, c + 1) to (r + 1, c); with M = 3 that
            // gives 2 × 2 cells and 8 faces over indices 0 to 8.
            mesh->faces.push_back({{p(r, c), p(r, c + 1), p(r + 1, c)}});
            mesh->faces.push_back({{p(r + 1, c + 1), p(r + 1, c), p(r, c + 1)}});
        }
    }
    for (size_t r = 0; r < m; ++r)
        for (size_t c = 0; c < m; ++c)
            mesh->normals[r * m + c] =
                RingNormal(*source, int(r + 1), int(c + 1), mesh->positions[r * m + c].z);

    LMeshSubset subset;
    subset.name = source->name;
    subset.start = 0;
    subset.count = uint32_t(mesh->faces.size());
    mesh->subsets.push_back(subset);

    SafeRelease(m_mesh);
    m_mesh = mesh;
}

void CTerrain::Set(const LTerrain* source) {
    if (source == nullptr) return;
    // Set(&m_terrain) rebuilds without copying the grid onto itself.
    if (source != &m_terrain) m_terrain = *source;
    Build(&m_terrain);
}

void CTerrain::SetHeights(int x, int y, int width, int height, const float* values) {
    const int64_t n = m_terrain.size;
    if (values == nullptr || width <= 0 || height <= 0 || n <= 0 ||
        m_terrain.heights.size() != size_t(n) * size_t(n))
        return;
    // The block's rows and columns that lie inside the grid.
    const int64_t i0 = std::max<int64_t>(0, -int64_t(y)), i1 = std::min<int64_t>(height, n - y);
    // Example: n = 10, x = -2 and width 5 give j0 = 2 and j1 = 5, so block columns 2 to 4 land on
    // grid columns 0 to 2.
    const int64_t j0 = std::max<int64_t>(0, -int64_t(x)), j1 = std::min<int64_t>(width, n - x);
    if (i0 >= i1 || j0 >= j1) return;
    ++m_revision;
    // The mesh's vertices follow their samples.
    CMesh* mesh = GridMesh();
    const int64_t m = InnerSize(m_terrain), b = m_terrain.border;
    // Samples map to mesh vertices by subtracting the border; samples in the border itself change
    // only the grid.
    auto inside = [m](int64_t a, int64_t r) { return a >= 0 && a < m && r >= 0 && r < m; };
    for (int64_t i = i0; i < i1; ++i) {
        for (int64_t j = j0; j < j1; ++j) {
            const float value = values[size_t(i) * size_t(width) + size_t(j)];
            m_terrain.heights[size_t((y + i) * n + x + j)] = value;
            const int64_t a = x + j - b, r = y + i - b;
            if (mesh != nullptr && inside(a, r)) mesh->positions[size_t(r * m + a)].z = value;
        }
    }
    if (mesh == nullptr) return;
    // The written samples and their neighbours; the grown block is clipped
    // to the grid like the block itself.
    for (int64_t row = y + i0 - 1; row <= y + i1; ++row) {
        for (int64_t column = x + j0 - 1; column <= x + j1; ++column) {
            const int64_t a = column - b, r = row - b;
            // Each normal depends on its eight neighbours, hence the block grown by one; GetNormal
            // reads the heights just written.
            if (inside(a, r)) GetNormal(&mesh->normals[size_t(r * m + a)], int(column), int(row));
        }
    }
}

Vector3* CTerrain::GetNormal(Vector3* out, int x, int y) {
    if (out == nullptr) return nullptr;
    *out = Vector3(0, 0, 0);
    const int64_t m = InnerSize(m_terrain);
    const int64_t a = int64_t(x) - m_terrain.border, b = int64_t(y) - m_terrain.border;
    // Any point outside the mesh's vertices answers the zero vector.
    if (m == 0 || a < 0 || a >= m || b < 0 || b >= m) return out;
    const size_t n = size_t(m_terrain.size);
    const CMesh* mesh = GridMesh();
    // The mesh's height is preferred; SetHeights keeps it in step with the samples.
    const float center = mesh != nullptr ? mesh->positions[size_t(b * m + a)].z
                                         : m_terrain.heights[size_t(b + 1) * n + size_t(a + 1)];
    *out = RingNormal(m_terrain, int(b + 1), int(a + 1), center);
    return out;
}

void CTerrain::UpdateEdgeNormals() {
    CMesh* mesh = GridMesh();
    if (mesh == nullptr) return;
    ++m_revision;
    const int m = InnerSize(m_terrain), b = m_terrain.border;
    for (int r = 0; r < m; ++r)
        for (int c = 0; c < m; ++c)
            if (r < 2 || c < 2 || r >= m - 2 || c >= m - 2)
                GetNormal(&mesh->normals[size_t(r) * size_t(m) + size_t(c)], c + b, r + b);
}

bool CTerrain::Save(IFile* file) {
    // A grid that cannot make a mesh is not written.
    if (file == nullptr || InnerSize(m_terrain) == 0) return false;
    ChunkWriter writer(file);
    writer.WriteString(m_terrain.name);
    writer.WriteValue(m_terrain.size);
    writer.WriteValue(m_terrain.border);
    // Load reads back the same order: name, size, border, heights.
    writer.WriteRaw(m_terrain.heights.data(), m_terrain.heights.size() * sizeof(float));
    return writer.Ok();
}

bool CTerrain::Load(IFile* file) {
    LTerrain loaded;
    ChunkReader reader(file);
    loaded.name = reader.ReadString();
    loaded.size = reader.ReadValue<int32_t>();
    loaded.border = reader.ReadValue<int32_t>();
    // An unusable size or border fails the reader, so nothing further is read.
    if (reader.Ok() && InnerSizeOf(loaded.size, loaded.border) == 0) reader.Fail();
    const size_t count = size_t(loaded.size) * size_t(loaded.size);
    if (reader.Ok()) {
        // A count the file cannot hold is refused before anything is read.
        const int64_t left = int64_t(file->Length()) - file->Pos();
        if (left >= 0 && uint64_t(left) / sizeof(float) < count) reader.Fail();
    }
    if (reader.Ok()) ReadFloats(reader, count, &loaded.heights);
    if (!reader.Ok()) {
        // A failed load leaves an empty grid and no mesh rather than the previous terrain.
        m_terrain = LTerrain();
        SafeRelease(m_mesh);
        ++m_revision;
        return false;
    }
    // The extra part is not in the file, so it is carried over from the previous terrain.
    loaded.extra = std::move(m_terrain.extra);
    m_terrain = std::move(loaded);
    Build(&m_terrain);
    return true;
}

}  // namespace Vexa
