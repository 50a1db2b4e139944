#pragma once
// The text forms of the values that scenes and material documents keep in
// XML attributes: the one place that writes and reads them, so that every
// writer and reader agrees byte for byte. Writers return a new string per
// call; readers take null as "".
//
//   bool    "true" / "false"             read: true exactly for "true"
//   int     "%d"                         read: atoi
//   float   "%.2f"
//   colour  "%.2f;%.2f;%.2f;%.2f"        read: "%f;%f;%f;%f", or with "," when the text has no ";"
//   matrix  16 x "%f" joined by ";", storage order (column by column)
//   path    read: "\" becomes "/"

#include <string>

#include "vexa/math/matrix4.h"
#include "vexa/math/vector4.h"

namespace Vexa::XmlValue {

std::string BoolText(bool value);
bool ReadBool(const char* text);

std::string IntText(int value);
int ReadInt(const char* text);

std::string FloatText(float value);

std::string ColorText(const Vector4& color);

// The float readers fill the values in order and stop at the first that
// does not parse: those after it keep what they held.
void ReadColor(const char* text, Vector4& color);
void ReadFloat2(const char* text, float values[2]);
void ReadFloat4(const char* text, Vector4& values);

std::string MatrixText(const MatriX4& matrix);
// Empty text gives the identity; otherwise as the float readers.
void ReadMatrix(const char* text, MatriX4& matrix);
// The identity, then ReadMatrix.
MatriX4 MatrixFromText(const char* text);

std::string PathText(const char* text);

}  // namespace Vexa::XmlValue
