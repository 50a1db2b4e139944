// Terrain data files, read the way the resource factory reads them; a
// terrain that loads then answers the terrain node's questions: normals at
// its corners, inside and just outside its grid, and the edge normals.

#include "fuzz_session.h"
#include "geometry/terrain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Vexa::Fuzz::LoadAndSave<Vexa::CTerrain>(data, size, [](Vexa::CTerrain* terrain) {
        const int n = terrain->Handle()->size;
        Vexa::Vector3 normal;
        for (int at : {-1, 0, n / 2, n - 1, n}) terrain->GetNormal(&normal, at, n - 1 - at);
        terrain->UpdateEdgeNormals();
        terrain->GetMesh();
    });
    return 0;
}
