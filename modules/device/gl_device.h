#pragma once
// CGLDevice (class id 1000): the engine's 3D device on OpenGL 2.1 with the
// compatibility profile: fixed function plus GLSL 1.20. Every argument the
// engine passes is the OpenGL enumerant of that name. The device owns its
// context (headless or windowed), the offscreen frame target, and a cache of
// textures and materials by name (one reference each).

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "device_shared.h"
#include "frame_target.h"
#include "render_surface.h"
#include "vexa/counted.h"
#include "vexa/device.h"

namespace Vexa::Device {

class CGLDevice final : public Counted<I3Device> {
public:
    static constexpr int kDefaultWidth = 640;
    static constexpr int kDefaultHeight = 480;
    // The plain material of debug and primitive drawing.
    static constexpr const char* kNullMaterial = "null@material";
    // A normal map of one texel pointing straight out (0.5, 0.5, 1): calm
    // water where a material brings no wave maps.
    static constexpr const char* kFlatNormalTexture = "flat@normal";

    // Makes the context; IsReady tells whether that worked.
    CGLDevice(SharedState state, std::unique_ptr<RenderSurface> surface);
    ~CGLDevice() override;

    int ClassID() override;
    bool IsReady() override { return m_ready; }
    IVertexBuffer* CreateVertexBuffer(int kind) override;
    void SetState(int capability, int on) override;
    void SelectTextureUnit(int unit) override;
    void SetColor(float r, float g, float b, float a) override;
    void SetColorV(const Vector4* color) override;
    void BlendFunc(int source, int destination) override;
    void LineWidth(float width) override;
    void PolygonMode(int face, int mode) override;
    void MatrixMode(int mode) override;
    void LoadMatrix(const MatriX4* m) override;
    void MultMatrix(const MatriX4* m) override;
    void PushMatrix() override;
    void PopMatrix() override;
    void GetMatrix(int which, MatriX4* out) override;
    // 1 when something was drawn at the window point (origin top left),
    // with the depth there as a 24-bit integer in *first; 0 otherwise.
    int ScreenQuery(int x, int y, int* first, int* second) override;
    // The same sources give the same program (a new reference each time).
    IProgram* CreateProgram(const char* vertexText, const char* fragmentText, int flags) override;
    void EndProgram() override;
    void PolygonOffset(float factor, float units) override;
    void ColorFlags(int red, int green, int blue, int alpha) override;
    void CullFace(int face) override;
    void DepthFunc(int function) override;
    IMaterial* CreateMaterial(MaterialDescription* description) override;
    IMaterial* LoadMaterial(const char* name) override;
    ITexture* LoadTexture(const char* name, int mode) override;
    void GetViewport(int* x, int* y, int* width, int* height) override;
    void SetTexCoordBuffer(IVertexBuffer* buffer) override;
    void SetNormalBuffer(IVertexBuffer* buffer) override;
    void SetPositionBuffer(IVertexBuffer* buffer) override;
    void NormalArray(int stride, const void* data) override;
    void VertexArray(int components, int stride, const void* data) override;
    void DrawIndexedBuffer(int mode, IVertexBuffer* indices) override;
    void DrawIndexed(int mode, int count, int type, const void* indices) override;
    void DrawArrays(int mode, int first, int count) override;
    void SetLight(int light, const DeviceLight* record) override;
    // A small sphere of the given radius.
    void DrawMarker(const Vector3* position, float size, int slices, int stacks) override;
    void DrawLine2(const Vector3* from, const Vector4* fromColor, const Vector3* to, const Vector4* toColor) override;
    void DrawLine(const Vector3* from, const Vector3* to) override;
    void DrawQuadOutline(const Vector3* a, const Vector3* b, const Vector3* c, const Vector3* d) override;
    void DrawQuad(const Vector3* a, const Vector3* b, const Vector3* c, const Vector3* d) override;
    void SetAttributeBuffer(int location, IVertexBuffer* buffer) override;

    // For the window and the frame.
    RenderSurface& Surface() { return *m_surface; }
    FrameTarget& Target() { return m_target; }
    const SharedState& State() const { return m_state; }
    // Makes the context current and sizes the frame target and viewport.
    bool BeginFrame(int width, int height);
    // Back to the state every frame starts from.
    void ResetState();
    // Calls into the driver made through this device, and the time they took.
    double DriverSeconds() const { return m_driverSeconds; }
    long long DriverCalls() const { return m_driverCalls; }

private:
    // Opens the picture through the data path rules; null with a message.
    ITexture* OpenTexture(const std::string& name, int mode);
    IMaterial* OpenMaterial(const std::string& name);
    // Four corners as one primitive of the mode (a loop of lines or a quad).
    void DrawFour(int mode, const Vector3* a, const Vector3* b, const Vector3* c, const Vector3* d);

    SharedState m_state;
    std::unique_ptr<RenderSurface> m_surface;
    FrameTarget m_target;
    bool m_ready = false;
    int m_matrixMode = 0;
    std::map<std::pair<std::string, int>, ITexture*> m_textures;  // null: failed before, stay quiet
    std::map<std::string, IMaterial*> m_materials;
    // Programs by their two sources (one reference each): nodes that ask
    // for the same program share it.
    std::map<std::pair<std::string, std::string>, IProgram*> m_programs;
    double m_driverSeconds = 0.0;
    long long m_driverCalls = 0;
    friend class DriverTimer;
};

}  // namespace Vexa::Device
