// The spline module's shapes and file format: how curves sample, the ribbon
// they become, the file byte for byte, and every way a file can be cut
// short or corrupted (each refused whole, without reading past its end).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "spline_file.h"
#include "spline_shape.h"

namespace Vexa::Splines {
namespace {

// Straight-line distance between two points; the tests compare it against 0.001 rather than
// testing equality, because samples and ribbon vertices are computed in floats.
float Distance(const Vector3& a, const Vector3& b) {
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

// Builds a shape by setting its fields directly, with the name left at its default. Validity is
// not checked here, so the validity cases below can build bad shapes on purpose.
SplineShape Shape(int kind, int segments, float width, std::vector<Vector3> points) {
    SplineShape shape;
    shape.kind = kind;
    shape.segments = segments;
    shape.width = width;
    shape.points = std::move(points);
    return shape;
}

// Four points in the y = 0 plane, symmetric about x = 2. The cubic Bezier midpoint is therefore
// (P0 + 3P1 + 3P2 + P3) / 8 = ((0+3+9+4)/8, 0, (0+6+6+0)/8) = (2, 0, 1.5), which is the point
// expected at sample 2 of the Bezier case.
const std::vector<Vector3> kFour = {{0, 0, 0}, {1, 0, 2}, {3, 0, 2}, {4, 0, 0}};

// The expected counts follow spans × segments + 1. Kind 0 with kFour at 5 segments has 3 spans,
// giving 16 samples that land on the points at 0, 5, 10 and 15. Kind 1 with 4 points has one span.
// A fifth point does not complete a second span, so it adds nothing. With three points there is no
// span, leaving only the first point.
TEST(SplineShape, SamplesPassWhereEachKindPasses) {
    struct Case {
        const char* what;
        SplineShape shape;
        int samples;
        // Sample index -> the point it must land on.
        std::vector<std::pair<int, Vector3>> through;
    } cases[] = {
        {"no point", Shape(0, 4, 0, {}), 0, {}},
        {"one point", Shape(0, 4, 0, {{1, 2, 3}}), 1, {{0, {1, 2, 3}}}},
        {"two points, straight", Shape(0, 4, 0, {{0, 0, 0}, {4, 0, 0}}), 5, {{0, {0, 0, 0}}, {2, {2, 0, 0}}, {4, {4, 0, 0}}}},
        {"Catmull-Rom through every point", Shape(0, 5, 0, kFour), 16,
         {{0, kFour[0]}, {5, kFour[1]}, {10, kFour[2]}, {15, kFour[3]}}},
        {"Bezier through its ends only", Shape(1, 4, 0, kFour), 5, {{0, kFour[0]}, {4, kFour[3]}, {2, {2, 0, 1.5f}}}},
        {"Bezier drops an incomplete span", Shape(1, 2, 0, {kFour[0], kFour[1], kFour[2], kFour[3], {9, 9, 9}}), 3,
         {{2, kFour[3]}}},
        {"Bezier of three points has no span", Shape(1, 2, 0, {kFour[0], kFour[1], kFour[2]}), 1, {{0, kFour[0]}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sampling is only exercised on shapes that pass IsValid, so every case here must also be
        // a valid shape.
        ASSERT_TRUE(c.shape.IsValid());
        const std::vector<Vector3> samples = c.shape.Sample();
        EXPECT_EQ(static_cast<int>(samples.size()), c.samples);
        // SampleCount is checked against the real vector, so a count computed without sampling
        // must agree with Sample for every kind and edge case.
        EXPECT_EQ(c.shape.SampleCount(), c.samples);
        for (const auto& [index, point] : c.through) {
            SCOPED_TRACE(index);
            EXPECT_LT(Distance(samples[static_cast<std::size_t>(index)], point), 0.001f);
        }
    }
}

// Width 0.5 at 6 segments over kFour gives 3 × 6 + 1 = 19 samples. That is 39 positions (two edges
// plus the closing copy) and 108 indices, six per gap between neighbouring samples.
TEST(SplineShape, RibbonOutlinesTheCurveAtItsWidth) {
    const SplineShape shape = Shape(0, 6, 0.5f, kFour);
    const LineGeometry line = BuildLine(shape);
    const std::vector<Vector3> samples = shape.Sample();
    const std::size_t n = samples.size();
    // Left edge forward, right edge back, closed on the first vertex.
    ASSERT_EQ(line.positions.size(), n * 2 + 1);
    ASSERT_EQ(line.triangles.size(), (n - 1) * 6);
    EXPECT_EQ(line.positions.back(), line.positions.front());
    for (std::size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        const Vector3& left = line.positions[i];
        // The right edge runs backwards. With n = 19, sample 0 pairs with vertex 37, and vertex 38
        // is the closing copy of vertex 0.
        const Vector3& right = line.positions[2 * n - 1 - i];
        // Each edge pair is exactly the width apart and centred on its sample, so each edge sits
        // width / 2 to one side.
        EXPECT_NEAR(Distance(left, right), 0.5f, 0.001f);
        const Vector3 middle((left.x + right.x) / 2, (left.y + right.y) / 2, (left.z + right.z) / 2);
        EXPECT_LT(Distance(middle, samples[i]), 0.001f);
        // The path stays in y = 0, so the sideways offset must be horizontal and leave y
        // unchanged.
        EXPECT_EQ(left.y, samples[i].y) << "flat on the level path";
    }
    // Indices are 16-bit, so each one must stay below the number of positions.
    for (uint16_t v : line.triangles) EXPECT_LT(v, line.positions.size());
    // A plain line and a ribbon of one sample have no faces.
    EXPECT_TRUE(BuildLine(Shape(0, 6, 0, kFour)).triangles.empty());
    EXPECT_EQ(BuildLine(Shape(0, 6, 1, {{1, 1, 1}})).positions.size(), 1u);
    // A vertical stretch keeps the side it had.
    const LineGeometry up = BuildLine(Shape(0, 1, 2, {{0, 0, 0}, {0, 5, 0}}));
    for (const Vector3& p : up.positions) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
}

// The cases mark each limit from both sides. Kinds are 0 or 1, segments run 1..256, and width must
// be finite and not negative. 200 points at 256 segments give 199 × 256 + 1 = 50945 samples, which
// is refused. 128 points give 127 × 256 + 1 = 32513, which is accepted.
TEST(SplineShape, ValidityLimits) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    std::vector<Vector3> tooMany(SplineShape::kMaxPoints + 1);
    std::vector<Vector3> tooLong(200);  // 199 spans of 256 samples: over 32767
    struct Case {
        const char* what;
        SplineShape shape;
        bool valid;
    } cases[] = {
        {"plain", Shape(0, 8, 0, kFour), true},
        {"kind 2", Shape(2, 8, 0, kFour), false},
        {"segments 0", Shape(0, 0, 0, kFour), false},
        {"segments 256", Shape(0, 256, 0, kFour), true},
        {"segments 257", Shape(0, 257, 0, kFour), false},
        {"negative width", Shape(0, 8, -1, kFour), false},
        {"NaN width", Shape(0, 8, nan, kFour), false},
        {"infinite width", Shape(0, 8, inf, kFour), false},
        {"NaN point", Shape(0, 8, 0, {{0, 0, 0}, {nan, 0, 0}}), false},
        {"too many points", Shape(0, 1, 0, tooMany), false},
        {"too many samples", Shape(0, 256, 0, tooLong), false},
        {"most samples", Shape(0, 256, 0, std::vector<Vector3>(128)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.shape.IsValid(), c.valid);
    }
}

// The layout is little-endian with fixed offsets: a 2-byte name length followed by the raw name, a
// 4-byte point count, then 12 bytes per point.
TEST(SplineFile, WritesTheDocumentedBytes) {
    SplineShape shape = Shape(1, 3, 0.25f, {{1, 2, 3}});
    shape.name = "ab";
    const std::vector<uint8_t> expected = {
        'V', 'X', 'S', 'L', 1, 0,  // magic, version
        1, 0,                      // kind, reserved
        3, 0,                      // segments
        0x00, 0x00, 0x80, 0x3E,    // width 0.25
        2, 0, 'a', 'b',            // name
        1, 0, 0, 0,                // point count
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40,  // (1, 2, 3)
    };
    EXPECT_EQ(EncodeSplineFile(shape), expected);
    SplineShape back;
    std::string error;
    ASSERT_TRUE(DecodeSplineFile(expected.data(), expected.size(), &back, &error)) << error;
    EXPECT_EQ(back.kind, 1);
    EXPECT_EQ(back.segments, 3);
    EXPECT_EQ(back.width, 0.25f);
    EXPECT_EQ(back.name, "ab");
    ASSERT_EQ(back.points.size(), 1u);
    EXPECT_EQ(back.points[0].z, 3.0f);
    // Encoding the decoded shape must reproduce the input exactly, so decode followed by encode
    // loses nothing.
    EXPECT_EQ(EncodeSplineFile(back), expected);
}

// Every prefix from 0 bytes up to one byte short of the full file must be refused.
TEST(SplineFile, EveryTruncationIsRefused) {
    SplineShape shape = Shape(0, 4, 1, kFour);
    shape.name = "path";
    const std::vector<uint8_t> bytes = EncodeSplineFile(shape);
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        // A copy of exactly that length, so that a read past it is caught.
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        // The out shape is preset with segments 7 as a marker. A refusal must leave it unchanged,
        // which means a decoder may not write fields as it goes. A null error pointer must also be
        // accepted.
        SplineShape out = Shape(0, 7, 0, {});
        EXPECT_FALSE(DecodeSplineFile(cut.data(), cut.size(), &out, nullptr));
        EXPECT_EQ(out.segments, 7) << "a refused file leaves the shape alone";
    }
}

TEST(SplineFile, CorruptFieldsAreRefusedWithTheirReason) {
    // With an empty name the offsets are: magic 0, version 4, kind 6, reserved 7, segments 8,
    // width 10, name length 14, point count 16, first point 20. Offset 24 is therefore the first
    // point's y.
    const SplineShape shape = Shape(0, 4, 1, kFour);  // no name: points at 20
    const std::vector<uint8_t> good = EncodeSplineFile(shape);
    // Copies the good file and overwrites the bytes at the given offset, keeping the length
    // unchanged.
    auto with = [&](std::size_t at, std::vector<uint8_t> patch) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + at, patch.data(), patch.size());
        return bytes;
    };
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    // 200 points at 256 segments encode without complaint, but decoding must refuse them for the
    // sample limit.
    std::vector<uint8_t> manySamples = EncodeSplineFile(Shape(0, 256, 0, std::vector<Vector3>(200)));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"magic", with(0, {'V', 'X', 'S', 'X'}), "not a spline file"},
        {"version", with(4, {2, 0}), "unknown version"},
        {"kind", with(6, {2}), "unknown curve kind"},
        {"reserved", with(7, {1}), "reserved byte set"},
        {"segments 0", with(8, {0, 0}), "segments out of range"},
        {"segments 257", with(8, {1, 1}), "segments out of range"},
        {"negative width", with(10, {0, 0, 0x80, 0xBF}), "bad width"},
        {"NaN width", with(10, {0, 0, 0xC0, 0x7F}), "bad width"},
        {"infinite width", with(10, {0, 0, 0x80, 0x7F}), "bad width"},
        {"negative name length", with(14, {0xFF, 0xFF}), "negative name length"},
        {"name longer than the file", with(14, {0xFF, 0x7F}), "truncated name"},
        {"point count over the limit", with(16, {0x01, 0x10, 0, 0}), "too many points"},
        {"point count past the end", with(16, {5, 0, 0, 0}), "truncated points"},
        {"huge point count", with(16, {0xFF, 0xFF, 0xFF, 0xFF}), "too many points"},
        {"a NaN coordinate", with(24, {0, 0, 0xC0, 0x7F}), "points not finite or too many samples"},
        {"trailing byte", trailing, "trailing bytes"},
        {"too many samples", manySamples, "points not finite or too many samples"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SplineShape out;
        std::string error;
        EXPECT_FALSE(DecodeSplineFile(c.bytes.data(), c.bytes.size(), &out, &error));
        EXPECT_EQ(error, c.reason);
    }
    SplineShape out;
    // Null data with a nonzero size is refused.
    EXPECT_FALSE(DecodeSplineFile(nullptr, 4, &out, nullptr));
}

// Random damage to a good file: whatever is accepted is a valid shape whose
// line builds and whose file reads back to the same bytes.
TEST(SplineFile, WhatADamagedFileYieldsIsAlwaysWhole) {
    SplineShape shape = Shape(1, 5, 0.75f, {{0, 0, 0}, {1, 2, 0}, {2, 2, 1}, {3, 0, 0}, {4, 1, 1}, {5, 2, 2}, {6, 0, 0}});
    shape.name = "damaged";
    const std::vector<uint8_t> good = EncodeSplineFile(shape);
    std::mt19937 random(2024);
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bytes = good;
        // Each round applies 1 to 4 changes. Each change overwrites, deletes or inserts one byte,
        // so the length can shift and the fields after it are misaligned.
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int c = 0; c < changes; ++c) {
            const std::size_t at = random() % bytes.size();
            switch (random() % 3) {
            case 0: bytes[at] = static_cast<uint8_t>(random()); break;
            case 1: bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at)); break;
            default: bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>(random())); break;
            }
        }
        SplineShape out;
        // Refused files are skipped. Only what the decoder accepts has to hold up.
        if (!DecodeSplineFile(bytes.data(), bytes.size(), &out, nullptr)) continue;
        ++accepted;
        ASSERT_TRUE(out.IsValid()) << "round " << round;
        const LineGeometry line = BuildLine(out);
        // Every accepted shape must fit 16-bit indices, so its line can have at most 65535
        // positions.
        ASSERT_LE(line.positions.size(), 65535u);
        for (uint16_t v : line.triangles) ASSERT_LT(v, line.positions.size());
        // Re-encoding must give back the damaged bytes exactly. An accepted file therefore decodes
        // with nothing dropped or normalised.
        ASSERT_EQ(EncodeSplineFile(out), bytes) << "round " << round;
    }
    EXPECT_GT(accepted, 0) << "some damage (a changed coordinate) leaves a valid file";
}

}  // namespace
}  // namespace Vexa::Splines
