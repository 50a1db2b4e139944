// The frame the window draws, headless: a camera, a few drawable nodes in
// the three passes, culled and drawn through the render queue, saved as a
// PNG and compared with the checked-in picture. Set VEXA_UPDATE_PICTURES=1
// to write the pictures anew (then look at them before checking them in).

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "device/device_fixture.h"
#include "device/drawable_test_node.h"
#include "geometry/mesh.h"
#include "geometry/terrain.h"
#include "scene/mesh_node.h"
#include "vexa/render.h"
#include "vexa/aabb.h"
#include "vexa/camera.h"

namespace Vexa {
namespace {

using TestKit::DrawableTestNode;
using TestKit::Picture;
using Shape = DrawableTestNode::Shape;

// Headless frame tests: each test parents nodes to root 0 and calls Window()->Update() to cull and
// draw one frame. It then saves that frame with SaveScreenshot and reads the PNG back with
// ReadPicture. ExpectColorAt projects a world point through the camera to a pixel and checks its
// colour there, so the tests name places in world units, not pixels. Tests that loop over cookings
// or layouts detach and release their node after each frame, so the next picture shows only the
// next node. kWidth and kHeight are the frame size the first test expects from an untouched
// window.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

class FrameImageTest : public TestKit::DeviceTest {
protected:
    // Stops if the base setup already failed fatally, so the camera is aimed only on a fixture
    // that has a window. From z = 10 looking at the origin, world x grows to the right and y
    // upwards on screen.
    void SetUp() override {
        DeviceTest::SetUp();
        if (HasFatalFailure()) return;
        AimCamera(Vector3(0, 0, 10), Vector3(0, 0, 0));
    }

    // The returned pointer is borrowed: it stays valid only while the scene tree holds the node.
    DrawableTestNode* Add(Shape shape, std::vector<float> points, Vector4 color, int pass) {
        auto* node = new DrawableTestNode(m_core, shape, std::move(points), color, pass);
        node->SetParent(m_core->GetRoot(0));  // the tree takes over the reference
        return node;
    }

    // Project gives the pixel under a world point. An ASSERT in a void helper ends only this
    // helper, so a point outside the frame fails the test but lets the caller go on. Each channel
    // may be off by 12.
    void ExpectColorAt(const Picture& picture, const Vector3& world, int r, int g, int b, const char* what) {
        int x = 0, y = 0;
        Project(world, &x, &y);
        ASSERT_TRUE(x >= 0 && y >= 0 && x < picture.width && y < picture.height) << what;
        const unsigned char* p = picture.At(x, y);
        EXPECT_NEAR(p[0], r, 12) << what << " at " << x << "," << y;
        EXPECT_NEAR(p[1], g, 12) << what << " at " << x << "," << y;
        EXPECT_NEAR(p[2], b, 12) << what << " at " << x << "," << y;
    }
};

TEST_F(FrameImageTest, DrawsTheCulledNodesPassByPassAndMatchesTheReference) {
    // Render counts every pass it is asked for, before it compares the pass with its own. That way
    // RendersInPass shows how often the frame offered each pass, whether or not the node drew.
    DrawableTestNode* triangle =
        Add(Shape::Triangles, {-4, -2, 0, -1, -2, 0, -2.5f, 1.5f, 0}, Vector4(1, 0, 0, 1), 1);
    // The quad spans -1..1, and the translation moves it to x 1..3. So (2, -0.8) lies inside it
    // and below the band, which covers y -0.5..0.5.
    DrawableTestNode* square = Add(Shape::Quad, {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0}, Vector4(0, 1, 0, 1), 1);
    const MatriX4 right = TranslationMatrix(2.0f, 0.0f, 0.0f);
    square->SetLocalTM(&right);
    // Alpha 0.5 makes this node translucent, so it blends with what is already in the frame. It
    // sits at z = 1, in front of the others.
    DrawableTestNode* band =
        Add(Shape::Quad, {-2, -0.5f, 1, 3, -0.5f, 1, 3, 0.5f, 1, -2, 0.5f, 1}, Vector4(0, 0, 1, 0.5f), 8);
    DrawableTestNode* line = Add(Shape::Lines, {-4, 2.5f, 0, 4, 2.5f, 0}, Vector4(1, 1, 0, 1), 4);

    Window()->Update();
    ASSERT_EQ(Window()->GetFrameCount(), 1);
    ASSERT_TRUE(Window()->SaveScreenshot("frame.png"));
    const Picture picture = TestKit::ReadPicture("frame.png");
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);

