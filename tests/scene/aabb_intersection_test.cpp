// The box tests: segments, ray casts, triangles, spheres, boxes against
// boxes (both ways round) and sweeps, for the plane-based CAABB and the
// world-bounds CFastAABB.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "scene/bounds/aabb.h"
#include "scene/bounds/fast_aabb.h"
#include "vexa/math.h"

namespace Vexa {
namespace {

// Compares component by component, each within tol, which is 1e-5 unless given.
void ExpectVec(const Vector3& actual, const Vector3& expected, float tol = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Turns by degreesZ about z, converted to radians, then places the result at position.
MatriX4 Placed(float degreesZ, const Vector3& position) {
    Transform t;
    const Vector3 euler(0.0f, 0.0f, degreesZ * 3.14159265f / 180.0f);
    t.SetEulerAngle(&euler);
    t.SetPosition(&position);
    return t.ToMatrix();
}

// The unit cube from the origin to (1,1,1) under the identity transform, used as the box in most
// tests.
CAABB UnitBox() {
    const Vector3 min(0, 0, 0), max(1, 1, 1);
    const MatriX4 tm;
    return CAABB(&min, &max, &tm);
}

TEST(AABBSegment, CrossingEndsInsideAndMisses) {
    CAABB box = UnitBox();
    struct Case {
        const char* name;
        Vector3 a, b;
        bool withFlags0, withFlags2;
    };
    // Each case gives the expected answer with flags 0 and with flags 2. Only a segment wholly
    // inside differs: it crosses no face, so flags 0 rejects it and flags 2 accepts it.
    const Case cases[] = {
        {"through two faces", {-1, 0.5f, 0.5f}, {2, 0.5f, 0.5f}, true, true},
        {"wholly inside", {0.2f, 0.2f, 0.2f}, {0.8f, 0.8f, 0.8f}, false, true},
        {"one end inside", {0.5f, 0.5f, 0.5f}, {0.5f, 3, 0.5f}, true, true},
        {"diagonal through an edge region", {-0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, true, true},
        {"passes beside", {-1, 2, 0.5f}, {2, 2, 0.5f}, false, false},
        {"stops short", {-1, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, false, false},
        {"parallel on a face plane, outside", {-1, 0, 2}, {2, 0, 2}, false, false},
        // Both ends just inside the top face's half-space (plane values 0.03
        // and 0.0311, product below 0.001): the crossing is taken on the
        // extended line, 27 segment lengths away, and lies in the face. No
        // world-bounds shortcut may reject this.
        {"grazing a face plane far out", {3.5f, 0.97f, 0.5f}, {3.6f, 0.9689f, 0.5f}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(box.IntersectSegment(&c.a, &c.b, 0), c.withFlags0);
        EXPECT_EQ(box.IntersectSegment(&c.b, &c.a, 0), c.withFlags0) << "reversed";
        // The reversed check runs only with flags 0, so flags 2 is tested in one direction.
        EXPECT_EQ(box.IntersectSegment(&c.a, &c.b, 2), c.withFlags2);
    }
}

TEST(AABBRayCast, GivesTheNearestHitAndItsParameters) {
    CAABB box = UnitBox();
    const Vector3 from(-1, 0.5f, 0.5f), to(2, 0.5f, 0.5f);
    Vector3 hit, params;
    ASSERT_TRUE(box.RayCast(&hit, &params, &from, &to));
    ExpectVec(hit, Vector3(0, 0.5f, 0.5f));
    // The entry at x = 0 is 1 unit into a 3-unit segment from x = -1 to x = 2, so params.z is a
    // third.
    EXPECT_NEAR(params.z, 1.0f / 3.0f, 1e-6f);

    ASSERT_TRUE(box.RayCast(&hit, &params, &to, &from)) << "from the other side";
    // From the other end the nearest hit is on the x = 1 face, again 1 unit of 3 in.
    ExpectVec(hit, Vector3(1, 0.5f, 0.5f));
    EXPECT_NEAR(params.z, 1.0f / 3.0f, 1e-6f);

    const Vector3 unused(7, 7, 7);
    // The direction (7,7,7) points nowhere near the box, yet the result is still true.
    EXPECT_TRUE(box.RayCastDir(nullptr, &params, &from, &to, &unused)) << "any hit, at once";
    EXPECT_TRUE(box.RayCastDir(&hit, &params, &from, &to, nullptr)) << "the direction is not read";

    const Vector3 away(-3, 0.5f, 0.5f);
    hit = Vector3(9.0f);
    // The segment from x = -1 to x = -3 runs away from the box, so hit keeps the 9s written before
    // the call.
    EXPECT_FALSE(box.RayCast(&hit, &params, &from, &away));
    EXPECT_EQ(hit, Vector3(9.0f)) << "a miss writes nothing";
    const Vector3 inside(0.5f), insideToo(0.6f);
    // Unlike IntersectSegment with flags 2, a ray cast with both ends inside finds no face and
    // reports false.
    EXPECT_FALSE(box.RayCast(&hit, &params, &inside, &insideToo)) << "a segment inside meets no face";
}

TEST(AABBTriangle, VerticesSidesAndBoxEdgesEachCount) {
    CAABB box = UnitBox();
    struct Case {
        const char* name;
        Vector3 a, b, c;
        bool hits;
    };
    // Any one of three cases is enough for a hit: a vertex inside the box, a side crossing it, or
    // a box edge cutting the interior. The large triangle at z = 0.5 has only the last; at z = 1.5
    // it lies wholly above the top face.
    const Case cases[] = {
        {"a vertex inside", {0.5f, 0.5f, 0.5f}, {5, 5, 5}, {5, 6, 5}, true},
        {"a side crosses the box", {-1, 0.5f, 0.5f}, {2, 0.5f, 0.5f}, {0.5f, 5, 0.5f}, true},
        {"a large triangle cut by the box edges", {-10, -10, 0.5f}, {10, -10, 0.5f}, {0, 10, 0.5f}, true},
        {"beside the box", {2, 0, 0}, {3, 0, 0}, {2, 1, 0}, false},
        {"a large triangle above the box", {-10, -10, 1.5f}, {10, -10, 1.5f}, {0, 10, 1.5f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(box.IntersectTriangle(&c.a, &c.b, &c.c, 0), c.hits);
    }
}

TEST(AABBSphere, CenterCornersAndEdgesReachTheBox) {
    CAABB box = UnitBox();
    const float d = 0.3f;  // offset from the edge in both directions
    // The nearest point of the edge to (0.5, -0.3, -0.3) is (0.5, 0, 0), at sqrt(0.3² + 0.3²) ≈
    // 0.424. The corner (0,0,0) lies sqrt(3) ≈ 1.732 from (-1,-1,-1).
    const float edgeGap = std::sqrt(2.0f) * d;
    struct Case {
        const char* name;
        Vector3 center;
        float radius;
        bool hits;
    };
    // In the face case the center is 0.05 above the top face. A radius of 0.1 reaches the face but
    // comes nowhere near its edges, which are at least 0.5 away sideways.
    const Case cases[] = {
        {"center inside", {0.5f, 0.5f, 0.5f}, 0.01f, true},
        {"touches a corner", {-1, -1, -1}, std::sqrt(3.0f) + 0.0001f, true},
        {"short of a corner", {-1, -1, -1}, std::sqrt(3.0f) - 0.01f, false},
        {"touches the middle of an edge", {0.5f, -d, -d}, edgeGap + 0.001f, true},
        {"short of an edge", {0.5f, -d, -d}, edgeGap - 0.01f, false},
        // Only the inside of a face in reach: the box does not report it.
        {"reaches only into a face", {0.5f, 0.5f, 1.05f}, 0.1f, false},
        {"far away", {5, 5, 5}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(box.IntersectSphere(&c.center, c.radius, 0), c.hits);
    }
}

TEST(AABBBox, OverlapIsFoundFromEitherBox) {
    struct Case {
        const char* name;
        Vector3 min, max;
        MatriX4 tm;
        bool hits;
    };
    // In the cross case, a bar passes right through the box and neither box holds a corner of the
    // other. A 1×1 box turned 45° reaches sqrt(0.5) ≈ 0.707 along x from its center. Centred at x
    // = 1.6, its nearest corner is at about 0.893, inside the unit box. At 1.8 it is at about
    // 1.093, outside.
    const Case cases[] = {
        {"corner overlap", {0.5f, 0.5f, 0.5f}, {2, 2, 2}, MatriX4(), true},
        {"inside", {0.25f, 0.25f, 0.25f}, {0.75f, 0.75f, 0.75f}, MatriX4(), true},
        {"a cross: no corner inside either", {-1, 0.25f, 0.25f}, {2, 0.75f, 0.75f}, MatriX4(), true},
        {"turned and near", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 1}, Placed(45, Vector3(1.6f, 0.5f, 0)), true},
        {"turned and apart", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 1}, Placed(45, Vector3(1.8f, 0.5f, 0)), false},
        {"apart", {2, 2, 2}, {3, 3, 3}, MatriX4(), false},
    };
    CAABB box = UnitBox();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAABB other(&c.min, &c.max, &c.tm);
        EXPECT_EQ(box.IntersectAABB(&other), c.hits);
        // The same answer is required with the boxes swapped, so neither box's view may miss an
        // overlap the other finds.
        EXPECT_EQ(other.IntersectAABB(&box), c.hits);
    }
}

TEST(AABBSweep, AFallingTriangleLandsOnTheTopFace) {
    CAABB box = UnitBox();
    // The triangle is flat at y = 3, above the top face at y = 1, and falls straight down. It
    // therefore travels 2 before touching.
    const Vector3 a(0.4f, 3, 0.4f), b(0.6f, 3, 0.4f), c(0.5f, 3, 0.6f), down(0, -1, 0);
    float distance = FLT_MAX;
    Vector3 contact;
    ASSERT_TRUE(box.SweepTriangle(&distance, &contact, &a, &b, &c, &down));
    EXPECT_NEAR(distance, 2.0f, 1e-5f);
    EXPECT_NEAR(contact.y, 1.0f, 1e-5f);

    // A starting limit of 1.5 is less than the 2 the triangle needs. The call still reports true
    // but leaves the distance and contact as they were.
    float limited = 1.5f;
    Vector3 untouched(9.0f);
    EXPECT_TRUE(box.SweepTriangle(&limited, &untouched, &a, &b, &c, &down)) << "a limit was given";
    EXPECT_EQ(limited, 1.5f);
    EXPECT_EQ(untouched, Vector3(9.0f));

    const Vector3 up(0, 1, 0);
    distance = FLT_MAX;
    EXPECT_FALSE(box.SweepTriangle(&distance, &contact, &a, &b, &c, &up)) << "moving away";
    // When nothing is hit, distance is left unchanged at FLT_MAX.
    EXPECT_EQ(distance, FLT_MAX);
}

TEST(AABBSweep, AnEdgeCanMeetAnEdgeWithNoVertexInReach) {
    CAABB box = UnitBox();
    // A sliver across the top face: no vertex of it above the box, no box
    // corner below it; only its long edge meets the face's edges.
    const Vector3 a(-1, 2, 0.5f), b(2, 2, 0.5f), c(2, 2, 0.55f), down(0, -1, 0);
    float distance = FLT_MAX;
    Vector3 contact;
    ASSERT_TRUE(box.SweepTriangle(&distance, &contact, &a, &b, &c, &down));
    EXPECT_NEAR(distance, 1.0f, 1e-5f);
    EXPECT_NEAR(contact.y, 1.0f, 1e-5f);
    EXPECT_NEAR(contact.z, 0.5f, 1e-5f);
}

TEST(AABBSweep, AFaceCornerHitsTheMovingTriangle) {
    CAABB box = UnitBox();
    // A large triangle sliding sideways into the box: the box corners reach
    // it first, cast backwards onto its plane.
    const Vector3 a(-2, -5, -5), b(-2, 5, -5), c(-2, 0, 5), right(1, 0, 0);
    float distance = FLT_MAX;
    Vector3 contact;
    ASSERT_TRUE(box.SweepTriangle(&distance, &contact, &a, &b, &c, &right));
    EXPECT_NEAR(distance, 2.0f, 1e-5f);
    EXPECT_NEAR(contact.x, 0.0f, 1e-5f);
}

TEST(FastAABB, WorldBoundsAcceptWhatTheTurnedBoxDoesNotHold) {
    const Vector3 min(-1, -1, 0), max(1, 1, 1);
    // A box of half-width 1 turned 45° reaches sqrt(2) ≈ 1.414 along x and y. Its world bounds
    // therefore run from -1.414 to 1.414. The point (1.3, 1.3) lies within those bounds, but in
    // the box's own frame it is about 1.84 along one axis, beyond the half-width of 1.
    const MatriX4 tm = Placed(45, Vector3());
    CAABB plain(&min, &max, &tm);
    CFastAABB fast(&min, &max, &tm);
    const Vector3 cornerOfBounds(1.3f, 1.3f, 0.5f);
    EXPECT_FALSE(plain.ContainsPoint(&cornerOfBounds));
    EXPECT_TRUE(fast.ContainsPoint(&cornerOfBounds));

    const Vector3 a(1.3f, 1.3f, -1), b(1.3f, 1.3f, 2);
    EXPECT_FALSE(plain.IntersectSegment(&a, &b, 0));
    EXPECT_TRUE(fast.IntersectSegment(&a, &b, 0));

    const Vector3 nearMin(1.2f, 1.2f, 0), nearMax(2, 2, 1);
    const MatriX4 identity;
    CAABB beside(&nearMin, &nearMax, &identity);
    // CFastAABB tests against its world bounds, which reach past x = 1.2, while the turned box
    // itself does not. Asked from beside's side, the plain box also gives no overlap.
    EXPECT_FALSE(plain.IntersectAABB(&beside));
    EXPECT_TRUE(fast.IntersectAABB(&beside));
    EXPECT_FALSE(beside.IntersectAABB(&plain));
}

TEST(FastAABB, BoundsAreInclusiveWithoutTolerance) {
    const Vector3 min(0, 0, 0), max(1, 1, 1);
    const MatriX4 identity;
    CFastAABB fast(&min, &max, &identity);
    struct Case {
        Vector3 p;
        bool inside;
    };
    // The max corner (1,1,1) counts as inside, while x = 1.0005 already falls outside.
    const Case cases[] = {{{1, 1, 1}, true}, {{0, 0.5f, 0.5f}, true}, {{1.0005f, 0.5f, 0.5f}, false}};
    for (const Case& c : cases) EXPECT_EQ(fast.ContainsPoint(&c.p), c.inside) << c.p.x;

    struct Segment {
        const char* name;
        Vector3 a, b;
        int flags;
        bool hits;
    };
    // A line along y = 1, z = 1 touches only the box's top edge and counts as a hit. The inside
    // segment behaves as it does for CAABB: rejected with flags 0, accepted with flags 2.
    const Segment segments[] = {
        {"through", {-1, 0.5f, 0.5f}, {2, 0.5f, 0.5f}, 0, true},
        {"grazing an edge", {-1, 1, 1}, {2, 1, 1}, 0, true},
        {"inside, flags 0", {0.2f, 0.2f, 0.2f}, {0.8f, 0.8f, 0.8f}, 0, false},
        {"inside, flags 2", {0.2f, 0.2f, 0.2f}, {0.8f, 0.8f, 0.8f}, 2, true},
        {"above", {-1, 1.5f, 0.5f}, {2, 1.5f, 0.5f}, 0, false},
    };
    for (const Segment& s : segments) EXPECT_EQ(fast.IntersectSegment(&s.a, &s.b, s.flags), s.hits) << s.name;

    // The touching box meets the unit box only at the single corner (1,1,1), and that counts. A
    // gap of 0.01 along x does not.
    const Vector3 touchMin(1, 1, 1), touchMax(2, 2, 2), apartMin(1.01f, 0, 0), apartMax(2, 1, 1);
    CAABB touching(&touchMin, &touchMax, &identity), apart(&apartMin, &apartMax, &identity);
    EXPECT_TRUE(fast.IntersectAABB(&touching));
    EXPECT_FALSE(fast.IntersectAABB(&apart));
}

}  // namespace
}  // namespace Vexa
