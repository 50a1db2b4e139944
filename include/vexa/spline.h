#pragma once
// Splines of the spline module (class id 32, created with a ResourceRequest:
// a name loads that spline file, no name makes an empty spline). A spline
// is a curve through (Catmull-Rom) or along (cubic Bezier) its control
// points, sampled into a line mesh that spline nodes cook and draw: with
// width 0 one vertex per sample, otherwise a flat ribbon of that width: its
// left edge along the curve, its right edge back and the first vertex again
// (read in order, the vertices trace the ribbon's outline), with two
// triangles per segment. Operations are declared
// in table order: the main module calls them through the virtual table.

#include "vexa/data_sl.h"
#include "vexa/math/vector3.h"

namespace Vexa {

class IMesh;

class VEXA_INTERFACE ISpline : public IDataSL {
public:
    // Curve kinds.
    struct Kind {
        static constexpr int CatmullRom = 0;
        static constexpr int Bezier = 1;
    };

    // The line mesh (borrowed; the spline keeps the same mesh object for its
    // whole life and rewrites its arrays when it changes), or null when no
    // mesh could be made.
    virtual IMesh* GetMesh() = 0;
    virtual int GetKind() = 0;
    // False, and nothing changed, for an unknown kind.
    virtual bool SetKind(int kind) = 0;
    virtual int GetSegments() = 0;
    // Samples per span, 1 to 256; false otherwise.
    virtual bool SetSegments(int segments) = 0;
    virtual float GetWidth() = 0;
    // A finite width of 0 or more; false otherwise.
    virtual bool SetWidth(float width) = 0;
    virtual int GetPointCount() = 0;
    // False past the end or with a null out.
    virtual bool GetPoint(int index, Vector3* out) = 0;
    // Appends a finite point; returns the new count, -1 when refused
    // (non-finite, null, or the list is full).
    virtual int AddPoint(const Vector3* point) = 0;
    virtual void ClearPoints() = 0;
};

}  // namespace Vexa
