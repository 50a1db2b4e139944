#pragma once
// A core in a scratch folder whose module list holds the device module, so
// that the core gets the real device and its window (headless unless
// VEXA_WINDOW asks for one), plus helpers to read and compare pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/core.h"
#include "device/drawable_test_node.h"
#include "support/aim_camera.h"
#include "support/test_support.h"
#include "vexa/camera.h"
#include "vexa/device.h"
#include "vexa/mesh.h"
#include "vexa/render.h"
#include "vexa/window.h"

namespace Vexa::TestKit {

// The four ways a mesh node cooks its mesh into streams: static (indexed)
// or dynamic (one vertex per face corner), over engine memory or device
// buffers.
struct MeshCooking {
    const char* name;
    bool dynamic;
    int usage;
    uint32_t MeshFlags() const { return dynamic ? 0 : LMesh::kStatic; }
};
inline constexpr MeshCooking kMeshCookings[] = {
    {"static, engine memory", false, BufferUsage::Memory},
    {"static, device buffers", false, BufferUsage::DynamicDraw},
    {"dynamic, engine memory", true, BufferUsage::Memory},
    {"dynamic, device buffers", true, BufferUsage::DynamicDraw},
};

inline std::string DeviceModulePath() { return EngineModulePath("device"); }
inline std::string XmlModulePath() { return EngineModulePath("xml"); }
inline std::string DeviceDataPath(const std::string& name) {
    return std::string(VEXA_TEST_DATA_DIR) + "/device/" + name;
}

struct Picture;
Picture ReadPicture(const std::string& path);

class DeviceTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir = std::make_unique<ScopedWorkDir>(testing::UnitTest::GetInstance()->current_test_info()->name());
        WriteFile(Core::kModuleListName, Modules());
        testing::internal::CaptureStdout();
        m_core = new Core();
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_NE(out.find("vexa_device.so ...OK."), std::string::npos) << out;
        ASSERT_NE(Device(), nullptr);
        ASSERT_TRUE(Device()->IsReady()) << "no OpenGL context";
        ASSERT_NE(Window(), nullptr);
    }
    void TearDown() override {
        testing::internal::CaptureStdout();
        delete m_core;
        testing::internal::GetCapturedStdout();
        m_dir.reset();
    }

    // The module list: the device module alone unless a test needs more.
    virtual std::string Modules() const { return DeviceModulePath() + "\n"; }
    // The list of the modules a scene with files and the system package
    // needs: the XML document, packages, resources and the device.
    static std::string SceneModules() {
        std::string list;
        for (const char* module : {"xml", "package", "resources", "device"}) list += EngineModulePath(module) + "\n";
        return list;
    }

    I3Device* Device() const { return m_core->Get3Device(); }

    // A perspective camera at eye looking at target (up +Y), 45 degrees
    // high, for the window's 640x480 frames, seeing from 1 to 100.
    void AimCamera(const Vector3& eye, const Vector3& target) { TestKit::AimCamera(m_core->GetCamera(0), eye, target); }
    // The pixel of a 640x480 frame (origin top left) a world point lands
    // on through the camera.
    void Project(const Vector3& p, int* x, int* y) {
        MatriX4 view, projection;
        m_core->GetCamera(0)->GetViewMatrix(&view);
        m_core->GetCamera(0)->GetProjectionMatrix(&projection);
        const Vector3 ndc = TransformCoord(p, projection * view);
        *x = static_cast<int>((ndc.x * 0.5f + 0.5f) * 640);
        *y = static_cast<int>((0.5f - ndc.y * 0.5f) * 480);
    }

    // The window's last frame, saved as name and read back.
    Picture Shot(const std::string& name);
    // Whether the pixel a world point lands on is lit (not near black).
    bool Lit(const Picture& picture, const Vector3& p);
    // Updates scene root 0 (nothing elapsed), draws a frame, saves it as
    // shot and reads it back.
    Picture DrawScene(const char* shot);
    // The pixel showing a world point; null (failing the test) when the
    // point is outside the picture.
    const unsigned char* PixelAt(const Picture& picture, const Vector3& world);

    // Draws one frame with a node of pass 1 that runs draw, under an
    // orthographic camera at z = 5 that maps x and y in [-1, 1] onto the
    // frame, and reads the frame back.
    Picture DrawFrame(DrawableTestNode::DrawFunction draw);
    IWindow* Window() const { return m_core->GetWindow(); }

    std::unique_ptr<ScopedWorkDir> m_dir;
    Core* m_core = nullptr;
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // rows from the top
    const unsigned char* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

