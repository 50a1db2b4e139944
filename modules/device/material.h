#pragma once
// A material: the description it was made from and a texture per stage.
// Making it current sets the fixed-function material colours, the two-sided
// lighting and cull state, and binds the diffuse texture on unit 0 (the
// other stages are bound on units 1 to 4 for programs that sample them).
// Holds one reference per texture.

#include "vexa/counted.h"
#include "vexa/material.h"
#include "vexa/render.h"

namespace Vexa::Device {

class CMaterial final : public Counted<IMaterial> {
public:
    explicit CMaterial(const MaterialDescription& description);
    ~CMaterial() override;

    void MakeCurrent() override;
    const char* Name() override { return m_description.name.c_str(); }
    MaterialDescription* GetDescription() override { return &m_description; }
    // Stages outside 0 to 4 are ignored.
    void SetTexture(int stage, ITexture* texture) override;

    ITexture* Texture(int stage) const;

private:
    MaterialDescription m_description;
    ITexture* m_textures[MaterialDescription::kMapCount] = {};
};

}  // namespace Vexa::Device
