/*
 * Implements I3Device with every call returning at once: setters, matrix calls and draws do
 * nothing, creators and loaders return null, and queries leave their outputs unwritten. Rendering
 * the same nodes against it leaves only the engine's own work around each device call.
 */
#pragma once
// A device that draws nothing and makes nothing, for measuring the engine's
// own share of a frame: the same nodes rendered against it cost only what
// the engine does around each device call.

#include "vexa/counted.h"
#include "vexa/device.h"

namespace Vexa::Bench {

class NullDevice final : public Counted<I3Device> {
public:
    // Reports class id 1000 and readiness, so a caller that checks readiness goes on to issue its
    // calls.
    int ClassID() override { return 1000; }
    bool IsReady() override { return true; }
    // Every factory and loader returns null, so code asking for a buffer, program, material or
    // texture gets none.
    IVertexBuffer* CreateVertexBuffer(int) override { return nullptr; }
    void SetState(int, int) override {}
    void SelectTextureUnit(int) override {}
    void SetColor(float, float, float, float) override {}
    void SetColorV(const Vector4*) override {}
    void BlendFunc(int, int) override {}
    void LineWidth(float) override {}
    void PolygonMode(int, int) override {}
    void MatrixMode(int) override {}
    void LoadMatrix(const MatriX4*) override {}
    void MultMatrix(const MatriX4*) override {}
    void PushMatrix() override {}
    void PopMatrix() override {}
    // The out matrix is not written; the caller keeps whatever it held before.
    void GetMatrix(int, MatriX4*) override {}
    // Returns 0 and writes neither out value.
    int ScreenQuery(int, int, int*, int*) override { return 0; }
    IProgram* CreateProgram(const char*, const char*, int) override { return nullptr; }
    void EndProgram() override {}
    void PolygonOffset(float, float) override {}
    void ColorFlags(int, int, int, int) override {}
    void CullFace(int) override {}
    void DepthFunc(int) override {}
    IMaterial* CreateMaterial(MaterialDescription*) override { return nullptr; }
    IMaterial* LoadMaterial(const char*) override { return nullptr; }
    ITexture* LoadTexture(const char*, int) override { return nullptr; }
    // None of the four viewport outputs is written.
    void GetViewport(int*, int*, int*, int*) override {}
    void SetTexCoordBuffer(IVertexBuffer*) override {}
    void SetNormalBuffer(IVertexBuffer*) override {}
    void SetPositionBuffer(IVertexBuffer*) override {}
    void NormalArray(int, const void*) override {}
    void VertexArray(int, int, const void*) override {}
    void DrawIndexedBuffer(int, IVertexBuffer*) override {}
    void DrawIndexed(int, int, int, const void*) override {}
    void DrawArrays(int, int, int) override {}
    void SetLight(int, const DeviceLight*) override {}
    void DrawMarker(const Vector3*, float, int, int) override {}
    void DrawLine2(const Vector3*, const Vector4*, const Vector3*, const Vector4*) override {}
    void DrawLine(const Vector3*, const Vector3*) override {}
    void DrawQuadOutline(const Vector3*, const Vector3*, const Vector3*, const Vector3*) override {}
    void DrawQuad(const Vector3*, const Vector3*, const Vector3*, const Vector3*) override {}
    void SetAttributeBuffer(int, IVertexBuffer*) override {}
};

}  // namespace Vexa::Bench
