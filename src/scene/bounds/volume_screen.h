#pragma once
// CVolumeScreen: a cheap first look, for one query volume, at the engine's
// exact box/box test (volume->IntersectAABB(box) || box->IntersectAABB(volume))
// against node boxes: the unit box under an object matrix. Where it answers,
// the answer is the exact test's; where it cannot be sure it says so and the
// caller runs the exact test. Made on the stack by a query, for the length of
// the query; the volume is borrowed.
//
// It answers only for volumes that are plain CAABBs, whose tests it knows:
// - meets, when a corner of the box passes the volume's plane test (the
//   exact test's own first question, asked of the same corner);
// - misses, when the world-aligned bounds of the two are further apart on
//   some axis than any pair the exact test accepts can be. That distance is
//   not small: the plane tests take points up to EPS outside a face (more at
//   a slanted corner), and a box edge whose ends lie both within sqrt(EPS) of
//   a face plane is extended to that plane, up to sqrt(EPS) / EPS (about 32)
//   edge lengths past its ends. Boxes too slanted or flat for that bound,
//   projective matrices and coordinates beyond float's comfortable range
//   get no "misses" answer.

#include "vexa/math/matrix4.h"
#include "vexa/math/vector3.h"

namespace Vexa {

class CAABB;
class IAABB;

class CVolumeScreen {
public:
    enum Answer { kMeets, kMisses, kAsk };

    // volume may be null or of any class; the screen then always asks.
    explicit CVolumeScreen(IAABB* volume);

    // The exact test's answer for the box from (-0.5, -0.5, -0.5) to
    // (0.5, 0.5, 0.5) under tm, or kAsk.
    Answer UnitBox(const MatriX4& tm) const;

private:
    // How far, per axis, outside its world-aligned bounds a point may lie
    // and still count in a test with the box whose edges are a, b and c
    // (rows of doubles), or a negative number when the box is beyond the
    // bound's reach.
    static double Reach(const double a[3], const double b[3], const double c[3], double extent);

    const CAABB* m_volume = nullptr;  // null: always ask
    Vector3 m_min, m_max;             // the volume's world-aligned bounds
    double m_reach = -1.0;            // the volume's reach; negative: never "misses"
};

}  // namespace Vexa