    // Each node is offered passes 1, 4 and 8 exactly once and never pass 2.
    for (DrawableTestNode* node : {triangle, square, band, line}) {
        EXPECT_EQ(node->RendersInPass(1), 1);
        EXPECT_EQ(node->RendersInPass(4), 1);
        EXPECT_EQ(node->RendersInPass(8), 1);
        EXPECT_EQ(node->RendersInPass(2), 0) << "only the passes 1, 4 and 8 are drawn";
    }
    ExpectColorAt(picture, Vector3(-2.5f, -1.0f, 0), 255, 0, 0, "triangle");
    ExpectColorAt(picture, Vector3(2.0f, -0.8f, 0), 0, 255, 0, "square under its node matrix");
    // Half blue over full green gives 0.5·(0,0,255) + 0.5·(0,255,0) = (0,127.5,127.5), about 128.
    // This holds only if the square was drawn before the band blended over it.
    ExpectColorAt(picture, Vector3(2.0f, 0.0f, 1), 0, 128, 128, "translucent band over the square");
    // Over the black background the same blend gives (0, 0, 128).
    ExpectColorAt(picture, Vector3(-1.5f, 0.0f, 1), 0, 0, 128, "translucent band over the background");
    ExpectColorAt(picture, Vector3(0.0f, 2.5f, 0), 255, 255, 0, "line");
    ExpectColorAt(picture, Vector3(0.0f, 3.5f, 0), 0, 0, 0, "background");
    TestKit::CompareWithReference("frame.png", "frame_scene.png");
}

// The hidden quad (-3..3) is larger than the shown one (-1..1). So (2.5, 2.5) is black only if the
// hidden node never drew.
TEST_F(FrameImageTest, AnnouncesTheCameraFrustumInBothSlotsAndSkipsHiddenNodes) {
    DrawableTestNode* shown = Add(Shape::Quad, {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0}, Vector4(1, 1, 1, 1), 1);
    DrawableTestNode* hidden = Add(Shape::Quad, {-3, -3, 0, 3, -3, 0, 3, 3, 0, -3, 3, 0}, Vector4(1, 0, 0, 1), 1);
    // Cull submits a node only when IsVisible holds, so this node never reaches the render queue.
    hidden->SetVisible(false);

    Window()->Update();
    IAABB* first = m_core->GetFrustum(0);
    ASSERT_NE(first, nullptr);
    // Both frustum slots must return the same object.
    EXPECT_EQ(m_core->GetFrustum(1), first);
    EXPECT_EQ(shown->RendersInPass(1), 1);
    EXPECT_EQ(hidden->RendersInPass(1), 0);

    ASSERT_TRUE(Window()->SaveScreenshot("frame.png"));
    const Picture picture = TestKit::ReadPicture("frame.png");
    ExpectColorAt(picture, Vector3(0, 0, 0), 255, 255, 255, "shown node");
    ExpectColorAt(picture, Vector3(2.5f, 2.5f, 0), 0, 0, 0, "hidden node");

    Window()->Update();
    EXPECT_NE(m_core->GetFrustum(0), nullptr);
    // After a second frame the count is 2, one render per Update.
    EXPECT_EQ(shown->RendersInPass(1), 2) << "a node is drawn once per frame";
    EXPECT_EQ(Window()->GetFrameCount(), 2);
}

TEST_F(FrameImageTest, ScreenshotsArePngAndNeedADrawnFrameAndAWritablePath) {
    // Before the first Update there is no frame to save, so this call fails.
    EXPECT_FALSE(Window()->SaveScreenshot("early.png")) << "nothing drawn yet";
    Window()->Update();
    EXPECT_FALSE(Window()->SaveScreenshot("no/such/folder/shot.png"));
    EXPECT_FALSE(Window()->SaveScreenshot(""));
    EXPECT_FALSE(Window()->SaveScreenshot(nullptr));
    EXPECT_TRUE(Window()->SaveScreenshot("shot.png"));
    ASSERT_TRUE(Window()->SaveScreenshot("shot.tga"));
    // A PNG file begins with a byte followed by "PNG", so bytes 1 to 3 show the format whatever
    // the extension.
    EXPECT_EQ(TestKit::ReadFile("shot.tga").compare(1, 3, "PNG"), 0) << "a PNG whatever the name";
}

TEST_F(FrameImageTest, ANewWindowSizeGivesFramesOfThatSize) {
    // right and bottom are left/top plus width/height, so the new size is 320 by 200.
    tagRECT rect;
    rect.left = 10;
    rect.top = 20;
    rect.right = 10 + 320;
    rect.bottom = 20 + 200;
    Window()->SetWindowPosition(&rect);
    // The frame drawn after the move must have the new size in the window, the screenshot and the
    // device viewport.
    Window()->Update();
    tagSIZE size;
    Window()->GetWindowSize(&size);
    EXPECT_EQ(size.cx, 320);
    EXPECT_EQ(size.cy, 200);
    tagRECT back;
    Window()->GetWindowPosition(&back);
    EXPECT_EQ(back.left, 10);
    EXPECT_EQ(back.top, 20);
    EXPECT_EQ(back.right, 330);
    EXPECT_EQ(back.bottom, 220);
    ASSERT_TRUE(Window()->SaveScreenshot("small.png"));
    const Picture picture = TestKit::ReadPicture("small.png");
    EXPECT_EQ(picture.width, 320);
    EXPECT_EQ(picture.height, 200);
    int viewport[4] = {};
    Device()->GetViewport(&viewport[0], &viewport[1], &viewport[2], &viewport[3]);
    EXPECT_EQ(viewport[2], 320);
    EXPECT_EQ(viewport[3], 200);
}

}  // namespace
}  // namespace Vexa

