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

    // Takes over the references of light and fog.
    void AddSource(IRuntimeLight* light, IFog* fog) {
        (new EnvironmentSource(m_core, light, fog))->SetParent(m_core->GetRoot(0));
    }
    void RemoveLastSource() {
        INode3D* source = m_core->GetRoot(0)->GetChildren()->back();
        source->SetParent(nullptr);
        source->Release();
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

// Odd lights and fogs draw a defined frame: the light falls back to what
// the device can do with it, a linear fog whose end is not past its start
// fogs nothing.
TEST_F(FrameEnvironmentTest, OddLightsAndFogsDrawDefinedFrames) {
    struct LightCase {
        const char* what;
        int kind;
        float reach;  // the attenuation end
        float cutoff;
        float exponent;
    };
    const LightCase lights[] = {
        {"negative reach", 1, -50.0f, 0.0f, 0.0f},
        {"zero attenuation", 1, 0.0f, 0.0f, 0.0f},
        {"spot cutoff past 90", 2, 100.0f, 400.0f, 1.0f},
        {"negative spot exponent", 2, 100.0f, 45.0f, -3.0f},
    };
    for (const LightCase& c : lights) {
        DeviceLight record;
        record.kind = c.kind;
        record.position = Vector3(0, 0, 3);
        record.spotDirection = Vector3(0, 0, -1);
        record.diffuse = Vector4(0, 1, 0, 1);
        record.attenuation[1] = c.reach;
        record.spotCutoff = c.cutoff;
        record.spotExponent = c.exponent;
        AddSource(new FixedLight(record), nullptr);
        const Picture picture = DrawQuad(true);
        ASSERT_FALSE(picture.rgb.empty()) << c.what;
        EXPECT_GT(picture.At(picture.width / 2, picture.height / 2)[1], 51 + 40) << c.what << ": the light shows";
        RemoveLastSource();
    }

    const Picture clear = DrawQuad(false);
    for (Vector3 parameters : {Vector3(10, 5, 0), Vector3(5, 5, 0)}) {
        LFog fog;
        fog.mode = 9729;
        fog.color = Vector4(0, 0, 1, 1);
        fog.parameters = parameters;
        AddSource(nullptr, new FixedFog(fog));
        ExpectRgb(DrawQuad(false), clear.At(clear.width / 2, clear.height / 2)[0],
                  clear.At(clear.width / 2, clear.height / 2)[1], clear.At(clear.width / 2, clear.height / 2)[2],
                  "a linear fog that ends before it starts fogs nothing");
        RemoveLastSource();
    }
}

}  // namespace
}  // namespace Vexa
