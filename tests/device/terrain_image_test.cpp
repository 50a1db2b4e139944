// Terrain nodes drawn by the device's terrain renderer: two patterns
// splatted by the channels of a blend map (each side of the field shows its
// own pattern, the middle a mix), and a field lit by a light node and
// fogged by a fog node, whose far end fades into the fog colour. Each
// compared with a kept reference picture and at a few telling pixels.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "device/device_fixture.h"
#include "effects/fog_node.h"
#include "effects/light.h"
#include "effects/light_node.h"
#include "effects/terrain_node.h"
#include "geometry/terrain.h"

namespace Vexa {
namespace {

using TestKit::Picture;

// A square picture of size pixels from colour(x, y) -> {r, g, b}.
template <class Colour>
void WriteTexture(const std::string& path, int size, Colour colour) {
    Picture picture;
    picture.width = picture.height = size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const auto rgb = colour(x, y);
            picture.rgb.insert(picture.rgb.end(), rgb.begin(), rgb.end());
        }
    ASSERT_TRUE(TestKit::WritePicture(path, picture));
}

using Rgb = std::array<unsigned char, 3>;

class TerrainImageTest : public TestKit::DeviceTest {
protected:
    // The splatting program comes from the system package.
    std::string Modules() const override {
        return TestKit::DeviceModulePath() + "\n" + TestKit::EngineModulePath("package") + "\n";
    }

    void SetUp() override {
        DeviceTest::SetUp();
        if (HasFatalFailure()) return;
        // Two checkered patterns: red stone and green grass.
        WriteTexture("stone.png", 16, [](int x, int y) {
            return ((x / 4 + y / 4) % 2) != 0 ? Rgb{200, 60, 40} : Rgb{230, 150, 120};
        });
        WriteTexture("grass.png", 16, [](int x, int y) {
            return ((x / 4 + y / 4) % 2) != 0 ? Rgb{40, 160, 40} : Rgb{20, 100, 30};
        });
        // Red (the stone's weight) on the left third, green (the grass's) on
        // the right third, a blend between.
        WriteTexture("mix.png", 32, [](int x, int) {
            const float right = std::min(1.0f, std::max(0.0f, (x - 10) / 12.0f));
            return Rgb{static_cast<unsigned char>(255 * (1 - right)), static_cast<unsigned char>(255 * right), 0};
        });
    }

    // A terrain node of side x side vertices, one unit apart times scale,
    // centred on the origin, with rolling hills; splatted with the two
    // patterns by the blend map.
    CTerrainNode* AddField(int side, float scale) {
        LTerrain record;
        record.name = "field";
        record.size = side + 2;
        record.border = 1;
        for (int r = 0; r < record.size; ++r)
            for (int c = 0; c < record.size; ++c)
                record.heights.push_back(1.2f * std::sin(c * 0.35f) * std::cos(r * 0.27f));
        auto* terrain = new CTerrain();
        terrain->Set(&record);
        auto* node = new CTerrainNode(m_core);
        node->SetName("field");
        node->SetTerrain(terrain);
        terrain->Release();
        MatriX4 place = TranslationMatrix(-0.5f * scale * (side - 1), -0.5f * scale * (side - 1), 0);
        place._11 = place._22 = scale;
        node->SetLocalTM(&place);
        node->SetPatternFile(0, "stone.png");
        node->SetPatternFile(1, "grass.png");
        node->SetBlendMapFile(0, "mix.png");
        node->LoadResources(CTerrainNode::kTextures);
        EXPECT_NE(node->GetPattern(1), nullptr);
        EXPECT_NE(node->GetBlendMap(0), nullptr);
        node->SetParent(m_core->GetRoot(0));
        return node;
    }

    // The camera at eye looking at target, +z up on the screen (the
    // camera takes its up direction as given: at right angles to the view).
    void AimUp(const Vector3& eye, const Vector3& target) {
        Vector3 view, up;
        const Vector3 toTarget = target - eye;
        Vec3Normalize(&view, &toTarget);
        const Vector3 right = Cross(view, Vector3(0, 0, 1)), square = Cross(right, view);
        Vec3Normalize(&up, &square);
        TestKit::AimCamera(m_core->GetCamera(0), eye, target, up);
    }

    Picture Draw(const char* shot) {
        DC_CONTEXT dc;
        m_core->GetRoot(0)->Update(&dc, 0);
        Window()->Update();
        EXPECT_TRUE(Window()->SaveScreenshot(shot));
        return TestKit::ReadPicture(shot);
    }

