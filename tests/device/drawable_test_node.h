#pragma once
// A drawable node for the device tests, standing in for the engine's mesh
// and primitive nodes: it takes a render queue (class id 1002) at
// construction, hands itself to it in Cull, and in Render draws its shape
// through the device in the pass it was given, under its object matrix.

#include <functional>
#include <vector>

#include "scene/null_node.h"
#include "vexa/class_ids.h"
#include "vexa/device.h"
#include "vexa/factory_manager.h"

namespace Vexa::TestKit {

class DrawableTestNode : public CNullNode3D {
public:
    enum class Shape { Triangles, Quad, Lines, Custom };
    using DrawFunction = std::function<void(I3Device*)>;

    DrawableTestNode(ICore* core, Shape shape, std::vector<float> points, Vector4 color, int pass)
        : CNullNode3D(core), m_shape(shape), m_points(std::move(points)), m_color(color), m_pass(pass) {
        IUnknow* queue = nullptr;
        if (core->GetFactoryManager()->Query(&queue, ClassId::RenderQueue, nullptr) == 0)
            m_queue = AdoptAs<IRenderQueue>(queue);
    }
    // A node that draws with its own calls under its object matrix.
    DrawableTestNode(ICore* core, int pass, DrawFunction draw)
        : DrawableTestNode(core, Shape::Custom, {}, Vector4(1, 1, 1, 1), pass) {
        m_draw = std::move(draw);
    }
    ~DrawableTestNode() override { SafeRelease(m_queue); }

    bool Cull(int stamp) override {
        CNullNode3D::Cull(stamp);
        if (m_queue != nullptr && IsVisible()) m_queue->Submit(this);
        return true;
    }

    bool Render(int pass) override {
        ++m_renders[pass & 15];
        I3Device* device = GetCore()->Get3Device();
        if (pass != m_pass || device == nullptr) return false;
        device->MatrixMode(5888);
        device->PushMatrix();
        const MatriX4 object = GetObjectTM();
        device->MultMatrix(&object);
        if (IMaterial* material = device->LoadMaterial("null@material")) {
            material->MakeCurrent();
            material->Release();
        }
        const bool translucent = m_color.w < 1.0f;
        device->SetState(3042, translucent ? 1 : 0);
        if (translucent) device->BlendFunc(770, 771);
        device->SetColorV(&m_color);
        const auto* p = reinterpret_cast<const Vector3*>(m_points.data());
        switch (m_shape) {
        case Shape::Triangles:
            device->SetState(32885, 0);
            device->VertexArray(3, 0, m_points.data());
            device->DrawArrays(4, 0, static_cast<int>(m_points.size() / 3));
            break;
        case Shape::Quad: device->DrawQuad(&p[0], &p[1], &p[2], &p[3]); break;
        case Shape::Lines:
            device->LineWidth(3.0f);
            device->DrawLine(&p[0], &p[1]);
            device->DrawMarker(&p[1], 0.3f, 16, 8);
            device->LineWidth(1.0f);
            break;
        case Shape::Custom: m_draw(device); break;
        }
        device->SetState(3042, 0);
        device->PopMatrix();
        return true;
    }

    int RendersInPass(int pass) const { return m_renders[pass & 15]; }

private:
    IRenderQueue* m_queue = nullptr;
    Shape m_shape;
    std::vector<float> m_points;
    Vector4 m_color;
    int m_pass;
    DrawFunction m_draw;
    int m_renders[16] = {};
};

}  // namespace Vexa::TestKit
