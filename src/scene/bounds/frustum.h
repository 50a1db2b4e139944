#pragma once
// View frustums as boxes: the same eight-corner, six-plane solid as CAABB,
// built from a view and a projection matrix (CFrustum) or handed in whole
// (CNoneFrustum, for query volumes a node has already moved into its own
// frame). The core hands frustums out as IAABB*; counted, owned by their
// creator. Planes: 0 left, 1 bottom, 2 far, 3 right, 4 top, 5 near.

#include "scene/bounds/aabb.h"

namespace Vexa {

class CFrustum : public CAABB {
public:
    CFrustum() = default;

    // The frustum of projection · view (a world point p goes to clip space,
    // -w <= x, y, z <= w, as that matrix times p). Planes from the rows of
    // the product, unit length; corners where three planes meet; bounds,
    // min and max from the corners; the local TM becomes the identity.
    // False, changing nothing, when a matrix is null.
    bool SetViewProjection(const MatriX4* view, const MatriX4* projection);

    void BuildMesh(LMesh* mesh) override;
};

class CNoneFrustum : public CFrustum {
public:
    CNoneFrustum() = default;

    // Copies eight corners and six planes and bounds the corners again, so
    // that the world bounds describe the new solid. False for null arrays.
    bool SetCornersAndPlanes(const Vector3* corners, const Vector4* planes);
};

}  // namespace Vexa
