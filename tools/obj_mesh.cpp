/*
 * Converts a parsed OBJ model and its MTL library into one engine mesh plus one material document
 * per material group, and writes them out. BuildObjMesh fans each polygon into triangles, drops
 * those with a repeated position, and groups the triangles by material in order of first use. It
 * then gives each distinct position, texture coordinate and normal triple one vertex, and corners
 * without a normal take a per-position averaged normal from PositionNormals. Each group becomes a
 * mesh subset pointing at a material file whose name comes from MaterialFileStem and is made
 * unique regardless of case. WriteObjMesh needs the result of a successful BuildObjMesh and writes
 * the material documents before the mesh.
 */
#include "obj_mesh.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_map>

#include "geometry/mesh.h"
#include "geometry/mesh_stream_cookor.h"
#include "io/dependence_helper.h"
#include "io/file.h"
#include "platform/path.h"

namespace Vexa::Tools {

namespace {

// A triangle as three corners of the model.
struct Triangle {
    // Pointers into model.corners, so the ObjModel must outlive every Triangle; the corner order
    // keeps the polygon's winding.
    const ObjCorner* corner[3];
};

// Faces without a usemtl statement form this group.
constexpr int kNoMaterial = -1;

// The key of a mesh vertex: the corner's three indices.
struct CornerKey {
    // A negative texCoord or normal means the corner has none, so a corner without a normal and
    // one with normal 0 become different vertices.
    int position, texCoord, normal;
    bool operator==(const CornerKey& other) const {
        return position == other.position && texCoord == other.texCoord && normal == other.normal;
    }
};
struct CornerHash {
    // Multiply-and-xor makes the field order matter, so keys such as (1,2,3) and (3,2,1) usually
    // hash apart.
    std::size_t operator()(const CornerKey& key) const {
        std::size_t h = std::hash<int>()(key.position);
        h = h * 1000003u ^ std::hash<int>()(key.texCoord);
        return h * 1000003u ^ std::hash<int>()(key.normal);
    }
};

// v made unit; the zero vector stays zero.
Vector3 Unit(Vector3 v) {
    Vec3Normalize(&v, &v);
    return v;
}

// The exact comparison detects the zero vector Unit returns for a zero input, not merely short
// vectors.
bool IsZero(const Vector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// Per position of the model that a triangle uses, the unit average of the
// normals of the faces around it, computed by the mesh's own normal code
// over the model's positions (so that vertices split by texture coordinates
// still share one normal). A position whose face normals cancel out keeps
// its first face's normal.
std::map<int, Vector3> PositionNormals(const ObjModel& model, const std::vector<Triangle>& triangles) {
    // compact maps a model position index to a dense index, so the temporary mesh holds only the
    // positions that triangles use, stored as uint16_t like the face indices.
    std::map<int, uint16_t> compact;
    CMesh* mesh = new CMesh();
    for (const Triangle& triangle : triangles) {
        MeshFace face;
        for (int c = 0; c < 3; ++c) {
            const int position = triangle.corner[c]->position;
            // emplace inserts only on first sight: triangles (5,7,9) and (5,9,11) give 5→0, 7→1,
            // 9→2, 11→3 and faces (0,1,2) and (0,2,3).
            auto [entry, made] = compact.emplace(position, uint16_t(mesh->positions.size()));
            if (made) mesh->positions.push_back(model.positions[std::size_t(position)]);
            face[c] = entry->second;
        }
        mesh->faces.push_back(face);
    }
    // The faces around each vertex, as BuildVertexFaces lists them; its edge
    // neighbours are not needed here and cost time quadratic in the faces
    // around a vertex.
    mesh->vertexFaces.assign(mesh->positions.size(), {});
    for (std::size_t f = 0; f < mesh->faces.size(); ++f)
        for (int c = 0; c < 3; ++c) mesh->vertexFaces[mesh->faces[f][c]].push_back(uint16_t(f));
    // BuildFacePlanes fills faceRecords, whose planes the fallback below reads.
    mesh->BuildFacePlanes();
    mesh->CalcNormal();
    std::map<int, Vector3> normals;
    for (const auto& [position, index] : compact) {
        Vector3 normal = Unit(mesh->normals[index]);
        // The normals around a vertex cancel when, for example, two triangles on the same
        // positions face opposite ways; the unit average is then zero, so the plane normal of the
        // vertex's first face is used.
        if (IsZero(normal) && !mesh->vertexFaces[index].empty()) {
            const Vector4& plane = mesh->faceRecords[mesh->vertexFaces[index][0]].plane;
            normal = Vector3(plane.x, plane.y, plane.z);
        }
        normals[position] = normal;
    }
    // The temporary mesh is ended with Release, as ObjMesh's destructor does for the result.
    mesh->Release();
    return normals;
}

// A null material, for faces without usemtl or a name missing from the libraries, keeps the
// description's defaults apart from its name.
MaterialDescription Describe(const MtlMaterial* material, const std::string& name) {
    MaterialDescription description;
    description.name = MaterialNameText(name);
    if (material == nullptr) return description;
    // Opacity is clamped to 0 to 1 and becomes the alpha of all three colours; a d of 1.5 gives
    // alpha 1.
    const float opacity = std::min(std::max(material->opacity, 0.0f), 1.0f);
    description.ambient = Vector4(material->ambient.x, material->ambient.y, material->ambient.z, opacity);
    description.diffuse = Vector4(material->diffuse.x, material->diffuse.y, material->diffuse.z, opacity);
    description.specular = Vector4(material->specular.x, material->specular.y, material->specular.z, opacity);
    // The device's shininess is OpenGL's exponent, 0 to 128; MTL allows 1000.
    description.shininess = std::min(std::max(material->shininess, 0.0f), 128.0f);
    if (!material->diffuseMap.empty()) {
        // Only the diffuse map is carried over, into map slot 0 with channel 0.
        description.maps[0].file = material->diffuseMap;
        description.maps[0].channel = 0;
    }
    return description;
}

// Used only to compare file names regardless of case.
std::string Lowered(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

ObjMesh::~ObjMesh() {
    if (mesh != nullptr) mesh->Release();
}

// Builds a file-name stem from a material name: ASCII letters, digits, '-' and '_' are kept, a '.'
// only after the first character, and every other byte becomes '_'. So "Hard Shiny" gives
// "Hard_Shiny", ".x" gives "_x", and an empty name gives "unnamed".
std::string MaterialFileStem(const std::string& name) {
    // File names stay well below the usual limit of 255 bytes.
    constexpr std::size_t kLongest = 96;
    std::string stem;
    for (char c : name) {
        if (stem.size() == kLongest) break;
        const bool kept = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || (c == '.' && !stem.empty());
        // isalnum can accept bytes of 0x80 and above in some locales, so those bytes are replaced
        // explicitly; each byte of a multibyte character becomes its own '_'.
        stem.push_back(kept && static_cast<unsigned char>(c) < 0x80 ? c : '_');
    }
    return stem.empty() ? "unnamed" : stem;
}

// Gives the material folder relative to root with one trailing slash, as a prefix for subset
// names: root /game and folder /game/materials/car give "materials/car/", and a folder equal to
// root gives "".
std::string SubsetPrefix(const std::string& materialFolder, const std::string& root) {
    namespace fs = std::filesystem;
    const fs::path from = fs::absolute(root).lexically_normal();
    const fs::path to = fs::absolute(materialFolder).lexically_normal();
    std::string relative = to.lexically_relative(from).generic_string();
    if (relative.empty()) relative = to.generic_string();  // no relative path (another root name)
    while (!relative.empty() && relative.back() == '/') relative.pop_back();
    return relative.empty() || relative == "." ? "" : relative + "/";
}

// Gives a material name as UTF-8 with control characters blanked. Text the platform converter
// leaves unchanged is kept; otherwise each byte of 0x80 or above is encoded as two bytes, so byte
// 0xE9 becomes 0xC3 0xA9.
std::string MaterialNameText(const std::string& name) {
    std::string text;
    // The engine's converter keeps valid UTF-8 as it is.
    if (Platform::MultiByteToUTF8(name) == name) {
        text = name;
    } else {
        for (char c : name) {
            const unsigned char byte = static_cast<unsigned char>(c);
            if (byte < 0x80) {
                text.push_back(c);
            } else {
                text.push_back(char(0xC0 | (byte >> 6)));
                text.push_back(char(0x80 | (byte & 0x3F)));
            }
        }
    }
    // Bytes below 0x20, and 0x7F, become spaces, so tabs and line ends in a name cannot reach the
    // document; UTF-8 continuation and lead bytes are all 0x80 or above and stay.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return text;
}

std::string BuildObjMesh(const ObjModel& model, const MtlLibrary& library, const ObjMeshOptions& options,
                         ObjMesh* out) {
    // An earlier result in out is released and cleared first, so every error return leaves out
    // without a mesh or materials.
    if (out->mesh != nullptr) out->mesh->Release();
    out->mesh = nullptr;
    out->materials.clear();
    out->notes.clear();
    out->droppedTriangles = 0;
    if (model.polygons.empty()) return "the model has no faces";

    // Groups by material in order of first use; each polygon a fan.
    std::vector<int> groupOrder;
    std::map<int, std::vector<Triangle>> groups;
    for (const ObjPolygon& polygon : model.polygons) {
        // groups is keyed by material index and groupOrder records first use, so the triangles of
        // one material end up together even when its faces are interleaved with other materials'
        // faces.
        auto [group, made] = groups.emplace(polygon.material, std::vector<Triangle>());
        if (made) groupOrder.push_back(polygon.material);
        const ObjCorner* corners = &model.corners[polygon.firstCorner];
        // Fans from the first corner: a pentagon with corners 0 to 4 gives (0,1,2), (0,2,3) and
        // (0,3,4).
        for (std::size_t i = 1; i + 1 < polygon.cornerCount; ++i) {
            const Triangle triangle{{&corners[0], &corners[i], &corners[i + 1]}};
            const int a = triangle.corner[0]->position, b = triangle.corner[1]->position,
                      c = triangle.corner[2]->position;
            // Only equal position indices count; distinct indices with equal coordinates are kept.
            if (a == b || b == c || a == c) {
                ++out->droppedTriangles;
                continue;
            }
            group->second.push_back(triangle);
        }
    }
    std::vector<Triangle> triangles;
    std::vector<std::pair<int, std::size_t>> ranges;  // group, triangle count
    for (int group : groupOrder) {
        const std::vector<Triangle>& list = groups[group];
        if (list.empty()) continue;  // every triangle of the group was dropped
        ranges.emplace_back(group, list.size());
        triangles.insert(triangles.end(), list.begin(), list.end());
    }
    if (out->droppedTriangles > 0)
        out->notes.push_back(std::to_string(out->droppedTriangles) +
                             " triangles with two corners on one position were dropped");
    if (triangles.empty()) return "the model has no faces with three different corners";

    // One vertex per distinct corner, in order of first use.
    std::unordered_map<CornerKey, std::size_t, CornerHash> vertexOf;
    std::vector<CornerKey> vertices;
    bool anyTexCoord = false, anyMissingNormal = false;
    // anyTexCoord decides whether the mesh gets a texture channel at all, and anyMissingNormal
    // decides whether normals must be computed.
    for (const Triangle& triangle : triangles)
        for (const ObjCorner* corner : triangle.corner) {
            const CornerKey key{corner->position, corner->texCoord, corner->normal};
            if (vertexOf.emplace(key, vertices.size()).second) vertices.push_back(key);
            anyTexCoord = anyTexCoord || corner->texCoord >= 0;
            anyMissingNormal = anyMissingNormal || corner->normal < 0;
        }
    // Both limits are checked before any mesh is made, since faces and subset ranges store their
    // indices as uint16_t.
    if (triangles.size() > LMesh::kMaxCount)
        return "the model has " + std::to_string(triangles.size()) + " triangles; a mesh holds at most " +
               std::to_string(LMesh::kMaxCount);
    if (vertices.size() > LMesh::kMaxCount)
        return "the model needs " + std::to_string(vertices.size()) +
               " vertices (distinct combinations of position, texture coordinate and normal); a mesh holds at most " +
               std::to_string(LMesh::kMaxCount);

    std::map<int, Vector3> computed;
    if (anyMissingNormal) computed = PositionNormals(model, triangles);

    CMesh* mesh = new CMesh();
    mesh->name = options.name;
    mesh->flags = LMesh::kStatic;
    mesh->positions.reserve(vertices.size());
    mesh->normals.reserve(vertices.size());
    if (anyTexCoord) mesh->texCoords[0].reserve(vertices.size());
    for (const CornerKey& key : vertices) {
        mesh->positions.push_back(model.positions[std::size_t(key.position)]);
        // computed holds an entry for every position any triangle uses, since PositionNormals
        // walks the same triangles.
        mesh->normals.push_back(key.normal >= 0 ? Unit(model.normals[std::size_t(key.normal)]) : computed[key.position]);
        if (!anyTexCoord) continue;
        // The engine's v runs down the image.
        if (key.texCoord < 0) {
            // The channel needs one entry per vertex, so a corner without a texture coordinate
            // gets (0, 0) when other corners have one.
            mesh->texCoords[0].emplace_back(0.0f, 0.0f);
            continue;
        }
        const Vector2& uv = model.texCoords[std::size_t(key.texCoord)];
        // OBJ v 0.25 becomes 0.75.
        mesh->texCoords[0].emplace_back(uv.x, 1.0f - uv.y);
    }
    mesh->faces.reserve(triangles.size());
    for (const Triangle& triangle : triangles) {
        MeshFace face;
        for (int c = 0; c < 3; ++c) {
            const ObjCorner& corner = *triangle.corner[c];
            // vertexOf already holds every corner's key from the pass above, so operator[] here
            // only looks up.
            face[c] = uint16_t(vertexOf[CornerKey{corner.position, corner.texCoord, corner.normal}]);
        }
        mesh->faces.push_back(face);
    }
    // The texture faces equal the position faces because each vertex already carries its own
    // texture coordinate.
    if (anyTexCoord) mesh->uvFaces = mesh->faces;

    // One subset and one material document per group.
    std::map<std::string, const MtlMaterial*> byName;
    // emplace keeps the first material of a name, so a later one with the same name is not used.
    for (const MtlMaterial& material : library.materials) byName.emplace(material.name, &material);
    std::set<std::string> usedFileNames;
    std::size_t start = 0;
    for (const auto& [group, count] : ranges) {
        // Faces without usemtl get the name "default", which also goes into the material file
        // name.
        const std::string name = group == kNoMaterial ? "default" : model.materials[std::size_t(group)];
        const MtlMaterial* material = nullptr;
        if (group != kNoMaterial) {
            auto found = byName.find(name);
            if (found != byName.end()) material = found->second;
            else out->notes.push_back("material \"" + name + "\" is not in the material libraries: it is white");
        }
        const std::string stem = options.filePrefix + MaterialFileStem(name);
        std::string fileName = stem + ".xml";
        // The check ignores case: materials "Red" and "red" give Red.xml and red_2.xml.
        for (int n = 2; !usedFileNames.insert(Lowered(fileName)).second; ++n)
            fileName = stem + "_" + std::to_string(n) + ".xml";
        out->materials.push_back({fileName, Describe(material, name)});
        // Subsets cover consecutive triangle ranges in the order of ranges, which is the order the
        // triangles were appended.
        mesh->subsets.push_back({options.subsetPrefix + fileName, uint16_t(start), uint16_t(count)});
        start += count;
    }
    if (mesh->subsets.size() > std::size_t(CMeshStreamCookor::kMaxStreams))
        out->notes.push_back("the model has " + std::to_string(mesh->subsets.size()) +
                             " materials; mesh nodes draw the first " +
                             std::to_string(CMeshStreamCookor::kMaxStreams));
    out->mesh = mesh;
    return "";
}

std::string WriteObjMesh(const ObjMesh& converted, const std::string& meshPath, const std::string& materialFolder,
                         IFactoryManager* factories) {
    if (converted.mesh == nullptr) return "there is no mesh to write";
    for (const ObjMaterialDocument& document : converted.materials) {
        // An empty folder writes each document by its bare file name.
        const std::string path = materialFolder.empty() ? document.fileName : materialFolder + "/" + document.fileName;
        // The first failing document stops the write, and then no mesh file is written.
        if (!WriteMaterialDocument(factories, path.c_str(), document.description))
            return "cannot write the material document " + path;
    }
    cFile file;
    // Save runs only if Open succeeded; Close is called either way.
    const bool saved = file.Open(meshPath.c_str(), cFile::Mode::Truncate) && converted.mesh->Save(&file);
    file.Close();
    return saved ? "" : "cannot write the mesh file " + meshPath;
}

}  // namespace Vexa::Tools
