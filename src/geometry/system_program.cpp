#include "geometry/system_program.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"
#include "vexa/file.h"
#include "vexa/package.h"
#include "vexa/requests.h"

namespace Vexa {

namespace {

struct Sources {
    std::string vertex, fragment;
};

std::string ReadAll(IPackage* package, const char* name) {
    IFile* file = package->Open(name, 1);
    if (file == nullptr) return "";
    std::string text(static_cast<size_t>(std::max(file->Length(), 0)), '\0');
    const int read = text.empty() ? 0 : file->Read(text.data(), static_cast<int>(text.size()));
    file->Release();
    text.resize(static_cast<size_t>(std::max(read, 0)));
    return text;
}

// The two sources from the system package; null when it cannot be opened
// or lacks one of them.
const Sources* ReadSources(ICore* core, const std::string& vertexFile, const std::string& fragmentFile) {
    static std::map<std::pair<std::string, std::string>, Sources> read;
    const auto key = std::make_pair(vertexFile, fragmentFile);
    auto found = read.find(key);
    if (found != read.end()) return &found->second;
    IFactoryManager* factories = core != nullptr ? core->GetFactoryManager() : nullptr;
    if (factories == nullptr) return nullptr;
    const std::string password = SystemPackagePassword();
    PackageRequest request{PackageKind::Archive, kSystemPackageName, password.c_str()};
    IUnknow* made = nullptr;
    if (factories->Query(&made, ClassId::Package, &request) != 0 || made == nullptr) return nullptr;
    Sources sources;
    if (auto* package = dynamic_cast<IPackage*>(made)) {
        sources.vertex = ReadAll(package, vertexFile.c_str());
        sources.fragment = ReadAll(package, fragmentFile.c_str());
    }
    made->Release();
    if (sources.vertex.empty() || sources.fragment.empty()) return nullptr;
    return &read.emplace(key, std::move(sources)).first->second;
}

}  // namespace

IProgram* AcquireSystemProgram(ICore* core, I3Device* device, const char* vertexFile, const char* fragmentFile) {
    if (device == nullptr || !device->IsReady() || vertexFile == nullptr || fragmentFile == nullptr) return nullptr;
    const Sources* sources = ReadSources(core, vertexFile, fragmentFile);
    if (sources == nullptr) return nullptr;
    return device->CreateProgram(sources->vertex.c_str(), sources->fragment.c_str(), 1);
}

}  // namespace Vexa
