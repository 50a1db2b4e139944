// vexa_fuzz_seeds <folder>: writes the generated half of the fuzz targets'
// seed corpora (tests/fuzz/corpus) into folder/<format>/, each file made by
// the engine's own writers: meshes, a skin, clips, terrains, a scene with its
// companion, dependence tables and packages. The other seeds are copies of
// test fixtures and small hand-written files.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "animation/bone_animation.h"
#include "animation/skin.h"
#include "fuzz_session.h"
#include "geometry/mesh.h"
#include "geometry/mesh_shapes.h"
#include "geometry/terrain.h"
#include "io/file.h"
#include "package_writer.h"
#include "sample_scene.h"
#include "vexa/scene_file.h"

namespace {

using namespace Vexa;
namespace fs = std::filesystem;

// Absolute output folder, set in main before the core is made, because the scratch folder becomes
// the current directory.
std::string g_out;

// Writes bytes to g_out/format/name, making the format folder first; true only when every byte was
// written and the close succeeded.
bool Put(const std::string& format, const std::string& name, const std::string& bytes) {
    fs::create_directories(g_out + "/" + format);
    const std::string path = g_out + "/" + format + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// Put runs only if Save succeeded; data is released either way, so callers pass a fresh object and
// drop their pointer.
bool PutSaved(const std::string& format, const std::string& name, IDataSL* data) {
    auto* file = new TestKit::MemoryFile();
    const bool saved = data->Save(file) && Put(format, name, file->Bytes());
    file->Release();
    data->Release();
    return saved;
}

// A file that cannot be opened reads as empty, and Put then writes an empty seed.
std::string Read(const std::string& path) {
    std::string bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
        std::fclose(file);
    }
    return bytes;
}

// Each step sits left of && ok, so every shape is still saved after an earlier failure.
bool Meshes() {
    CMesh* box = new CMesh();
    bool ok = MeshShapes::Box(box, Vector3(1.0f, 2.0f, 3.0f), "stone.xml");
    ok = PutSaved("mesh", "box.mesh", box) && ok;
    CMesh* ball = new CMesh();
    ok = MeshShapes::Sphere(ball, 1.0f, 6, 4, "ball.xml") && ok;
    ball->flags = LMesh::kStatic;
    ok = PutSaved("mesh", "ball.mesh", ball) && ok;
    CMesh* ring = new CMesh();
    ok = MeshShapes::Torus(ring, 1.0f, 0.25f, 6, 4, true, "ring.xml") && ok;
    return PutSaved("mesh", "ring.mesh", ring) && ok;
}

bool Skins() {
    // The sphere only supplies vertex positions; it lives on the stack and is never saved.
    CMesh shape;
    MeshShapes::Sphere(&shape, 1.0f, 6, 4, "ball.xml");
    CSkin* skin = new CSkin();
    skin->boneNames = {"root", "arm", "hand"};
    // One influence list per position: the lower half goes wholly to root, the upper half 0.75 to
    // arm and 0.25 to hand.
    for (const Vector3& p : shape.positions) {
        if (p.y < 0)
            skin->influences.push_back({{"root", 1.0f}});
        else
            skin->influences.push_back({{"arm", 0.75f}, {"hand", 0.25f}});
    }
    skin->binds = {{"root", MatriX4()}, {"arm", TranslationMatrix(0, 1, 0)}, {"hand", TranslationMatrix(0, 2, 0)}};
    return PutSaved("skin", "ball.skin", skin);
}

bool Clip(const char* name, int tracks, int keys) {
    CBoneAnimation* clip = new CBoneAnimation();
    auto* desc = static_cast<CBoneAnimationDesc*>(clip->GetDesc());
    desc->SetName(name);
    desc->Timing()->rate = 30;
    desc->Timing()->duration = 1.5f;
    for (int t = 0; t < tracks; ++t) {
        CBoneAnimationData* track = clip->AddTrack();
        // Track 0 is root, and the others are bone1, bone2 and so on.
        track->SetBone(t == 0 ? "root" : "bone" + std::to_string(t));
        for (int k = 0; k < keys; ++k) {
            Keyframe key;
            // E.g. track 1, key 2 gives angles (0.1, 1.4, 0) and position (1, 0, 0), since 2 % 2
            // is 0.
            const Vector3 angles(0.1f * t, k * 0.7f, 0);
            key.SetEulerAngle(&angles);
            key.position = Vector3(float(t), 0.5f * float(k % 2), 0);
            track->Keys().push_back(key);
        }
        track->MeasureKeys();
    }
    return PutSaved("clip", std::string(name) + ".anim", clip);
}

bool Terrain(const char* name, int size, int border) {
    LTerrain record;
    record.name = name;
    record.size = size;
    record.border = border;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) record.heights.push_back(0.25f * float((x * 7 + y * 3) % 5));
    CTerrain* terrain = new CTerrain();
    terrain->Set(&record);
    return PutSaved("terrain", std::string(name) + ".ter", terrain);
}

