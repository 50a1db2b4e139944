/*
 * Skins vertex positions, and optionally normals, on the CPU by blending palette matrices with
 * each vertex's weights. For each vertex, BlendOf sums the weighted matrices. The position is then
 * transformed with translation and the normal without it, and the normal is renormalized.
 */
#include "animation/skinning.h"

#include <cmath>

namespace Vexa {

namespace {

// The weighted sum of the palette matrices of one vertex: the upper three
// rows, twelve floats (the last row of an affine matrix adds nothing).
struct Blend {
    float m[12];
};

inline Blend BlendOf(const MatriX4* palette, const VertexInfluences& v) {
    Blend b{};
    // All kCount slots are summed, with weights used as given; every bone index must lie within
    // the palette.
    for (int k = 0; k < VertexInfluences::kCount; ++k) {
        const float w = v.weight[k];
        const MatriX4& p = palette[v.bone[k]];
        b.m[0] += w * p._11; b.m[1] += w * p._12; b.m[2] += w * p._13; b.m[3] += w * p._14;
        b.m[4] += w * p._21; b.m[5] += w * p._22; b.m[6] += w * p._23; b.m[7] += w * p._24;
        b.m[8] += w * p._31; b.m[9] += w * p._32; b.m[10] += w * p._33; b.m[11] += w * p._34;
    }
    return b;
}

}  // namespace

void SkinVertices(const MatriX4* palette, const VertexInfluences* influences, const Vector3* rest,
                  const Vector3* restNormals, size_t count, Vector3* out, Vector3* outNormals) {
    const bool normals = restNormals != nullptr && outNormals != nullptr;
    for (size_t i = 0; i < count; ++i) {
        const Blend b = BlendOf(palette, influences[i]);
        const Vector3 p = rest[i];
        // Translation comes from the fourth column (_14, _24, _34).
        out[i] = Vector3(b.m[0] * p.x + b.m[1] * p.y + b.m[2] * p.z + b.m[3],
                         b.m[4] * p.x + b.m[5] * p.y + b.m[6] * p.z + b.m[7],
                         b.m[8] * p.x + b.m[9] * p.y + b.m[10] * p.z + b.m[11]);
        // Normals are skipped unless both normal arrays are given.
        if (!normals) continue;
        const Vector3 n = restNormals[i];
        Vector3 r(b.m[0] * n.x + b.m[1] * n.y + b.m[2] * n.z, b.m[4] * n.x + b.m[5] * n.y + b.m[6] * n.z,
                  b.m[8] * n.x + b.m[9] * n.y + b.m[10] * n.z);
        const float length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
        // A zero-length normal stays zero instead of being divided by zero.
        if (length > 0.0f) r = Vector3(r.x / length, r.y / length, r.z / length);
        outNormals[i] = r;
    }
}

}  // namespace Vexa
