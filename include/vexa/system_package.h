#pragma once
// Reading the engine's own files (shader sources) from the system package,
// for every module that draws with a program of its own: the package is
// asked of the core's factory manager, as scripts and nodes ask for any
// package.

#include <algorithm>
#include <string>

#include "vexa/class_ids.h"
#include "vexa/core.h"
#include "vexa/factory_manager.h"
#include "vexa/file.h"
#include "vexa/package.h"
#include "vexa/requests.h"

namespace Vexa {

// The whole text of each named member of the system package, in order;
// false (texts untouched) when the package cannot be opened (a core without
// the package module) or a member is missing or empty.
inline bool ReadSystemTexts(ICore* core, const char* const* names, std::string* texts, int count) {
    IFactoryManager* factories = core != nullptr ? core->GetFactoryManager() : nullptr;
    if (factories == nullptr) return false;
    const std::string password = SystemPackagePassword();
    PackageRequest request{PackageKind::Archive, kSystemPackageName, password.c_str()};
    IUnknow* made = nullptr;
    if (factories->Query(&made, ClassId::Package, &request) != 0 || made == nullptr) return false;
    auto* package = dynamic_cast<IPackage*>(made);
    bool complete = package != nullptr;
    for (int i = 0; complete && i < count; ++i) {
        IFile* file = package->Open(names[i], 1);
        if (file == nullptr) {
            complete = false;
            break;
        }
        std::string text(static_cast<size_t>(std::max(file->Length(), 0)), '\0');
        const int read = text.empty() ? 0 : file->Read(text.data(), static_cast<int>(text.size()));
        file->Release();
        text.resize(static_cast<size_t>(std::max(read, 0)));
        complete = !text.empty();
        if (complete) texts[i] = std::move(text);
    }
    made->Release();
    return complete;
}

}  // namespace Vexa