inline Picture DeviceTest::Shot(const std::string& name) {
    EXPECT_TRUE(Window()->SaveScreenshot(name.c_str()));
    return ReadPicture(name);
}

inline bool DeviceTest::Lit(const Picture& picture, const Vector3& p) {
    int x = 0, y = 0;
    Project(p, &x, &y);
    if (picture.rgb.empty()) return false;
    const unsigned char* pixel = picture.At(std::clamp(x, 0, picture.width - 1), std::clamp(y, 0, picture.height - 1));
    return pixel[0] + pixel[1] + pixel[2] > 60;
}

inline Picture DeviceTest::DrawFrame(DrawableTestNode::DrawFunction draw) {
    ICamera* camera = m_core->GetCamera(0);
    const Vector3 eye(0, 0, 5), target(0, 0, 0), up(0, 1, 0);
    camera->Create(&eye, &target, &up);
    camera->Perspective(false);
    camera->SetWidth(2.0f);
    camera->SetHeight(2.0f);
    camera->SetNear(1.0f);
    camera->SetFar(10.0f);
    auto* node = new DrawableTestNode(m_core, 1, std::move(draw));
    node->SetParent(m_core->GetRoot(0));
    Window()->Update();
    node->SetParent(nullptr);
    node->Release();
    EXPECT_TRUE(Window()->SaveScreenshot("frame.png"));
    return ReadPicture("frame.png");
}

inline Picture DeviceTest::DrawScene(const char* shot) {
    DC_CONTEXT dc;
    m_core->GetRoot(0)->Update(&dc, 0);
    Window()->Update();
    EXPECT_TRUE(Window()->SaveScreenshot(shot));
    return ReadPicture(shot);
}

inline const unsigned char* DeviceTest::PixelAt(const Picture& picture, const Vector3& world) {
    int x = 0, y = 0;
    Project(world, &x, &y);
    const bool inside = x >= 0 && y >= 0 && x < picture.width && y < picture.height;
    EXPECT_TRUE(inside) << "(" << world.x << ", " << world.y << ", " << world.z << ") is off the picture";
    return inside ? picture.At(x, y) : nullptr;
}

// Pixels further apart than tolerance in any channel; every pixel of the
// larger picture when their sizes differ.
inline int DifferentPixels(const Picture& a, const Picture& b, int tolerance) {
    if (a.width != b.width || a.height != b.height) return std::max(a.width * a.height, b.width * b.height);
    int count = 0;
    for (std::size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(int(a.rgb[i + c]) - int(b.rgb[i + c])) > tolerance) {
                ++count;
                break;
            }
        }
    }
    return count;
}

// An empty picture when the file cannot be read.
Picture ReadPicture(const std::string& path);
bool WritePicture(const std::string& path, const Picture& picture);

// Compares the screenshot shot with the checked-in picture name under
// tests/data/device; with VEXA_UPDATE_PICTURES=1 (scripts/update-pictures)
// the shot replaces the picture instead and the test is skipped.
inline void CompareWithReference(const std::string& shot, const std::string& name) {
    const std::string reference = DeviceDataPath(name);
    const char* update = std::getenv("VEXA_UPDATE_PICTURES");
    if (update != nullptr && update[0] == '1') {
        WriteFile(reference, ReadFile(shot));
        GTEST_SKIP() << "wrote " << reference;
    }
    const Picture expected = ReadPicture(reference);
    const Picture actual = ReadPicture(shot);
    ASSERT_FALSE(expected.rgb.empty()) << "no reference picture " << reference;
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    // Edges may rasterise a little differently on another driver version.
    EXPECT_LE(DifferentPixels(actual, expected, 24), actual.width * actual.height / 500)
        << "the frame differs from " << reference << " (this run's frame: " << shot << ")";
}

}  // namespace Vexa::TestKit
