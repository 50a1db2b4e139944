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

    // Calls visit(face) for both faces of every cell whose bounds (grown a
    // little, as for picks) meet the box [min, max] of the grid's frame,
    // block by block rather than in face order, until visit answers true;
    // true when it did. Every face that meets the box is visited.
    template <class Visit>
    bool VisitFaces(const Vector3& min, const Vector3& max, Visit&& visit) const;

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

    // Whether block (bx, by) of level, grown a little, meets [min, max].
    bool BlockMeets(int level, int bx, int by, const Vector3& min, const Vector3& max) const;

    int m_side = 0;  // vertices per side; cells per side is one less
    std::vector<Level> m_levels;
};

template <class Visit>
bool TerrainPicker::VisitFaces(const Vector3& min, const Vector3& max, Visit&& visit) const {
    if (Empty()) return false;
    struct Item {
        int level, bx, by;
    };
    // Each level pushes at most four blocks before the walk goes deeper.
    Item stack[4 * 32];
    int top = 0;
    stack[top++] = {int(m_levels.size()) - 1, 0, 0};
    while (top > 0) {
        const Item item = stack[--top];
        if (!BlockMeets(item.level, item.bx, item.by, min, max)) continue;
        if (item.level == 0) {
            const int first = 2 * (item.by * (m_side - 1) + item.bx);
            if (visit(first) || visit(first + 1)) return true;
            continue;
        }
        const int level = item.level - 1, blocks = m_levels[std::size_t(level)].blocks;
        for (int j = 1; j >= 0; --j)
            for (int i = 1; i >= 0; --i) {
                const int bx = item.bx * 2 + i, by = item.by * 2 + j;
                if (bx < blocks && by < blocks) stack[top++] = {level, bx, by};
            }
    }
    return false;
}

}  // namespace Vexa
