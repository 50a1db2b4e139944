// Real models drawn by the real device: every OBJ model with faces from
// Debian's assimp-testmodels (installed by scripts/bootstrap --tests) is
// converted by the vexa_obj code, loaded from its mesh file by a mesh node
// and drawn from several sides in every cooking of the node's streams.
// Models made elsewhere hold what our generated fixtures do not (many
// subsets of uneven size, polygons, seams, shared and split corners).
//
// Each material gets a flat colour of its own, so that a pixel tells which
// subset drew it. Set VEXA_MODEL_PICTURES=<folder> to keep the frames of the
// first cooking there as <model>_<view>.png (flat colours) and
// spider_textured_<view>.png, for a look.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "device/device_fixture.h"
#include "geometry/mesh.h"
#include "io/file.h"
#include "obj_mesh.h"
#include "obj_reader.h"
#include "scene/mesh_node.h"
#include "vexa/camera.h"
#include "vexa/render.h"

namespace Vexa {
namespace {

using TestKit::DifferentPixels;
using TestKit::Picture;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr float kFov = 45.0f;
// The model is scaled into the unit sphere; the camera stands this far from
// its centre, so that the sphere just fits the frame's height.
const float kDistance = 1.05f / std::sin(kFov * 0.5f * 3.14159265f / 180.0f);

std::string ModelFolder() {
    const char* folder = std::getenv("VEXA_OBJ_MODELS");
    return folder != nullptr ? folder : "/usr/share/assimp/models/OBJ";
}

using Cooking = TestKit::MeshCooking;
using TestKit::kMeshCookings;

struct View {
    const char* name;
    Vector3 direction;  // from the model's centre to the eye
    Vector3 up;
};
const View kViews[] = {
    {"front", {0, 0, 1}, {0, 1, 0}},     {"back", {0, 0, -1}, {0, 1, 0}}, {"right", {1, 0, 0}, {0, 1, 0}},
    {"left", {-1, 0, 0}, {0, 1, 0}},     {"top", {0, 1, 0}, {0, 0, -1}},  {"bottom", {0, -1, 0}, {0, 0, 1}},
    {"corner", {0.6f, 0.5f, 0.62f}, {0, 1, 0}},
};

// Up to 124 distinct flat colours, each channel a step of 64 from the
// others; never black, the background. Neighbouring subsets get colours far
// apart, for people looking at the pictures.
Vector4 SubsetColor(int subset) {
    const int code = subset * 37 % 124 + 1;
    auto level = [](int step) { return std::min(step * 64, 255) / 255.0f; };
    return Vector4(level(code % 5), level(code / 5 % 5), level(code / 25 % 5), 1.0f);
}

bool Near(const unsigned char* pixel, const Vector4& color, int tolerance) {
    return std::abs(pixel[0] - int(color.x * 255 + 0.5f)) <= tolerance &&
           std::abs(pixel[1] - int(color.y * 255 + 0.5f)) <= tolerance &&
           std::abs(pixel[2] - int(color.z * 255 + 0.5f)) <= tolerance;
}

Vector3 Unit(const Vector3& v) { return v / Length(v); }

// The area of the mesh's faces: a model whose faces are all lines or points
// draws nothing.
float Area(const CMesh& mesh) {
    double area = 0.0;
    for (const MeshFace& face : mesh.faces) {
        const Vector3& p = mesh.positions[face[0]];
        area += 0.5 * Length(Cross(mesh.positions[face[1]] - p, mesh.positions[face[2]] - p));
    }
    return float(area);
}

bool IsBackground(const unsigned char* pixel) { return pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0; }

class RealModelImageTest : public TestKit::DeviceTest {
protected:
    // The XML module writes the material documents.
    std::string Modules() const override {
        return TestKit::DeviceModulePath() + "\n" + TestKit::XmlModulePath() + "\n";
    }

