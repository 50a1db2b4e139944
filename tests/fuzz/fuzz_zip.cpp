// Zip packages, opened by the package module as the engine asks for them
// (class id 3, kind 1); the members a package of ours holds are then read
// under their names, written as the engine writes them and in other case.
// Built twice: fuzz_zip opens packages without a password, fuzz_zip_password
// with the one its seed packages were made with (VEXA_FUZZ_PASSWORD).

#include "fuzz_session.h"
#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"
#include "vexa/package.h"
#include "vexa/requests.h"

#ifndef VEXA_FUZZ_PASSWORD
#define VEXA_FUZZ_PASSWORD ""
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Vexa::Core* core = Vexa::Fuzz::SharedCore({"package"});
    if (!Vexa::Fuzz::WriteBytes("input.zip", Vexa::Fuzz::Bytes(data, size))) return 0;
    Vexa::PackageRequest request{Vexa::PackageKind::Archive, "input.zip", VEXA_FUZZ_PASSWORD};
    Vexa::IUnknow* made = nullptr;
    if (core->GetFactoryManager()->Query(&made, Vexa::ClassId::Package, &request) != 0) return 0;
    if (auto* package = dynamic_cast<Vexa::IPackage*>(made)) {
        for (const char* name : {"readme.txt", "media/box.msh", "media\\BOX.MSH", "./media/empty.bin", "media/"}) {
            if (Vexa::IFile* file = package->Open(name, 1)) {
                char buffer[64];
                while (file->Read(buffer, sizeof buffer) > 0) {
                }
                file->Release();
            }
        }
    }
    made->Release();
    return 0;
}
