/*
 * Each override turns its call into one string and appends it through Record to the public calls
 * vector, in the order the calls arrive, so a test can compare that vector with the sequence it
 * expects. The test drives the few answers directly through public fields: ready for IsReady,
 * viewportWidth and viewportHeight for GetViewport, and matrices for GetMatrix. Every create and
 * load method records its call and returns null. The class is not final, so a test double can
 * derive from it to add behaviour, such as logging its own destruction, while keeping the
 * recording.
 */
#pragma once
// A device for tests: draws nothing, answers GetMatrix from matrices the test
// sets, and records every call it receives (name and the arguments that
// matter), so that tests can assert draw sequences. Creates no objects.

#include <map>
#include <string>
#include <vector>

#include "vexa/counted.h"
#include "vexa/device.h"

namespace Vexa::TestKit {

class RecordingDevice : public Counted<I3Device> {
public:
    int ClassID() override { return 1000; }

    // Returns the public ready field, so a test can set it to false to see how callers handle a
    // device that is not ready.
    bool IsReady() override { return ready; }
    IVertexBuffer* CreateVertexBuffer(int kind) override {
        Record("CreateVertexBuffer " + std::to_string(kind));
        return nullptr;
    }
    void SetState(int capability, int on) override {
        Record("SetState " + std::to_string(capability) + " " + std::to_string(on));
    }
    void SelectTextureUnit(int unit) override { Record("SelectTextureUnit " + std::to_string(unit)); }
    void SetColor(float, float, float, float) override { Record("SetColor"); }
    void SetColorV(const Vector4*) override { Record("SetColorV"); }
    void BlendFunc(int, int) override { Record("BlendFunc"); }
    void LineWidth(float) override { Record("LineWidth"); }
    void PolygonMode(int, int) override { Record("PolygonMode"); }
    void MatrixMode(int mode) override { Record("MatrixMode " + std::to_string(mode)); }
    void LoadMatrix(const MatriX4*) override { Record("LoadMatrix"); }
    void MultMatrix(const MatriX4*) override { Record("MultMatrix"); }
    void PushMatrix() override { Record("PushMatrix"); }
    void PopMatrix() override { Record("PopMatrix"); }
    // The call is recorded before the lookup, so it is logged even when nothing is answered. If
    // the code was never set, or out is null, the caller's matrix keeps whatever it already held.
    void GetMatrix(int which, MatriX4* out) override {
        Record("GetMatrix " + std::to_string(which));
        auto found = matrices.find(which);
        if (found != matrices.end() && out != nullptr) *out = found->second;
    }
    // Logs the values the pointers hold on entry, or -1 for a null pointer, and writes nothing
    // back. It always returns 0.
    int ScreenQuery(int x, int y, int* first, int* second) override {
        Record("ScreenQuery " + std::to_string(x) + " " + std::to_string(y) + " " +
               std::to_string(first ? *first : -1) + " " + std::to_string(second ? *second : -1));
        return 0;
    }

    IProgram* CreateProgram(const char*, const char*, int flags) override {
        Record("CreateProgram " + std::to_string(flags));
        return nullptr;
    }
    void EndProgram() override { Record("EndProgram"); }
    void PolygonOffset(float, float) override { Record("PolygonOffset"); }
    // The four flags are joined without spaces, so turning off only alpha records "ColorFlags
    // 1110".
    void ColorFlags(int r, int g, int b, int a) override {
        Record("ColorFlags " + std::to_string(r) + std::to_string(g) + std::to_string(b) + std::to_string(a));
    }
    void CullFace(int face) override { Record("CullFace " + std::to_string(face)); }
    void DepthFunc(int function) override { Record("DepthFunc " + std::to_string(function)); }
    IMaterial* CreateMaterial(MaterialDescription*) override {
        Record("CreateMaterial");
        return nullptr;
    }
    IMaterial* LoadMaterial(const char* name) override {
        Record(std::string("LoadMaterial ") + (name ? name : "(null)"));
        return nullptr;
    }
    ITexture* LoadTexture(const char* name, int mode) override {
        Record(std::string("LoadTexture ") + (name ? name : "(null)") + " " + std::to_string(mode));
        return nullptr;
    }
    // The origin is always 0, 0 and the size comes from the two public fields, 640 by 480 unless a
    // test changes them. Null outputs are skipped.
    void GetViewport(int* x, int* y, int* width, int* height) override {
        Record("GetViewport");
        if (x) *x = 0;
        if (y) *y = 0;
        if (width) *width = viewportWidth;
        if (height) *height = viewportHeight;
    }
    // The entry records only whether a buffer was given, not which one, so sequences can tell
    // buffer-fed attributes from unbound ones.
    void SetAttributeBuffer(int location, IVertexBuffer* b) override {
        Record("SetAttributeBuffer " + std::to_string(location) + (b ? " buffer" : " none"));
    }
    // A null buffer is recorded as "memory", which distinguishes arrays drawn from client memory
    // from arrays drawn from a bound buffer.
    void SetTexCoordBuffer(IVertexBuffer* b) override { Record(std::string("SetTexCoordBuffer ") + (b ? "buffer" : "memory")); }
    void SetNormalBuffer(IVertexBuffer* b) override { Record(std::string("SetNormalBuffer ") + (b ? "buffer" : "memory")); }
    void SetPositionBuffer(IVertexBuffer* b) override { Record(std::string("SetPositionBuffer ") + (b ? "buffer" : "memory")); }
    void NormalArray(int stride, const void*) override { Record("NormalArray " + std::to_string(stride)); }
    void VertexArray(int components, int stride, const void*) override {
        Record("VertexArray " + std::to_string(components) + " " + std::to_string(stride));
    }
    void DrawIndexedBuffer(int mode, IVertexBuffer*) override { Record("DrawIndexedBuffer " + std::to_string(mode)); }
    void DrawIndexed(int mode, int count, int type, const void*) override {
        Record("DrawIndexed " + std::to_string(mode) + " " + std::to_string(count) + " " + std::to_string(type));
    }
    void DrawArrays(int mode, int first, int count) override {
        Record("DrawArrays " + std::to_string(mode) + " " + std::to_string(first) + " " + std::to_string(count));
    }
    void SetLight(int light, const DeviceLight*) override { Record("SetLight " + std::to_string(light)); }
    void DrawMarker(const Vector3*, float, int slices, int stacks) override {
        Record("DrawMarker " + std::to_string(slices) + " " + std::to_string(stacks));
    }
    void DrawLine2(const Vector3*, const Vector4*, const Vector3*, const Vector4*) override { Record("DrawLine2"); }
    void DrawLine(const Vector3*, const Vector3*) override { Record("DrawLine"); }
    void DrawQuadOutline(const Vector3*, const Vector3*, const Vector3*, const Vector3*) override {
        Record("DrawQuadOutline");
    }
    void DrawQuad(const Vector3*, const Vector3*, const Vector3*, const Vector3*) override { Record("DrawQuad"); }

    // Record is public, so a test or a derived double can insert its own marker strings between
    // recorded calls.
    void Record(const std::string& call) { calls.push_back(call); }

    bool ready = true;
    int viewportWidth = 640;
    int viewportHeight = 480;
    std::map<int, MatriX4> matrices;  // by GetMatrix code; unset codes leave the output alone
    // Grows for the device's whole life and is never cleared here. A test that checks only one
    // phase must clear it, or take its length, before that phase starts.
    std::vector<std::string> calls;
};

}  // namespace Vexa::TestKit
