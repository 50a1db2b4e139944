/*
 * Opens the system package through the core's factory manager as an archive with the built-in
 * password. It reads each asked file whole into a string and then releases the package. Every
 * failure leaves empty texts rather than reporting an error.
 */
#include "geometry/system_package.h"

#include <algorithm>

#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"
#include "vexa/file.h"
#include "vexa/package.h"
#include "vexa/requests.h"

namespace Vexa {

namespace {

std::string ReadAll(IPackage* package, const char* name) {
    IFile* file = package->Open(name, 1);
    if (file == nullptr) return "";
    // A negative length counts as 0, and the string is cut back to the bytes actually read, so a
    // short or failed read keeps only what arrived.
    std::string text(static_cast<size_t>(std::max(file->Length(), 0)), '\0');
    const int read = text.empty() ? 0 : file->Read(text.data(), static_cast<int>(text.size()));
    file->Release();
    text.resize(static_cast<size_t>(std::max(read, 0)));
    return text;
}

}  // namespace

std::vector<std::string> ReadSystemTexts(ICore* core, std::initializer_list<const char*> names) {
    std::vector<std::string> texts(names.size());
    IFactoryManager* factories = core != nullptr ? core->GetFactoryManager() : nullptr;
    if (factories == nullptr) return texts;
    const std::string password = SystemPackagePassword();
    PackageRequest request{PackageKind::Archive, kSystemPackageName, password.c_str()};
    IUnknow* made = nullptr;
    if (factories->Query(&made, ClassId::Package, &request) != 0 || made == nullptr) return texts;
    if (auto* package = dynamic_cast<IPackage*>(made)) {
        size_t i = 0;
        for (const char* name : names) texts[i++] = ReadAll(package, name);
    }
    made->Release();
    return texts;
}

}  // namespace Vexa
