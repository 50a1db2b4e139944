// The terrain node's pick pyramid against the plain test of every face: the
// same face, hit point and (u, v, t) for random segments over random and
// stepped height fields (edits included), for segments that touch vertices
// and edges where faces tie, start or end inside the surface, run level or
// straight down; and the surface height between grid vertices. Mutants
// this catches: block bounds that leave out a cell's fourth corner, boxes
// not grown by the face kernel's tolerance (grazing hits lost), a walk that
// stops at the first block hit rather than the nearest face, ties going to
// the higher face, the parent levels combining only some children (odd
// sizes), and the second face's height read along +x instead of -x.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "effects/terrain_picker.h"
#include "geometry/mesh.h"
#include "geometry/terrain.h"

namespace Vexa {
namespace {

// A terrain of side inner vertices per side (border 1) with heights from make(row, column).
template <class Make>
CTerrain* NewTerrain(int side, Make make) {
    LTerrain record;
    record.name = "field";
    record.size = side + 2;
    record.border = 1;
    record.heights.resize(size_t(record.size) * size_t(record.size));
    for (int r = 0; r < record.size; ++r)
        for (int c = 0; c < record.size; ++c) record.heights[size_t(r * record.size + c)] = make(r, c);
    auto* terrain = new CTerrain();
    terrain->Set(&record);
    return terrain;
}

struct Result {
    int face;
    Vector3 hit, uvt;
};

Result Plain(const LMesh& mesh, const Vector3& from, const Vector3& to) {
    Result r{};
    r.face = PickFaces(mesh, mesh.positions.data(), &r.hit, &r.uvt, from, to);
    return r;
}

Result Fast(const TerrainPicker& picker, const LMesh& mesh, const Vector3& from, const Vector3& to) {
    Result r{};
    r.face = picker.Pick(mesh, &r.hit, &r.uvt, from, to);
    return r;
}

void ExpectSame(const Result& plain, const Result& fast, const char* what) {
    ASSERT_EQ(fast.face, plain.face) << what;
    if (plain.face < 0) return;
    EXPECT_EQ(fast.hit.x, plain.hit.x) << what;
    EXPECT_EQ(fast.hit.y, plain.hit.y) << what;
    EXPECT_EQ(fast.hit.z, plain.hit.z) << what;
    EXPECT_EQ(fast.uvt.z, plain.uvt.z) << what;
}

TEST(TerrainPicker, RandomSegmentsHitWhatEveryFaceGives) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Odd and even sides, a single cell, and the largest grid.
    for (int side : {2, 3, 17, 64, 101, 256}) {
        SCOPED_TRACE(side);
        std::vector<float> bumps(8);
        for (float& b : bumps) b = unit(random) * 6.0f;
        CTerrain* terrain = NewTerrain(side, [&](int r, int c) {
            return bumps[0] * std::sin(r * 0.3f + bumps[1]) + bumps[2] * std::cos(c * 0.21f) + unit(random);
        });
        const LMesh& mesh = *terrain->GetMesh()->Handle();
        TerrainPicker picker;
        picker.Build(mesh, side);
        ASSERT_FALSE(picker.Empty());
        const float extent = float(side - 1);
        int hits = 0;
        for (int i = 0; i < 400; ++i) {
            const Vector3 from(unit(random) * extent * 1.4f - extent * 0.2f, unit(random) * extent * 1.4f - extent * 0.2f,
                               unit(random) * 30.0f - 5.0f);
            const Vector3 to(unit(random) * extent * 1.4f - extent * 0.2f, unit(random) * extent * 1.4f - extent * 0.2f,
                             unit(random) * 30.0f - 15.0f);
            const Result plain = Plain(mesh, from, to);
            hits += plain.face >= 0 ? 1 : 0;
            ExpectSame(plain, Fast(picker, mesh, from, to), "random segment");
            if (HasFatalFailure()) break;
        }
        EXPECT_GT(hits, 40) << "the segments reach the surface often enough to compare hits";
        terrain->Release();
    }
}

TEST(TerrainPicker, SegmentsThroughVerticesEdgesAndAlongTheSurface) {
    // Steps make neighbouring faces differ sharply; a flat part makes ties.
    CTerrain* terrain = NewTerrain(9, [](int r, int c) { return c < 5 ? 0.0f : float((r * 7 + c * 3) % 5); });
    const LMesh& mesh = *terrain->GetMesh()->Handle();
    TerrainPicker picker;
    picker.Build(mesh, 9);
    struct Case {
        const char* what;
        Vector3 from, to;
    };
    const Case cases[] = {
        {"straight down onto a vertex shared by six faces", {2, 2, 10}, {2, 2, -10}},
        {"straight down onto an inner edge", {2.5f, 2.5f, 10}, {2.5f, 2.5f, -10}},
        {"straight down onto a grid line", {3, 1.5f, 10}, {3, 1.5f, -10}},
        {"straight down onto the grid's corner", {0, 0, 10}, {0, 0, -10}},
        {"straight down onto the far corner", {8, 8, 10}, {8, 8, -10}},
        {"just outside the grid", {-0.0005f, 4, 10}, {-0.0005f, 4, -10}},
        {"level, in the flat part's plane", {-1, 3.3f, 0}, {10, 3.3f, 0}},
        {"level, into the steps", {-1, 3.3f, 1.5f}, {10, 3.3f, 1.5f}},
        {"starting under the surface", {6.2f, 6.7f, -0.5f}, {6.2f, 6.7f, 10}},
        {"ending just short of the surface", {1, 1, 5}, {1, 1, 0.01f}},
        {"ending on the surface", {1.3f, 1.1f, 5}, {1.3f, 1.1f, 0}},
        {"shallow, across many cells", {-3, -2, 6}, {12, 11, -1}},
        {"a point", {4, 4, 0}, {4, 4, 0}},
    };
    for (const Case& c : cases) ExpectSame(Plain(mesh, c.from, c.to), Fast(picker, mesh, c.from, c.to), c.what);
    terrain->Release();
}

TEST(TerrainPicker, EditedHeightsArePickedAfterARebuild) {
    CTerrain* terrain = NewTerrain(33, [](int, int) { return 0.0f; });
    const std::vector<float> hill(16 * 16, 12.0f);
    terrain->SetHeights(9, 9, 16, 16, hill.data());
    const LMesh& mesh = *terrain->GetMesh()->Handle();
    TerrainPicker picker;
    picker.Build(mesh, 33);
    const Vector3 from(-2, 14, 6), to(40, 14, 6);  // level, through the hill's side
    const Result plain = Plain(mesh, from, to);
    ASSERT_GE(plain.face, 0);
    ExpectSame(plain, Fast(picker, mesh, from, to), "the raised block");
    terrain->Release();
}

TEST(TerrainPicker, AMeshThatIsNotTheGridGivesNoPyramid) {
    CTerrain* terrain = NewTerrain(4, [](int, int) { return 0.0f; });
    CMesh* copy = static_cast<CMesh*>(terrain->GetMesh())->Copy();
    TerrainPicker picker;
    struct Case {
        const char* what;
        int side;
        void (*change)(LMesh&);
    };
    const Case cases[] = {
        {"the wrong side", 5, [](LMesh&) {}},
        {"a face turned", 4, [](LMesh& m) { std::swap(m.faces[3][1], m.faces[3][2]); }},
        {"a face missing", 4, [](LMesh& m) { m.faces.pop_back(); }},
    };
    for (const Case& c : cases) {
        CMesh* mesh = copy->Copy();
        c.change(*mesh);
        picker.Build(*mesh, c.side);
        EXPECT_TRUE(picker.Empty()) << c.what;
        EXPECT_EQ(picker.Pick(*mesh, nullptr, nullptr, {1, 1, 5}, {1, 1, -5}), -1) << c.what;
        mesh->Release();
    }
    copy->Release();
    terrain->Release();
}

TEST(TerrainPicker, HeightBetweenVerticesFollowsTheFaceThatCoversThePoint) {
    // Heights z(r, c) = c + 10 r on vertices, except a peak at vertex (1, 1).
    CTerrain* terrain = NewTerrain(3, [](int r, int c) { return (r == 2 && c == 2) ? 100.0f : float((c - 1) + 10 * (r - 1)); });
    const LMesh& mesh = *terrain->GetMesh()->Handle();
    struct Case {
        float x, y;
        bool inside;
        float height;
    };
    const Case cases[] = {
        {0, 0, true, 0},          {1, 0, true, 1},          {0, 1, true, 10},
        {0.25f, 0.5f, true, 5.25f},  // first face of cell (0, 0): plane c + 10 r
        {0.5f, 0.5f, true, 5.5f},    // on the diagonal both faces agree
        {0.75f, 0.75f, true, 52.75f},  // second face: half the peak at (1, 1), a quarter each of 10 and 1
        {1, 1, true, 100},        {2, 2, true, 22},         {2, 1.5f, true, 17},
        {-0.01f, 1, false, 0},    {1, 2.01f, false, 0},     {NAN, 1, false, 0},
    };
    for (const Case& c : cases) {
        float height = -1.0f;
        EXPECT_EQ(TerrainPicker::HeightAt(mesh, 3, c.x, c.y, &height), c.inside) << c.x << ", " << c.y;
        if (c.inside) {
            EXPECT_NEAR(height, c.height, 1e-4f) << c.x << ", " << c.y;
        }
    }
    terrain->Release();
}

}  // namespace
}  // namespace Vexa
