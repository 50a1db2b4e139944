#include "platform/directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace Vexa::Platform {

std::string GetCurrentDirectory() {
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE || buffer.size() > (1u << 20)) return {};
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

bool SetCurrentDirectory(const char* path) {
    return path != nullptr && *path != '\0' && ::chdir(path) == 0;
}

bool CreateDirectory(const char* path) {
    return path != nullptr && *path != '\0' && ::mkdir(path, 0777) == 0;
}

}  // namespace Vexa::Platform
