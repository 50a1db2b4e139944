#pragma once
// Generated meshes: a box, a UV sphere and a torus with normals, texture
// coordinates (channel 0, addressed by the UV faces like the positions) and
// one subset over all faces named after a material. Used by the vexa_mesh
// tool, tests, benchmarks and demos to make real mesh files.

#include "geometry/mesh.h"

namespace Vexa::MeshShapes {

// Each replaces the mesh's content (flags, name and the reference list
// stay) and computes vertex faces, face planes, the box and, with
// texture coordinates, the channel 0 tangents. False, leaving the mesh
// empty, when the shape needs more than 65535 vertices or faces or a count
// is below its minimum.

// A box of size centred on the origin: 4 vertices per side with the side's
// normal, 12 faces.
bool Box(CMesh* mesh, const Vector3& size, const char* material);
// A sphere around the origin: segments (at least 3) around the Y axis,
// rings (at least 2) from pole to pole; smooth normals, a texture seam with
// doubled vertices.
bool Sphere(CMesh* mesh, float radius, int segments, int rings, const char* material);
// A torus around the Y axis: rings (at least 3) around the axis, sides (at
// least 3) around the tube. flat gives every face three vertices of its
// own carrying the face normal (3 x 2 x rings x sides vertices), else
// shared vertices with smooth normals.
bool Torus(CMesh* mesh, float major, float minor, int rings, int sides, bool flat, const char* material);
// A closed tube along +Y from y = 0 to y = length: rings (at least 2)
// circles of sides (at least 3) vertices with smooth normals and a texture
// seam with doubled vertices, and a flat cap at each end. Skinned limbs
// and tails are made of it.
bool Tube(CMesh* mesh, float radius, float length, int rings, int sides, const char* material);

}  // namespace Vexa::MeshShapes