    // Converts the model; its material documents go into folder with the
    // colours (or textures) they are given.
    bool Convert(const std::string& path, const std::string& folder, Tools::ObjMesh* out) {
        Tools::ObjModel model;
        Tools::MtlLibrary library;
        const std::string read = Tools::ReadObjModel(path, &model, &library);
        EXPECT_EQ(read, "");
        if (!read.empty() || model.polygons.empty()) return false;
        Tools::ObjMeshOptions options;
        options.name = std::filesystem::path(path).stem().string();
        options.filePrefix = options.name + "_";
        options.subsetPrefix = folder + "/";
        const std::string built = Tools::BuildObjMesh(model, library, options, out);
        EXPECT_EQ(built, "");
        return built.empty();
    }

    // Writes the documents and the mesh twice: for static and for dynamic
    // streams (the cooking follows the mesh file's flags).
    void Write(Tools::ObjMesh* converted, const std::string& folder, const std::string& stem) {
        std::filesystem::create_directories(folder);
        ASSERT_EQ(Tools::WriteObjMesh(*converted, stem + "_static.mesh", folder, m_core->GetFactoryManager()), "");
        converted->mesh->flags &= ~LMesh::kStatic;
        cFile file;
        ASSERT_TRUE(file.Open((stem + "_dynamic.mesh").c_str(), cFile::Mode::Truncate));
        ASSERT_TRUE(converted->mesh->Save(&file));
        file.Close();
        converted->mesh->flags |= LMesh::kStatic;
    }

