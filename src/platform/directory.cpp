/*
 * Thin wrappers over POSIX directory calls that reject null or empty paths before calling the
 * system. ListFiles scans one folder with readdir, filters the names by prefix and suffix, keeps
 * only regular files according to stat, and sorts the result byte-wise.
 */
#include "platform/directory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace Vexa::Platform {

std::string GetCurrentDirectory() {
    std::vector<char> buffer(4096);
    // ERANGE means the buffer is too short, so its size doubles from 4096. After a failed 2 MiB
    // attempt, or on any other error, "" is returned.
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

std::vector<std::string> ListFiles(const char* folder, const std::string& prefix, const std::string& suffix) {
    std::vector<std::string> names;
    if (folder == nullptr || *folder == '\0') return names;
    DIR* dir = ::opendir(folder);
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // The length test keeps prefix and suffix from overlapping and keeps the end comparison in
        // range. For "a.x" with prefix "a." and suffix ".x", 3 < 4, so the name is skipped.
        if (name.size() < prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        struct stat info {};
        const std::string path = std::string(folder) + "/" + name;
        // stat follows links, so a link to a regular file is listed. "." and ".." drop out here as
        // folders.
        if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace Vexa::Platform
