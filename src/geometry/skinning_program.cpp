#include "geometry/skinning_program.h"

#include <string>
#include <vector>

#include "geometry/system_package.h"

namespace Vexa {

namespace {

struct Sources {
    bool read = false;
    std::string vertex, fragment;
};

// The two sources from the system package; empty when it cannot be opened
// (a core without the package module), and asked for again then.
const Sources& SkinningSources(ICore* core) {
    static Sources sources;
    if (sources.read) return sources;
    std::vector<std::string> texts = ReadSystemTexts(core, {"shaders/skin/skin.v", "shaders/skin/skin.f"});
    sources.vertex = std::move(texts[0]);
    sources.fragment = std::move(texts[1]);
    sources.read = !sources.vertex.empty() && !sources.fragment.empty();
    return sources;
}

}  // namespace

IProgram* AcquireSkinningProgram(ICore* core, I3Device* device) {
    if (device == nullptr || !device->IsReady()) return nullptr;
    const Sources& sources = SkinningSources(core);
    if (sources.vertex.empty() || sources.fragment.empty()) return nullptr;
    return device->CreateProgram(sources.vertex.c_str(), sources.fragment.c_str(), 1);
}

}  // namespace Vexa
