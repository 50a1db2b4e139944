// vexa_obj: converts a Wavefront OBJ model with its MTL material libraries
// into a mesh file and one material document per material (see Usage).

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "geometry/mesh.h"
#include "obj_mesh.h"
#include "obj_reader.h"
#include "xml_module.h"
#include "vexa/core.h"

namespace {

namespace fs = std::filesystem;

// Exit code 2 marks a bad command line, unlike Fail's 1 for a failed conversion.
int Usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s <model.obj> <mesh file> [options]\n"
                 "Writes the model as a mesh file (one subset per material, static streams) and one\n"
                 "material document per material, named <mesh name>_<material>.xml.\n"
                 "options:\n"
                 "  --materials=<folder>   where the material documents go (default: beside the mesh file)\n"
                 "  --root=<folder>        the folder the engine runs in, its current directory\n"
                 "                         (default: this one). The device opens a subset's material\n"
                 "                         by the subset's name, so subset names are the documents'\n"
                 "                         paths relative to this folder: convert into a scene folder\n"
                 "                         with --root=<scene folder> and run the game from there.\n"
                 "  --name=<name>          the mesh's name (default: the model's file name)\n"
                 "  --xml-module=<file>    the engine's XML module (default: ../lib/vexa_xml.so beside\n"
                 "                         this program)\n"
                 "Texture paths are recorded relative to each material document.\n"
                 "A model needing more than 65535 vertices or triangles is refused.\n",
                 program);
    return 2;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "vexa_obj: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const char* program = argc > 0 ? argv[0] : "vexa_obj";
    std::string input, output, materials, root = ".", name, xmlModule = Vexa::Tools::DefaultXmlModule();
    bool materialsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Matches only "option=value", so a bare "--root" without '=' falls to the generic "--"
        // branch and shows the usage.
        auto value = [&](const char* option, std::string* out) {
            const std::string prefix = std::string(option) + "=";
            if (arg.rfind(prefix, 0) != 0) return false;
            *out = arg.substr(prefix.size());
            return true;
        };
        // An empty "--materials=" still counts as given and is refused below, while an empty
        // "--name=" just keeps the model's file name.
        if (value("--materials", &materials)) materialsGiven = true;
        else if (value("--root", &root) || value("--name", &name) || value("--xml-module", &xmlModule)) continue;
        else if (arg.rfind("--", 0) == 0) return Usage(program);
        else if (input.empty()) input = arg;
        else if (output.empty()) output = arg;
        else return Usage(program);
    }
    if (input.empty() || output.empty() || (materialsGiven && materials.empty()) || root.empty()) return Usage(program);

    Vexa::Tools::ObjModel model;
    Vexa::Tools::MtlLibrary library;
    std::string error = Vexa::Tools::ReadObjModel(input, &model, &library);
    if (!error.empty()) return Fail(error);

    const fs::path meshPath(output);
    // Without --materials, documents go beside the mesh file; "." is used when output has no
    // folder part, so materials is never empty.
    if (!materialsGiven) materials = meshPath.parent_path().empty() ? "." : meshPath.parent_path().string();
    Vexa::Tools::ObjMeshOptions options;
    options.name = name.empty() ? fs::path(input).stem().string() : name;
    // Documents are named after the mesh file's stem, e.g. out/arm.mesh gives arm_<material>.xml.
    options.filePrefix = meshPath.stem().string() + "_";
    options.subsetPrefix = Vexa::Tools::SubsetPrefix(materials, root);

    Vexa::Tools::ObjMesh converted;
    error = Vexa::Tools::BuildObjMesh(model, library, options, &converted);
    // Notes are printed before the conversion error is checked, so a failed conversion still shows
    // what was passed over.
    for (const std::string& note : model.notes) std::fprintf(stderr, "vexa_obj: %s: %s\n", input.c_str(), note.c_str());
    for (const std::string& note : library.notes) std::fprintf(stderr, "vexa_obj: %s\n", note.c_str());
    for (const std::string& note : converted.notes) std::fprintf(stderr, "vexa_obj: %s\n", note.c_str());
    if (!error.empty()) return Fail(input + ": " + error);

    // Both the mesh folder and the materials folder are made; an empty parent path (output in the
    // current folder) is skipped, and existing folders are fine.
    for (const fs::path& needed : {meshPath.parent_path(), fs::path(materials)}) {
        std::error_code made;
        if (!needed.empty()) fs::create_directories(needed, made);
        if (made) return Fail("cannot make the folder " + needed.string() + ": " + made.message());
    }
    // The XML module is loaded only after conversion succeeded, so a bad model fails without
    // needing it.
    Vexa::Tools::XmlModule xml(xmlModule);
    if (xml.Factories() == nullptr) return Fail(xml.Error());
    error = Vexa::Tools::WriteObjMesh(converted, output, materials, xml.Factories());
    if (!error.empty()) return Fail(error);

    const std::size_t subsets = converted.mesh->subsets.size();
    // The subset count picks "subset" or "subsets" for the summary line.
    std::printf("vexa_obj: %s: %d vertices, %d triangles, %zu subset%s into %s; materials in %s\n", input.c_str(),
                converted.mesh->GetVertexCount(), converted.mesh->GetFaceCount(), subsets, subsets == 1 ? "" : "s",
                output.c_str(), materials.c_str());
    return 0;
}
