#pragma once
// The software skinning kernel: every vertex moved by at most four bones.
// Plain arrays in, plain arrays out, nothing allocated: the mesh node's
// CPU path, picking of skinned meshes and the skinning benchmark all run it.

#include <cstddef>
#include <cstdint>

#include "vexa/math/matrix4.h"
#include "vexa/math/vector3.h"

namespace Vexa {

// The four influences of one vertex: bone indices into the matrix palette
// and their weights. Unused influences have weight 0.
struct VertexInfluences {
    static constexpr int kCount = 4;
    uint8_t bone[kCount] = {0, 0, 0, 0};
    float weight[kCount] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// out[v] = Σ weight · (palette[bone] · rest[v]) over the four influences of
// vertex v, for count vertices. Normals (when both normal pointers are
// given) go through the same blend without the translation and come out
// unit length (a zero result stays zero). Every bone index must be below
// the palette's size: the binding guarantees it.
void SkinVertices(const MatriX4* palette, const VertexInfluences* influences, const Vector3* rest,
                  const Vector3* restNormals, size_t count, Vector3* out, Vector3* outNormals);

}  // namespace Vexa
