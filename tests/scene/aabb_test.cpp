// CAABB as a value: corners, planes and bounds under a transform, the
// widening of flat boxes, mirrored transforms, the identity of the four box
// classes, and the 88-byte record with its save-enabled flag.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "io/file.h"
#include "scene/bounds/aabb.h"
#include "scene/bounds/fast_aabb.h"
#include "scene/bounds/frustum.h"
#include "support/test_support.h"
#include "vexa/math.h"
#include "vexa/mesh.h"

namespace Vexa {
namespace {

// Exercises CAABB and its sibling box classes through their public interface only. Each test
// builds a box from a min, a max and a local transform through the Box helper. It then checks the
// derived corners, inward planes and after-transform bounds against hand-worked numbers. The
// stored min and max are checked apart from the derived data, because flat or inverted extents are
// widened only in the derived data. File tests run in a scoped working directory and compare Save
// output with the 88-byte record built by Record, or feed such records to Load. kTol is the shared
// default tolerance.
constexpr float kTol = 1e-5f;

// Compares axis by axis so a failure names the component that differs; callers pass 1e-6 where a
// derived corner must match more tightly than kTol.
void ExpectVec(const Vector3& actual, const Vector3& expected, float tol = kTol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Checks all four plane coefficients: the normal in x, y, z and the offset in w. A point p lies
// inside when dot(n, p) + w is non-negative, so {-1, 0, 0, 1} means x <= 1.
void ExpectPlane(const Vector4& actual, const Vector4& expected) {
    EXPECT_NEAR(actual.x, expected.x, kTol);
    EXPECT_NEAR(actual.y, expected.y, kTol);
    EXPECT_NEAR(actual.z, expected.z, kTol);
    EXPECT_NEAR(actual.w, expected.w, kTol);
}

// Evaluates the plane at v in double, so the 1e-6 tolerance of the mirror test is not spent on
// float rounding. For plane {-1, 0, 0, 1} and v = (0.5, 0.5, 0.5): -0.5 + 1 = 0.5, positive on the
// inward side.
double PlaneAt(const Vector4& p, const Vector3& v) {
    return double(p.x) * v.x + double(p.y) * v.y + double(p.z) * v.z + p.w;
}

// Starts from the default MatriX4 and overwrites only the diagonal. The tests treat the default as
// the identity, since DefaultBoxIsZeroUntilSet compares GetLocalTM against it. Negative entries
// give the mirroring transforms.
MatriX4 Scaling(float x, float y, float z) {
    MatriX4 m;
    m._11 = x;
    m._22 = y;
    m._33 = z;
    return m;
}

// Converts degrees to radians with a float pi, so angles are exact only to float precision;
// RotationZ(45) turns the box whose bounds reach plus or minus sqrt(2).
MatriX4 RotationZ(float degrees) {
    Transform t;
    const Vector3 euler(0.0f, 0.0f, degrees * 3.14159265f / 180.0f);
    t.SetEulerAngle(&euler);
    return t.ToMatrix();
}

// Wraps the pointer-taking CAABB constructor so test cases can pass temporaries; the transform
// defaults to the identity.
CAABB Box(const Vector3& min, const Vector3& max, const MatriX4& tm = MatriX4()) { return CAABB(&min, &max, &tm); }

// Worked case for min (0,0,0) and max (1,2,3). The size 1x2x3 gives volume 6, and corner 4 is the
// maximum corner. Planes 0 to 2 bound the min faces with offset 0, while planes 3 to 5 bound the
// max faces with the max component as offset.
TEST(AABB, IdentityBoxHasItsExtentsCornersAndInwardPlanes) {
    CAABB box = Box(Vector3(0, 0, 0), Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(box.GetWidth(), 1.0f);
    EXPECT_FLOAT_EQ(box.GetHeight(), 2.0f);
    EXPECT_FLOAT_EQ(box.GetDepth(), 3.0f);
    EXPECT_FLOAT_EQ(box.GetVolume(), 6.0f);
    ExpectVec(box.GetSizeAfterTM(), Vector3(1, 2, 3));
    ExpectVec(*box.GetCorner(4), Vector3(1, 2, 3));
    ExpectVec(box.GetMinAfterTM(), Vector3(0, 0, 0));
    ExpectVec(box.GetMaxAfterTM(), Vector3(1, 2, 3));

    // x >= min.x, y >= min.y, z >= min.z, x <= max.x, y <= max.y, z <= max.z
    const Vector4 planes[6] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-1, 0, 0, 1}, {0, -1, 0, 2}, {0, 0, -1, 3}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        ExpectPlane(*box.GetPlane(i), planes[i]);
    }
}

// In the corner table, 0 is min, 4 is max and 6 is min with z raised. GetCornerData exposes the
// stored array and GetCorners copies it, so both must give the same eight points.
TEST(AABB, CornersFollowTheCornerTable) {
    CAABB box = Box(Vector3(1, 2, 3), Vector3(4, 5, 6));
    const Vector3 expected[8] = {{1, 2, 3}, {4, 2, 3}, {4, 5, 3}, {1, 5, 3}, {4, 5, 6}, {4, 2, 6}, {1, 2, 6}, {1, 5, 6}};
    Vector3 copied[8];
    box.GetCorners(copied);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        ExpectVec(box.GetCornerData()[i], expected[i]);
        ExpectVec(copied[i], expected[i]);
    }
    Vector4 planes[6];
    box.GetPlanes(planes);
    // memcmp requires GetPlanes to copy the stored plane bytes exactly, not merely to within a
    // tolerance.
    EXPECT_EQ(std::memcmp(planes, box.GetPlaneData(), sizeof planes), 0);
}

// Each pair of the 24 points is one of the 12 edges; only the first two pairs and the last pair
// are checked against the corner table.
TEST(AABB, EdgesAreWrittenInDrawingOrder) {
    CAABB box = Box(Vector3(0, 0, 0), Vector3(1, 1, 1));
    Vector3 points[24];
    box.GetEdges(points);
    // (0, 3), (7, 6), ... (7, 4)
    ExpectVec(points[0], *box.GetCorner(0));
    ExpectVec(points[1], *box.GetCorner(3));
    ExpectVec(points[2], *box.GetCorner(7));
    ExpectVec(points[3], *box.GetCorner(6));
    ExpectVec(points[22], *box.GetCorner(7));
    ExpectVec(points[23], *box.GetCorner(4));
}

// The table shows the widening rule. An axis whose extent is below 0.001, including zero and
// negative extents, gets a derived max of min + 0.01; an extent of exactly 0.001 is kept. In
// "inverted x", min.x 1 gives corner4.x 1.01, while GetMax still returns the caller's 0.
TEST(AABB, SetWidensFlatAxesForTheDerivedDataOnly) {
    struct Case {
        const char* name;
        Vector3 min, max;
        Vector3 corner4;  // the derived maximum corner
    };
    const Case cases[] = {
        {"point box", {0, 0, 0}, {0, 0, 0}, {0.01f, 0.01f, 0.01f}},
        {"flat y", {0, 0, 0}, {1, 0.0005f, 1}, {1, 0.01f, 1}},
        {"inverted x", {1, 0, 0}, {0, 1, 1}, {1.01f, 1, 1}},
        {"extent of exactly 0.001 stays", {0, 0, 0}, {0.001f, 1, 1}, {0.001f, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAABB box = Box(c.min, c.max);
        Vector3 max;
        box.GetMax(&max);
        EXPECT_EQ(max, c.max) << "the stored max is the caller's value";
        ExpectVec(*box.GetCorner(4), c.corner4, 1e-6f);
        // The caller's min must still lie inside the widened box.
        EXPECT_TRUE(box.ContainsPoint(&c.min));
    }
}

// Local size 1x2x3 under a uniform scale of 2 becomes 2x4x6 after the transform, while GetSize
// keeps reporting the untransformed extents.
TEST(AABB, ScaleChangesTheSizeAfterTMButNotTheLocalSize) {
    CAABB box = Box(Vector3(0, 0, 0), Vector3(1, 2, 3), Scaling(2, 2, 2));
    ExpectVec(box.GetSizeAfterTM(), Vector3(2, 4, 6));
    Vector3 size;
    ExpectVec(*box.GetSize(&size), Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(box.GetWidthAfterTM(), 2.0f);
    EXPECT_FLOAT_EQ(box.GetHeightAfterTM(), 4.0f);
    EXPECT_FLOAT_EQ(box.GetDepthAfterTM(), 6.0f);
}

// Each mirror flips at least one axis and so reverses the handedness of the transformed box. Every
// plane must still be positive at the transformed centre, 0.5 from each face of the unit box. The
// point half a unit beyond the x face must be rejected.
TEST(AABB, MirroringTransformsKeepThePlanesInward) {
    const MatriX4 mirrors[] = {Scaling(-1, 1, 1), Scaling(1, -1, 1), Scaling(1, 1, -1), Scaling(-1, -1, -1)};
    for (const MatriX4& tm : mirrors) {
        CAABB box = Box(Vector3(0, 0, 0), Vector3(1, 1, 1), tm);
        const Vector3 center = TransformCoord(Vector3(0.5f, 0.5f, 0.5f), tm);
        const Vector3 outside = TransformCoord(Vector3(1.5f, 0.5f, 0.5f), tm);
        EXPECT_TRUE(box.ContainsPoint(&center));
        EXPECT_FALSE(box.ContainsPoint(&outside));
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(PlaneAt(*box.GetPlane(i), center), 0.5, 1e-6) << "plane " << i;
        ExpectVec(box.GetSizeAfterTM(), Vector3(1, 1, 1));
    }
}

// The table brackets a tolerance on each side. 0.0005 beyond a face still counts as inside and
// 0.002 does not, on the max side in x and on the min side in y; the exact minimum corner is
// inside.
TEST(AABB, ContainsPointAllowsTheToleranceOutsideAFace) {
    CAABB box = Box(Vector3(0, 0, 0), Vector3(1, 1, 1));
    struct Case {
        Vector3 p;
        bool inside;
    };
    const Case cases[] = {
        {{0.5f, 0.5f, 0.5f}, true},  {{1.0005f, 0.5f, 0.5f}, true}, {{1.002f, 0.5f, 0.5f}, false},
        {{0.5f, -0.0005f, 0.5f}, true}, {{0.5f, -0.002f, 0.5f}, false}, {{0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(box.ContainsPoint(&c.p), c.inside) << c.p.x << " " << c.p.y << " " << c.p.z;
    }
}

// Turning the 2x2 footprint by 45 degrees puts its corners at plus or minus sqrt(2), while
// GetSizeAfterTM stays (2,2,1) as edge lengths do not change. (0.9, 0.9) lies inside the enclosing
// bounds, but |x| + |y| = 1.8 exceeds sqrt(2). ContainsPoint must reject it, so it tests the
// turned faces.
TEST(AABB, RotationBoundsTheTurnedCorners) {
    CAABB box = Box(Vector3(-1, -1, 0), Vector3(1, 1, 1), RotationZ(45));
    const float r = std::sqrt(2.0f);
    ExpectVec(box.GetMinAfterTM(), Vector3(-r, -r, 0));
    ExpectVec(box.GetMaxAfterTM(), Vector3(r, r, 1));
    ExpectVec(box.GetSizeAfterTM(), Vector3(2, 2, 1));
    const Vector3 corner(0.9f, 0.9f, 0.5f);
    EXPECT_FALSE(box.ContainsPoint(&corner));
}

// Move shifts the local min and max by direction times distance (3 along x), and the scale is
// applied afterwards, so the min lands at 6 after the transform. ResetLocalTM restores the
// identity, and the derived max falls back to the local (4,1,1).
TEST(AABB, MoveShiftsTheBoxUnderItsTransform) {
    CAABB box = Box(Vector3(0, 0, 0), Vector3(1, 1, 1), Scaling(2, 2, 2));
    const Vector3 direction(1, 0, 0);
    EXPECT_TRUE(box.Move(&direction, 3));
    Vector3 min, max;
    ExpectVec(*box.GetMin(&min), Vector3(3, 0, 0));
    ExpectVec(*box.GetMax(&max), Vector3(4, 1, 1));
    ExpectVec(box.GetMinAfterTM(), Vector3(6, 0, 0));
    box.ResetLocalTM();
    ExpectVec(box.GetMaxAfterTM(), Vector3(4, 1, 1));
    EXPECT_EQ(box.GetLocalTM(), MatriX4());
}

// All four classes report class 17 and the name "AABB", and Copy returns null for each. Query with
// id 17 on a heap CFrustum returns 0 and the same object while adding a reference. Two Releases
// are then needed, returning 1 and then 0.
TEST(AABB, EveryBoxClassIsClassSeventeenNamedAABB) {
    CAABB plain;
    CFastAABB fast;
    CFrustum frustum;
    CNoneFrustum none;
    IAABB* boxes[] = {&plain, &fast, &frustum, &none};
    for (IAABB* box : boxes) {
        EXPECT_EQ(box->ClassID(), 17);
        EXPECT_STREQ(box->Name(), "AABB");
        EXPECT_EQ(box->Copy(), nullptr);
    }
    auto* counted = new CFrustum();
    IUnknow* out = nullptr;
    EXPECT_EQ(counted->Query(&out, 17, nullptr), 0);
    EXPECT_EQ(out, counted);
    EXPECT_EQ(counted->Release(), 1);
    EXPECT_EQ(counted->Release(), 0);
}

// A default box has zero min, max, corners and planes and the identity local TM. v is pre-filled
// with non-zero values so each check shows the getter wrote into it.
TEST(AABB, DefaultBoxIsZeroUntilSet) {
    CAABB box;
    Vector3 v(5.0f);
    ExpectVec(*box.GetMin(&v), Vector3());
    ExpectVec(*box.GetMax(&v), Vector3());
    ExpectVec(*box.GetCorner(7), Vector3());
    ExpectPlane(*box.GetPlane(5), Vector4());
    EXPECT_EQ(box.GetLocalTM(), MatriX4());
    v = Vector3(3.0f);
    ExpectVec(*box.GetZeroVector(&v), Vector3());
}

// Every pointer-taking method is called with null. Setters and tests return false, GetMin returns
// null, and array writers do nothing. The final GetMaxAfterTM shows the box was left unchanged.
TEST(AABB, NullArgumentsChangeNothingAndAnswerFalse) {
    CAABB box = Box(Vector3(0, 0, 0), Vector3(1, 1, 1));
    const Vector3 p(0.5f);
    const MatriX4 tm;
    EXPECT_FALSE(box.Set(nullptr, &p, &tm));
    EXPECT_FALSE(box.Set(&p, nullptr, &tm));
    EXPECT_FALSE(box.Set(&p, &p, nullptr));
    box.SetLocalTM(nullptr);
    EXPECT_FALSE(box.Move(nullptr, 1));
    EXPECT_FALSE(box.ContainsPoint(nullptr));
    EXPECT_FALSE(box.IntersectSegment(nullptr, &p, 2));
    EXPECT_FALSE(box.IntersectTriangle(&p, nullptr, &p, 0));
    EXPECT_FALSE(box.IntersectSphere(nullptr, 1, 0));
    EXPECT_FALSE(box.IntersectAABB(nullptr));
    EXPECT_FALSE(box.RayCast(nullptr, nullptr, &p, nullptr));
    EXPECT_FALSE(box.SweepTriangle(nullptr, nullptr, &p, &p, &p, &p));
    EXPECT_EQ(box.GetMin(nullptr), nullptr);
    box.GetCorners(nullptr);
    box.GetPlanes(nullptr);
    box.GetEdges(nullptr);
    ExpectVec(box.GetMaxAfterTM(), Vector3(1, 1, 1));
    EXPECT_FALSE(box.Save(nullptr));
    EXPECT_FALSE(box.Load(nullptr));
}

// The record as a file holds it: min, max, then the 16 floats of the local
// TM column by column, little-endian.
std::string Record(const float (&values)[22]) {
    // Appends the four bytes of each float in memory order, so the 22 floats give the 88 bytes
    // that the flag test expects.
    std::string bytes;
    for (float f : values) {
        unsigned char b[4];
        std::memcpy(b, &f, 4);  // the engine runs little-endian only
        bytes.append(reinterpret_cast<const char*>(b), 4);
    }
    return bytes;
}

class AABBFile : public ::testing::Test {
protected:
    TestKit::ScopedWorkDir m_dir{"aabb_file"};
};

// Scale (2,3,4) with _14 = 5 shows the column order of the record. After the six bounds come the
// columns 2,0,0,0 then 0,3,0,0 then 0,0,4,0 then 5,0,0,1, so _14 leads the fourth column.
TEST_F(AABBFile, SaveWritesMinMaxAndTheLocalTM) {
    MatriX4 tm = Scaling(2, 3, 4);
    tm._14 = 5;
    CAABB box = Box(Vector3(-1, -2, -3), Vector3(1, 2, 0), tm);
    cFile file;
    ASSERT_TRUE(file.Open("box.bin", cFile::Mode::Create));
    EXPECT_TRUE(box.Save(&file));
    file.Close();
    const float expected[22] = {-1, -2, -3, 1, 2, 0, 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 0, 0, 1};
    EXPECT_EQ(TestKit::ReadFile("box.bin"), Record(expected));
}

// The record's max has z = 0, a flat axis. The stored max stays (1,1,0), while the derived box is
// widened to z 0.01 and scaled by 2 to 0.02.
TEST_F(AABBFile, LoadSetsTheBoxFromTheRecord) {
    const float record[22] = {0, 0, 0, 1, 1, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    TestKit::WriteFile("box.bin", Record(record));
    CAABB box;
    cFile file;
    ASSERT_TRUE(file.Open("box.bin", cFile::Mode::Read));
    EXPECT_TRUE(box.Load(&file));
    Vector3 max;
    EXPECT_EQ(*box.GetMax(&max), Vector3(1, 1, 0)) << "stored as given";
    // Derived from the widened box, scaled.
    ExpectVec(box.GetMaxAfterTM(), Vector3(2, 2, 0.02f));
}

// 87 bytes is one short of the 88-byte record. Load must fail and keep the earlier unit box rather
// than the 9,9,9 max in the record.
TEST_F(AABBFile, ATruncatedRecordFailsAndKeepsTheBox) {
    const float record[22] = {0, 0, 0, 9, 9, 9, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    TestKit::WriteFile("short.bin", Record(record).substr(0, 87));
    CAABB box = Box(Vector3(0, 0, 0), Vector3(1, 1, 1));
    cFile file;
    ASSERT_TRUE(file.Open("short.bin", cFile::Mode::Read));
    EXPECT_FALSE(box.Load(&file));
    ExpectVec(box.GetMaxAfterTM(), Vector3(1, 1, 1));
}

// Only bit 0 of the flags decides: 1, 0x0101 and -1 (all bits set) enable the 88-byte write and
// the read. With 0, 2 or 0x0100, Save still returns true but writes nothing, and Load returns true
// without changing the box, whose max stays 7.
TEST_F(AABBFile, TheLowBitOfTheLoadFlagsEnablesSaveAndLoad) {
    struct Case {
        short flags;
        bool enabled;
    };
    const Case cases[] = {{1, true}, {0, false}, {2, false}, {0x0101, true}, {0x0100, false}, {-1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        CAABB box = Box(Vector3(0, 0, 0), Vector3(1, 1, 1));
        box.SetLoadFlags(c.flags);
        cFile file;
        ASSERT_TRUE(file.Open("flag.bin", cFile::Mode::Create));
        EXPECT_TRUE(box.Save(&file));
        EXPECT_EQ(file.Length(), c.enabled ? 88 : 0);
        // Rewinds so Load reads from the start of what Save just wrote through the same handle.
        EXPECT_EQ(file.Seek(0, cFile::Origin::Begin), 0);
        CAABB other = Box(Vector3(0, 0, 0), Vector3(7, 7, 7));
        other.SetLoadFlags(c.flags);
        EXPECT_TRUE(other.Load(&file));
        ExpectVec(other.GetMaxAfterTM(), c.enabled ? Vector3(1, 1, 1) : Vector3(7, 7, 7));
    }
}

}  // namespace
}  // namespace Vexa

namespace Vexa {
namespace {

// The box's 8 corners replace the 20 pre-sized positions, and its 12 triangles are appended after
// the existing face for 13 faces in all. Each new triangle gets one face record carrying its box
// plane. A single unnamed subset starts at 0 and counts all 13 faces.
TEST(AABBMesh, ABoxBecomesEightCornersTwelveFacesTheirPlanesAndOneSubset) {
    const Vector3 min(-1, -2, -3), max(1, 2, 3);
    CAABB box(min, max, MatriX4());
    LMesh mesh;
    mesh.faces.push_back(MeshFace{{0, 0, 0}});  // a face already there counts in the subset
    mesh.positions.resize(20);                 // replaced by the corners
    box.BuildMesh(&mesh);

    ASSERT_EQ(mesh.positions.size(), 8u);
    for (int c = 0; c < 8; ++c) EXPECT_EQ(mesh.positions[c], *box.GetCorner(c)) << "corner " << c;
    ASSERT_EQ(mesh.faces.size(), 13u);
    EXPECT_EQ(mesh.faces[1][0], 0);
    EXPECT_EQ(mesh.faces[1][2], 2);
    EXPECT_EQ(mesh.faces[12][0], 7);
    EXPECT_EQ(mesh.faces[12][2], 4);
    ASSERT_EQ(mesh.faceRecords.size(), 12u);
    // Faces 2, 0, 1, 5, 3, 4 of the box, each plane for two triangles.
    const int planes[6] = {2, 0, 1, 5, 3, 4};
    // t / 2 maps triangles 0 and 1 to plane 2, triangles 2 and 3 to plane 0, and so on through the
    // table.
    for (int t = 0; t < 12; ++t) EXPECT_EQ(mesh.faceRecords[t].plane, *box.GetPlane(planes[t / 2])) << t;
    ASSERT_EQ(mesh.subsets.size(), 1u);
    EXPECT_EQ(mesh.subsets[0].start, 0u);
    EXPECT_EQ(mesh.subsets[0].count, 13u);
    EXPECT_TRUE(mesh.subsets[0].name.empty());
}

// Unlike the box, a frustum keeps the existing positions and offsets its face indices by their
// count. With 3 positions already present, corner 5 lands at index 8 and every index is raised by
// 3. No face records or subsets are added.
TEST(AABBMesh, AFrustumAppendsItsCornersAndFacesAfterWhatTheMeshHolds) {
    CNoneFrustum frustum;
    Vector3 corners[8];
    Vector4 planes[6];
    for (int c = 0; c < 8; ++c) corners[c] = Vector3(float(c), 0, 0);
    frustum.SetCornersAndPlanes(corners, planes);
    LMesh mesh;
    mesh.positions.resize(3);
    frustum.BuildMesh(&mesh);
    ASSERT_EQ(mesh.positions.size(), 11u);
    EXPECT_EQ(mesh.positions[3 + 5], corners[5]);
    ASSERT_EQ(mesh.faces.size(), 12u);
    EXPECT_EQ(mesh.faces[0][0], 3 + 6);
    EXPECT_EQ(mesh.faces[11][2], 3 + 0);
    EXPECT_TRUE(mesh.faceRecords.empty());
    EXPECT_TRUE(mesh.subsets.empty());
}

}  // namespace
}  // namespace Vexa
