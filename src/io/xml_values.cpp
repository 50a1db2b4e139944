/*
 * Converts engine values to and from the text kept in XML attributes. Writers build their text
 * through Format, which sizes the output with a first vsnprintf pass and fills it with a second.
 * Readers first turn null into "" with OrEmpty. The list readers take ";" as the separator when
 * the text holds one, else ",". Readers overwrite only the values sscanf manages to parse, so
 * whatever the caller's variables held before acts as the default.
 */
#include "io/xml_values.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Vexa::XmlValue {

namespace {

const char* OrEmpty(const char* text) { return text == nullptr ? "" : text; }

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The first pass measures with a null buffer and the second writes into the string. The second
// pass needs its own va_list copy because the first pass consumes args. Passing size + 1 lets
// vsnprintf place its terminator in the slot std::string keeps after its characters. A negative
// length, from a format error, gives "".
std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

// Texts written by hand or by older tools separate with ","; ours with ";".
bool UsesSemicolons(const char* text) { return std::strchr(text, ';') != nullptr; }

}  // namespace

std::string BoolText(bool value) { return value ? "true" : "false"; }

bool ReadBool(const char* text) { return std::strcmp(OrEmpty(text), "true") == 0; }

std::string IntText(int value) { return Format("%d", value); }

// atoi's result without its undefined behaviour on out-of-range text.
int ReadInt(const char* text) { return static_cast<int>(std::strtol(OrEmpty(text), nullptr, 10)); }

// Always two decimals: 1.5f gives "1.50".
std::string FloatText(float value) { return Format("%.2f", value); }

std::string ColorText(const Vector4& color) {
    return Format("%.2f;%.2f;%.2f;%.2f", color.x, color.y, color.z, color.w);
}

void ReadColor(const char* text, Vector4& color) {
    text = OrEmpty(text);
    std::sscanf(text, UsesSemicolons(text) ? "%f;%f;%f;%f" : "%f,%f,%f,%f", &color.x, &color.y, &color.z,
                &color.w);
}

void ReadFloat2(const char* text, float values[2]) {
    text = OrEmpty(text);
    std::sscanf(text, UsesSemicolons(text) ? "%f;%f" : "%f,%f", &values[0], &values[1]);
}

void ReadFloat4(const char* text, Vector4& values) { ReadColor(text, values); }

std::string MatrixText(const MatriX4& m) {
    float f[16];
    // The 64 bytes of the matrix are read as 16 floats in storage order, so the text follows the
    // memory layout.
    std::memcpy(f, &m, sizeof f);
    return Format("%f;%f;%f;%f;%f;%f;%f;%f;%f;%f;%f;%f;%f;%f;%f;%f", f[0], f[1], f[2], f[3], f[4], f[5], f[6],
                  f[7], f[8], f[9], f[10], f[11], f[12], f[13], f[14], f[15]);
}

void ReadMatrix(const char* text, MatriX4& matrix) {
    text = OrEmpty(text);
    if (*text == '\0') {
        matrix = MatriX4();
        return;
    }
    float f[16];
    // Starting from the current values means that entries after the first unparsed one keep what
    // they held.
    std::memcpy(f, &matrix, sizeof f);
    std::sscanf(text,
                UsesSemicolons(text) ? "%f;%f;%f;%f;%f;%f;%f;%f;%f;%f;%f;%f;%f;%f;%f;%f"
                                     : "%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f",
                &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6], &f[7], &f[8], &f[9], &f[10], &f[11], &f[12], &f[13],
                &f[14], &f[15]);
    std::memcpy(&matrix, f, sizeof f);
}

MatriX4 MatrixFromText(const char* text) {
    MatriX4 matrix;
    ReadMatrix(text, matrix);
    return matrix;
}

std::string PathText(const char* text) {
    std::string path = OrEmpty(text);
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

}  // namespace Vexa::XmlValue
