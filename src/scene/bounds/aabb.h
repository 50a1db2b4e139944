#pragma once
// CAABB: the engine's general bounding box. A local min/max box under a local
// transform, kept as eight transformed corners, their world-aligned bounds and
// six inward unit planes; every geometric test uses the planes. Counted
// (creator owns the first reference); nodes also keep boxes by value, and
// scripts construct them as CAABB() and CAABB(min, max, tm). Built once into
// the static base library, so the device module's frustums are these classes.

#include "vexa/aabb.h"
#include "vexa/counted.h"

namespace Vexa {

class CAABB : public Counted<IAABB> {
public:
    // The zero box with the identity transform; corners and planes stay zero
    // until Set or SetLocalTM.
    CAABB();
    // Constructs, then Set(min, max, tm).
    CAABB(const Vector3* min, const Vector3* max, const MatriX4* tm);
    // The same, for scripts: nil where a value is needed is a script error.
    CAABB(const Vector3& min, const Vector3& max, const MatriX4& tm);

    int ClassID() override;
    // Boxes are not copied through the interface: null.
    IDataSL* Copy() override;
    // "AABB".
    const char* Name() override;
    // Stores the low byte as the save-enabled flag: Save and Load act only
    // while its lowest bit is set.
    void SetLoadFlags(short mask) override;
    // min, max and the local TM: 88 bytes. False when the file is null or
    // refuses a write.
    bool Save(IFile* file) override;
    // Reads the 88 bytes and calls Set. A null or short file gives false and
    // leaves the box unchanged.
    bool Load(IFile* file) override;

    float GetHeight() override;
    float GetWidth() override;
    float GetDepth() override;
    bool Move(const Vector3* direction, float distance) override;
    Vector3* GetMin(Vector3* out) override;
    Vector3* GetMax(Vector3* out) override;
    Vector3* GetSize(Vector3* out) override;
    void SetLocalTM(const MatriX4* tm) override;
    MatriX4 GetLocalTM() override;
    Vector3 GetMinAfterTM() override;
    Vector3 GetMaxAfterTM() override;
    Vector3 GetSizeAfterTM() override;
    Vector3* GetCorner(int index) override;
    Vector4* GetPlane(int index) override;
    void GetPlanes(Vector4* out) override;
    const Vector4* GetPlaneData() override;
    void GetCorners(Vector3* out) override;
    const Vector3* GetCornerData() override;
    bool RayCast(Vector3* hit, Vector3* params, const Vector3* from, const Vector3* to) override;
    bool RayCastDir(Vector3* hit, Vector3* params, const Vector3* from, const Vector3* to,
                    const Vector3* direction) override;
    bool ContainsPoint(const Vector3* p) override;
    bool IntersectTriangle(const Vector3* a, const Vector3* b, const Vector3* c, int unused) override;
    bool IntersectSegment(const Vector3* a, const Vector3* b, int flags) override;
    bool IntersectSphere(const Vector3* center, float radius, int unused) override;
    bool IntersectAABB(IAABB* other) override;
    // Always true for real arguments; false, changing nothing, when one is
    // null.
    bool Set(const Vector3* min, const Vector3* max, const MatriX4* tm) override;
    void ResetLocalTM() override;
    float GetVolume() override;
    float GetHeightAfterTM() override;
    float GetWidthAfterTM() override;
    float GetDepthAfterTM() override;
    Vector3* GetZeroVector(Vector3* out) override;
    void BuildMesh(LMesh* mesh) override;
    void GetEdges(Vector3* out) override;
    bool SweepTriangle(float* distance, Vector3* contact, const Vector3* a, const Vector3* b, const Vector3* c,
                       const Vector3* motion) override;

    // Flags bit of IntersectSegment: an end inside the box counts.
    static constexpr int kSegmentEndsCount = 2;

    // Corner i of the box min..max under tm, exactly as Set stores it (for
    // extents that Set does not widen): quick tests that answer for a box
    // without building it compute its corners here.
    static Vector3 Corner(const Vector3& min, const Vector3& max, const MatriX4& tm, int i);
    // Plain (non-virtual) plane containment: the test every class uses where
    // the planes, not the class's own ContainsPoint, must decide.
    bool PlanesContain(const Vector3& p) const;

protected:
    // Recomputes the world-aligned bounds from the corners.
    void BoundCorners();

    // The record in its documented field order.
    Vector3 m_min;
    Vector3 m_max;
    Vector3 m_minAfterTM;
    Vector3 m_maxAfterTM;
    MatriX4 m_localTM;
    unsigned char m_saveEnabled = 1;
    Vector3 m_corners[8];
    Vector4 m_planes[6];
};

}  // namespace Vexa