    // The model's box scaled into the unit sphere at the origin.
    static MatriX4 Framing(const CMesh& mesh) {
        Vector3 low = mesh.positions[0], high = mesh.positions[0];
        for (const Vector3& p : mesh.positions) {
            low = Vector3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = Vector3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
        const Vector3 size = high - low;
        const float radius = 0.5f * std::sqrt(size.x * size.x + size.y * size.y + size.z * size.z);
        const float scale = radius > 0.0f ? 1.0f / radius : 1.0f;
        MatriX4 m;
        m._11 = m._22 = m._33 = scale;
        m._14 = -0.5f * (low.x + high.x) * scale;
        m._24 = -0.5f * (low.y + high.y) * scale;
        m._34 = -0.5f * (low.z + high.z) * scale;
        return m;
    }

    void Aim(const View& view) {
        ICamera* camera = m_core->GetCamera(0);
        const Vector3 back = Unit(view.direction);
        const Vector3 eye = back * kDistance, target(0, 0, 0);
        // The view matrix takes the up vector as it is: it must be a unit
        // vector square to the view.
        const Vector3 up = Unit(view.up - back * Dot(view.up, back));
        camera->Create(&eye, &target, &up);
        camera->Perspective(true);
        camera->SetFOV(kFov);
        camera->SetAspect(float(kWidth) / kHeight);
        camera->SetNear(1.0f);  // the projection's scale terms carry the near distance
        camera->SetFar(kDistance + 2.0f);
    }

    // A mesh node that loads the mesh file as a scene would and cooks it
    // into device buffers or engine memory, framed; null after a failure.
    CMeshNode* AddNode(const std::string& meshFile, const Cooking& cooking, const MatriX4& framing,
                       std::size_t subsets) {
        auto* node = new CMeshNode(m_core);
        node->SetBufferUsage(cooking.usage);
        node->SetMeshPath(meshFile.c_str());
        node->RequestResources();
        if (node->GetMesh() == nullptr || node->GetStream()->size() != subsets) {
            ADD_FAILURE() << meshFile << ": mesh " << (node->GetMesh() != nullptr ? "loaded" : "missing") << ", "
                          << node->GetStream()->size() << " streams for " << subsets << " subsets with materials";
            node->Release();
            return nullptr;
        }
        node->SetLocalTM(&framing);
        node->SetParent(m_core->GetRoot(0));  // the tree takes over the reference
        return node;
    }

    Picture Draw(const View& view, const std::string& shot) {
        Aim(view);
        Window()->Update();
        EXPECT_TRUE(Window()->SaveScreenshot(shot.c_str()));
        return TestKit::ReadPicture(shot);
    }

    // Draws subset alone (static streams in engine memory) from every view:
    // whether its colour shows in any of them.
    bool ShowsAlone(CMesh* mesh, std::size_t subset, const MatriX4& framing) {
        const std::vector<LMeshSubset> subsets = mesh->subsets;
        mesh->subsets = {subsets[subset]};
        cFile file;
        const bool saved = file.Open("subset.mesh", cFile::Mode::Truncate) && mesh->Save(&file);
        file.Close();
        mesh->subsets = subsets;
        CMeshNode* node = saved ? AddNode("subset.mesh", kMeshCookings[0], framing, 1) : nullptr;
        if (node == nullptr) return false;
        bool shows = false;
        for (const View& view : kViews) {
            const Picture picture = Draw(view, "frame.png");
            for (int y = 0; y < picture.height && !shows; ++y)
                for (int x = 0; x < picture.width && !shows; ++x)
                    shows = Near(picture.At(x, y), SubsetColor(int(subset)), 2);
        }
        node->SetParent(nullptr);  // the reference comes back to us
        node->Release();
        return shows;
    }

    // The pictures of every view in every cooking: pictures[cooking][view].
    // Those of the first cooking are kept as <name>_<view>.png when
    // VEXA_MODEL_PICTURES names a folder. In every cooking a second node
    // given the same mesh (as scenes that place one model many times do)
    // draws copies of the first node's streams: the last view must not
    // change.
    std::vector<std::vector<Picture>> DrawEveryCooking(const std::string& stem, const MatriX4& framing,
                                                       std::size_t subsets, const std::string& name) {
        const char* keep = std::getenv("VEXA_MODEL_PICTURES");
        std::vector<std::vector<Picture>> pictures;
        for (const Cooking& cooking : kMeshCookings) {
            SCOPED_TRACE(cooking.name);
            CMeshNode* node =
                AddNode(stem + (cooking.dynamic ? "_dynamic.mesh" : "_static.mesh"), cooking, framing, subsets);
            if (node == nullptr) return {};
            pictures.emplace_back();
            for (const View& view : kViews) {
                pictures.back().push_back(Draw(view, "frame.png"));
                if (keep != nullptr && keep[0] != '\0' && pictures.size() == 1)
                    TestKit::WritePicture(std::string(keep) + "/" + name + "_" + view.name + ".png",
                                          pictures.back().back());
            }
            auto* twin = new CMeshNode(m_core);
            twin->SetBufferUsage(cooking.usage);
            twin->SetMesh(node->GetMesh());
            node->SetParent(nullptr);  // the reference comes back to us
            node->Release();
            EXPECT_EQ(twin->GetStream()->size(), subsets) << "copies of the first node's streams";
            twin->SetLocalTM(&framing);
            twin->SetParent(m_core->GetRoot(0));
            EXPECT_EQ(DifferentPixels(Draw(kViews[std::size(kViews) - 1], "twin.png"), pictures.back().back(), 2), 0)
                << "a node sharing the mesh";
            twin->SetParent(nullptr);
            twin->Release();
        }
        return pictures;
    }
};

// Every cooking draws the same picture of the model; it lies inside the
// projection of the model's bounding sphere and covers a plausible part of
// it; every pixel has one subset's colour, and every subset's colour shows
// in some view.
TEST_F(RealModelImageTest, EveryCookingDrawsEveryRealModelAlikeWithEverySubsetInItsColour) {
    const std::string folder = ModelFolder();
    if (!std::filesystem::is_directory(folder))
        FAIL() << folder << " is missing: install assimp-testmodels (scripts/bootstrap --tests)";
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".obj") paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());

