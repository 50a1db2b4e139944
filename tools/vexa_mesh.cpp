// vexa_mesh: writes a generated mesh file (box, sphere or torus with
// normals, texture coordinates, tangents and one subset) in the engine's
// indexed mesh form, for demos, tests and benchmarks.
//
//   vexa_mesh box    <file> [width height depth]
//   vexa_mesh sphere <file> [radius segments rings]
//   vexa_mesh torus  <file> [major minor rings sides] [--flat]
//   options: --material=<name> (the subset's material), --name=<name>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "geometry/mesh.h"
#include "geometry/mesh_shapes.h"
#include "io/file.h"

namespace {

int Usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s box <file> [width height depth]\n"
                 "       %s sphere <file> [radius segments rings]\n"
                 "       %s torus <file> [major minor rings sides] [--flat]\n"
                 "options: --material=<name> --name=<name>\n",
                 program, program, program);
    return 2;
}

// The i-th number argument, or fallback when there is none.
double Number(const std::vector<std::string>& numbers, size_t i, double fallback) {
    return i < numbers.size() ? std::atof(numbers[i].c_str()) : fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const char* program = argc > 0 ? argv[0] : "vexa_mesh";
    if (argc < 3) return Usage(program);
    const std::string shape = argv[1], path = argv[2];
    std::string material, name;
    bool flat = false;
    std::vector<std::string> numbers;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--flat") flat = true;
        else if (arg.rfind("--material=", 0) == 0) material = arg.substr(11);
        else if (arg.rfind("--name=", 0) == 0) name = arg.substr(7);
        else numbers.push_back(arg);
    }

    Vexa::CMesh* mesh = new Vexa::CMesh();
    mesh->name = name;
    bool made = false;
    namespace Shapes = Vexa::MeshShapes;
    if (shape == "box") {
        const Vexa::Vector3 size(float(Number(numbers, 0, 1)), float(Number(numbers, 1, 1)), float(Number(numbers, 2, 1)));
        made = Shapes::Box(mesh, size, material.c_str());
    } else if (shape == "sphere") {
        made = Shapes::Sphere(mesh, float(Number(numbers, 0, 1)), int(Number(numbers, 1, 32)), int(Number(numbers, 2, 16)),
                              material.c_str());
    } else if (shape == "torus") {
        made = Shapes::Torus(mesh, float(Number(numbers, 0, 1)), float(Number(numbers, 1, 0.25)),
                             int(Number(numbers, 2, 48)), int(Number(numbers, 3, 24)), flat, material.c_str());
    } else {
        mesh->Release();
        return Usage(program);
    }
    if (!made) {
        std::fprintf(stderr, "vexa_mesh: the %s does not fit a mesh (at most 65535 vertices and faces, minimum counts)\n",
                     shape.c_str());
        mesh->Release();
        return 1;
    }

    Vexa::cFile file;
    bool saved = file.Open(path.c_str(), Vexa::cFile::Mode::Truncate) && mesh->Save(&file);
    file.Close();
    if (!saved) {
        std::fprintf(stderr, "vexa_mesh: cannot write %s\n", path.c_str());
        mesh->Release();
        return 1;
    }
    std::printf("vexa_mesh: %s with %d vertices and %d faces into %s\n", shape.c_str(), mesh->GetVertexCount(),
                mesh->GetFaceCount(), path.c_str());
    mesh->Release();
    return 0;
}
