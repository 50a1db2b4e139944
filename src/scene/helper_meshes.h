#pragma once
// The meshes of the sphere and cylinder helper nodes: positions and faces
// only (the nodes derive normals from the faces). Each replaces the mesh's
// positions and faces; false, changing nothing, when the segment count
// gives no closed shape or more than 65535 vertices or faces.

#include "geometry/mesh.h"

namespace Vexa::HelperMeshes {

// The latitude steps of a sphere of s segments: s / 2, less 1 when s is even.
int SphereSteps(int segments);

// Vertex 0 the top pole, then SphereSteps - 1 rings of s vertices from the
// top, then the bottom pole; at least 5 segments (two steps).
bool Sphere(LMesh* mesh, float radius, int segments);
// s vertices around the Z axis at z = 0, s at z = height, then the two cap
// centres; s cap pairs, then s side pairs. At least 3 segments.
bool Cylinder(LMesh* mesh, float radius, float height, int segments);

}  // namespace Vexa::HelperMeshes
