#pragma once
// A core for benchmarks that draw: started in a scratch folder whose module
// list names the engine modules built beside the benchmark program (the
// device draws headless), ended with the folder.

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "core/core.h"
#include "vexa/camera.h"

namespace Vexa::Bench {

// build/lib/vexa_<name>.so beside build/bin/<this program>.
inline std::string EngineModule(const char* name) {
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string path = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
    return path.substr(0, path.rfind('/')) + "/../lib/vexa_" + name + ".so";
}

// A 45-degree perspective for 640x480 frames from eye towards target, y up,
// seeing from near to far.
inline void Aim(ICamera* camera, const Vector3& eye, const Vector3& target, float near, float far) {
    const Vector3 up(0, 1, 0);
    camera->Create(&eye, &target, &up);
    camera->Perspective(true);
    camera->SetFOV(45.0f);
    camera->SetAspect(640.0f / 480.0f);
    camera->SetNear(near);
    camera->SetFar(far);
}

// A plain white material document named file in the current folder.
inline void WriteWhiteMaterial(const char* file) {
    if (FILE* material = std::fopen(file, "w")) {
        std::fputs("<M2><Property ID=\"Name\" Value=\"white\"/>"
                   "<Property ID=\"Diffuse\" Value=\"1.00;1.00;1.00;1.00\"/></M2>",
                   material);
        std::fclose(material);
    }
}

class HeadlessCore {
public:
    // Enters a new folder under /tmp named after tag and starts a core with
    // the modules named; get() is null when the device gave no window.
    HeadlessCore(const char* tag, std::initializer_list<const char*> modules) {
        std::snprintf(m_folder, sizeof m_folder, "/tmp/vexa_%s.XXXXXX", tag);
        std::string list;
        for (const char* module : modules) list += EngineModule(module) + "\n";
        if (mkdtemp(m_folder) == nullptr || chdir(m_folder) != 0) return;
        if (FILE* file = std::fopen(Core::kModuleListName, "w")) {
            std::fputs(list.c_str(), file);
            std::fclose(file);
        }
        m_core = new Core();
        std::remove(Core::kModuleListName);
        if (m_core->GetWindow() == nullptr) {
            std::fprintf(stderr, "no window: the device module did not start\n");
            delete m_core;
            m_core = nullptr;
        }
    }
    ~HeadlessCore() {
        delete m_core;
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    HeadlessCore(const HeadlessCore&) = delete;
    HeadlessCore& operator=(const HeadlessCore&) = delete;

    Core* get() const { return m_core; }

private:
    char m_folder[64] = {};
    Core* m_core = nullptr;
};

}  // namespace Vexa::Bench
