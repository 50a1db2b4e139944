#pragma once
// A geometry projector (class id 1022): one geometry object of a target mesh
// node drawn once more, after the opaque pass, with a texture projected onto
// it. The projector node fills it every frame it is culled in and hands it
// to its render queue; the frame then calls Draw. Holds one reference to
// the geometry object and to the texture.

#include "vexa/counted.h"
#include "vexa/math/matrix4.h"
#include "vexa/math/vector4.h"
#include "vexa/projector_node.h"

namespace Vexa::Device {

class CGLDevice;

class CGeometryProjector final : public Counted<IGeometryProjector> {
public:
    CGeometryProjector() = default;
    ~CGeometryProjector() override;

    int ClassID() override;
    void SetGeometry(IGeometryObject* geometry) override;
    void SetEyeToObject(const MatriX4* m) override;
    void SetObjectToProjector(const MatriX4* m) override;
    void SetBias(const MatriX4* m) override;
    void SetTexture(ITexture2D* texture) override;
    void SetColor(const Vector4* color) override;
    void SetFlags(int flags) override { m_flags = flags; }

    // Draws the geometry where the projection covers it, blended over what
    // the frame drew there; nothing without geometry, positions or texture,
    // or with an eye matrix that cannot be inverted.
    void Draw(CGLDevice& device);

    const MatriX4& EyeToObject() const { return m_eyeToObject; }
    const MatriX4& ObjectToProjector() const { return m_objectToProjector; }
    const MatriX4& Bias() const { return m_bias; }
    const Vector4& Color() const { return m_color; }
    int Flags() const { return m_flags; }

private:
    IGeometryObject* m_geometry = nullptr;  // one reference
    ITexture2D* m_texture = nullptr;        // one reference
    MatriX4 m_eyeToObject;
    MatriX4 m_objectToProjector;
    MatriX4 m_bias;
    Vector4 m_color{1.0f, 1.0f, 1.0f, 1.0f};
    int m_flags = 0;
};

}  // namespace Vexa::Device
