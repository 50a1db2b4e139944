// vexa_mesh: writes a generated mesh file (box, sphere or torus with
// normals, texture coordinates, tangents and one subset) in the engine's
// indexed mesh form, for demos, tests and benchmarks; or the skinned arm,
// a skeleton scene with its mesh, skin and clips.
//
//   vexa_mesh box    <file> [width height depth]
//   vexa_mesh sphere <file> [radius segments rings]
//   vexa_mesh torus  <file> [major minor rings sides] [--flat]
//   vexa_mesh arm    <scene file> [bones bone-length radius]
//   options: --material=<name> (the subset's material), --name=<name>,
//            --xml-module=<file> (arm: the engine's XML module)

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "geometry/mesh.h"
#include "geometry/mesh_shapes.h"
#include "io/file.h"
#include "skinned_arm.h"
#include "xml_module.h"

namespace {

int Usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s box <file> [width height depth]\n"
                 "       %s sphere <file> [radius segments rings]\n"
                 "       %s torus <file> [major minor rings sides] [--flat]\n"
                 "       %s arm <scene file> [bones bone-length radius]\n"
                 "options: --material=<name> --name=<name> --xml-module=<file>\n"
                 "arm writes a skeleton scene with its XML companion and, in media/ beside it,\n"
                 "arm.mesh, arm.skin and the clips bend and twist in arm.animation/.\n",
                 program, program, program, program);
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
    std::string material, name, xmlModule = Vexa::Tools::DefaultXmlModule();
    bool flat = false;
    std::vector<std::string> numbers;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--flat") flat = true;
        else if (arg.rfind("--material=", 0) == 0) material = arg.substr(11);
        else if (arg.rfind("--name=", 0) == 0) name = arg.substr(7);
        else if (arg.rfind("--xml-module=", 0) == 0) xmlModule = arg.substr(13);
        else numbers.push_back(arg);
    }

    if (shape == "arm") {
        Vexa::Tools::ArmOptions options;
        options.bones = int(Number(numbers, 0, 3));
        options.boneLength = float(Number(numbers, 1, 1));
        options.radius = float(Number(numbers, 2, 0.25));
        options.material = material;
        Vexa::Tools::XmlModule xml(xmlModule);
        if (xml.Factories() == nullptr) {
            std::fprintf(stderr, "vexa_mesh: %s\n", xml.Error().c_str());
            return 1;
        }
        const std::string error = Vexa::Tools::WriteSkinnedArm(path, options, xml.Factories());
        if (!error.empty()) {
            std::fprintf(stderr, "vexa_mesh: %s\n", error.c_str());
            return 1;
        }
        std::printf("vexa_mesh: arm of %d bones into %s\n", options.bones, path.c_str());
        return 0;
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
