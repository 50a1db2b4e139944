#pragma once
// Terrain data (class id 31): a square height field and the triangle mesh
// built from it. LTerrain is the plain record that scripts pass around and
// the physics module reads (PXShapeTerrain::pTerrain); ITerrain is the data
// object that owns one record and its mesh. Operations are declared in table
// order: sibling modules call them through the virtual table.

#include <cstdint>
#include <string>
#include <vector>

#include "vexa/data_sl.h"
#include "vexa/math/vector3.h"

namespace Vexa {

class IMesh;

// The height field, its fields in their documented order. Grid axes:
// column = x, row = y, height = z. Sample (row, column) is
// heights[row * size + column]. The mesh covers the inner grid of
// size - 2 * border samples per side.
class LTerrain {
public:
    std::string name;                  // also the name of the mesh and of its subset
    std::vector<float> heights;        // size x size samples, row-major
    std::vector<unsigned char> extra;  // carried along by Set; never saved
    int32_t size = 0;                  // N: samples per row and per column
    int32_t border = 0;                // B: samples on each side that make no vertex

    // A level field of size x size samples at height.
    static LTerrain Flat(const char* name, int32_t size, int32_t border, float height) {
        LTerrain record;
        record.name = name != nullptr ? name : "";
        record.size = size;
        record.border = border;
        record.heights.assign(size > 0 ? size_t(size) * size_t(size) : 0, height);
        return record;
    }
};

class VEXA_INTERFACE ITerrain : public IDataSL {
public:
    // The record inside the object (borrowed, lives as long as the terrain).
    virtual LTerrain* Handle() = 0;
    // The built mesh (borrowed); null before the first build.
    virtual IMesh* GetMesh() = 0;
    // Writes a block of samples (values row by row, width per row) and
    // brings the mesh's heights and normals up to date.
    virtual void SetHeights(int x, int y, int width, int height, const float* values) = 0;
    // Copies the source record, then builds the mesh from it.
    virtual void Set(const LTerrain* source) = 0;
    // The vertex normal at sample (x, y) in out, which is returned;
    // (0, 0, 0) outside the inner grid.
    virtual Vector3* GetNormal(Vector3* out, int x, int y) = 0;
    // Recomputes the normals of the vertices within two of the inner grid's
    // edges.
    virtual void UpdateEdgeNormals() = 0;
    // Builds a new mesh from source; it replaces the current one.
    virtual void Build(const LTerrain* source) = 0;
};

}  // namespace Vexa
