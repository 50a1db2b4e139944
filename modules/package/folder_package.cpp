/*
 * Opens plain disk files as package files. With an empty root each name is mapped straight to a
 * disk path; otherwise the name is normalised and joined under the root folder.
 */
#include "folder_package.h"

#include <sys/stat.h>

#include "disk_file.h"
#include "member_name.h"
#include "platform/path.h"
#include "vexa/class_ids.h"

namespace Vexa::Package {

CFolderPackage* CFolderPackage::ForPaths() { return new CFolderPackage(""); }

CFolderPackage* CFolderPackage::ForFolder(const char* folder) {
    if (folder == nullptr || folder[0] == '\0') return nullptr;
    std::string root = Platform::ToPublicPath(folder);
    struct stat info {};
    if (::stat(root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return nullptr;
    return new CFolderPackage(std::move(root));
}

int CFolderPackage::ClassID() { return ClassId::Package; }

IFile* CFolderPackage::Open(const char* name, int /*mode*/) {
    if (name == nullptr || name[0] == '\0') return nullptr;
    // The disk path comes from the public form of the name, and the reported name from its private
    // form.
    if (m_root.empty()) return CDiskFile::Open(Platform::ToPublicPath(name), Platform::ToPrivatePath(name));
    const std::string member = MemberName(name);
    // A refused name ends here, before the disk is touched.
    if (member.empty()) return nullptr;
    return CDiskFile::Open(m_root + "/" + member, member);
}

}  // namespace Vexa::Package
