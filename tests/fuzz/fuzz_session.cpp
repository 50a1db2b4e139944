/*
 * Backs the helpers that the fuzz targets share. It provides one scratch folder per process, made
 * on first use and removed at exit, plus byte writing into that folder and module paths. It also
 * holds one engine core, made after its module list has been written into the scratch folder.
 * Every writer calls ScratchFolder first, so each relative path resolves inside that folder.
 */
#include "fuzz_session.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace Vexa::Fuzz {

namespace {

class Scratch {
public:
    Scratch() {
        // mkdtemp rewrites the six X's in place, so the pattern has to be a writable array.
        char pattern[] = "/tmp/vexa-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        // A folder that cannot be made or entered aborts, since every later relative path would
        // land in the wrong place.
        if (made == nullptr || ::chdir(made) != 0) {
            std::perror("fuzz scratch folder");
            std::abort();
        }
        m_path = made;
    }
    ~Scratch() {
        std::error_code ignored;
        // Leaves the folder before removing it; this runs at exit, so errors are ignored.
        std::filesystem::current_path("/", ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace

std::string Bytes(const uint8_t* data, std::size_t size) {
    // A zero size gives an empty string without touching data, which may be null then.
    return size == 0 ? std::string() : std::string(reinterpret_cast<const char*>(data), size);
}

const std::string& ScratchFolder() {
    static Scratch scratch;
    return scratch.Path();
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
    ScratchFolder();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string ModulePath(const char* name) { return std::string(VEXA_MODULE_DIR) + "/vexa_" + name + ".so"; }

Core* SharedCore(std::initializer_list<const char*> modules) {
    // Made after the scratch folder, so ended before it is removed.
    static std::unique_ptr<Core> core = [&] {
        // Only the first call's modules reach the list; the modules named by later calls are
        // ignored.
        std::string list;
        // One line per module, e.g. {"xml"} gives VEXA_MODULE_DIR/vexa_xml.so and a newline.
        for (const char* name : modules) list += ModulePath(name) + "\n";
        if (!WriteBytes(Core::kModuleListName, list)) std::abort();
        return std::make_unique<Core>();
    }();
    return core.get();
}

}  // namespace Vexa::Fuzz