namespace Vexa {
namespace {

// A mesh node's streams, cooked every way the node can cook them, draw its
// mesh in its material's colour under its node matrix.
TEST_F(FrameImageTest, MeshNodesDrawTheirStreamsInEveryCookingOfTheirMesh) {
    // Subsets name their material by file. This writes the material the mesh's only subset loads,
    // diffuse red.
    TestKit::WriteFile("red.xml",
                       "<M2><Property ID=\"Name\" Value=\"red\"/>"
                       "<Property ID=\"Diffuse\" Value=\"1.00;0.00;0.00;1.00\"/></M2>");
    for (const TestKit::MeshCooking& cooking : TestKit::kMeshCookings) {
        SCOPED_TRACE(cooking.name);
        CMesh* mesh = new CMesh();
        mesh->flags = cooking.MeshFlags();
        mesh->positions = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
        mesh->normals.assign(4, Vector3(0, 0, 1));
        mesh->faces = {{{0, 1, 2}}, {{0, 2, 3}}};
        // One subset from face 0 covering both faces, so the node gets one stream.
        mesh->subsets = {{"red.xml", 0, 2}};
        auto* node = new CMeshNode(m_core);
        node->SetBufferUsage(cooking.usage);
        node->SetMesh(mesh);
        mesh->Release();
        ASSERT_EQ(node->GetStream()->size(), 1u);
        // Moves the quad to x -3..-1.
        const MatriX4 left = TranslationMatrix(-2.0f, 0.0f, 0.0f);
        node->SetLocalTM(&left);
        node->SetParent(m_core->GetRoot(0));

        Window()->Update();
        ASSERT_TRUE(Window()->SaveScreenshot("mesh.png"));
        const Picture picture = TestKit::ReadPicture("mesh.png");
        ExpectColorAt(picture, Vector3(-2.0f, 0.0f, 0), 255, 0, 0, "inside the square");
        // Locally (-0.6, 0.7) lies above the diagonal from vertex 0 to 2, so it is inside face {0,
        // 2, 3}, not the first face.
        ExpectColorAt(picture, Vector3(-2.6f, 0.7f, 0), 255, 0, 0, "inside the second triangle");
        ExpectColorAt(picture, Vector3(0.5f, 0.0f, 0), 0, 0, 0, "beside it");
        // Detached before the next cooking, so each picture shows one node.
        node->SetParent(nullptr);
        node->Release();
    }
}

// A terrain of the largest inner grid (M = 256) drawn through a mesh node,
// with static streams as a terrain draws: its far rows come from the faces
// past 65535, and must show as well as its near ones.
TEST_F(FrameImageTest, TheLargestTerrainMeshIsDrawnToItsFarCorner) {
    TestKit::WriteFile("green.xml",
                       "<M2><Property ID=\"Name\" Value=\"green\"/>"
                       "<Property ID=\"Diffuse\" Value=\"0.00;1.00;0.00;1.00\"/></M2>");
    CTerrain* terrain = new CTerrain();
    LTerrain record;
    record.name = "green.xml";  // also the name of its subset: the material
    // Size 258 with a border of 1 leaves the inner grid of 256 vertices per side, which is 255
    // cells.
    record.size = 258;
    record.border = 1;
    record.heights.assign(258 * 258, 0.0f);
    terrain->Set(&record);
    IMesh* mesh = terrain->GetMesh();
    ASSERT_NE(mesh, nullptr);
    // Sets the static flag the terrain's streams carry, on top of the mesh's own flags.
    mesh->Handle()->flags |= LMesh::kStatic;
    auto* node = new CMeshNode(m_core);
    node->SetBufferUsage(BufferUsage::DynamicDraw);
    node->SetMesh(mesh);
    terrain->Release();  // the node holds the mesh
    ASSERT_EQ(node->GetStream()->size(), 1u);
    // The 255 x 255 units of the grid scaled into the square -3..3.
    MatriX4 place = TranslationMatrix(-3.0f, -3.0f, 0.0f);
    // A grid coordinate g lands at g·6/255 - 3, so 0 goes to -3 and 255 goes to 3. The checks at
    // ±2.8 therefore fall in the first and last cells.
    place._11 = place._22 = 6.0f / 255.0f;
    node->SetLocalTM(&place);
    node->SetParent(m_core->GetRoot(0));

    Window()->Update();
    ASSERT_TRUE(Window()->SaveScreenshot("terrain.png"));
    const Picture picture = TestKit::ReadPicture("terrain.png");
    ExpectColorAt(picture, Vector3(-2.8f, -2.8f, 0), 0, 255, 0, "the first row, from the first faces");
    ExpectColorAt(picture, Vector3(0.0f, 0.0f, 0), 0, 255, 0, "the middle");
    ExpectColorAt(picture, Vector3(-2.8f, 2.8f, 0), 0, 255, 0, "the last row, from the faces past 65535");
    ExpectColorAt(picture, Vector3(2.8f, 2.8f, 0), 0, 255, 0, "the far corner, from the last face");
    // (3.5, 3.5) lies outside the placed grid, so it must stay black.
    ExpectColorAt(picture, Vector3(3.5f, 3.5f, 0), 0, 0, 0, "beside it");
    node->SetParent(nullptr);
    node->Release();
}

}  // namespace
}  // namespace Vexa

