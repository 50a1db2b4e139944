#pragma once
// The triangle kernels behind the box tests: a segment against a triangle
// (picking, box-edge tests) and a moving triangle against a fixed one
// (sweeps). Free functions over double vectors so that every bounds class,
// and later the mesh and terrain picking, share one implementation.

#include "scene/bounds/dvec3.h"

namespace Vexa::Bounds {

// Results of SegmentTriangle.
enum SegmentTriangleResult {
    kNoSolution = 0,      // the segment is parallel to the triangle's plane
    kLineMisses = 2,      // the line passes outside the triangle
    kOutsideSegment = 3,  // the line hits the triangle beyond the segment's ends
    kSegmentHits = 4,
};

struct SegmentTriangleHit {
    double u = 0.0, v = 0.0;  // barycentric weights of b and c
    double t = 0.0;           // along the segment: 0 at p, 1 at q
    DVec3 point;              // p + t·(q - p)
};

// Solves p + t·(q - p) = a + u·(b - a) + v·(c - a) by Cramer's rule, with
// the engine's tolerance of 0.001 on u, v and t. hit is filled for results
// 3 and 4 (may be null).
int SegmentTriangle(const DVec3& p, const DVec3& q, const DVec3& a, const DVec3& b, const DVec3& c,
                    SegmentTriangleHit* hit);

struct SweepContact {
    double distance;  // travel along the motion
    DVec3 point;
};

// Triangle moving (unit direction motion, no distance limit) against the
// triangle fixed: vertex casts both ways and edge against edge. Replaces
// *best with any contact nearer than best->distance.
void SweepTriangleAgainst(const DVec3 moving[3], const DVec3 fixed[3], const DVec3& motion, SweepContact* best);

}  // namespace Vexa::Bounds
