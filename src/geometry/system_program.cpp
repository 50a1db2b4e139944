/*
 * Turns a pair of system-package source files into a device program. Each successfully read pair
 * of texts is cached for the life of the process, so later calls only ask the device.
 */
#include "geometry/system_program.h"

#include <map>
#include <string>
#include <utility>

#include "vexa/system_package.h"

namespace Vexa {

namespace {

struct Sources {
    std::string texts[2];  // vertex, fragment
};

// The two sources from the system package; null when it cannot be opened
// or lacks one of them.
const Sources* ReadSources(ICore* core, const std::string& vertexFile, const std::string& fragmentFile) {
    static std::map<std::pair<std::string, std::string>, Sources> read;
    const auto key = std::make_pair(vertexFile, fragmentFile);
    auto found = read.find(key);
    if (found != read.end()) return &found->second;
    Sources sources;
    const char* const names[2] = {vertexFile.c_str(), fragmentFile.c_str()};
    // A failed read stores nothing, so the next call for the same pair reads the package again.
    // std::map keeps the returned element's address fixed as other pairs join.
    if (!ReadSystemTexts(core, names, sources.texts, 2)) return nullptr;
    return &read.emplace(key, std::move(sources)).first->second;
}

}  // namespace

IProgram* AcquireSystemProgram(ICore* core, I3Device* device, const char* vertexFile, const char* fragmentFile) {
    if (device == nullptr || !device->IsReady() || vertexFile == nullptr || fragmentFile == nullptr) return nullptr;
    const Sources* sources = ReadSources(core, vertexFile, fragmentFile);
    if (sources == nullptr) return nullptr;
    return device->CreateProgram(sources->texts[0].c_str(), sources->texts[1].c_str(), 1);
}

}  // namespace Vexa
