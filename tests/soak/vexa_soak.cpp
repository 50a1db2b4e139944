// vexa_soak: runs the engine the way a game does for a long time and tells
// whether its memory stays flat. In a scratch folder it starts a core with
// the XML, package, resource and device modules, writes a scene of mesh
// nodes (static and dynamic streams, a textured material, a skinned mesh)
// with its mesh, skin, clip and texture files, then draws frames headless:
// every frame samples the clip onto a node and draws; every few hundred
// frames the scene and its clip are released and loaded again.
//
//   vexa_soak [--frames N] [--reload N] [--report N] [--keep]
//
// It prints the resident memory and the heap in use at the start, the
// middle and the end. With 1,000 frames or more it fails (status 1) when
// the heap in use or the resident size grew by 1% or more between the
// middle and the end. Releasing a scene hands the heap's free pages back to
// the system; without that, Mesa's software renderer replacing its 1 MB
// streaming buffer every 4,700 frames or so left the old one's pages
// resident, a step of 1 MB each time until the heap settled. Run in the
// sanitizer build with a few hundred frames, it is the leak check of a
// whole session: everything is released and the core shut down before the
// process ends.

#include <malloc.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "animation/bone_animation.h"
#include "animation/skin.h"
#include "core/core.h"
#include "geometry/mesh.h"
#include "geometry/mesh_shapes.h"
#include "io/file.h"
#include "io/scene_file.h"
#include "platform/memory_info.h"
#include "scene/mesh_node.h"
#include "vexa/archive.h"
#include "vexa/camera.h"
#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"
#include "vexa/requests.h"
#include "vexa/window.h"
#include "../support/aim_camera.h"

namespace Vexa {
namespace {

struct Options {
    int frames = 10000;
    int reload = 250;  // frames between two loads of the scene
    int report = 0;    // frames between two memory lines; 0: start, middle and end only
    bool keep = false;  // keep the scratch folder
};

bool ParseOptions(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--keep") {
            options->keep = true;
        } else if ((arg == "--frames" || arg == "--reload" || arg == "--report") && i + 1 < argc) {
            const int value = std::atoi(argv[++i]);
            if (value < 1) return false;
            (arg == "--frames" ? options->frames : arg == "--reload" ? options->reload : options->report) = value;
        } else {
            return false;
        }
    }
    return true;
}

struct Memory {
    size_t resident = 0;  // bytes
    size_t heap = 0;      // bytes allocated and not freed
};

Memory Measure() {
    Memory memory;
    memory.resident = Platform::GetProcessMemoryCounters().WorkingSetSize;
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    memory.heap = info.uordblks + info.hblkhd;
#endif
    return memory;
}

void Print(const char* when, int frame, const Memory& memory) {
    std::printf("%s", when);
    if (frame >= 0) std::printf(" (frame %d)", frame);
    std::printf(": %zu KiB resident, %zu KiB heap in use\n", memory.resident / 1024, memory.heap / 1024);
}

double Growth(size_t from, size_t to) { return from > 0 ? (double(to) - double(from)) / double(from) * 100.0 : 0.0; }

bool Save(IDataSL* data, const char* path) {
    cFile* file = new cFile();
    bool saved = file->Open(path, cFile::Mode::Truncate) && data->Save(file);
    file->Close();
    file->Release();
    return saved;
}

bool WriteText(const char* path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out);
}

// A 64 x 64 checker board as an uncompressed 24-bit TGA.
bool WriteChecker(const char* path) {
    std::string bytes(18, '\0');
    bytes[2] = 2;  // true colour
    bytes[12] = 64;
    bytes[14] = 64;
    bytes[16] = 24;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool light = ((x / 8) + (y / 8)) % 2 == 0;
            bytes += light ? "\xe0\xd0\xc0" : "\x40\x60\x90";
        }
    return WriteText(path, bytes);
}