    // The pixel showing the terrain surface over world (x, y).
    Rgb SurfacePixel(const Picture& picture, CTerrainNode* node, float x, float y) {
        float z = 0;
        EXPECT_TRUE(node->GetWorldHeight(x, y, &z)) << x << ", " << y;
        int px = 0, py = 0;
        Project(Vector3(x, y, z), &px, &py);
        const bool inside = px >= 0 && py >= 0 && px < picture.width && py < picture.height;
        EXPECT_TRUE(inside) << x << ", " << y << ", " << z << " is off the picture at " << px << ", " << py;
        if (!inside) return Rgb{0, 0, 0};
        const unsigned char* p = picture.At(px, py);
        return Rgb{p[0], p[1], p[2]};
    }
};

TEST_F(TerrainImageTest, TwoPatternsAreSplattedByTheBlendMapsChannels) {
    AimUp(Vector3(0, -26, 20), Vector3(0, 0, 0));
    CTerrainNode* field = AddField(33, 1.0f);
    const Picture picture = Draw("terrain_splat.png");
    const Rgb left = SurfacePixel(picture, field, -12, 0), right = SurfacePixel(picture, field, 12, 0);
    EXPECT_GT(left[0], left[1] + 40) << "the stone shows on the left";
    EXPECT_GT(right[1], right[0] + 40) << "the grass on the right";
    const Rgb middle = SurfacePixel(picture, field, 0, 0);
    EXPECT_GT(middle[0], 30);
    EXPECT_GT(middle[1], 30) << "the middle mixes both";
    TestKit::CompareWithReference("terrain_splat.png", "terrain_splat.png");
}

TEST_F(TerrainImageTest, ALitFieldUnderAColourMapFadesIntoTheFogWithDistance) {
    AimUp(Vector3(0, -62, 14), Vector3(0, 10, 0));
    // The colour map darkens a round patch in the field's middle.
    WriteTexture("tint.png", 32, [](int x, int y) {
        const bool patch = (x - 16) * (x - 16) + (y - 16) * (y - 16) < 36;
        return patch ? Rgb{110, 110, 140} : Rgb{255, 255, 255};
    });
    CTerrainNode* field = AddField(65, 2.0f);
    field->SetColorMapFile("tint.png");
    field->LoadResources(CTerrainNode::kTextures);
    ASSERT_NE(field->GetColorMap(), nullptr);

    LLight sun;
    sun.kind = LLight::kDirectional;
    sun.ambient = Vector4(0.1f, 0.1f, 0.1f, 1);
    sun.diffuse = Vector4(0.6f, 0.6f, 0.6f, 1);
    auto* light = new CLight(sun);
    auto* lightNode = new CLightNode(m_core);
    lightNode->SetLight(light);
    light->Release();
    // A light shines along its node's z axis: here down and to +x.
    const MatriX4 slant(Vector4(0.8f, 0, 0.6f, 0), Vector4(0, -1, 0, 0), Vector4(0.6f, 0, -0.8f, 0), Vector4(0, 0, 0, 1));
    lightNode->SetLocalTM(&slant);
    lightNode->SetParent(m_core->GetRoot(0));
    auto* fog = new CFogNode(m_core);
    LFog* record = fog->GetFog()->Handle();
    record->mode = 9729;  // linear
    record->color = Vector4(0.6f, 0.7f, 0.8f, 1);
    record->parameters = Vector3(20, 70, 0);
    fog->SetParent(m_core->GetRoot(0));

    const Picture picture = Draw("terrain_fog.png");
    // The fog's share of a pixel, from its blue channel against the fog's.
    const Rgb nearby = SurfacePixel(picture, field, 4, -38), far = SurfacePixel(picture, field, 0, 25);
    EXPECT_NEAR(far[0], 0.6f * 255, 20) << "the far end shows the fog colour";
    EXPECT_NEAR(far[1], 0.7f * 255, 20);
    EXPECT_NEAR(far[2], 0.8f * 255, 20);
    EXPECT_GT(nearby[1], nearby[2] + 20) << "the near grass keeps its colour";
    const Rgb patch = SurfacePixel(picture, field, 0, 0), beside = SurfacePixel(picture, field, 0, 16);
    EXPECT_LT(patch[0] + patch[1], beside[0] + beside[1]) << "the colour map darkens its patch";
    TestKit::CompareWithReference("terrain_fog.png", "terrain_fog.png");

    // Without the light the field shows its textures at full strength.
    lightNode->SetParent(nullptr);
    lightNode->Release();
    const Picture unlit = Draw("terrain_unlit.png");
    const Rgb plain = SurfacePixel(unlit, field, 4, -38);
    EXPECT_GT(plain[1], nearby[1] + 10) << "the light's shading darkened the near grass";
}

}  // namespace
}  // namespace Vexa
