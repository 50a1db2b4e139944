#pragma once
// The index tables of the box solid, shared by the bounds classes and by
// every node that draws a box or builds a query volume from one. Corners,
// faces and planes are numbered the same way everywhere in the engine; a
// second copy of any of these tables would let them drift apart.

namespace Vexa::BoxTables {

// Which local corner (0 = min, 1 = max) gives each coordinate of corner i.
inline constexpr int kCornerSelect[8][3] = {
    {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 1, 1}, {1, 0, 1}, {0, 0, 1}, {0, 1, 1},
};

// Corners of each face, in order. Plane i belongs to face i; for the
// identity transform the planes are x >= min.x, y >= min.y, z >= min.z,
// x <= max.x, y <= max.y, z <= max.z.
inline constexpr int kFaces[6][4] = {
    {0, 3, 7, 6}, {0, 6, 5, 1}, {0, 1, 2, 3}, {1, 5, 4, 2}, {3, 2, 4, 7}, {6, 7, 4, 5},
};

// Two triangles per face, in face order; plane i is built from triangle 2i.
inline constexpr int kTriangles[12][3] = {
    {0, 3, 7}, {7, 6, 0}, {0, 6, 5}, {5, 1, 0}, {0, 1, 2}, {2, 3, 0},
    {5, 4, 2}, {2, 1, 5}, {7, 3, 2}, {2, 4, 7}, {5, 6, 7}, {7, 4, 5},
};

// The twelve edges as corner pairs: the order of the box tests.
inline constexpr int kEdges[12][2] = {
    {0, 1}, {3, 2}, {0, 3}, {1, 2}, {6, 5}, {7, 4}, {6, 7}, {5, 4}, {0, 6}, {3, 7}, {1, 5}, {2, 4},
};

// The twelve edges in the order GetEdges writes them (drawing order).
inline constexpr int kDrawEdges[12][2] = {
    {0, 3}, {7, 6}, {0, 6}, {5, 1}, {0, 1}, {2, 3}, {5, 4}, {2, 1}, {7, 3}, {2, 4}, {5, 6}, {7, 4},
};

// Triangles of a box written as mesh data, box face by box face in the order
// kMeshFacePlanes names (faces 2, 0, 1, 5, 3, 4).
inline constexpr int kMeshTriangles[12][3] = {
    {0, 1, 2}, {0, 2, 3}, {0, 3, 7}, {0, 7, 6}, {0, 6, 5}, {0, 5, 1},
    {5, 6, 7}, {5, 7, 4}, {5, 4, 2}, {5, 2, 1}, {7, 3, 2}, {7, 2, 4},
};
inline constexpr int kMeshFacePlanes[6] = {2, 0, 1, 5, 3, 4};

// Triangles of a frustum written as mesh data.
inline constexpr int kFrustumMeshTriangles[12][3] = {
    {6, 5, 4}, {4, 7, 6}, {2, 1, 0}, {0, 3, 2}, {6, 7, 3}, {3, 0, 6},
    {2, 4, 5}, {5, 1, 2}, {4, 2, 3}, {3, 7, 4}, {0, 1, 5}, {5, 6, 0},
};

// The three planes that meet at each frustum corner (left 0, bottom 1,
// far 2, right 3, top 4, near 5), matching the corner table for a view
// that looks down -z.
inline constexpr int kFrustumCornerPlanes[8][3] = {
    {0, 1, 2}, {3, 1, 2}, {3, 4, 2}, {0, 4, 2}, {3, 4, 5}, {3, 1, 5}, {0, 1, 5}, {0, 4, 5},
};

}  // namespace Vexa::BoxTables
