#pragma once
// A device for tests: draws nothing, answers GetMatrix from matrices the test
// sets, and records the calls it receives by name.

#include <map>
#include <string>
#include <vector>

#include "vexa/counted.h"
#include "vexa/device.h"

namespace Vexa::TestKit {

class RecordingDevice : public Counted<I3Device> {
public:
    int ClassID() override { return 1000; }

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
    void GetMatrix(int which, MatriX4* out) override {
        Record("GetMatrix " + std::to_string(which));
        auto found = matrices.find(which);
        if (found != matrices.end() && out != nullptr) *out = found->second;
    }
    int ScreenQuery(int x, int y, int* first, int* second) override {
        Record("ScreenQuery " + std::to_string(x) + " " + std::to_string(y) + " " +
               std::to_string(first ? *first : -1) + " " + std::to_string(second ? *second : -1));
        return 0;
    }

    void Record(const std::string& call) { calls.push_back(call); }

    bool ready = true;
    std::map<int, MatriX4> matrices;  // by GetMatrix code; unset codes leave the output alone
    std::vector<std::string> calls;
};

}  // namespace Vexa::TestKit
