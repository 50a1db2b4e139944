#pragma once
// CFolderPackage: the packages that read plain files from disk. Kind 3 opens
// every file by its own path, "$" data paths included (the engine's default
// package for meshes, skins and documents); kind 2 opens files by their path
// inside one folder and never outside it. Counted; the requester owns it.

#include <string>

#include "vexa/counted.h"
#include "vexa/package.h"

namespace Vexa::Package {

class CFolderPackage final : public Counted<IPackage> {
public:
    // Kind 3: files by their own path.
    static CFolderPackage* ForPaths();
    // Kind 2: files inside folder (a "$" path is allowed); null when folder
    // is no existing folder.
    static CFolderPackage* ForFolder(const char* folder);

    int ClassID() override;

    // Null for a null or empty name, a missing file or a folder. In a folder
    // package a name that is absolute, a "$" path or climbs out with ".." is
    // refused. The file reports the name in its normalised form.
    IFile* Open(const char* name, int mode) override;

private:
    explicit CFolderPackage(std::string root) : m_root(std::move(root)) {}

    std::string m_root;  // file-system folder; "" for kind 3
};

}  // namespace Vexa::Package
