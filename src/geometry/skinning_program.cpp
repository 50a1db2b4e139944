#include "geometry/skinning_program.h"

#include <algorithm>
#include <string>

#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"
#include "vexa/file.h"
#include "vexa/package.h"
#include "vexa/requests.h"

namespace Vexa {

namespace {

struct Sources {
    bool read = false;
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

// The two sources from the system package; empty when it cannot be opened
// (a core without the package module), and asked for again then.
const Sources& SkinningSources(ICore* core) {
    static Sources sources;
    if (sources.read) return sources;
    IFactoryManager* factories = core != nullptr ? core->GetFactoryManager() : nullptr;
    if (factories == nullptr) return sources;
    const std::string password = SystemPackagePassword();
    PackageRequest request{PackageKind::Archive, kSystemPackageName, password.c_str()};
    IUnknow* made = nullptr;
    if (factories->Query(&made, ClassId::Package, &request) != 0 || made == nullptr) return sources;
    if (auto* package = dynamic_cast<IPackage*>(made)) {
        sources.vertex = ReadAll(package, "shaders/skin/skin.v");
        sources.fragment = ReadAll(package, "shaders/skin/skin.f");
        sources.read = !sources.vertex.empty() && !sources.fragment.empty();
    }
    made->Release();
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