namespace Vexa {
namespace {

// A grid of cells, two faces each, whose subsets each have a material of a
// colour of their own. The layouts cover one subset, several, subsets of one
// face and subsets listed out of face order; every face's centre must show
// the colour of the subset that holds it, in every cooking.
struct SubsetLayout {
    const char* name;
    int columns, rows;
    // Subsets as {first face, face count}, in the order the mesh lists them.
    std::vector<std::pair<int, int>> subsets;
};

// Subsets of two faces each over n faces, listed in a shuffled order, the
// last ones of one face.
std::vector<std::pair<int, int>> ManySubsets(int faces) {
    // For 120 faces, faces 0..113 get 57 subsets of two and faces 114..119 get six subsets of one,
    // 63 subsets in all.
    std::vector<std::pair<int, int>> subsets;
    int face = 0;
    while (face < faces) {
        const int count = face >= faces - 6 ? 1 : 2;
        subsets.push_back({face, count});
        face += count;
    }
    // Swaps every third subset from the front with its mirror from the back. This only reorders
    // the list, so every face stays covered once.
    for (std::size_t i = 0; i + 1 < subsets.size(); i += 3) std::swap(subsets[i], subsets[subsets.size() - 1 - i]);
    return subsets;
}

// Up to 124 colours, each channel a step of 64 from the others.
Vector4 SubsetColor(int subset) {
    // The code is read as three base-5 digits, one per channel, and each digit maps to 0, 64, 128,
    // 192 or 255. Example: subset 6 gives code 7, digits (2, 1, 0), so the colour is (128, 64, 0).
    // Code 125 would wrap to black, hence the limit of 124.
    const int code = subset + 1;  // never black, the background
    auto level = [](int step) { return std::min(step * 64, 255) / 255.0f; };
    return Vector4(level(code % 5), level(code / 5 % 5), level(code / 25 % 5), 1.0f);
}

TEST_F(FrameImageTest, EverySubsetDrawsItsOwnFacesInEveryCooking) {
    const std::vector<SubsetLayout> layouts = {
        {"one subset", 4, 3, {{0, 24}}},
        {"two subsets", 4, 3, {{0, 12}, {12, 12}}},
        {"three subsets out of face order", 4, 3, {{16, 8}, {0, 6}, {6, 10}}},
        {"subsets of one face", 2, 2, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}},
        {"many subsets", 10, 6, ManySubsets(120)},
    };
    // Material files are shared by all layouts: s0.xml up to one less than the largest subset
    // count, 63 for the many-subsets layout.
    std::size_t mostSubsets = 0;
    for (const SubsetLayout& layout : layouts) mostSubsets = std::max(mostSubsets, layout.subsets.size());
    for (std::size_t s = 0; s < mostSubsets; ++s) {
        const Vector4 c = SubsetColor(int(s));
        char xml[160];
        std::snprintf(xml, sizeof xml,
                      "<M2><Property ID=\"Name\" Value=\"s%zu\"/><Property ID=\"Diffuse\" Value=\"%.3f;%.3f;%.3f;1\"/></M2>",
                      s, c.x, c.y, c.z);
        TestKit::WriteFile("s" + std::to_string(s) + ".xml", xml);
    }

