#pragma once
// SplineShape: what a spline is made of (kind, samples per span, ribbon
// width, control points) and the line it samples into. Plain data, shared by
// the spline object and its file format.

#include <cstdint>
#include <string>
#include <vector>

#include "vexa/math/vector3.h"

namespace Vexa::Splines {

struct SplineShape {
    static constexpr int kMaxSegments = 256;
    static constexpr int kMaxPoints = 4096;
    // Every vertex index of the line mesh fits 16 bits: at most 32767
    // samples, two vertices each (and one to close the outline) for a ribbon.
    static constexpr int kMaxSamples = 32767;

    int kind = 0;  // ISpline::Kind
    int segments = 8;
    float width = 0.0f;
    std::string name;
    std::vector<Vector3> points;

    // Spans of the curve: Catmull-Rom joins each pair of neighbours, Bezier
    // takes complete cubic spans of four points sharing their ends (points
    // after the last complete span are not part of the curve).
    int SpanCount() const;
    // The samples of the line: every span's start and inner samples, then
    // the curve's end; the points themselves when there is no span (0 or 1
    // point).
    int SampleCount() const;
    // Whether the kind, segments, width and points are valid and the line
    // fits a mesh.
    bool IsValid() const;
    // The samples, in order along the curve.
    std::vector<Vector3> Sample() const;
};

// The line mesh of a shape: positions (one per sample, or a left and a
// right vertex per sample for a ribbon) and, for a ribbon, two triangles
// per segment as vertex index triples.
struct LineGeometry {
    std::vector<Vector3> positions;
    std::vector<uint16_t> triangles;  // three per face
};
LineGeometry BuildLine(const SplineShape& shape);

}  // namespace Vexa::Splines
