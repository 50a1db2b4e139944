#pragma once
// What the fuzz targets share: the input as a memory file, a scratch folder
// that is the current directory of the fuzzing process, and one engine core
// with the sibling modules a format needs, made once and ended at exit.
// The same code runs under libFuzzer and under the replay driver.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "core/core.h"
#include "support/in_memory_file.h"
#include "vexa/data_sl.h"

namespace Vexa::Fuzz {

std::string Bytes(const uint8_t* data, std::size_t size);

// The scratch folder (absolute), made on first use and made the current
// directory; removed with everything in it when the process ends.
const std::string& ScratchFolder();

// Writes bytes to path (relative to the scratch folder); false when it fails.
bool WriteBytes(const std::string& path, const std::string& bytes);

// The engine core of this process, loading the named engine modules ("xml",
// "package", "resources") from the build's module folder. Made by the first
// call in the scratch folder; later calls return the same core.
Core* SharedCore(std::initializer_list<const char*> modules);

// The absolute path of an engine module of this build, by its short name.
std::string ModulePath(const char* name);

// How the resource factory fills a data object: Load from the file. Data
// that loads is saved again, which walks everything the load kept, and is
// then handed to use (what the engine does with such data next).
template <class Data, class Use>
void LoadAndSave(const uint8_t* data, std::size_t size, Use use) {
    Data* object = new Data();
    auto* file = new TestKit::MemoryFile(Bytes(data, size));
    if (object->Load(file)) {
        auto* saved = new TestKit::MemoryFile();
        object->Save(saved);
        saved->Release();
        use(object);
    }
    file->Release();
    object->Release();
}

template <class Data>
void LoadAndSave(const uint8_t* data, std::size_t size) {
    LoadAndSave<Data>(data, size, [](Data*) {});
}

}  // namespace Vexa::Fuzz
