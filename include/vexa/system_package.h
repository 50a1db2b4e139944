#pragma once
// Reading the engine's own files (shader sources) from the system package,
// for every module that draws with a program of its own: the package is
// asked of the core's factory manager, as scripts and nodes ask for any
// package.

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "vexa/class_ids.h"
#include "vexa/core.h"
#include "vexa/factory_manager.h"
#include "vexa/file.h"
#include "vexa/package.h"
#include "vexa/requests.h"

namespace Vexa {

namespace SystemPackage {

// The whole text of a member; empty when it is missing or cannot be read.
inline std::string ReadText(IPackage* package, const char* name) {
    IFile* file = package->Open(name, 1);
    if (file == nullptr) return "";
    std::string text(static_cast<size_t>(std::max(file->Length(), 0)), '\0');
    const int read = text.empty() ? 0 : file->Read(text.data(), static_cast<int>(text.size()));
    file->Release();
    text.resize(static_cast<size_t>(std::max(read, 0)));
    return text;
}

// The system package, one reference; null without a package module.
inline IPackage* Open(ICore* core, IUnknow** made) {
    *made = nullptr;
    IFactoryManager* factories = core != nullptr ? core->GetFactoryManager() : nullptr;
    if (factories == nullptr) return nullptr;
    const std::string password = SystemPackagePassword();
    PackageRequest request{PackageKind::Archive, kSystemPackageName, password.c_str()};
    if (factories->Query(made, ClassId::Package, &request) != 0 || *made == nullptr) return nullptr;
    return dynamic_cast<IPackage*>(*made);
}

}  // namespace SystemPackage

// The whole text of each named member of the system package, in order;
// false (texts untouched) when the package cannot be opened (a core without
// the package module) or a member is missing or empty.
inline bool ReadSystemTexts(ICore* core, const char* const* names, std::string* texts, int count) {
    IUnknow* made = nullptr;
    IPackage* package = SystemPackage::Open(core, &made);
    bool complete = package != nullptr;
    for (int i = 0; complete && i < count; ++i) {
        std::string text = SystemPackage::ReadText(package, names[i]);
        complete = !text.empty();
        if (complete) texts[i] = std::move(text);
    }
    if (made != nullptr) made->Release();
    return complete;
}

// One text per name, in order; empty for a member the package lacks, all
// empty when the package cannot be opened.
inline std::vector<std::string> ReadSystemTexts(ICore* core, std::initializer_list<const char*> names) {
    std::vector<std::string> texts(names.size());
    IUnknow* made = nullptr;
    if (IPackage* package = SystemPackage::Open(core, &made)) {
        size_t i = 0;
        for (const char* name : names) texts[i++] = SystemPackage::ReadText(package, name);
    }
    if (made != nullptr) made->Release();
    return texts;
}

}  // namespace Vexa