    for (const SubsetLayout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        // The grid spans x in [-4, 4] and y in [-3, 3]; faces 2i and 2i + 1
        // split cell i along its rising diagonal.
        LMesh mesh;
        // Cell size in world units, for example 2 by 2 for the 4 by 3 grid.
        const float width = 8.0f / layout.columns, height = 6.0f / layout.rows;
        // Vertices run row by row from the bottom left, columns + 1 per row.
        for (int y = 0; y <= layout.rows; ++y)
            for (int x = 0; x <= layout.columns; ++x) mesh.positions.push_back({-4 + x * width, -3 + y * height, 0});
        mesh.normals.assign(mesh.positions.size(), Vector3(0, 0, 1));
        std::vector<Vector3> centres;
        for (int y = 0; y < layout.rows; ++y)
            for (int x = 0; x < layout.columns; ++x) {
                // a is the bottom-left, b the bottom-right, c the top-right and d the top-left
                // corner of the cell. With 4 columns, cell 0 gives a=0, b=1, c=6, d=5. Both faces
                // share a–c, the rising diagonal.
                const uint16_t a = uint16_t(y * (layout.columns + 1) + x), b = uint16_t(a + 1),
                               c = uint16_t(a + layout.columns + 2), d = uint16_t(a + layout.columns + 1);
                for (const MeshFace& face : {MeshFace{{a, b, c}}, MeshFace{{a, c, d}}}) {
                    mesh.faces.push_back(face);
                    // The centroid always lies inside its triangle, so it samples that face alone.
                    centres.push_back((mesh.positions[face[0]] + mesh.positions[face[1]] + mesh.positions[face[2]]) /
                                      3.0f);
                }
            }
        // -1 marks a face no subset claims. A face listed twice keeps the later subset.
        std::vector<int> subsetOfFace(mesh.faces.size(), -1);
        for (std::size_t s = 0; s < layout.subsets.size(); ++s) {
            const auto [first, count] = layout.subsets[s];
            mesh.subsets.push_back({"s" + std::to_string(s) + ".xml", uint16_t(first), uint16_t(count)});
            for (int f = first; f < first + count; ++f) subsetOfFace[std::size_t(f)] = int(s);
        }
        ASSERT_EQ(std::count(subsetOfFace.begin(), subsetOfFace.end(), -1), 0) << "the layout covers every face";

        for (const TestKit::MeshCooking& cooking : TestKit::kMeshCookings) {
            SCOPED_TRACE(cooking.name);
            // Each cooking gets a fresh mesh, built from the same data, with that cooking's flags.
            CMesh* drawn = new CMesh();
            drawn->positions = mesh.positions;
            drawn->normals = mesh.normals;
            drawn->faces = mesh.faces;
            drawn->subsets = mesh.subsets;
            drawn->flags = cooking.MeshFlags();
            auto* node = new CMeshNode(m_core);
            node->SetBufferUsage(cooking.usage);
            node->SetMesh(drawn);
            drawn->Release();
            // One stream per subset, however the subsets are ordered or sized.
            ASSERT_EQ(node->GetStream()->size(), layout.subsets.size());
            node->SetParent(m_core->GetRoot(0));

            Window()->Update();
            ASSERT_TRUE(Window()->SaveScreenshot("subsets.png"));
            const Picture picture = TestKit::ReadPicture("subsets.png");
            for (std::size_t f = 0; f < centres.size(); ++f) {
                const Vector4 c = SubsetColor(subsetOfFace[f]);
                const std::string what = "face " + std::to_string(f) + " of subset " + std::to_string(subsetOfFace[f]);
                // Colours are rounded back to 0..255. The three decimals in the material files,
                // such as 0.251·255 = 64.005, stay well inside the tolerance.
                ExpectColorAt(picture, centres[f], int(c.x * 255 + 0.5f), int(c.y * 255 + 0.5f),
                              int(c.z * 255 + 0.5f), what.c_str());
            }
            // Detached so the next cooking's picture holds only its own mesh.
            node->SetParent(nullptr);
            node->Release();
        }
    }
}

}  // namespace
}  // namespace Vexa
