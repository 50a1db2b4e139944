// ".dep" dependence tables: a file opened for reading takes the table its
// companion holds; every entry is then asked for by index and by name.

#include <string>

#include "fuzz_session.h"
#include "io/file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool ready = Vexa::Fuzz::WriteBytes("data.bin", "data");
    if (!ready || !Vexa::Fuzz::WriteBytes("data.bin.dep", Vexa::Fuzz::Bytes(data, size))) return 0;
    auto* file = new Vexa::cFile();
    if (file->Open("data.bin", Vexa::cFile::Mode::Read)) {
        const int count = file->DependenceCount();
        for (int i = -1; i <= count; ++i) {
            const std::string alias = file->DependenceAlias(i);
            file->DependenceAlias(alias.c_str());
            file->DependencePathName(alias.c_str());
        }
        file->Close();
    }
    file->Release();
    return 0;
}
