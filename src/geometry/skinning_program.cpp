#include "geometry/skinning_program.h"

#include <string>

#include "vexa/system_package.h"

namespace Vexa {

namespace {

struct Sources {
    bool read = false;
    std::string texts[2];  // vertex, fragment
};

// The two sources from the system package; asked for again while it cannot
// be opened (a core without the package module).
const Sources& SkinningSources(ICore* core) {
    static Sources sources;
    static const char* const kNames[2] = {"shaders/skin/skin.v", "shaders/skin/skin.f"};
    if (!sources.read) sources.read = ReadSystemTexts(core, kNames, sources.texts, 2);
    return sources;
}

}  // namespace

IProgram* AcquireSkinningProgram(ICore* core, I3Device* device) {
    if (device == nullptr || !device->IsReady()) return nullptr;
    const Sources& sources = SkinningSources(core);
    if (!sources.read) return nullptr;
    return device->CreateProgram(sources.texts[0].c_str(), sources.texts[1].c_str(), 1);
}

}  // namespace Vexa
