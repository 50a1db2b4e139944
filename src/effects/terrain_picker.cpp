/*
 * Builds and queries a pick structure for a square grid mesh. Build accepts only a side × side
 * vertex mesh whose two faces per cell follow the terrain's order, and stores each cell's height
 * range plus a pyramid of coarser ranges, halving the block count per level until one block
 * remains. Pick descends that pyramid from the top block, clipping the segment against each
 * block's box and visiting nearer children first, then tests the two faces of each cell it
 * reaches. HeightAt interpolates the surface directly from the mesh. The picker keeps no mesh, so
 * Pick must be given one of the side it was built for.
 */
#include "effects/terrain_picker.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "scene/bounds/box_geometry.h"
#include "vexa/mesh.h"

namespace Vexa {

namespace {

using Bounds::DVec3;

// The face kernel accepts u, v and t up to 0.001 outside their ranges, so a
// face may be hit a little beyond its corners; block boxes grow by more
// than that. kRangeSlack also covers the segment's ends.
constexpr double kRangeSlack = 0.002;
// Grows block boxes sideways and in height, beyond kRangeSlack, so a face hit just past its
// corners still falls inside its block's box.
constexpr double kSideSlack = 0.003;

// The two faces of cell (r, c) of a grid of side vertices, in the order the
// terrain builds them, and the index of the first.
struct CellFaces {
    int first;
    int corners[2][3];
};

// Faces are numbered two per cell, row by row. Example: side 3, cell (1, 0) gives first face 4
// with corners 3, 4, 6 and second face corners 7, 6, 4.
CellFaces FacesOf(int side, int r, int c) {
    auto p = [side](int row, int column) { return row * side + column; };
    return {2 * (r * (side - 1) + c),
            {{p(r, c), p(r, c + 1), p(r + 1, c)}, {p(r + 1, c + 1), p(r + 1, c), p(r, c + 1)}}};
}

// Where the segment p + t·d enters the box, t within the segment's range;
// false when it does not meet the box there.
bool Enters(const DVec3& p, const DVec3& d, const DVec3& min, const DVec3& max, double* enter) {
    // Slab clipping over t, starting from the segment's range widened by kRangeSlack on both ends.
    double low = -kRangeSlack, high = 1.0 + kRangeSlack;
    const double origin[3] = {p.x, p.y, p.z}, direction[3] = {d.x, d.y, d.z};
    const double lo[3] = {min.x, min.y, min.z}, hi[3] = {max.x, max.y, max.z};
    for (int axis = 0; axis < 3; ++axis) {
        // A segment parallel to this axis meets the box only when its origin lies between the
        // slab's faces.
        if (direction[axis] == 0.0) {
            if (origin[axis] < lo[axis] || origin[axis] > hi[axis]) return false;
            continue;
        }
        const double inverse = 1.0 / direction[axis];
        // Example: origin x 0, direction x 2, slab 1..3 gives t0 0.5 and t1 1.5, so the range
        // narrows to 0.5..1.002.
        double t0 = (lo[axis] - origin[axis]) * inverse, t1 = (hi[axis] - origin[axis]) * inverse;
        if (t0 > t1) std::swap(t0, t1);
        low = std::max(low, t0);
        high = std::min(high, t1);
        if (low > high) return false;
    }
    *enter = low;
    return true;
}

}  // namespace

void TerrainPicker::Clear() {
    m_side = 0;
    m_levels.clear();
}

void TerrainPicker::Build(const LMesh& mesh, int side) {
    Clear();
    // On any mismatch the picker stays cleared, with side 0 and no levels.
    if (side < 2 || mesh.positions.size() != size_t(side) * size_t(side)) return;
    const int cells = side - 1;
    if (mesh.faces.size() != 2 * size_t(cells) * size_t(cells)) return;
    for (int r = 0; r < cells; ++r)
        for (int c = 0; c < cells; ++c) {
            const CellFaces cell = FacesOf(side, r, c);
            for (int k = 0; k < 2; ++k)
                for (int i = 0; i < 3; ++i)
                    if (int(mesh.faces[size_t(cell.first + k)][i]) != cell.corners[k][i]) return;
        }

    Level base;
    base.blocks = cells;
    base.bounds.resize(size_t(cells) * size_t(cells));
    const Vector3* z = mesh.positions.data();
    for (int r = 0; r < cells; ++r)
        for (int c = 0; c < cells; ++c) {
            const size_t v = size_t(r) * size_t(side) + size_t(c);
            // The corners of cell (r, c) are a at (r, c), b at (r, c + 1), d at (r + 1, c) and e
            // at (r + 1, c + 1).
            const float a = z[v].z, b = z[v + 1].z, d = z[v + size_t(side)].z, e = z[v + size_t(side) + 1].z;
            base.bounds[size_t(r) * size_t(cells) + size_t(c)] = {std::min({a, b, d, e}), std::max({a, b, d, e})};
        }
    m_levels.push_back(std::move(base));
    while (m_levels.back().blocks > 1) {
        const Level& below = m_levels.back();
        Level up;
        // Rounds up, so an odd count keeps a last partial block. Five cells give levels of 5, 3, 2
        // and 1 blocks.
        up.blocks = (below.blocks + 1) / 2;
        up.bounds.assign(size_t(up.blocks) * size_t(up.blocks),
                         {std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()});
        for (int r = 0; r < below.blocks; ++r)
            for (int c = 0; c < below.blocks; ++c) {
                const Range& from = below.bounds[size_t(r) * size_t(below.blocks) + size_t(c)];
                Range& to = up.bounds[size_t(r / 2) * size_t(up.blocks) + size_t(c / 2)];
                to.low = std::min(to.low, from.low);
                to.high = std::max(to.high, from.high);
            }
        m_levels.push_back(std::move(up));
    }
    // Set only after every level is built, so a failed Build leaves side 0.
    m_side = side;
}

bool TerrainPicker::BlockMeets(int level, int bx, int by, const Vector3& min, const Vector3& max) const {
    // A block at this level spans 1 << level cells, cut back at the grid's edge. Its box takes x
    // and y from cell indices and z from its height range.
    const int span = 1 << level, cells = m_side - 1;
    const int x0 = bx * span, y0 = by * span;
    const int x1 = std::min(x0 + span, cells), y1 = std::min(y0 + span, cells);
    const Level& at = m_levels[size_t(level)];
    const Range& range = at.bounds[size_t(by) * size_t(at.blocks) + size_t(bx)];
    const double height = double(range.high) - double(range.low);
    // Example: range 10..14 gives 0.003 · 5 + 1e-5 · 14 = 0.01514, covering float rounding at both
    // small and large heights.
    const double zSlack = kSideSlack * (1.0 + height) +
                          1e-5 * std::max(std::fabs(double(range.low)), std::fabs(double(range.high)));
    return x0 - kSideSlack <= max.x && min.x <= x1 + kSideSlack && y0 - kSideSlack <= max.y &&
           min.y <= y1 + kSideSlack && double(range.low) - zSlack <= max.z && min.z <= double(range.high) + zSlack;
}

int TerrainPicker::Pick(const LMesh& mesh, Vector3* hit, Vector3* uvt, const Vector3& from,
                        const Vector3& to) const {
    // The mesh's size must match the side the pyramid was built for, because faces are located by
    // grid arithmetic.
    if (Empty() || mesh.positions.size() != size_t(m_side) * size_t(m_side)) return -1;
    const DVec3 p(from), q(to), d = q - p;
    const int cells = m_side - 1;
    const Vector3* positions = mesh.positions.data();

    struct Item {
        int level, bx, by;
        double enter;
    };
    // Each level pushes at most four blocks before the walk goes deeper.
    Item stack[4 * 32];
    int top = 0;
    auto offer = [&](int level, int bx, int by) -> bool {
        const int span = 1 << level;
        const int x0 = bx * span, y0 = by * span;
        const int x1 = std::min(x0 + span, cells), y1 = std::min(y0 + span, cells);
        const Range& range = m_levels[size_t(level)].bounds[size_t(by) * size_t(m_levels[size_t(level)].blocks) +
                                                            size_t(bx)];
        const double height = double(range.high) - double(range.low);
        const double zSlack = kSideSlack * (1.0 + height) +
                              1e-5 * std::max(std::fabs(double(range.low)), std::fabs(double(range.high)));
        const DVec3 min(x0 - kSideSlack, y0 - kSideSlack, double(range.low) - zSlack);
        const DVec3 max(x1 + kSideSlack, y1 + kSideSlack, double(range.high) + zSlack);
        double enter = 0.0;
        if (!Enters(p, d, min, max, &enter)) return false;
        stack[top++] = {level, bx, by, enter};
        return true;
    };

    int best = -1;
    Bounds::SegmentTriangleHit nearest, candidate;
    // Starts at the single top block. If the segment misses its box, the stack stays empty and the
    // result is -1.
    offer(int(m_levels.size()) - 1, 0, 0);
    while (top > 0) {
        const Item item = stack[--top];
        // The entry t of a grown box is never later than any hit inside it, so a block entered
        // beyond the best hit cannot hold a nearer face.
        if (best >= 0 && item.enter > nearest.t) continue;
        if (item.level == 0) {
            const CellFaces cell = FacesOf(m_side, item.by, item.bx);
            for (int k = 0; k < 2; ++k) {
                const int* v = cell.corners[k];
                if (Bounds::SegmentTriangle(p, q, DVec3(positions[v[0]]), DVec3(positions[v[1]]),
                                            DVec3(positions[v[2]]), &candidate) != Bounds::kSegmentHits)
                    continue;
                const int face = cell.first + k;
                // Equal distances go to the lower face, as a walk over every face in order finds them.
                if (best < 0 || candidate.t < nearest.t || (candidate.t == nearest.t && face < best)) {
                    best = face;
                    nearest = candidate;
                }
            }
            continue;
        }
        // The children, pushed so that the nearest comes off the stack first.
        const int first = top;
        const int level = item.level - 1, blocks = m_levels[size_t(level)].blocks;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                const int bx = item.bx * 2 + i, by = item.by * 2 + j;
                if (bx < blocks && by < blocks) offer(level, bx, by);
            }
        // Sorted by descending entry, so the child with the smallest entry sits on top and is
        // popped next.
        std::sort(stack + first, stack + top, [](const Item& a, const Item& b) { return a.enter > b.enter; });
    }
    if (best >= 0) {
        // The hit point and (u, v, t) are written only when some face was hit; otherwise the
        // outputs are untouched.
        if (hit != nullptr) *hit = nearest.point.ToFloat();
        if (uvt != nullptr) *uvt = Vector3(float(nearest.u), float(nearest.v), float(nearest.t));
    }
    return best;
}