    // The frame's centre and the radius of the bounding sphere's picture.
    const float halfAngle = std::asin(1.0f / kDistance);
    const float sphereRadius =
        std::tan(halfAngle) / std::tan(kFov * 0.5f * 3.14159265f / 180.0f) * (kHeight * 0.5f) + 2.0f;

    int drawn = 0;
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const std::string stem = std::filesystem::path(path).stem().string();
        Tools::ObjMesh converted;
        if (!Convert(path, "flat", &converted)) continue;  // points and lines only
        for (std::size_t i = 0; i < converted.materials.size(); ++i) {
            MaterialDescription& description = converted.materials[i].description;
            description.diffuse = SubsetColor(int(i));
            for (MaterialMap& map : description.maps) map = MaterialMap();
        }
        Write(&converted, "flat", stem);
        if (HasFatalFailure()) return;
        const std::size_t subsets = converted.mesh->subsets.size();
        const MatriX4 framing = Framing(*converted.mesh);
        const auto pictures = DrawEveryCooking(stem, framing, subsets, stem);
        if (pictures.empty()) continue;
        ++drawn;

        std::vector<bool> seen(subsets, false);
        float mostCovered = 0.0f;
        for (std::size_t v = 0; v < std::size(kViews); ++v) {
            SCOPED_TRACE(kViews[v].name);
            const Picture& picture = pictures[0][v];
            ASSERT_EQ(picture.width, kWidth);
            for (std::size_t c = 1; c < pictures.size(); ++c)
                EXPECT_EQ(DifferentPixels(picture, pictures[c][v], 2), 0)
                    << kMeshCookings[c].name << " differs from " << kMeshCookings[0].name;
            int covered = 0, outside = 0, foreign = 0;
            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < picture.width; ++x) {
                    const unsigned char* pixel = picture.At(x, y);
                    if (IsBackground(pixel)) continue;
                    ++covered;
                    const float dx = x + 0.5f - kWidth * 0.5f, dy = y + 0.5f - kHeight * 0.5f;
                    if (dx * dx + dy * dy > sphereRadius * sphereRadius) ++outside;
                    bool known = false;
                    for (std::size_t s = 0; s < subsets; ++s)
                        if (Near(pixel, SubsetColor(int(s)), 2)) {
                            seen[s] = true;
                            known = true;
                        }
                    if (!known) ++foreign;
                }
            EXPECT_EQ(outside, 0) << "pixels outside the model's bounding sphere";
            EXPECT_EQ(foreign, 0) << "pixels of no subset's colour";
            mostCovered = std::max(mostCovered, float(covered) / float(kWidth * kHeight));
        }
        if (Area(*converted.mesh) == 0.0f) {
            // number_formats.obj: its one triangle is a line.
            EXPECT_LT(mostCovered, 0.001f) << "faces without area draw nothing (the rasteriser may touch a few pixels)";
            continue;
        }
        // The unit sphere's picture covers about half of the frame.
        EXPECT_GT(mostCovered, 0.02f) << "the model hardly shows from any side";
        EXPECT_LT(mostCovered, 0.6f);
        // A subset the others hide (walls inside a house) must show alone.
        for (std::size_t s = 0; s < subsets; ++s)
            EXPECT_TRUE(seen[s] || ShowsAlone(converted.mesh, s, framing))
                << "subset " << s << " (" << converted.mesh->subsets[s].name << ", faces "
                << converted.mesh->subsets[s].start << " to "
                << converted.mesh->subsets[s].start + converted.mesh->subsets[s].count << ") shows from no side";
    }
    EXPECT_GE(drawn, 15) << "the real models with faces";
}