// The scene's files: meshes, materials, a texture, a skin and a clip.
bool WriteAssets() {
    bool ok = WriteChecker("checker.tga");
    ok = ok && WriteText("stone.xml",
                         "<M2><Property ID=\"Name\" Value=\"stone\"/>"
                         "<Property ID=\"Diffuse\" Value=\"1;1;1;1\"/>"
                         "<DI><Property ID=\"File\" Value=\"checker.tga\"/></DI></M2>");
    ok = ok && WriteText("brass.xml",
                         "<M2><Property ID=\"Name\" Value=\"brass\"/>"
                         "<Property ID=\"Diffuse\" Value=\"0.8;0.6;0.2;1\"/></M2>");
    struct MeshFile {
        const char* path;
        bool dynamic;
        bool (*make)(CMesh*);
    } meshes[] = {
        {"ball.mesh", false, [](CMesh* m) { return MeshShapes::Sphere(m, 1.0f, 32, 16, "stone.xml"); }},
        {"ring.mesh", true, [](CMesh* m) { return MeshShapes::Torus(m, 1.0f, 0.3f, 32, 16, false, "brass.xml"); }},
        {"floor.mesh", false, [](CMesh* m) { return MeshShapes::Box(m, Vector3(20, 0.5f, 20), "stone.xml"); }},
    };
    for (const MeshFile& file : meshes) {
        CMesh* mesh = new CMesh();
        ok = ok && file.make(mesh);
        if (ok) mesh->flags = file.dynamic ? 0 : LMesh::kStatic;
        ok = ok && Save(mesh, file.path);
        mesh->Release();
    }

    // Every vertex of the ball moved by one of two bones.
    CMesh ballShape;
    MeshShapes::Sphere(&ballShape, 1.0f, 32, 16, "stone.xml");
    CSkin* skin = new CSkin();
    skin->boneNames = {"root", "tip"};
    for (const Vector3& p : ballShape.positions)
        skin->influences.push_back({{p.y < 0 ? "root" : "tip", 1.0f}});
    skin->binds = {{"root", MatriX4()}, {"tip", MatriX4()}};
    ok = ok && Save(skin, "ball.skin");
    skin->Release();

    // "spin": a turn about y in two seconds.
    CBoneAnimation* clip = new CBoneAnimation();
    auto* desc = static_cast<CBoneAnimationDesc*>(clip->GetDesc());
    desc->SetName("spin");
    desc->Timing()->rate = 30;
    desc->Timing()->duration = 2.0f;
    CBoneAnimationData* track = clip->AddTrack();
    track->SetBone("ring");
    for (int k = 0; k <= 4; ++k) {
        Keyframe key;
        const Vector3 angles(0, k * 1.5707964f, 0);
        key.SetEulerAngle(&angles);
        key.position = Vector3(4, 1 + 0.5f * (k % 2), 0);
        track->Keys().push_back(key);
    }
    track->MeasureKeys();
    ok = ok && Save(clip, "spin.anim");
    clip->Release();
    return ok;
}

class Soak {
public:
    explicit Soak(Core* core) : m_core(core) {}
    ~Soak() { Unload(); }
    Soak(const Soak&) = delete;
    Soak& operator=(const Soak&) = delete;

    bool BuildScene() {
        INode3D* top = NewNode<INode3D>(ClassId::NullNode);
        if (top == nullptr) return false;
        top->SetName("soak");
        struct Placed {
            const char* name;
            const char* mesh;
            const char* skin;
            Vector3 at;
        } placed[] = {
            {"ball", "ball.mesh", nullptr, Vector3(0, 1, 0)},
            {"ring", "ring.mesh", nullptr, Vector3(4, 1, 0)},
            {"floor", "floor.mesh", nullptr, Vector3(0, -0.5f, 0)},
            {"skinned", "ball.mesh", "ball.skin", Vector3(-4, 1, 0)},
        };
        for (const Placed& p : placed) {
            CMeshNode* node = NewNode<CMeshNode>(ClassId::MeshNode);
            if (node == nullptr) break;
            node->SetName(p.name);
            node->SetMeshPath(p.mesh);
            if (p.skin != nullptr) node->SetSkinPath(p.skin);
            const MatriX4 at = TranslationMatrix(p.at.x, p.at.y, p.at.z);
            node->SetLocalTM(&at);
            node->SetParent(top);  // the tree takes over the reference
        }
        const bool saved = SaveSceneFile(m_core, top, "soak.bin");
        top->Release();
        return saved;
    }

    // Loads the scene and its clip and shows the scene under root 0.
    bool Load() {
        Unload();
        OpenRequest open;
        open.mode = 2;
        open.text = "soak.bin";
        IUnknow* made = nullptr;
        if (Factories()->Query(&made, ClassId::M2Archive, &open) != 0) return false;
        m_archive = dynamic_cast<IM2Archive*>(made);
        if (m_archive == nullptr || m_archive->GetNode() == nullptr) {
            made->Release();
            m_archive = nullptr;
            return false;
        }
        m_archive->GetNode()->SetParent(m_core->GetRoot(0));
        m_ring = m_archive->GetNode()->GetChild("ring");
        ResourceRequest request;
        request.name = "spin.anim";
        IUnknow* clip = nullptr;
        if (Factories()->Query(&clip, ClassId::BoneAnimation, &request) == 0) m_clip = dynamic_cast<IBoneAnimation*>(clip);
        if (m_clip == nullptr && clip != nullptr) clip->Release();
        return m_clip != nullptr && !m_clip->GetTracks()->empty();
    }

