#pragma once
// Turning an OBJ model (obj_reader.h) into the engine's mesh: one vertex per
// distinct corner (position, texture coordinate, normal), polygons split
// into fans of triangles, faces regrouped by material so that every material
// gets one subset over a contiguous range of faces, and one material
// description per subset. Writing puts the mesh into a mesh file (the
// indexed form CMesh::Save writes) and each material into a material
// document through the XML module.
//
// The mesh file's limits hold for what is built: at most 65535 vertices and
// 65535 triangles, since vertex indices and subset ranges are 16-bit; a
// model that needs more is refused. Texture coordinates are turned to the
// engine's convention, v running down the image (OBJ's runs up). Corners
// without a normal get the average of the normals of the faces around their
// position.

#include <string>
#include <vector>

#include "obj_reader.h"
#include "vexa/material.h"

namespace Vexa {
class CMesh;
class IFactoryManager;
}  // namespace Vexa

namespace Vexa::Tools {

struct ObjMeshOptions {
    std::string name;  // the mesh's name
    // Material document file names begin with it (the model's name and "_",
    // so that models can share a folder).
    std::string filePrefix;
    // A subset's name is this followed by its document's file name: the path
    // under which the device opens the document, relative to the folder the
    // engine runs in ("media/materials/", or "" for that folder itself).
    std::string subsetPrefix;
};

// One material document: its file name, unique within the model even where
// case is ignored, and its content. Texture paths are as the material
// library resolved them; writing records them relative to the document.
struct ObjMaterialDocument {
    std::string fileName;
    MaterialDescription description;
};

// What a model becomes. Move-only; the mesh reference ends with the record.
struct ObjMesh {
    ObjMesh() = default;
    ~ObjMesh();
    ObjMesh(const ObjMesh&) = delete;
    ObjMesh& operator=(const ObjMesh&) = delete;

    CMesh* mesh = nullptr;                     // one reference, or null
    std::vector<ObjMaterialDocument> materials;  // materials[i] is subset i's
    std::vector<std::string> notes;            // what was dropped or made up, one line each
    int droppedTriangles = 0;                  // triangles with two corners on one position
};

// Builds the mesh of model with the materials of library (the first material
// of a name wins; a material name the library lacks, and faces without one,
// get a white material). Returns "" on success, else a message and leaves
// out->mesh null.
std::string BuildObjMesh(const ObjModel& model, const MtlLibrary& library, const ObjMeshOptions& options,
                         ObjMesh* out);

// Writes the material documents into materialFolder (which must exist)
// through the XML documents factories make, then the mesh file at meshPath.
// Returns "" on success, else a message naming the file that failed.
std::string WriteObjMesh(const ObjMesh& converted, const std::string& meshPath, const std::string& materialFolder,
                         IFactoryManager* factories);

// The subset prefix for documents in materialFolder when the engine runs in
// root: the folder relative to root, "/" separated and ending in "/"; "" for
// root itself. Relative folders are taken from the current directory.
std::string SubsetPrefix(const std::string& materialFolder, const std::string& root);

// A material name as a file name part: letters, digits, "-", "_" and "."
// kept (a leading "." becomes "_"), everything else "_"; "unnamed" for "".
std::string MaterialFileStem(const std::string& name);

// Text as UTF-8: valid UTF-8 stays, anything else is read as Latin-1 (as
// older exporters write); control characters become spaces.
std::string MaterialNameText(const std::string& name);

}  // namespace Vexa::Tools