// Textured materials sample the same texels in every cooking: the texture
// coordinates of static (indexed) and dynamic (per corner) streams agree.
TEST_F(RealModelImageTest, TexturedRealModelsLookAlikeInEveryCooking) {
    const std::string path = ModelFolder() + "/spider.obj";
    if (!std::filesystem::exists(path))
        FAIL() << path << " is missing: install assimp-testmodels (scripts/bootstrap --tests)";
    Tools::ObjMesh converted;
    ASSERT_TRUE(Convert(path, "textured", &converted));
    int textured = 0;
    for (const Tools::ObjMaterialDocument& document : converted.materials)
        if (!document.description.maps[0].file.empty()) ++textured;
    ASSERT_EQ(textured, 4) << "every material of the spider has its diffuse map";
    Write(&converted, "textured", "spider");
    const auto pictures =
        DrawEveryCooking("spider", Framing(*converted.mesh), converted.mesh->subsets.size(), "spider_textured");
    ASSERT_EQ(pictures.size(), std::size(kMeshCookings));
    for (std::size_t v = 0; v < std::size(kViews); ++v) {
        SCOPED_TRACE(kViews[v].name);
        const Picture& picture = pictures[0][v];
        for (std::size_t c = 1; c < pictures.size(); ++c)
            EXPECT_EQ(DifferentPixels(picture, pictures[c][v], 2), 0)
                << kMeshCookings[c].name << " differs from " << kMeshCookings[0].name;
        std::set<int> colors;
        for (std::size_t i = 0; i < picture.rgb.size(); i += 3)
            colors.insert(picture.rgb[i] << 16 | picture.rgb[i + 1] << 8 | picture.rgb[i + 2]);
        EXPECT_GT(colors.size(), 200u) << "the textures show, not flat colours";
    }
}

// OBJ's v runs up the image, the engine's down: a quad whose top corners
// have v = 1 shows the top of its texture at its top, in every cooking.
TEST_F(RealModelImageTest, ObjTextureCoordinatesShowTheImageUpright) {
    Picture halves;
    halves.width = halves.height = 8;
    for (int y = 0; y < 8; ++y) {  // red above, blue below
        const unsigned char red = y < 4 ? 255 : 0;
        for (int x = 0; x < 8; ++x) halves.rgb.insert(halves.rgb.end(), {red, 0, static_cast<unsigned char>(255 - red)});
    }
    ASSERT_TRUE(TestKit::WritePicture("halves.png", halves));
    TestKit::WriteFile("quad.mtl", "newmtl halves\nKd 1 1 1\nmap_Kd halves.png\n");
    TestKit::WriteFile("quad.obj",
                       "mtllib quad.mtl\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\n"
                       "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nusemtl halves\nf 1/1 2/2 3/3 4/4\n");
    Tools::ObjMesh converted;
    ASSERT_TRUE(Convert("quad.obj", "materials", &converted));
    Write(&converted, "materials", "quad");
    const MatriX4 framing = Framing(*converted.mesh);
    const auto pictures = DrawEveryCooking("quad", framing, 1, "quad");
    ASSERT_EQ(pictures.size(), std::size(kMeshCookings));
    // The front view's pixels of the quad's upper and lower middle.
    MatriX4 view, projection;
    Aim(kViews[0]);
    m_core->GetCamera(0)->GetViewMatrix(&view);
    m_core->GetCamera(0)->GetProjectionMatrix(&projection);
    auto pixel = [&](const Picture& picture, float y) {
        const Vector3 ndc = TransformCoord(TransformCoord(Vector3(0, y, 0), framing), projection * view);
        return picture.At(int((ndc.x * 0.5f + 0.5f) * kWidth), int((0.5f - ndc.y * 0.5f) * kHeight));
    };
    for (std::size_t c = 0; c < pictures.size(); ++c) {
        SCOPED_TRACE(kMeshCookings[c].name);
        const Picture& front = pictures[c][0];
        EXPECT_TRUE(Near(pixel(front, 0.6f), Vector4(1, 0, 0, 1), 8)) << "top: red";
        EXPECT_TRUE(Near(pixel(front, -0.6f), Vector4(0, 0, 1, 1), 8)) << "bottom: blue";
    }
}

}  // namespace
}  // namespace Vexa
