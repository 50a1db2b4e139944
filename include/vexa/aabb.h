#pragma once
// Bounding volumes and frustums: a box given by a local minimum and maximum
// corner and a local transform; after the transform it is an oriented solid
// of eight corners and six inward-facing planes. Node bounds, picking volumes
// and the core's view frustums are all IAABBs.
//
// Sibling modules call these operations through the virtual table: their
// order is part of the binary contract and must not change. Pointer
// arguments follow the engine's C-style signatures; implementations ignore
// null (setters do nothing, tests answer false).

#include "vexa/data_sl.h"
#include "vexa/math/matrix4.h"
#include "vexa/math/vector3.h"
#include "vexa/math/vector4.h"

namespace Vexa {

class LMesh;  // mesh loader record, filled by BuildMesh

class VEXA_INTERFACE IAABB : public IDataSL {
public:
    // Extents of the local box: max.y - min.y, max.x - min.x, max.z - min.z.
    virtual float GetHeight() = 0;
    virtual float GetWidth() = 0;
    virtual float GetDepth() = 0;
    // Adds direction * distance to min and max, then Set(min, max, local TM).
    virtual bool Move(const Vector3* direction, float distance) = 0;
    // Copy into out and return out.
    virtual Vector3* GetMin(Vector3* out) = 0;
    virtual Vector3* GetMax(Vector3* out) = 0;
    virtual Vector3* GetSize(Vector3* out) = 0;
    // Stores tm and recomputes corners, world bounds and planes.
    virtual void SetLocalTM(const MatriX4* tm) = 0;
    virtual MatriX4 GetLocalTM() = 0;
    // Component-wise bounds of the eight transformed corners.
    virtual Vector3 GetMinAfterTM() = 0;
    virtual Vector3 GetMaxAfterTM() = 0;
    // (GetWidthAfterTM, GetHeightAfterTM, GetDepthAfterTM).
    virtual Vector3 GetSizeAfterTM() = 0;
    // Addresses inside the object, valid while it lives and rewritten by the
    // next Set, SetLocalTM or Move. No range check: index 0-7 and 0-5.
    virtual Vector3* GetCorner(int index) = 0;
    virtual Vector4* GetPlane(int index) = 0;
    // Copies the six planes (a, b, c, d), normals pointing inward.
    virtual void GetPlanes(Vector4* out) = 0;
    virtual const Vector4* GetPlaneData() = 0;
    // Copies the eight transformed corners.
    virtual void GetCorners(Vector3* out) = 0;
    virtual const Vector3* GetCornerData() = 0;
    // The segment from -> to against the twelve face triangles; see RayCastDir.
    virtual bool RayCast(Vector3* hit, Vector3* params, const Vector3* from, const Vector3* to) = 0;
    // Nearest hit of the segment: hit point and params (u, v, t) with t in
    // segment units. With hit or params null, answers at the first hit.
    // direction is not used.
    virtual bool RayCastDir(Vector3* hit, Vector3* params, const Vector3* from, const Vector3* to,
                            const Vector3* direction) = 0;
    virtual bool ContainsPoint(const Vector3* p) = 0;
    // The int is ignored.
    virtual bool IntersectTriangle(const Vector3* a, const Vector3* b, const Vector3* c, int unused) = 0;
    // flags bit 2 (value 2): a segment with an end inside counts.
    virtual bool IntersectSegment(const Vector3* a, const Vector3* b, int flags) = 0;
    // The int is ignored.
    virtual bool IntersectSphere(const Vector3* center, float radius, int unused) = 0;
    virtual bool IntersectAABB(IAABB* other) = 0;
    // Stores min and max and applies tm; extents below 0.001 are widened to
    // 0.01 for the derived data only.
    virtual bool Set(const Vector3* min, const Vector3* max, const MatriX4* tm) = 0;
    virtual void ResetLocalTM() = 0;
    // Width * height * depth of the local box.
    virtual float GetVolume() = 0;
    // Edge lengths of the transformed box, scale included.
    virtual float GetHeightAfterTM() = 0;
    virtual float GetWidthAfterTM() = 0;
    virtual float GetDepthAfterTM() = 0;
    // Writes (0, 0, 0) into out and returns out.
    virtual Vector3* GetZeroVector(Vector3* out) = 0;
    // Writes the solid as faces into mesh data.
    virtual void BuildMesh(LMesh* mesh) = 0;
    // Writes the twelve edges as 24 points.
    virtual void GetEdges(Vector3* out) = 0;
    // First contact of triangle (a, b, c) moving along the unit direction
    // motion with the faces. Replaces *distance and *contact only with a
    // contact nearer than *distance holds on entry (3.4028235e38 for no
    // limit); true unless *distance is still that value at the end.
    virtual bool SweepTriangle(float* distance, Vector3* contact, const Vector3* a, const Vector3* b,
                               const Vector3* c, const Vector3* motion) = 0;
};

}  // namespace Vexa
