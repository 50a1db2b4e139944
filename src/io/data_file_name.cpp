/*
 * A fresh data file name is reserved by probing numbered candidates. Data is saved into a .part
 * file that is renamed over the target only when the save succeeds. On failure the part file goes,
 * along with a name reserved in the same call.
 */
#include "io/data_file_name.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "io/file.h"
#include "vexa/data_sl.h"
#include "platform/directory.h"
#include "platform/path.h"

namespace Vexa {
namespace {

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(Platform::ToPublicPath(path).c_str(), &info) == 0;
}

void CreateFolders(const std::string& folder) {
    const std::string path = Platform::ToPublicPath(folder);
    // The search starts at index 1 so that a leading slash yields no empty prefix. Each prefix is
    // created in turn, and the last pass, with npos, takes the whole path: "/a/b" creates "/a",
    // then "/a/b".
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        Platform::CreateDirectory(path.substr(0, slash).c_str());
        if (slash == std::string::npos) break;
    }
}

}  // namespace

const char* MakeDataFileName(const char* folder, const char* base, const char* extension) {
    static std::string result;
    result.clear();
    std::string directory = folder == nullptr || *folder == '\0' ? "." : folder;
    while (directory.size() > 1 && (directory.back() == '/' || directory.back() == '\\')) directory.pop_back();
    const std::string stem = base == nullptr ? "" : base;
    const std::string suffix = extension == nullptr ? "" : extension;
    CreateFolders(directory);
    for (int i = 0; i < 260; ++i) {
        std::string name = directory + "/" + stem + "_" + std::to_string(i) + "." + suffix;
        if (Exists(name)) continue;
        cFile file;
        // A name that exists is skipped without opening it; a name that cannot be created moves
        // the loop on to the next number.
        if (file.Open(name.c_str(), cFile::Mode::Create | cFile::Mode::ReadWrite)) {
            file.Close();
            result = std::move(name);
            break;
        }
    }
    return result.c_str();
}

bool SaveDataBeside(IFile* file, IDataSL* data, const char* name, const char* extension, std::string* path) {
    if (file == nullptr || data == nullptr || path == nullptr) return false;
    // Only a name made by this call is given back on failure; a path the caller supplied keeps its
    // old file.
    const bool named = path->empty();
    if (named) {
        const std::string folder = file->DependencePathName("media");
        *path = MakeDataFileName(folder.c_str(), name, extension);
    }
    if (path->empty()) return false;
    const std::string written = *path + ".part";
    cFile* out = new cFile();
    bool saved = false;
    if (out->Open(written.c_str(), cFile::Mode::Create)) {
        saved = data->Save(out);
        out->Close();
    }
    out->Release();
    const std::string target = Platform::ToPublicPath(*path), part = Platform::ToPublicPath(written);
    if (saved) saved = std::rename(part.c_str(), target.c_str()) == 0;
    if (!saved) {
        std::remove(part.c_str());
        // The name reserved for a new file goes again, and the scene names none.
        if (named) {
            std::remove(target.c_str());
            path->clear();
        }
    }
    return saved;
}

}  // namespace Vexa
