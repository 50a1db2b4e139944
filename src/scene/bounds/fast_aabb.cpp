#include "scene/bounds/fast_aabb.h"

#include "scene/bounds/dvec3.h"

namespace Vexa {

namespace {

float Axis(const Vector3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

void SetAxis(Vector3* v, int i, float value) {
    if (i == 0) {
        v->x = value;
    } else if (i == 1) {
        v->y = value;
    } else {
        v->z = value;
    }
}

// Closed intervals [aMin, aMax] and [bMin, bMax] share a point.
bool Overlap(float aMin, float aMax, float bMin, float bMax) { return aMin <= bMax && bMin <= aMax; }

}  // namespace

CFastAABB::CFastAABB(const Vector3* min, const Vector3* max, const MatriX4* tm) { Set(min, max, tm); }

bool CFastAABB::ContainsPoint(const Vector3* p) {
    if (p == nullptr) return false;
    return m_minAfterTM.x <= p->x && p->x <= m_maxAfterTM.x && m_minAfterTM.y <= p->y && p->y <= m_maxAfterTM.y &&
           m_minAfterTM.z <= p->z && p->z <= m_maxAfterTM.z;
}

bool CFastAABB::IntersectSegment(const Vector3* a, const Vector3* b, int flags) {
    if (a == nullptr || b == nullptr) return false;
    if ((flags & kSegmentEndsCount) != 0 && (ContainsPoint(a) || ContainsPoint(b))) return true;
    const Vector3* bounds[2] = {&m_minAfterTM, &m_maxAfterTM};
    for (const Vector3* bound : bounds) {
        for (int i = 0; i < 3; ++i) {
            const double v = Axis(*bound, i), ai = Axis(*a, i), bi = Axis(*b, i);
            const Bounds::DVec3 pa(*a), pb(*b);
            Vector3 crossing;
            if (ai <= v && v <= bi) {
                crossing = (pa + (pb - pa) * ((v - ai) / (bi - ai))).ToFloat();
            } else if (bi <= v && v <= ai) {
                crossing = (pb + (pa - pb) * ((v - bi) / (ai - bi))).ToFloat();
            } else {
                continue;
            }
            // On the bound plane exactly: rounding must not push the crossing
            // out of the inclusive test it is made for.
            SetAxis(&crossing, i, float(v));
            if (ContainsPoint(&crossing)) return true;
        }
    }
    return false;
}

bool CFastAABB::IntersectAABB(IAABB* other) {
    if (other == nullptr) return false;
    const Vector3 otherMin = other->GetMinAfterTM(), otherMax = other->GetMaxAfterTM();
    // Two closed rectangles meet exactly when a corner of one lies in the
    // other or their edges cross, which is when both axis intervals overlap;
    // the boxes meet when their XY, ZX and YZ shadows all do, which is when
    // all three axis intervals overlap.
    return Overlap(m_minAfterTM.x, m_maxAfterTM.x, otherMin.x, otherMax.x) &&
           Overlap(m_minAfterTM.y, m_maxAfterTM.y, otherMin.y, otherMax.y) &&
           Overlap(m_minAfterTM.z, m_maxAfterTM.z, otherMin.z, otherMax.z);
}

}  // namespace Vexa
