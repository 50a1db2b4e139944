// The quick look at node boxes against a query volume: wherever it answers,
// its answer is the exact box/box test's, for boxes that touch, graze, sit
// just apart, turn, mirror, shear or flatten, and for the far-reaching
// crossings of the exact test's edge extension.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "scene/bounds/aabb.h"
#include "scene/bounds/fast_aabb.h"
#include "scene/bounds/volume_screen.h"
#include "vexa/math.h"

namespace Vexa {
namespace {

MatriX4 Turned(const Vector3& degrees, const Vector3& position) {
    Transform t;
    const float k = 3.14159265f / 180.0f;
    const Vector3 euler(degrees.x * k, degrees.y * k, degrees.z * k);
    t.SetEulerAngle(&euler);
    t.SetPosition(&position);
    return t.ToMatrix();
}

// The matrix with the given columns for its edges and position.
MatriX4 Columns(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& position) {
    return MatriX4(Vector4(a.x, a.y, a.z, 0), Vector4(b.x, b.y, b.z, 0), Vector4(c.x, c.y, c.z, 0),
                   Vector4(position.x, position.y, position.z, 1));
}

// What a node's CollectVisible asks of its unit box.
bool Exact(CAABB* volume, const MatriX4& tm) {
    const Vector3 min(-0.5f, -0.5f, -0.5f), max(0.5f, 0.5f, 0.5f);
    CAABB box(&min, &max, &tm);
    return volume->IntersectAABB(&box) || box.IntersectAABB(volume);
}

const char* Name(CVolumeScreen::Answer answer) {
    return answer == CVolumeScreen::kMeets ? "meets" : answer == CVolumeScreen::kMisses ? "misses" : "ask";
}

struct Volume {
    const char* name;
    Vector3 min, max;
    MatriX4 tm;
};

const Volume kVolumes[] = {
    {"cube", Vector3(-1, -1, -1), Vector3(1, 1, 1), MatriX4()},
    {"turned slab", Vector3(0, 0, 0), Vector3(4, 0.5f, 2), Turned(Vector3(10, 20, 30), Vector3(1, 2, 3))},
    {"flat plate", Vector3(-2, -2, 0), Vector3(2, 2, 0), MatriX4()},
};

TEST(VolumeScreen, AnswersOnlyWhatTheExactTestAnswers) {
    const float eps = EPS;
    struct Case {
        const char* name;
        MatriX4 tm;
    } cases[] = {
        {"centred", MatriX4()},
        {"face on face", TranslationMatrix(1.5f, 0, 0)},
        {"half EPS apart", TranslationMatrix(1.5f + eps / 2, 0, 0)},
        {"two EPS apart", TranslationMatrix(1.5f + 2 * eps, 0, 0)},
        {"edge on edge", TranslationMatrix(1.5f, 1.5f, 0)},
        {"corner on corner", TranslationMatrix(1.5f, 1.5f, 1.5f)},
        {"corner just off a corner", TranslationMatrix(1.5f + eps, 1.5f + eps, 1.5f + eps)},
        {"turned edge grazing a face", Turned(Vector3(0, 0, 45), Vector3(1 + 0.70710678f, 0, 0))},
        {"turned edge just off a face", Turned(Vector3(0, 0, 45), Vector3(1 + 0.70710678f + 2 * eps, 0, 0))},
        {"turned edge grazing an edge", Turned(Vector3(45, 0, 45), Vector3(1.6f, 1.6f, 0))},
        {"turned corner near a corner", Turned(Vector3(30, 40, 50), Vector3(1.9f, 1.9f, 1.9f))},
        {"mirrored", Columns(Vector3(-1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1), Vector3(1.5f, 0, 0))},
        {"sheared", Columns(Vector3(1, 0, 0), Vector3(0.9f, 0.1f, 0), Vector3(0, 0, 1), Vector3(2, 0, 0))},
        {"long and thin", Columns(Vector3(40, 0, 0), Vector3(0, 0.01f, 0), Vector3(0, 0, 0.01f), Vector3(25, 3, 0))},
        {"flattened to a plane", Columns(Vector3(0, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1), Vector3(200, 0, 0))},
        {"projective", MatriX4(Vector4(1, 0, 0, 0.1f), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 0), Vector4(60, 0, 0, 1))},
        {"not a number", TranslationMatrix(std::numeric_limits<float>::quiet_NaN(), 0, 0)},
        {"far beyond float's comfort", TranslationMatrix(3e7f, 0, 0)},
        {"apart by 40", TranslationMatrix(40, 0, 0)},
        {"apart by 1000", TranslationMatrix(0, -1000, 0)},
    };
    for (const Volume& v : kVolumes) {
        CAABB volume(&v.min, &v.max, &v.tm);
        const CVolumeScreen screen(&volume);
        for (const Case& c : cases) {
            const CVolumeScreen::Answer answer = screen.UnitBox(c.tm);
            if (answer == CVolumeScreen::kAsk) continue;
            EXPECT_EQ(answer == CVolumeScreen::kMeets, Exact(&volume, c.tm))
                << v.name << " / " << c.name << ": screen says " << Name(answer);
        }
    }
}

TEST(VolumeScreen, SweepsAcrossTheTouchingDistanceAgreeWithTheExactTest) {
    // Boxes turned every way slide past each face of each volume, in steps
    // finer than EPS around touching.
    const Vector3 turns[] = {Vector3(0, 0, 0), Vector3(0, 0, 45), Vector3(45, 45, 0), Vector3(13, 71, 29)};
    const Vector3 axes[] = {Vector3(1, 0, 0), Vector3(0, -1, 0), Vector3(0.6f, 0, 0.8f)};
    for (const Volume& v : kVolumes) {
        CAABB volume(&v.min, &v.max, &v.tm);
        const CVolumeScreen screen(&volume);
        for (const Vector3& turn : turns) {
            for (const Vector3& axis : axes) {
                for (int step = -40; step <= 400; ++step) {
                    const float d = step < 40 ? 1.0f + 0.00025f * float(step) : 0.25f * float(step - 36);
                    const MatriX4 tm = Turned(turn, axis * (d + 1.0f));
                    const CVolumeScreen::Answer answer = screen.UnitBox(tm);
                    if (answer == CVolumeScreen::kAsk) continue;
                    EXPECT_EQ(answer == CVolumeScreen::kMeets, Exact(&volume, tm))
                        << v.name << ", turn " << turn.x << " " << turn.y << " " << turn.z << ", distance " << d;
                }
            }
        }
    }
}

TEST(VolumeScreen, EdgesExtendedByTheExactTestAreNeverScreenedOut) {
    // A box edge whose ends both lie about 0.03 outside the cube's x = 1
    // face, sloping towards it by 0.002 per unit: the exact test extends it
    // to the face, 14.5 edge lengths away, where it meets the cube although
    // the box sits 14 units above it.
    const Vector3 min(0, 0, 0), max(1, 1, 1);
    const MatriX4 identity;
    CAABB volume(&min, &max, &identity);
    const MatriX4 tm = Columns(Vector3(1, 0, 0), Vector3(0.002f, 1, 0), Vector3(0, 0, 1), Vector3(1.53f, 15.5f, 0.5f));
    ASSERT_TRUE(Exact(&volume, tm));
    EXPECT_NE(CVolumeScreen(&volume).UnitBox(tm), CVolumeScreen::kMisses);
}

TEST(VolumeScreen, AnswersForPlainBoxesAndAsksForOtherVolumes) {
    const Vector3 min(-1, -1, -1), max(1, 1, 1);
    const MatriX4 identity;
    CAABB box(&min, &max, &identity);
    CFastAABB fast(&min, &max, &identity);
    struct Case {
        const char* name;
        IAABB* volume;
        MatriX4 tm;
        CVolumeScreen::Answer expected;
    } cases[] = {
        {"inside", &box, MatriX4(), CVolumeScreen::kMeets},
        {"far away", &box, TranslationMatrix(500, 0, 0), CVolumeScreen::kMisses},
        {"another class inside", &fast, MatriX4(), CVolumeScreen::kAsk},
        {"another class far away", &fast, TranslationMatrix(500, 0, 0), CVolumeScreen::kAsk},
        {"no volume", nullptr, MatriX4(), CVolumeScreen::kAsk},
    };
    for (const Case& c : cases) EXPECT_EQ(CVolumeScreen(c.volume).UnitBox(c.tm), c.expected) << c.name;
}

}  // namespace
}  // namespace Vexa
