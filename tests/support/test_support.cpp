#include "support/test_support.h"

#include "io/file.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Vexa::TestKit {

ScopedWorkDir::ScopedWorkDir(const std::string& name) {
    namespace fs = std::filesystem;
    m_previous = fs::current_path().string();
    // Tests of one program run as parallel processes: the process id keeps
    // two cases that share a folder name from clearing each other's files.
    fs::path path = fs::path(VEXA_TEST_WORK_DIR) / "scratch" / (name + "." + std::to_string(::getpid()));
    fs::remove_all(path);
    fs::create_directories(path);
    m_path = path.string();
    fs::current_path(path);
}

ScopedWorkDir::~ScopedWorkDir() {
    std::error_code ignored;
    std::filesystem::current_path(m_previous, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool SaveToFile(IDataSL* data, const char* path) {
    cFile* file = new cFile();
    const bool saved = file->Open(path, cFile::Mode::Create) && data->Save(file);
    file->Close();
    file->Release();
    return saved;
}

std::string TestModulePath(const std::string& name) { return std::string(VEXA_TEST_MODULE_DIR) + "/" + name + ".so"; }

std::string EngineModulePath(const std::string& name) {
    return std::string(VEXA_TEST_MODULE_DIR) + "/../../lib/vexa_" + name + ".so";
}

namespace {

void* ModuleSymbol(const std::string& name, const char* symbol) {
    void* handle = ::dlopen(TestModulePath(name).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) throw std::runtime_error("cannot load test module " + name);
    // The handle stays open: the module keeps its log for the whole test
    // program, and the engine's own load of it returns the same library.
    void* address = ::dlsym(handle, symbol);
    if (address == nullptr) throw std::runtime_error(std::string("test module lacks ") + symbol);
    return address;
}

}  // namespace

std::string TestModuleLog(const std::string& name) {
    auto log = reinterpret_cast<const char* (*)()>(ModuleSymbol(name, "TestModuleLog"));
    return log();
}

void ResetTestModule(const std::string& name) {
    auto reset = reinterpret_cast<void (*)()>(ModuleSymbol(name, "TestModuleResetLog"));
    reset();
}

}  // namespace Vexa::TestKit