    void Unload() {
        if (m_archive != nullptr) {
            m_archive->GetNode()->SetParent(nullptr);
            m_archive->Release();
            m_archive = nullptr;
        }
        if (m_clip != nullptr) m_clip->Release();
        m_clip = nullptr;
        m_ring = nullptr;
    }

    // Plays the clip on the ring, updates the tree and draws.
    void Frame(float time, float elapsed) {
        if (m_clip != nullptr && m_ring != nullptr) {
            Keyframe key;
            IBoneAnimationData* track = (*m_clip->GetTracks())[0];
            if (track->Sample(&key, std::fmod(time, track->GetDesc()->GetDuration()))) {
                const MatriX4 matrix = key.ToMatrix();
                m_ring->SetLocalTM(&matrix);
            }
        }
        DC_CONTEXT context;
        context.fElapsed = elapsed;
        m_core->GetRoot(0)->Update(&context, 0);
        m_core->GetWindow()->Update();
    }

private:
    IFactoryManager* Factories() const { return m_core->GetFactoryManager(); }

    template <class T>
    T* NewNode(int classId) {
        IUnknow* made = nullptr;
        IUnknow* noData = nullptr;
        if (Factories()->Query(&made, classId, &noData) != 0) return nullptr;
        T* node = dynamic_cast<T*>(made);
        if (node == nullptr) made->Release();
        return node;
    }

    Core* m_core;
    IM2Archive* m_archive = nullptr;  // one reference
    IBoneAnimation* m_clip = nullptr;  // one reference
    INode3D* m_ring = nullptr;         // borrowed from the tree
};

void AimCamera(ICamera* camera) {
    TestKit::AimCamera(camera, Vector3(0, 8, 14), Vector3(0, 0, 0), Vector3(0, 0.868f, -0.496f));
}

int Run(const Options& options) {
    Print("start", -1, Measure());
    Core* core = new Core();
    int status = 0;
    if (core->GetWindow() == nullptr || core->GetResourceManager() == nullptr) {
        std::fprintf(stderr, "vexa_soak: the device or resource module did not load\n");
        status = 2;
    }
    {
        Soak soak(core);
        if (status == 0 && (!WriteAssets() || !soak.BuildScene())) {
            std::fprintf(stderr, "vexa_soak: cannot write the scene's files\n");
            status = 2;
        }
        if (status == 0) AimCamera(core->GetCamera(0));
        Memory middle;
        const float step = 1.0f / 60.0f;
        for (int frame = 0; status == 0 && frame < options.frames; ++frame) {
            if (frame % options.reload == 0 && !soak.Load()) {
                std::fprintf(stderr, "vexa_soak: the scene did not load at frame %d\n", frame);
                status = 2;
                break;
            }
            soak.Frame(frame * step, step);
            if (options.report > 0 && frame % options.report == 0) Print("frame", frame, Measure());
            if (frame == options.frames / 2) {
                middle = Measure();
                Print("middle", frame, middle);
            }
        }
        if (status == 0) {
            const Memory end = Measure();
            Print("end", options.frames, end);
            const double heap = Growth(middle.heap, end.heap);
            const double resident = Growth(middle.resident, end.resident);
            std::printf("growth from the middle to the end: %.2f%% heap in use, %.2f%% resident\n", heap, resident);
            if (options.frames >= 1000 && heap >= 1.0) {
                std::fprintf(stderr, "vexa_soak: the heap in use grew by %.2f%% (1%% allowed)\n", heap);
                status = 1;
            }
            if (options.frames >= 1000 && resident >= 1.0) {
                std::fprintf(stderr, "vexa_soak: the resident size grew by %.2f%% (1%% allowed)\n", resident);
                status = 1;
            }
            core->GetWindow()->SaveScreenshot("last.png");
        }
    }
    delete core;
    return status;
}

}  // namespace
}  // namespace Vexa

int main(int argc, char** argv) {
    Vexa::Options options;
    if (!Vexa::ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr, "usage: %s [--frames N] [--reload N] [--report N] [--keep]\n", argc > 0 ? argv[0] : "vexa_soak");
        return 2;
    }
    // A scratch folder holds the module list and the scene's files.
    std::string folder = (std::filesystem::temp_directory_path() / "vexa_soak.XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr || chdir(folder.c_str()) != 0) {
        std::perror("vexa_soak: scratch folder");
        return 2;
    }
    std::string list;
    for (const char* module : {"vexa_xml", "vexa_package", "vexa_resources", "vexa_device"})
        list += std::string(VEXA_MODULE_DIR) + "/" + module + ".so\n";
    Vexa::WriteText("modules.win32", list);
    std::printf("vexa_soak: %d frames in %s\n", options.frames, folder.c_str());
    const int status = Vexa::Run(options);
    if (!options.keep) std::filesystem::remove_all(folder);
    return status;
}