bool Scenes(Core* core) {
    // scene.bin and its companion are written into the scratch folder and then copied; the
    // companion becomes a seed of both scene_xml and xml.
    if (!Fuzz::SaveSampleScene(core, "scene.bin")) return false;
    const std::string xml = Read(SceneCompanionPath("scene.bin"));
    return Put("scene", "sample.bin", Read("scene.bin")) && Put("scene_xml", "sample.bin.xml", xml) &&
           Put("xml", "scene.xml", xml);
}

bool Dependences() {
    bool ok = true;
    const std::vector<std::vector<std::pair<const char*, const char*>>> tables = {
        {{"Mesh", "media/box_0.mesh"}, {"Skin", "media/box.skin"}},
        {{"texture", "../textures/stone.tga"}, {"material", "$/materials/stone.xml"}, {"empty", ""}},
    };
    for (std::size_t i = 0; i < tables.size(); ++i) {
        cFile* file = new cFile();
        // Every table reuses table.bin, and its dependence table is read back from table.bin.dep
        // after Close.
        ok = file->Open("table.bin", cFile::Mode::Create) && ok;
        for (const auto& [name, alias] : tables[i]) file->AddDepdendence(name, alias);
        file->Close();
        file->Release();
        ok = Put("dep", "table" + std::to_string(i) + ".dep", Read("table.bin.dep")) && ok;
    }
    return ok;
}

bool Packages(const char* password) {
    // Reads the box seed that Meshes wrote; if it is absent, the member is stored empty.
    const std::string mesh = Read(g_out + "/mesh/box.mesh");
    const std::vector<Tools::PackageEntry> entries = {
        {"readme.txt", "a package of the fuzz seeds\n"},
        {"media/box.msh", mesh},
        {"media/empty.bin", ""},
    };
    // An empty password sends the seeds to zip, any other to zip_password, matching the two builds
    // of the zip target.
    const std::string format = password[0] == '\0' ? "zip" : "zip_password";
    bool ok = true;
    for (bool compress : {true, false}) {
        Tools::PackageOptions options;
        options.password = password;
        options.compress = compress;
        const std::string name = compress ? "deflated.zip" : "stored.zip";
        // A write counts as a success only when WritePackage returns an empty result.
        ok = Tools::WritePackage(entries, "package.zip", options).empty() && ok;
        ok = Put(format, name, Read("package.zip")) && ok;
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vexa_fuzz_seeds <folder>\n");
        return 2;
    }
    g_out = fs::absolute(argv[1]).string();
    // Made after g_out is set, so that path stays absolute; the scene writer needs these three
    // modules.
    Core* core = Fuzz::SharedCore({"package", "xml", "resources"});
    // Meshes must run before Packages, which reads box.mesh back from the output folder.
    bool ok = Meshes();
    ok = Skins() && ok;
    ok = Clip("wave", 2, 3) && Clip("still", 1, 1) && ok;
    ok = Terrain("hill", 5, 1) && Terrain("flat", 6, 2) && ok;
    ok = Scenes(core) && ok;
    ok = Dependences() && ok;
    ok = Packages("") && Packages(VEXA_FUZZ_PASSWORD) && ok;
    if (!ok) std::fprintf(stderr, "vexa_fuzz_seeds: some seeds could not be written\n");
    // A missing seed is reported but the others are still written; exit status 1 marks it.
    return ok ? 0 : 1;
}
