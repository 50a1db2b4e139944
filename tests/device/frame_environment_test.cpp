// The frame applies what the environment root collected during the cull:
// the run-time lights become device lights, the first fog with a mode fogs
// the frame. A quad facing the camera shows both.

#include "device/device_fixture.h"
#include "vexa/lighting.h"
#include "vexa/scene_nodes.h"

namespace Vexa {
namespace {

using TestKit::Picture;

// A run-time light that hands out a fixed device record.
class FixedLight final : public Counted<IRuntimeLight> {
public:
    explicit FixedLight(const DeviceLight& record) : m_record(record) {}
    DeviceLight* BuildDesc() override { return &m_record; }
    ILight* GetLight() override { return nullptr; }
    void GetPosition(Vector3* out) override { *out = m_record.position; }
    void GetDirection(Vector3* out) override { *out = m_record.spotDirection; }
    bool GetAttenuation(Vector2*) override { return true; }
    void GetTM(MatriX4* out) override { *out = MatriX4(); }
    bool GetScissor(Vector4*) override { return false; }
    void SetUserValue(int) override {}
    int GetUserValue() override { return 0; }
    void SetTM(const MatriX4*) override {}
    void SetScissor(const Vector4*) override {}

private:
    DeviceLight m_record;
};

class FixedFog final : public Counted<IFog> {
public:
    explicit FixedFog(const LFog& record) : m_record(record) {}
    IDataSL* Copy() override { return nullptr; }
    const char* Name() override { return m_record.name.c_str(); }
    void SetLoadFlags(short) override {}
    bool Save(IFile*) override { return false; }
    bool Load(IFile*) override { return false; }
    LFog* Handle() override { return &m_record; }

private:
    LFog m_record;
};

// Hands its light and fog to the environment root in Cull, as light and
// fog nodes do.
class EnvironmentSource final : public CNullNode3D {
public:
    EnvironmentSource(ICore* core, IRuntimeLight* light, IFog* fog) : CNullNode3D(core), m_light(light), m_fog(fog) {}
    ~EnvironmentSource() override {
        SafeRelease(m_light);
        SafeRelease(m_fog);
    }
    bool Cull(int stamp) override {
        auto* environment = dynamic_cast<IEnvironmentNode*>(GetCore()->GetRoot(0));
        if (environment != nullptr && m_light != nullptr) environment->AddLight(m_light);
        if (environment != nullptr && m_fog != nullptr) environment->AddFog(m_fog);
        return CNullNode3D::Cull(stamp);
    }

private:
    IRuntimeLight* m_light;  // one reference each
    IFog* m_fog;
};

class FrameEnvironmentTest : public TestKit::DeviceTest {
protected:
    // The unit quad at z = 0 facing the camera, lit or not.
    Picture DrawQuad(bool lit) {
        return DrawFrame([lit](I3Device* device) {
            static const float positions[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
            static const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
            device->SetState(2896, lit ? 1 : 0);
            device->SetState(32885, 1);
            device->NormalArray(0, normals);
            device->VertexArray(3, 0, positions);
            device->DrawArrays(7, 0, 4);
            device->SetState(32885, 0);
            device->SetState(2896, 0);
        });
    }

    void AddSource(IRuntimeLight* light, IFog* fog) {
        (new EnvironmentSource(m_core, light, fog))->SetParent(m_core->GetRoot(0));
    }
};

void ExpectRgb(const Picture& picture, int r, int g, int b, const char* what) {
    ASSERT_FALSE(picture.rgb.empty());
    const unsigned char* p = picture.At(picture.width / 2, picture.height / 2);
    EXPECT_NEAR(p[0], r, 6) << what;
    EXPECT_NEAR(p[1], g, 6) << what;
    EXPECT_NEAR(p[2], b, 6) << what;
}

TEST_F(FrameEnvironmentTest, CollectedLightsLightTheFrame) {
    // Without lights only the global ambient (0.2) lights the white material.
    ExpectRgb(DrawQuad(true), 51, 51, 51, "unlit");

    DeviceLight red;
    red.kind = 0;  // directional, shining along -z onto the quad
    red.position = Vector3(0, 0, -1);
    red.diffuse = Vector4(1, 0, 0, 1);
    red.ambient = Vector4(0, 0, 0, 1);
    red.specular = Vector4(0, 0, 0, 1);
    AddSource(new FixedLight(red), nullptr);
    ExpectRgb(DrawQuad(true), 255, 51, 51, "lit by the red light");
}

TEST_F(FrameEnvironmentTest, TheFirstFogWithAModeFogsTheFrame) {
    LFog none;  // mode 0: no fog; the next one counts
    LFog blue;
    blue.mode = 9729;  // linear
    blue.color = Vector4(0, 0, 1, 1);
    blue.parameters = Vector3(0, 10, 0);  // the quad is 5 from the eye: half fogged
    AddSource(nullptr, new FixedFog(none));
    AddSource(nullptr, new FixedFog(blue));
    ExpectRgb(DrawQuad(false), 128, 128, 255, "half fogged");
}

}  // namespace
}  // namespace Vexa
