// Terrain nodes in a core with the real sibling modules (XML, packages,
// resources and the headless device): a node made with a terrain cooks its
// streams and answers picks, heights and sweeps in the world through its
// matrix, following height edits; a saved scene keeps the heights and the
// generated textures beside it and loads back from another folder; texture
// and terrain files that cannot be read leave their slots empty; entries.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "effects/terrain_node.h"
#include "geometry/mesh.h"
#include "geometry/terrain.h"
#include "io/file.h"
#include "io/scene_file.h"
#include "scene/bounds/aabb.h"
#include "scene/bounds/box_geometry.h"
#include "support/module_scene_test.h"
#include "support/test_support.h"
#include "vexa/archive.h"
#include "vexa/class_ids.h"
#include "vexa/device.h"
#include "vexa/factory_manager.h"
#include "vexa/render.h"
#include "vexa/requests.h"
#include "vexa/resource_manager.h"

namespace Vexa {
namespace {

// An uncompressed 24-bit TGA of width x height pixels of one colour.
std::string Tga(int width, int height, unsigned char r, unsigned char g, unsigned char b) {
    // The 18-byte header starts all zero; byte 2 set to 2 marks an uncompressed true-colour image,
    // as the TGA format defines it.
    std::string bytes(18, '\0');
    bytes[2] = 2;
    // Width and height are little-endian 16-bit fields, so sizes above 255 need the high byte: 300
    // is written as 0x2C, 0x01.
    bytes[12] = char(width & 0xFF);
    bytes[13] = char(width >> 8);
    bytes[14] = char(height & 0xFF);
    bytes[15] = char(height >> 8);
    bytes[16] = 24;
    // TGA stores true-colour pixels as blue, green, red, so the arguments are written in reverse
    // order.
    for (int i = 0; i < width * height; ++i) bytes += std::string{char(b), char(g), char(r)};
    return bytes;
}

// An uncompressed TGA of width x height pixels with bits per pixel (8:
// grey, 32: with alpha), every byte value.
std::string TgaOfDepth(int width, int height, int bits, unsigned char value) {
    std::string bytes(18, '\0');
    // Type 3 is uncompressed greyscale and type 2 is true-colour, which covers both the 8-bit and
    // the 32-bit case.
    bytes[2] = bits == 8 ? 3 : 2;
    // Only the low byte of width and height is written, so this builder holds for sizes below 256;
    // the tests use 4.
    bytes[12] = char(width);
    bytes[14] = char(height);
    bytes[16] = char(bits);
    // The payload is width * height * bits / 8 bytes of one value: 4 x 4 at 32 bits gives 64
    // bytes.
    bytes += std::string(size_t(width * height * bits / 8), char(value));
    return bytes;
}

// A terrain of size samples per side (border 1) with heights from make(row, column).
template <class Make>
CTerrain* NewTerrain(const char* name, int size, Make make) {
    LTerrain record;
    record.name = name;
    record.size = size;
    record.border = 1;
    // Heights are row-major with size * size samples, including the border ring.
    record.heights.resize(size_t(size) * size_t(size));
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c) record.heights[size_t(r * size + c)] = make(r, c);
    // The caller receives a reference and releases it once the node holds its own.
    auto* terrain = new CTerrain();
    terrain->Set(&record);
    return terrain;
}

// A terrain data file: name, N, B, then count floats of value.
std::string TerrainFile(int size, int border, size_t count, float value = 1.0f) {
    std::string bytes;
    const std::string name = "t";
    // The layout is a 2-byte name length, the name, a 4-byte size, a 4-byte border, then the
    // floats in host byte order. For size 4 and count 16 that is 2 + 1 + 4 + 4 + 64 = 75 bytes.
    // Count may differ from size * size, which is how the broken files are built.
    const short length = short(name.size());
    bytes.append(reinterpret_cast<const char*>(&length), 2);
    bytes += name;
    bytes.append(reinterpret_cast<const char*>(&size), 4);
    bytes.append(reinterpret_cast<const char*>(&border), 4);
    for (size_t i = 0; i < count; ++i) bytes.append(reinterpret_cast<const char*>(&value), 4);
    return bytes;
}

class TerrainNodeTest : public TestKit::ModuleSceneTest {
protected:
    // A terrain node from the node factory, given data (null: none); the
    // fixture releases it.
    CTerrainNode* NewNode(const char* name, IUnknow* data = nullptr) {
        return MakeNode<CTerrainNode>(ClassId::TerrainNode, name, data);
    }
};

TEST_F(TerrainNodeTest, AGivenTerrainIsShownWithStreamsOfTheRenderersMaterial) {
    // With 6 samples and border 1, the inner grid is samples 1..4, vertices 0..3. The heights r +
    // c over those samples run from 2 to 8, which is what the box checks below expect.
    CTerrain* terrain = NewTerrain("hill", 6, [](int r, int c) { return float(r + c); });
    CTerrainNode* node = NewNode("ground", terrain);
    // The node keeps its own reference, so the pointer stays valid for the comparisons that
    // follow.
    terrain->Release();
    ASSERT_EQ(node->GetTerrain(), terrain);
    EXPECT_EQ(node->GetMesh(), terrain->GetMesh());
    EXPECT_EQ(node->Flags(), CTerrainNode::kInitialFlags);
    ASSERT_NE(node->Renderer(), nullptr) << "the device module makes terrain renderers";
    ASSERT_EQ(node->GetStream()->size(), 1u) << "one subset, one stream";
    IMaterial* material = nullptr;
    // PickSubset returns the number of subsets and fills the material of the single one.
    EXPECT_EQ(node->PickSubset(&material, nullptr, nullptr), 1);
    ASSERT_NE(material, nullptr);
    EXPECT_STREQ(terrain->GetMesh()->Handle()->subsets[0].name.c_str(), material->Name())
        << "the subset is named after the renderer's material";
    // The box of the inner grid: vertices 0..3 in x and y, heights 2..8.
    CAABB box;
    ASSERT_TRUE(node->GetAABB(&box, 1));
    Vector3 min, max;
    box.GetMin(&min);
    box.GetMax(&max);
    EXPECT_EQ(min.z, 2.0f);
    EXPECT_EQ(max.x, 3.0f);
    EXPECT_EQ(max.z, 8.0f);

    // A node made without data has no terrain, mesh or streams.
    CTerrainNode* empty = NewNode("empty");
    EXPECT_EQ(empty->GetTerrain(), nullptr);
    EXPECT_EQ(empty->GetMesh(), nullptr);
    EXPECT_TRUE(empty->GetStream()->empty());
    Vector4 hit;
    const Vector3 from(1, 1, 10), to(1, 1, -10);
    // With no terrain there is nothing to hit; the pick returns null rather than failing.
    EXPECT_EQ(empty->Intersect(nullptr, &hit, &from, &to, 1, nullptr), nullptr);

    // Detaching drops the streams with the terrain.
    node->SetTerrain(nullptr);
    // After SetTerrain(nullptr) the node's mesh and streams are both empty.
    EXPECT_EQ(node->GetMesh(), nullptr);
    EXPECT_TRUE(node->GetStream()->empty());
}

TEST_F(TerrainNodeTest, PicksAndHeightsAreInTheWorldAndFollowEdits) {
    // 34 samples with border 1 leave 32 inner samples, vertices 0..31, all at height 1.
    CTerrain* terrain = NewTerrain("flat", 34, [](int, int) { return 1.0f; });
    CTerrainNode* node = NewNode("ground", terrain);
    // Moved by (10, 20, 5) and scaled by 2: vertex (r, c) is at (10 + 2c, 20 + 2r, 5 + 2z).
    MatriX4 place = TranslationMatrix(10, 20, 5);
    // The diagonal of the translation is overwritten with 2, giving a uniform scale of 2 that
    // keeps the move.
    place._11 = place._22 = place._33 = 2.0f;
    node->SetLocalTM(&place);
    struct Case {
        const char* what;
        Vector3 from, to;
        bool hits;
        float distance;
        Vector3 local;
    };
    // Straight down from (20, 30, 17) is local (5, 5), and the surface is at world z 5 + 2 = 7, so
    // the distance is 10. The slanted ray runs from local (1, 1, 4) to (3, 3, 0) and meets z = 1
    // three quarters of the way, at (2.5, 2.5, 1); its world length is sqrt(96). World x = 0 is
    // local x = -5, outside the grid. The last ray stops at z = 8, above 7.
    const Case cases[] = {
        {"straight down", {20, 30, 17}, {20, 30, -20}, true, 10.0f, {5, 5, 1}},
        {"slanted", {12, 22, 13}, {16, 26, 5}, true, std::sqrt(96.0f) * 0.75f, {2.5f, 2.5f, 1}},
        {"beside the grid", {0, 30, 17}, {0, 30, -20}, false, 0, {}},
        {"stopping above", {20, 30, 17}, {20, 30, 8}, false, 0, {}},
    };
    for (const Case& c : cases) {
        Vector3 local;
        Vector4 hit;
        INode3D* found = node->Intersect(&local, &hit, &c.from, &c.to, 1, nullptr);
        EXPECT_EQ(found != nullptr, c.hits) << c.what;
        if (!c.hits) {
            // On a miss the distance field is left at FLT_MAX.
            EXPECT_EQ(hit.w, FLT_MAX) << c.what;
            continue;
        }
        EXPECT_NEAR(hit.w, c.distance, 1e-3f) << c.what;
        EXPECT_NEAR(local.x, c.local.x, 1e-3f) << c.what;
        EXPECT_NEAR(local.y, c.local.y, 1e-3f) << c.what;
        EXPECT_NEAR(local.z, c.local.z, 1e-3f) << c.what;
    }
    float height = 0;
    // World (20, 30) is local (5, 5), where the surface lies at world z 7.
    ASSERT_TRUE(node->GetWorldHeight(20, 30, &height));
    EXPECT_NEAR(height, 7.0f, 1e-3f);
    EXPECT_FALSE(node->GetWorldHeight(0, 30, &height)) << "beside the terrain";

    // A raised block of samples 9..24 (inner vertices 8..23): picks, heights and box follow.
    const std::vector<float> raised(16 * 16, 4.0f);
    // Samples 9..24 in both directions are inner vertices 8..23, because the border of 1 shifts
    // sample indices by one.
    terrain->SetHeights(9, 9, 16, 16, raised.data());
    Vector4 hit;
    // World x = 10 + 2 * 12 is local vertex 12, inside the raised block. The surface there is at 5
    // + 2 * 4 = 13, so a ray from z = 30 travels 17.
    const Vector3 from(10 + 2 * 12, 20 + 2 * 12, 30), to(10 + 2 * 12, 20 + 2 * 12, -30);
    ASSERT_NE(node->Intersect(nullptr, &hit, &from, &to, 1, nullptr), nullptr);
    EXPECT_NEAR(hit.w, 30.0f - 13.0f, 1e-3f) << "the raised surface lies at z = 5 + 2 * 4";
    // GetHeight takes local coordinates and returns the local height: 4 inside the block, 1 at (3,
    // 3) outside it.
    ASSERT_TRUE(node->GetHeight(12, 12, &height));
    EXPECT_EQ(height, 4.0f);
    ASSERT_TRUE(node->GetHeight(3, 3, &height));
    EXPECT_EQ(height, 1.0f);
    // The world box grows with the edit: a local maximum of 4 becomes world z 13.
    EXPECT_NEAR(node->GetWorldAABB()->GetMaxAfterTM().z, 13.0f, 0.02f);
    // This test still used the terrain after the node was made, so it releases its reference only
    // here.
    terrain->Release();
}

TEST_F(TerrainNodeTest, TrianglesSweptOntoTheSurfaceStopAtItInTheNodesFrame) {
    // 10 samples give inner vertices 0..7 at height 2. Lifted by 1 below, the surface sits at
    // world z 3.
    CTerrain* terrain = NewTerrain("flat", 10, [](int, int) { return 2.0f; });
    CTerrainNode* node = NewNode("ground", terrain);
    terrain->Release();
    const MatriX4 place = TranslationMatrix(0, 0, 1);
    node->SetLocalTM(&place);
    struct Case {
        const char* what;
        Vector3 a, b, c, motion;
        bool meets;
        float distance;
    };
    // Falling from z = 10 to the surface at 3 gives 7, more than the motion's length of 5, so the
    // motion sets only the direction of the sweep. A start at x = 20 lies outside vertices 0..7.
    const Case cases[] = {
        {"falling onto the surface", {2, 2, 10}, {3, 2, 10}, {2, 3, 10}, {0, 0, -5}, true, 7.0f},
        {"rising away", {2, 2, 10}, {3, 2, 10}, {2, 3, 10}, {0, 0, 1}, false, 0},
        {"falling beside the grid", {20, 2, 10}, {21, 2, 10}, {20, 3, 10}, {0, 0, -1}, false, 0},
    };
    for (const Case& c : cases) {
        float distance = 0;
        Vector3 contact;
        EXPECT_EQ(node->SweepTriangle(&distance, &contact, &c.a, &c.b, &c.c, &c.motion), c.meets) << c.what;
        if (c.meets) {
            EXPECT_NEAR(distance, c.distance, 1e-3f) << c.what;
            // The contact is reported without the node's lift: world z 3 becomes 2.
            EXPECT_NEAR(contact.z, 2.0f, 1e-3f) << c.what << ": the contact in the node's frame";
        } else {
            // A sweep that meets nothing leaves the distance at FLT_MAX.
            EXPECT_EQ(distance, FLT_MAX) << c.what;
        }
    }
}

TEST_F(TerrainNodeTest, VolumesCollectTheNodeOnlyWhereTheyMeetItsFaces) {
    // A ridge along x = 4 in a low field: the box reaches z = 6 everywhere.
    CTerrain* terrain = NewTerrain("ridge", 10, [](int, int c) { return c == 5 ? 6.0f : 0.0f; });
    CTerrainNode* node = NewNode("ground", terrain);
    terrain->Release();
    struct Case {
        const char* what;
        Vector3 min, max;
        bool collected;
    };
    // The first volume spans the slopes that rise to the ridge. The second lies inside the
    // terrain's box but above faces at 0, so the box alone must not collect it. The third lies
    // wholly under the surface.
    const Case cases[] = {
        {"around the ridge", {3.5f, 2, 4}, {4.5f, 3, 5}, true},
        {"inside the box, above the low field", {0.5f, 2, 4}, {1.5f, 3, 5}, false},
        {"below the surface", {0.5f, 2, -2}, {1.5f, 3, -1}, false},
        // The faces' test counts a face a hair outside as met; so must the
        // narrowing to the cells under the volume.
        {"a hair above the low field", {0.5f, 2, 0.0005f}, {1.5f, 3, 1}, true},
    };
    for (const Case& c : cases) {
        const MatriX4 identity;
        // With the identity matrix the volume's corners are in world space, which here is also the
        // node's frame.
        CAABB volume(&c.min, &c.max, &identity);
        NodeList list;
        // The node is added to the list only when the volume meets one of its faces.
        node->CollectVisible(&list, &volume, 1, nullptr);
        EXPECT_EQ(!list.empty(), c.collected) << c.what;
    }
}

// What a test of every face gives, as the node answered before its pick
// pyramid narrowed the faces: whether a volume meets any face in the world,
// and the nearest contact of a swept triangle in the node's frame (of equal
// ones, the lowest face's).
bool AnyFaceMeets(CTerrainNode* node, IAABB* volume) {
    // This is the brute-force reference: every mesh face, moved into the world by the object
    // matrix, is tested against the volume.
    const LMesh& mesh = *node->GetMesh()->Handle();
    const MatriX4 tm = node->GetObjectTM();
    for (const MeshFace& face : mesh.faces) {
        const Vector3 a = TransformCoord(mesh.positions[face[0]], tm), b = TransformCoord(mesh.positions[face[1]], tm),
                      c = TransformCoord(mesh.positions[face[2]], tm);
        if (volume->IntersectTriangle(&a, &b, &c, 0)) return true;
    }
    return false;
}

bool SweepEveryFace(CTerrainNode* node, const Vector3 (&corners)[3], const Vector3& motion, float* distance,
                    Vector3* contact) {
    const LMesh& mesh = *node->GetMesh()->Handle();
    MatriX4 inverse;
    // A matrix that cannot be inverted gives no contact.
    if (!Inverse(&inverse, node->GetObjectTM())) return false;
    Bounds::DVec3 moving[3];
    // The corners are taken into the node's frame and widened to double, as the node's own sweep
    // reports in that frame.
    for (int i = 0; i < 3; ++i) moving[i] = Bounds::DVec3(TransformCoord(corners[i], inverse));
    // A w of 0 turns the motion as a direction, without the translation; it is then normalised, so
    // only its direction counts.
    const Vector4 turned = Vector4(motion.x, motion.y, motion.z, 0.0f) * inverse;
    Vector3 direction(turned.x, turned.y, turned.z);
    Vec3Normalize(&direction, &direction);
    Bounds::SweepContact best{double(FLT_MAX), Bounds::DVec3()};
    for (const MeshFace& face : mesh.faces) {
        const Bounds::DVec3 fixed[3] = {Bounds::DVec3(mesh.positions[face[0]]), Bounds::DVec3(mesh.positions[face[1]]),
                                        Bounds::DVec3(mesh.positions[face[2]])};
        // Each candidate starts from the best distance found so far.
        Bounds::SweepContact candidate{best.distance, Bounds::DVec3()};
        Bounds::SweepTriangleAgainst(moving, fixed, Bounds::DVec3(direction), &candidate);
        // The strict less-than keeps the earliest face in mesh order among equal distances.
        if (candidate.distance >= 0.0 && candidate.distance < best.distance) best = candidate;
    }
    // A distance still at FLT_MAX means no face was met.
    if (best.distance >= double(FLT_MAX)) return false;
    *distance = float(best.distance);
    *contact = best.point.ToFloat();
    return true;
}

TEST_F(TerrainNodeTest, VolumesAndSweepsOverALargeTerrainAgreeWithEveryFace) {
    // A bumpy field, turned, scaled and moved: the node narrows the faces
    // to those under the volume or the triangle's path and must find what
    // every face gives, also for grazing volumes and sweeps at any slant.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // 67 samples leave vertices 0..64. The sine, cosine and modulo terms give an uneven surface
    // with slopes in both directions.
    CTerrain* terrain = NewTerrain("bumps", 67, [](int r, int c) {
        return 3.0f * std::sin(r * 0.35f) + 2.0f * std::cos(c * 0.27f) + ((r * 13 + c * 7) % 5) * 0.3f;
    });
    CTerrainNode* node = NewNode("ground", terrain);
    terrain->Release();
    MatriX4 place = ScalingMatrix(0.5f, 0.5f, 2.0f);
    const float turn = 0.6f;
    MatriX4 rotation;
    rotation._11 = rotation._22 = std::cos(turn);
    // This is a rotation by 0.6 about z, composed with the translation and the uneven scaling into
    // one placement.
    rotation._12 = std::sin(turn), rotation._21 = -std::sin(turn);
    place = TranslationMatrix(40, -7, 3) * rotation * place;
    node->SetLocalTM(&place);
    // Update runs before the object matrix is read on the next line and inside the reference
    // helpers.
    node->Update(nullptr, 0);
    const MatriX4 tm = node->GetObjectTM();
    // A point over the field (or just beside it), in the world, lifted
    // above the surface by rise in the node's frame.
    auto over = [&](float rise) {
        // Draws span -2..68, past vertices 0..64 on both sides, so some points lie beside the
        // grid. There GetHeight fails and the height stays 0.
        const float x = unit(random) * 70.0f - 2.0f, y = unit(random) * 70.0f - 2.0f;
        float height = 0.0f;
        node->GetHeight(x, y, &height);
        return TransformCoord(Vector3(x, y, height + rise), tm);
    };
    // Values found by other walks over the same faces may differ in the
    // last bits of float rounding.
    auto same = [](float a, float b) { return std::fabs(a - b) <= 1e-5f * (1.0f + std::fabs(b)); };

    int met = 0;
    for (int i = 0; i < 300; ++i) {
        const Vector3 centre = over(unit(random) * 4.0f - 2.0f);
        // Every third volume is small, at most 0.3, so grazing contacts are tried as well as broad
        // ones.
        const float size = i % 3 == 0 ? unit(random) * 0.3f : unit(random) * 6.0f;
        // The added 0.01 keeps every extent above zero.
        const Vector3 half(size, size * unit(random) + 0.01f, size * unit(random) + 0.01f);
        const Vector3 low = Vector3() - half, high = half;
        MatriX4 orient;
        const float angle = unit(random) * 3.0f;
        orient._11 = orient._33 = std::cos(angle);
        // This is a rotation about y by up to 3 radians, then a move to the centre, so the volumes
        // are tilted boxes.
        orient._13 = std::sin(angle), orient._31 = -std::sin(angle);
        orient = TranslationMatrix(centre.x, centre.y, centre.z) * orient;
        CAABB volume(&low, &high, &orient);
        NodeList list;
        node->CollectVisible(&list, &volume, 1, nullptr);
        const bool expected = AnyFaceMeets(node, &volume);
        met += expected ? 1 : 0;
        ASSERT_EQ(!list.empty(), expected) << "volume " << i;
    }
    // This guards against draws that almost never touch the surface, which would make the
    // comparison empty.
    EXPECT_GT(met, 40) << "volumes meet the surface often enough to compare";

    int touched = 0;
    // The motions cover falling, slanted, nearly horizontal, sideways and rising paths; rising
    // starts above the surface.
    const Vector3 motions[] = {{0, 0, -1}, {0.3f, -0.2f, -1}, {1, 0.5f, -0.1f}, {-1, 0, 0}, {0, 0, 1}};
    for (int i = 0; i < 200; ++i) {
        const Vector3 start = over(2.0f + unit(random) * 6.0f);
        const float size = 0.05f + unit(random) * 2.0f;
        // The triangle has one edge along x and one rising in y and z, with sides from 0.05 to
        // about 2.05.
        const Vector3 corners[3] = {start, start + Vector3(size, 0, 0), start + Vector3(0, size, size * 0.5f)};
        const Vector3& motion = motions[i % 5];
        float distance = 0, expectedDistance = 0;
        Vector3 contact, expectedContact;
        const bool expected = SweepEveryFace(node, corners, motion, &expectedDistance, &expectedContact);
        touched += expected ? 1 : 0;
        ASSERT_EQ(node->SweepTriangle(&distance, &contact, &corners[0], &corners[1], &corners[2], &motion), expected)
            << "sweep " << i;
        if (!expected) continue;
        EXPECT_TRUE(same(distance, expectedDistance)) << "sweep " << i << ": " << distance << " " << expectedDistance;
        EXPECT_TRUE(same(contact.x, expectedContact.x) && same(contact.y, expectedContact.y) &&
                    same(contact.z, expectedContact.z))
            << "sweep " << i;
    }
    EXPECT_GT(touched, 40) << "sweeps reach the surface often enough to compare";
}

TEST_F(TerrainNodeTest, ASavedSceneKeepsHeightsAndTexturesBesideItAndLoadsFromAnotherFolder) {
    // The textures are written to the working folder, one level above the scene's folder.
    TestKit::WriteFile("grass.tga", Tga(4, 4, 40, 160, 40));
    TestKit::WriteFile("mix.tga", Tga(8, 8, 255, 0, 0));
    CTerrain* terrain = NewTerrain("hill", 5, [](int r, int c) { return float(r * 5 + c); });
    CTerrainNode* node = NewNode("ground", terrain);
    terrain->Release();
    node->SetPatternFile(0, "grass.tga");
    node->SetBlendMapFile(0, "mix.tga");
    // Slot 4 names a file that does not exist.
    node->SetPatternFile(4, "missing.tga");
    // Standard error is captured and dropped around the load.
    testing::internal::CaptureStderr();
    node->LoadResources(CTerrainNode::kTextures);
    testing::internal::GetCapturedStderr();
    ASSERT_NE(node->GetPattern(0), nullptr);
    ASSERT_NE(node->GetBlendMap(0), nullptr);
    // A blend map given by hand has no file: the save writes one.
    ITexture2D* generated = node->GetBlendMap(0);
    generated->AddRef();
    node->SetBlendMap(nullptr, 0);
    node->SetBlendMap(generated, 2);
    generated->Release();
    node->SetFlag(0x2, true);
    // The node is placed under a top node, which is what is saved.
    INode3D* top = NewTopWith(node);

    std::filesystem::create_directories("scenes");
    ASSERT_TRUE(SaveSceneFile(m_core->get(), top, "scenes/level.bin"));
    // The heights file goes under media beside the scene, named after the node "ground".
    const std::string heights = TestKit::ReadFile("scenes/media/ground_0.terrain");
    // For "hill" at 5 samples: 2 + 4 bytes of name, 4 for N, 4 for B and 25 * 4 for the heights.
    EXPECT_EQ(heights.size(), 2u + 4u + 4u + 4u + 25u * 4u) << "name, N, B and the N x N heights";
    EXPECT_FALSE(TestKit::ReadFile("scenes/media/ground_blend_2_0.tga").empty()) << "the generated blend map";
    const std::string companion = TestKit::ReadFile("scenes/level.bin.xml");
    // Paths are written relative to the scene's folder: grass.tga is one level up, the generated
    // map is under media, the cleared slot 0 is written empty, and the missing file keeps its
    // name.
    for (const char* attribute : {"terrain=\"media/ground_0.terrain\"", "ptn0=\"../grass.tga\"",
                                  "bld2=\"media/ground_blend_2_0.tga\"", "bld0=\"\"",
                                  "ptn4=\"../missing.tga\""})
        EXPECT_NE(companion.find(attribute), std::string::npos) << attribute << " in " << companion;
    EXPECT_EQ(companion.find("ptn1="), std::string::npos) << "empty pattern slots name nothing";
    // (A named slot whose file is missing keeps its name: the scene must not lose it.)

    // Moved elsewhere, the scene finds its files relative to itself.
    std::filesystem::create_directories("elsewhere");
    // Only the scene folder is copied. "../grass.tga" still resolves because elsewhere shares its
    // parent folder with scenes.
    std::filesystem::copy("scenes", "elsewhere", std::filesystem::copy_options::recursive);
    IM2Archive* archive = LoadScene("elsewhere/level.bin");
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(archive->GetNode()->GetChildren()->size(), 1u);
    auto* loaded = dynamic_cast<CTerrainNode*>((*archive->GetNode()->GetChildren())[0]);
    ASSERT_NE(loaded, nullptr);
    // Once loaded, the terrain file is the relative path joined to the folder of the loaded scene.
    EXPECT_EQ(loaded->TerrainFile(), "elsewhere/media/ground_0.terrain");
    EXPECT_EQ(loaded->Flags(), CTerrainNode::kInitialFlags | 0x2);
    ASSERT_NE(loaded->GetTerrain(), nullptr) << "the heights load synchronously";
    // The loaded heights equal the saved ones sample for sample.
    EXPECT_EQ(loaded->GetTerrain()->Handle()->heights, terrain->Handle()->heights);
    EXPECT_NE(loaded->GetPattern(0), nullptr);
    EXPECT_EQ(loaded->GetBlendMap(0), nullptr);
    ASSERT_NE(loaded->GetBlendMap(2), nullptr);
    EXPECT_EQ(loaded->BlendMapFile(2), "elsewhere/media/ground_blend_2_0.tga");

    // Heights edited after loading are written back to their file.
    const float peak = 50.0f;
    // This changes sample (2, 2) only; in row-major order it is index 2 * 5 + 2 = 12, read back
    // below.
    loaded->GetTerrain()->SetHeights(2, 2, 1, 1, &peak);
    ASSERT_TRUE(SaveSceneFile(m_core->get(), archive->GetNode(), "elsewhere/level.bin"));
    archive->Release();
    CTerrain reread;
    cFile* file = new cFile();
    // The written file is read back through a plain CTerrain, without a node.
    ASSERT_TRUE(file->Open("elsewhere/media/ground_0.terrain", cFile::Mode::Read));
    EXPECT_TRUE(reread.Load(file));
    file->Release();
    EXPECT_EQ(reread.Handle()->heights[2 * 5 + 2], peak);
}

TEST_F(TerrainNodeTest, TextureFilesThatCannotBeReadLeaveTheirSlotsEmpty) {
    CTerrain* terrain = NewTerrain("hill", 4, [](int, int) { return 0.0f; });
    CTerrainNode* node = NewNode("ground", terrain);
    terrain->Release();
    // 60 bytes is the 18-byte header plus 42 of the 192 pixel bytes an 8 x 8 image needs.
    std::string truncated = Tga(8, 8, 1, 2, 3);
    truncated.resize(60);
    struct Case {
        const char* what;
        std::string bytes;  // empty: no file at all
        bool shown;
    };
    // "missing" has no bytes, so the loop writes no file for it. The 300-wide image uses the high
    // width byte. The grey and alpha cases use types 3 and 2 at 8 and 32 bits.
    const Case cases[] = {
        {"missing", "", false},
        {"not a picture", "plain text, not a picture", false},
        {"truncated", truncated, false},
        {"an odd size", Tga(3, 1, 0, 255, 0), true},
        {"a large size", Tga(300, 2, 0, 255, 0), true},
        {"grey", TgaOfDepth(4, 4, 8, 200), true},
        {"with alpha", TgaOfDepth(4, 4, 32, 90), true},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new name per case keeps each load from meeting an earlier case's file.
        const std::string name = "map" + std::to_string(n++) + ".tga";
        if (!c.bytes.empty()) TestKit::WriteFile(name, c.bytes);
        // One file is set for a pattern slot, a blend-map slot and the colour map, so all three
        // loaders see the same bytes.
        node->SetPatternFile(5, name.c_str());
        node->SetBlendMapFile(1, name.c_str());
        node->SetColorMapFile(name.c_str());
        testing::internal::CaptureStderr();
        node->LoadResources(CTerrainNode::kTextures);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(node->GetPattern(5) != nullptr, c.shown) << c.what;
        EXPECT_EQ(node->GetBlendMap(1) != nullptr, c.shown) << c.what;
        EXPECT_EQ(node->GetColorMap() != nullptr, c.shown) << c.what;
    }
    // Slots outside the ranges hold nothing and take nothing.
    EXPECT_EQ(node->GetPattern(12), nullptr);
    EXPECT_EQ(node->GetBlendMap(-1), nullptr);
    // These sets name slots outside the ranges; no assertion follows them.
    node->SetPattern(node->GetPattern(5), 12);
    node->SetBlendMap(node->GetPattern(5), 3);
}

TEST_F(TerrainNodeTest, TerrainFilesThatCannotBeReadLeaveTheNodeWithoutAMesh) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The cases are: 15 of 16 heights; a size of 1000 with 16 floats; a border of 3, which leaves
    // nothing inside 4 samples; a border of 0; a negative size; 300 samples, giving 298 inner
    // vertices; only the length and name bytes; and no bytes at all.
    const Case cases[] = {
        {"truncated heights", TerrainFile(4, 1, 15)},
        {"a size past the bytes", TerrainFile(1000, 1, 16)},
        {"a border past the size", TerrainFile(4, 3, 16)},
        {"no border", TerrainFile(4, 0, 16)},
        {"a negative size", TerrainFile(-4, 1, 16)},
        {"an inner grid past 256", TerrainFile(300, 1, 300 * 300)},
        {"only a name", TerrainFile(4, 1, 0).substr(0, 3)},
        {"empty", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "bad" + std::to_string(n++) + ".terrain";
        TestKit::WriteFile(name, c.bytes);
        CTerrainNode* node = NewNode("ground");
        node->SetTerrainFile(name.c_str());
        // LoadResources still returns true when the file cannot be read. The failure shows only as
        // a missing mesh.
        EXPECT_TRUE(node->LoadResources(CTerrainNode::kHeights)) << c.what;
        EXPECT_EQ(node->GetMesh(), nullptr) << c.what;
        Vector4 hit;
        const Vector3 from(1, 1, 10), to(1, 1, -10);
        // Without a mesh, picks and height queries find nothing.
        EXPECT_EQ(node->Intersect(nullptr, &hit, &from, &to, 1, nullptr), nullptr) << c.what;
        float height = 0;
        EXPECT_FALSE(node->GetHeight(0, 0, &height)) << c.what;
        (*m_core)->GetRoot(0)->Cull(1);
    }
    // A sound file next to them loads.
    TestKit::WriteFile("good.terrain", TerrainFile(4, 1, 16));
    // Size 4 with border 1 leaves a 2 x 2 inner grid, so the mesh has 4 vertices.
    CTerrainNode* node = NewNode("ground");
    node->SetTerrainFile("good.terrain");
    node->LoadResources(CTerrainNode::kHeights);
    ASSERT_NE(node->GetMesh(), nullptr);
    EXPECT_EQ(node->GetMesh()->GetVertexCount(), 4);
}

TEST_F(TerrainNodeTest, ACloneShowsTheSameTerrainAndTextures) {
    TestKit::WriteFile("grass.tga", Tga(4, 4, 40, 160, 40));
    CTerrain* terrain = NewTerrain("hill", 4, [](int r, int c) { return float(r * c); });
    CTerrainNode* node = NewNode("ground", terrain);
    terrain->Release();
    node->SetPatternFile(3, "grass.tga");
    node->LoadResources(CTerrainNode::kTextures);
    INode3D* made = nullptr;
    // Clone fills a new node through the out pointer.
    ASSERT_TRUE(node->Clone(&made));
    auto* copy = dynamic_cast<CTerrainNode*>(made);
    ASSERT_NE(copy, nullptr);
    // Pushing the clone onto m_nodes lets the fixture release it with the others.
    m_nodes.push_back(copy);
    // The clone shares the terrain and texture pointers, and the pattern's file name.
    EXPECT_EQ(copy->GetTerrain(), terrain);
    EXPECT_EQ(copy->GetPattern(3), node->GetPattern(3));
    EXPECT_EQ(copy->PatternFile(3), "grass.tga");
    EXPECT_EQ(copy->GetStream()->size(), 1u) << "copies of the first node's streams";
}

TEST_F(TerrainNodeTest, EntriesAreFoundByNameOrKeyAndTakeTheLowestFreeKey) {
    CTerrainNode* node = NewNode("ground");
    // Keys are given from 0 upwards.
    CTerrainNode::Entry* a = node->AddEntry("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(node->AddEntry("a"), a) << "one entry per name";
    CTerrainNode::Entry* b = node->AddEntry("b");
    EXPECT_EQ(a->key, 0);
    EXPECT_EQ(b->key, 1);
    EXPECT_EQ(node->FindEntry(1), b);
    EXPECT_EQ(node->FindEntry("b"), b);
    node->RemoveEntry("a");
    EXPECT_EQ(node->FindEntry("a"), nullptr);
    EXPECT_EQ(node->FindEntry("b"), b) << "other entries stay where they are";
    // Removing "a" freed key 0, the lowest free key, so "c" takes it while "b" keeps 1.
    EXPECT_EQ(node->AddEntry("c")->key, 0) << "the key a left is free again";
    EXPECT_EQ(node->FindEntry(7), nullptr);
    // A null name makes no entry.
    EXPECT_EQ(node->AddEntry(nullptr), nullptr);
}

}  // namespace
}  // namespace Vexa
