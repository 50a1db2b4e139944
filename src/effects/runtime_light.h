#pragma once
// CRuntimeLight (class id 1016): the per-node working copy of a light: its
// world transform, the light it describes (one reference) and the device
// record it fills on request.

#include "vexa/counted.h"
#include "vexa/lighting.h"

namespace Vexa {

class CRuntimeLight final : public Counted<IRuntimeLight> {
public:
    explicit CRuntimeLight(ILight* light);
    ~CRuntimeLight() override;

    int ClassID() override;
    DeviceLight* BuildDesc() override;
    ILight* GetLight() override { return m_light; }
    void GetPosition(Vector3* out) override;
    void GetDirection(Vector3* out) override;
    bool GetAttenuation(Vector2* out) override;
    void GetTM(MatriX4* out) override;
    bool GetScissor(Vector4* out) override;
    void SetUserValue(int value) override { m_userValue = value; }
    int GetUserValue() override { return m_userValue; }
    void SetTM(const MatriX4* m) override;
    void SetScissor(const Vector4* rect) override;

    // Whether GetScissor answers with the rectangle: cleared for directional
    // lights, set by the light node when it computed one.
    void UseScissor(bool on) { m_scissorInUse = on; }

private:
    // The light's record, or an empty one for a runtime light without a light.
    const LLight& Record();

    bool m_scissorInUse = false;
    MatriX4 m_world;
    ILight* m_light;  // one reference, or null
    DeviceLight m_desc;
    int m_userValue = 0;
};

}  // namespace Vexa
