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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cmath>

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
    Answer UnitBox(const MatriX4& tm) const {
        if (m_planesUsable && tm._41 == 0.0f && tm._42 == 0.0f && tm._43 == 0.0f && tm._44 == 1.0f &&
            FirstCornerClearlyInside(tm))
            return kMeets;
        return UnitBoxAfterFirstLook(tm);
    }

private:
    // How far, per axis, outside its world-aligned bounds a point may lie
    // and still count in a test with the box whose edges are a, b and c
    // (rows of doubles), or a negative number when the box is beyond the
    // bound's reach.
    static double Reach(const double a[3], const double b[3], const double c[3], double extent);

    // Whether the unit box's first corner under the affine tm lies inside
    // every face plane by more than float rounding can account for: the
    // exact plane test, in double, then passes too.
    bool FirstCornerClearlyInside(const MatriX4& tm) const;
    Answer UnitBoxAfterFirstLook(const MatriX4& tm) const;

    const CAABB* m_volume = nullptr;  // null: always ask
    // The volume's face planes as floats, one array per component (the
    // first two again at the end, to fill eight lanes), and the largest normal component and
    // offset, for FirstCornerClearlyInside.
    alignas(32) float m_planeX[8] = {}, m_planeY[8] = {}, m_planeZ[8] = {}, m_planeW[8] = {};
    float m_largestNormal = 0.0f, m_largestOffset = 0.0f;
    bool m_planesUsable = false;
    Vector3 m_min, m_max;             // the volume's world-aligned bounds
    double m_reach = -1.0;            // the volume's reach; negative: never "misses"
};

inline bool CVolumeScreen::FirstCornerClearlyInside(const MatriX4& tm) const {
    // Corner 0, (-0.5, -0.5, -0.5), in float: the fourth column less half
    // the sum of the first three (the exact test rounds the same sums, made
    // in double, once). The margin is the size of the matrix entries times
    // far more than both roundings together; a NaN or an infinity fails the
    // comparisons.
#if defined(__SSE2__)
    const float* m = &tm._11;
    const __m128 c1 = _mm_loadu_ps(m), c2 = _mm_loadu_ps(m + 4), c3 = _mm_loadu_ps(m + 8), c4 = _mm_loadu_ps(m + 12);
    const __m128 corner = _mm_sub_ps(c4, _mm_mul_ps(_mm_set1_ps(0.5f), _mm_add_ps(_mm_add_ps(c1, c2), c3)));
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    __m128 sizes = _mm_add_ps(_mm_add_ps(_mm_and_ps(c1, absMask), _mm_and_ps(c2, absMask)),
                              _mm_add_ps(_mm_and_ps(c3, absMask), _mm_and_ps(c4, absMask)));
    alignas(16) float lanes[4], sizeLanes[4];
    _mm_store_ps(lanes, corner);
    _mm_store_ps(sizeLanes, sizes);
    const float size = sizeLanes[0] + sizeLanes[1] + sizeLanes[2];
    const __m128 margin = _mm_set1_ps(1e-4f * (1.0f + m_largestOffset + 3.0f * m_largestNormal * size));
    const __m128 x = _mm_set1_ps(lanes[0]), y = _mm_set1_ps(lanes[1]), z = _mm_set1_ps(lanes[2]);
    int inside = 0xF;
    for (int half = 0; half < 8; half += 4) {
        const __m128 value = _mm_add_ps(
            _mm_add_ps(_mm_mul_ps(_mm_load_ps(m_planeX + half), x), _mm_mul_ps(_mm_load_ps(m_planeY + half), y)),
            _mm_add_ps(_mm_mul_ps(_mm_load_ps(m_planeZ + half), z), _mm_load_ps(m_planeW + half)));
        inside &= _mm_movemask_ps(_mm_cmpgt_ps(value, margin));
    }
    return inside == 0xF;
#else
    const float x = tm._14 - 0.5f * (tm._11 + tm._12 + tm._13);
    const float y = tm._24 - 0.5f * (tm._21 + tm._22 + tm._23);
    const float z = tm._34 - 0.5f * (tm._31 + tm._32 + tm._33);
    float size = 0.0f;
    for (const float* entry = &tm._11; entry != &tm._11 + 16; ++entry)
        if ((entry - &tm._11) % 4 != 3) size += std::fabs(*entry);
    const float margin = 1e-4f * (1.0f + m_largestOffset + 3.0f * m_largestNormal * size);
    bool inside = true;
    for (int i = 0; i < 8; ++i)
        inside &= m_planeX[i] * x + m_planeY[i] * y + m_planeZ[i] * z + m_planeW[i] > margin;
    return inside;
#endif
}

}  // namespace Vexa
