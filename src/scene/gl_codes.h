#pragma once
// The graphics-library enumerants the engine's own shapes and helpers hand
// to the device: states, faces, primitives, blend factors and texture
// wrapping.

namespace Vexa::GLCode {

constexpr int CullFaceState = 2884;
constexpr int Lighting = 2896;
constexpr int Fog = 2912;
constexpr int AlphaTest = 3008;
constexpr int Blend = 3042;
constexpr int Scissor = 3089;
constexpr int Texture2D = 3553;
constexpr int PolygonOffsetFill = 32823;
constexpr int VertexArray = 32884;
constexpr int NormalArray = 32885;
constexpr int TexCoordArray = 32888;

constexpr int Front = 1028;
constexpr int Back = 1029;
constexpr int FrontAndBack = 1032;
constexpr int LineMode = 6913;
constexpr int FillMode = 6914;
constexpr int ModelView = 5888;
constexpr int DepthTest = 2929;
constexpr int LessOrEqual = 515;

constexpr int LineLoop = 2;
constexpr int LineStrip = 3;
constexpr int Triangles = 4;
constexpr int Quads = 7;
constexpr int UnsignedShort = 5123;
constexpr int UnsignedInt = 5125;

constexpr int SrcAlpha = 770;
constexpr int OneMinusSrcAlpha = 771;

constexpr int WrapS = 10242;
constexpr int WrapT = 10243;
constexpr int ClampToEdge = 33071;

}  // namespace Vexa::GLCode