bool TerrainPicker::HeightAt(const LMesh& mesh, int side, float x, float y, float* height) {
    if (side < 2 || mesh.positions.size() != size_t(side) * size_t(side) || height == nullptr) return false;
    const float last = float(side - 1);
    // Written as a negated test so a NaN coordinate fails it too.
    if (!(x >= 0.0f && x <= last && y >= 0.0f && y <= last)) return false;
    // Clamped so the last grid line uses the last cell with a fraction of 1. Example: side 3, x 2
    // gives c 1, fx 1.
    const int c = std::min(int(x), side - 2), r = std::min(int(y), side - 2);
    const float fx = x - float(c), fy = y - float(r);
    const Vector3* positions = mesh.positions.data();
    const CellFaces cell = FacesOf(side, r, c);
    // The first face covers fx + fy <= 1 from corner (r, c); the second the
    // rest from corner (r + 1, c + 1), its edges running back along -x and -y.
    const bool firstFace = fx + fy <= 1.0f;
    const int* v = cell.corners[firstFace ? 0 : 1];
    // Example: fx 0.75, fy 0.5 sums past 1, so the second face is used with u 0.25 and w 0.5,
    // measured from corner (r + 1, c + 1).
    const float u = firstFace ? fx : 1.0f - fx, w = firstFace ? fy : 1.0f - fy;
    const float a = positions[v[0]].z, b = positions[v[1]].z, e = positions[v[2]].z;
    *height = a + u * (b - a) + w * (e - a);
    return true;
}

}  // namespace Vexa
