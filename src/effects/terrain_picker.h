#pragma once
// TerrainPicker: the pick structure of a terrain node. The terrain's mesh is
// a regular grid (vertex (r, c) at index r * M + c, two faces per cell in
// row order), so the structure is a pyramid of height bounds: level 0 holds
// the lowest and highest z of each cell, level k of each block of 2^k x 2^k
// cells. A segment descends only into blocks whose box it crosses, nearest
// first, and stops at blocks that start beyond the best hit so far. The
// result is the one a test of every face gives (same face, same hit).
// Owned by value by its node; holds no references.

#include <cstdint>
#include <vector>

#include "vexa/math/vector3.h"

namespace Vexa {

class LMesh;

class TerrainPicker {
public:
    // Rebuilds the bounds from mesh, a terrain grid of side vertices per
    // side; a mesh whose faces are not that grid's leaves the picker empty.
    void Build(const LMesh& mesh, int side);
    // Forgets the grid.
    void Clear();
    bool Empty() const { return m_side < 2; }

    // The face of mesh nearest to from that the segment from -> to hits, -1
    // when none; hit and uvt (may be null) as IMesh::Pick gives them. mesh
    // is the one given to Build, positions unchanged since.
    int Pick(const LMesh& mesh, Vector3* hit, Vector3* uvt, const Vector3& from, const Vector3& to) const;

    // The height of the mesh surface over (x, y) of the grid's frame, from
    // the face that covers the point; false outside the grid.
    static bool HeightAt(const LMesh& mesh, int side, float x, float y, float* height);

private:
    struct Range {
        float low, high;
    };
    // Level k's bounds, blocks of 2^k cells a side, row-major.
    struct Level {
        int blocks = 0;  // per side
        std::vector<Range> bounds;
    };

    int m_side = 0;  // vertices per side; cells per side is one less
    std::vector<Level> m_levels;
};

}  // namespace Vexa
