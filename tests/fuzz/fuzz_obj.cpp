// Wavefront OBJ models for vexa_obj: the input is read as a model and as a
// material library; what was read is built into a mesh and saved as the
// tool does (into memory here).

#include <string_view>

#include "fuzz_session.h"
#include "geometry/mesh.h"
#include "obj_mesh.h"
#include "obj_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Vexa::Tools::ObjModel model;
    Vexa::Tools::MtlLibrary library;
    const bool modelRead = Vexa::Tools::ParseObj(text, &model).empty();
    Vexa::Tools::ParseMtl(text, &library);
    if (modelRead) {
        Vexa::Tools::ObjMesh mesh;
        Vexa::Tools::BuildObjMesh(model, library, Vexa::Tools::ObjMeshOptions(), &mesh);
        if (mesh.mesh != nullptr) {
            auto* file = new Vexa::TestKit::MemoryFile();
            mesh.mesh->Save(file);
            file->Release();
        }
    }
    return 0;
}
