// The text forms of values kept in XML attributes: the exact bytes written,
// both separators read, partial texts, the identity for an empty matrix,
// and paths with "\".

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "io/xml_values.h"

namespace Vexa {
namespace {

using namespace XmlValue;

// Fills the sixteen floats with 1 to 16 in memory order, so every cell holds a different value.
MatriX4 Counting() {
    MatriX4 m;
    float f[16];
    for (int i = 0; i < 16; ++i) f[i] = static_cast<float>(i + 1);
    // Copies over the whole matrix, taking it to be sixteen packed floats.
    std::memcpy(&m, f, sizeof f);
    return m;
}

// Starts from the default matrix, which the expected texts below show to be the identity, and sets
// _14 and _24, which are written 13th and 14th.
MatriX4 Translation(float x, float y) {
    MatriX4 m;
    m._14 = x;
    m._24 = y;
    return m;
}

// Floats are written with two decimals, rounded: -0.004 keeps its minus sign as "-0.00" and
// 12345.678 becomes "12345.68"; matrix cells get six decimals.
TEST(XmlValues, WrittenForms) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {BoolText(true), "true"},
        {BoolText(false), "false"},
        {IntText(-42), "-42"},
        {IntText(0), "0"},
        {FloatText(1.5f), "1.50"},
        {FloatText(-0.004f), "-0.00"},
        {FloatText(12345.678f), "12345.68"},
        {ColorText(Vector4(1.0f, 0.5f, 0.25f, 0.0f)), "1.00;0.50;0.25;0.00"},
        {MatrixText(MatriX4()),
         "1.000000;0.000000;0.000000;0.000000;0.000000;1.000000;0.000000;0.000000;"
         "0.000000;0.000000;1.000000;0.000000;0.000000;0.000000;0.000000;1.000000"},
        // Column by column: the translation comes last.
        {MatrixText(Translation(5.0f, -6.5f)),
         "1.000000;0.000000;0.000000;0.000000;0.000000;1.000000;0.000000;0.000000;"
         "0.000000;0.000000;1.000000;0.000000;5.000000;-6.500000;0.000000;1.000000"},
        {PathText("textures\\stone\\a.dds"), "textures/stone/a.dds"},
        {PathText(nullptr), ""},
    };
    for (const auto& [written, expected] : cases) EXPECT_EQ(written, expected);
}

TEST(XmlValues, BoolAndIntReadings) {
    const std::vector<std::pair<const char*, bool>> bools = {
        {"true", true}, {"True", false}, {"1", false}, {"true ", false}, {"", false}, {nullptr, false}};
    for (const auto& [text, expected] : bools) EXPECT_EQ(ReadBool(text), expected) << (text ? text : "(null)");

    const std::vector<std::pair<const char*, int>> ints = {
        {"12", 12}, {"-7", -7}, {" 42abc", 42}, {"abc", 0}, {"", 0}, {nullptr, 0}};
    for (const auto& [text, expected] : ints) EXPECT_EQ(ReadInt(text), expected) << (text ? text : "(null)");
}

TEST(XmlValues, FloatGroupsReadWithEitherSeparatorAndKeepWhatIsMissing) {
    struct Case {
        const char* text;
        Vector4 expected;
    };
    // Every slot starts at 9 so that any slot the reader leaves alone shows.
    const Vector4 before(9.0f, 9.0f, 9.0f, 9.0f);
    const std::vector<Case> cases = {
        {"0.1;0.2;0.3;0.4", {0.1f, 0.2f, 0.3f, 0.4f}},
        {"0.1,0.2,0.3,0.4", {0.1f, 0.2f, 0.3f, 0.4f}},
        {"1; 2; 3; 4", {1.0f, 2.0f, 3.0f, 4.0f}},
        {"1;2", {1.0f, 2.0f, 9.0f, 9.0f}},
        {"1,2;3;4", {1.0f, 9.0f, 9.0f, 9.0f}},  // a ";" anywhere means ";" between all
        {"x;1;2;3", {9.0f, 9.0f, 9.0f, 9.0f}},
        {"", {9.0f, 9.0f, 9.0f, 9.0f}},
    };
    for (const Case& c : cases) {
        Vector4 color = before;
        ReadColor(c.text, color);
        // Compared byte by byte, so the values must match exactly.
        EXPECT_EQ(std::memcmp(&color, &c.expected, sizeof color), 0) << c.text;
        Vector4 four = before;
        ReadFloat4(c.text, four);
        // ReadFloat4 must fill exactly what ReadColor fills for each text.
        EXPECT_EQ(std::memcmp(&four, &color, sizeof four), 0) << c.text;
    }

    float two[2] = {9.0f, 9.0f};
    ReadFloat2("3,4", two);
    EXPECT_EQ(two[0], 3.0f);
    EXPECT_EQ(two[1], 4.0f);
    // With ";" as separator, "5;" sets the first value and leaves the second at 4.
    ReadFloat2("5;", two);
    EXPECT_EQ(two[0], 5.0f);
    EXPECT_EQ(two[1], 4.0f);
}

TEST(XmlValues, MatrixTextsReadTheSameWithEitherSeparator) {
    const MatriX4 counting = Counting();
    const std::string semicolons = MatrixText(counting);
    std::string commas = semicolons;
    // The same text with every ";" replaced by ",".
    for (char& c : commas)
        if (c == ';') c = ',';

    for (const std::string& text : {semicolons, commas}) {
        MatriX4 read;
        ReadMatrix(text.c_str(), read);
        // Integers 1 to 16 survive the six-decimal text exactly, so equality holds after the round
        // trip.
        EXPECT_EQ(read, counting) << text;
        EXPECT_EQ(MatrixFromText(text.c_str()), counting) << text;
    }
}

TEST(XmlValues, EmptyMatrixTextIsTheIdentityAndShortTextsKeepValues) {
    MatriX4 read = Counting();
    // An empty text gives the identity even though the matrix held other values.
    ReadMatrix("", read);
    EXPECT_EQ(read, MatriX4());
    read = Counting();
    ReadMatrix(nullptr, read);
    EXPECT_EQ(read, MatriX4());

    read = Counting();
    // The first two values, _11 and _21, are read; "bad" stops the reading, so the fourth 0 is
    // never applied.
    ReadMatrix("0;0;bad;0", read);
    MatriX4 expected = Counting();
    expected._11 = 0.0f;
    expected._21 = 0.0f;
    EXPECT_EQ(read, expected) << "values after the first that fails keep theirs";

    // MatrixFromText starts from the identity, so only the two cells read change from it.
    MatriX4 fromIdentity = MatrixFromText("0;0");
    MatriX4 identityTail;
    identityTail._11 = 0.0f;
    identityTail._21 = 0.0f;
    EXPECT_EQ(fromIdentity, identityTail);
}

}  // namespace
}  // namespace Vexa
