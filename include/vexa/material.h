#pragma once
// MaterialDescription: what a material is made of, as the device's material
// module takes it to create a material and hands it back when asked; the
// scene writer saves it as a material description document. A plain record
// that its owner fills and copies; no behaviour.

#include <cstdint>
#include <string>

#include "vexa/math/matrix4.h"
#include "vexa/math/vector4.h"

namespace Vexa {

// One texture stage of a material.
struct MaterialMap {
    // The texture-coordinate channel the stage samples with.
    static constexpr uint8_t kNoChannel = 255;
    // Where the stage's alpha comes from.
    struct AlphaSource {
        static constexpr int None = 0;
        static constexpr int Alpha = 1;
        static constexpr int Mono = 2;
        static constexpr int RGB = 3;
    };

    bool rgbOutputAlphaAsGray = false;  // RGB output: the alpha as gray rather than the colour
    int alphaSource = AlphaSource::None;
    bool monoOutputAlpha = false;       // mono output: the alpha rather than the RGB intensity
    uint8_t channel = kNoChannel;
    bool mipmap = true;
    MatriX4 textureMatrix;              // identity
    std::string file;                   // the texture file; "" for an unused stage
};

struct MaterialDescription {
    static constexpr int kMapCount = 5;  // diffuse, specular colour, shininess, bump, displacement
    static constexpr unsigned kTwoSided = 1;

    std::string name;
    Vector4 ambient{1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 specular{1.0f, 1.0f, 1.0f, 1.0f};
    float shininess = 0.0f;
    float selfIllumination = 0.0f;
    unsigned flags = 0;                  // kTwoSided
    MaterialMap maps[kMapCount];
};

}  // namespace Vexa
