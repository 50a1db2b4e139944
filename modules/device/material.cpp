/*
 * Holds a material description with a texture per stage and applies both to fixed-function OpenGL
 * state. Textures come in through SetTexture and their references are released on destruction.
 * MakeCurrent turns the description's colours into GL material values and binds every stage's
 * texture on its own unit.
 */
#include "material.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

namespace Vexa::Device {

CMaterial::CMaterial(const MaterialDescription& description) : m_description(description) {}

CMaterial::~CMaterial() {
    // Releases the reference each stage slot holds.
    for (ITexture*& texture : m_textures) SafeRelease(texture);
}

void CMaterial::SetTexture(int stage, ITexture* texture) {
    // Out-of-range stages return before the array is indexed, leaving every slot unchanged.
    if (stage < 0 || stage >= MaterialDescription::kMapCount) return;
    AssignRef(m_textures[stage], texture);
}

ITexture* CMaterial::Texture(int stage) const {
    return stage >= 0 && stage < MaterialDescription::kMapCount ? m_textures[stage] : nullptr;
}

void CMaterial::MakeCurrent() {
    const MaterialDescription& d = m_description;
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &d.ambient.x);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &d.diffuse.x);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, &d.specular.x);
    // Emission is the diffuse colour scaled by self-illumination: diffuse (0.8, 0.4, 0.2) at 0.5
    // emits (0.4, 0.2, 0.1, 1).
    const float emission[4] = {d.diffuse.x * d.selfIllumination, d.diffuse.y * d.selfIllumination,
                               d.diffuse.z * d.selfIllumination, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
    // GL accepts shininess exponents from 0 to 128 only.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(d.shininess, 0.0f, 128.0f));
    const bool twoSided = (d.flags & MaterialDescription::kTwoSided) != 0;
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, twoSided ? GL_TRUE : GL_FALSE);
    if (twoSided) glDisable(GL_CULL_FACE);

    // Counting down leaves unit 0 active when the loop ends; an empty stage binds texture 0 so no
    // earlier material's texture stays on that unit.
    for (int stage = MaterialDescription::kMapCount - 1; stage >= 0; --stage) {
        glActiveTexture(GL_TEXTURE0 + stage);
        if (m_textures[stage] != nullptr) {
            m_textures[stage]->Bind();
        } else {
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        // Fixed function samples the diffuse stage only.
        if (stage == 0 && m_textures[0] != nullptr) {
            glEnable(GL_TEXTURE_2D);
            // GL_MODULATE multiplies the texture colour by the lit material colour.
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        } else {
            glDisable(GL_TEXTURE_2D);
        }
    }
}

}  // namespace Vexa::Device
