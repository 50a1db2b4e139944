#pragma once
// Reading Wavefront OBJ models and their MTL material libraries into plain
// records, for the vexa_obj tool and its tests. The reader knows nothing of
// the engine's meshes: obj_mesh.h turns what it reads into one.
//
// What the reader takes from a model: positions (v), texture coordinates
// (vt), normals (vn), polygons (f) with their corners' indices (negative
// indices count back from the latest element), the material each polygon was
// given (usemtl) and the material libraries named (mtllib). Points (p), lines
// (l), groups, objects, smoothing groups and every statement it does not know
// are passed over; unknown statements are counted in the notes. Text may be
// UTF-8 (with or without a byte order mark) or UTF-16 with a byte order mark,
// with LF or CRLF line ends, a last line without one, and "\" at the end of a
// line continuing it on the next.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "vexa/math/vector2.h"
#include "vexa/math/vector3.h"

namespace Vexa::Tools {

// One corner of a polygon: indices into the model's arrays, from 0; -1 when
// the corner gives none.
struct ObjCorner {
    int position = -1;
    int texCoord = -1;
    int normal = -1;
};

// A polygon of three or more corners, in the model's corner list.
struct ObjPolygon {
    std::size_t firstCorner = 0;
    std::size_t cornerCount = 0;
    int material = -1;  // index into ObjModel::materials; -1 before any usemtl
};

struct ObjModel {
    std::vector<Vector3> positions;
    std::vector<Vector2> texCoords;  // (u, v) as the file gives them
    std::vector<Vector3> normals;
    std::vector<ObjCorner> corners;
    std::vector<ObjPolygon> polygons;
    // The material names usemtl gave, each once, in order of first use.
    // Names are the rest of the statement's line without the white space
    // around it, so they may hold spaces or be empty.
    std::vector<std::string> materials;
    // The text of each mtllib statement: one or more file names.
    std::vector<std::string> materialLibraries;
    // What was read but not used (points, lines, unknown statements, numbers
    // with stray characters), one line each, for the tool to show.
    std::vector<std::string> notes;
};

// One material of an MTL library. Colours a library does not give stay as
// they are here (white, opaque, no shininess).
struct MtlMaterial {
    std::string name;  // the newmtl name, without the white space around it
    Vector3 ambient{1.0f, 1.0f, 1.0f};
    Vector3 diffuse{1.0f, 1.0f, 1.0f};
    Vector3 specular{1.0f, 1.0f, 1.0f};
    float shininess = 0.0f;  // Ns
    float opacity = 1.0f;    // d, or 1 - Tr
    // The map_Kd file as written, without its options; "\" separators turned
    // into "/". "" without a diffuse map.
    std::string diffuseMap;
};

struct MtlLibrary {
    std::vector<MtlMaterial> materials;
    std::vector<std::string> notes;
};

// Reads a model from text. Returns "" on success, else a message that names
// the line ("line 12: ..."); on failure *out holds what was read before.
std::string ParseObj(std::string_view text, ObjModel* out);

// Reads a material library from text, likewise.
std::string ParseMtl(std::string_view text, MtlLibrary* out);

// The same from files: "" on success, else a message that names the file.
std::string ReadObjFile(const std::string& path, ObjModel* out);
std::string ReadMtlFile(const std::string& path, MtlLibrary* out);

// Reads the model at path and every material library it names (relative to
// the model's folder) into one library: the first material of a name wins,
// and diffuse maps become paths relative to the current directory (or stay
// absolute). A library that cannot be read is a note, not a failure. Returns
// "" on success, else a message that names the file.
std::string ReadObjModel(const std::string& path, ObjModel* model, MtlLibrary* library);

// The files one mtllib text names, relative to folder: the whole text when
// such a file exists (names may hold spaces), else its words.
std::vector<std::string> MaterialLibraryFiles(const std::string& folder, const std::string& text);

}  // namespace Vexa::Tools
