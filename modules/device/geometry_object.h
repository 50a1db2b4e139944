#pragma once
// One draw of a material with its bound vertex buffers (class id 1017): the
// material, a buffer per semantic and channel, three extra matrices, the
// world matrix and flags. Holds one reference to the material and to each
// bound buffer.

#include <map>
#include <utility>

#include "vexa/counted.h"
#include "vexa/render.h"

namespace Vexa::Device {

class CGeometryObject final : public Counted<IGeometryObject> {
public:
    CGeometryObject() = default;
    ~CGeometryObject() override;

    int ClassID() override;
    void SetMaterial(IMaterial* material) override;
    // A null buffer unbinds the slot.
    void Bind(IVertexBuffer* buffer, int semantic, int channel) override;
    IVertexBuffer* GetBuffer(int semantic, int channel) override;
    IGeometryObject* Copy() override;
    // Indices outside 1 to 3 are ignored.
    void SetMatrix(const MatriX4* m, int index) override;
    void SetWorldMatrix(const MatriX4* m) override;
    void SetFlags(int flags) override { m_flags = flags; }

    IMaterial* Material() const { return m_material; }
    const MatriX4& WorldMatrix() const { return m_world; }
    const MatriX4& Matrix(int index) const { return m_matrices[index - 1]; }
    int Flags() const { return m_flags; }

private:
    IMaterial* m_material = nullptr;
    std::map<std::pair<int, int>, IVertexBuffer*> m_buffers;
    MatriX4 m_matrices[3];
    MatriX4 m_world;
    int m_flags = 0;
};

}  // namespace Vexa::Device
