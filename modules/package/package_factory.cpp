/*
 * Turns a package request into a package. A null request means the by-path kind, and the archive
 * kind first finds its file on disk. Query hands the result back with 0, or returns -1.
 */
#include "package_factory.h"

#include "folder_package.h"
#include "package_location.h"
#include "vexa/class_ids.h"
#include "vexa/requests.h"
#include "zip_package.h"

namespace Vexa::Package {

namespace {

IPackage* CreatePackage(const PackageRequest* request) {
    if (request == nullptr) return CFolderPackage::ForPaths();
    switch (request->mode) {
        case PackageKind::Archive: {
            const std::string path = LocatePackageFile(request->name);
            // A name that locates no file fails here without asking the zip package.
            return path.empty() ? nullptr : CZipPackage::Open(path, request->password);
        }
        case PackageKind::Folder:
            return CFolderPackage::ForFolder(request->name);
        case PackageKind::Paths:
            return CFolderPackage::ForPaths();
        default:
            return nullptr;
    }
}

}  // namespace

int CPackageFactory::Query(IUnknow** out, int classId, void* arg) {
    if (out == nullptr || classId != ClassId::Package) return -1;
    IPackage* package = CreatePackage(static_cast<const PackageRequest*>(arg));
    if (package == nullptr) return -1;
    *out = package;
    return 0;
}

}  // namespace Vexa::Package
