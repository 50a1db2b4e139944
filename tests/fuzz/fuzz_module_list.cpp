// The module list "modules.win32": an engine core starts with the input as
// its list, loads what it names and ends. The scratch folder holds the
// engine's own modules under their short names ("vexa_xml" names one), so
// that lines naming a real module load it.

#include <unistd.h>

#include "fuzz_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        Vexa::Fuzz::ScratchFolder();
        for (const char* name : {"xml", "package", "resources"}) {
            const std::string link = std::string("vexa_") + name + ".so";
            if (::symlink(Vexa::Fuzz::ModulePath(name).c_str(), link.c_str()) != 0) return false;
        }
        return true;
    }();
    if (!ready || !Vexa::Fuzz::WriteBytes(Vexa::Core::kModuleListName, Vexa::Fuzz::Bytes(data, size))) return 0;
    Vexa::Core core;
    return 0;
}
