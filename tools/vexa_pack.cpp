// vexa_pack: builds a package file from a folder, every member encrypted
// with the engine's built-in package password (the setting
// VEXA_SYSTEM_PASSWORD, else its default), as the engine opens system.dat.
//
//   vexa_pack <folder> <package>

#include <cstdio>
#include <string>
#include <vector>

#include "package_writer.h"
#include "vexa/package.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <folder> <package>\n", argc > 0 ? argv[0] : "vexa_pack");
        return 2;
    }
    std::vector<Vexa::Tools::PackageEntry> entries;
    std::string error = Vexa::Tools::ReadFolderEntries(argv[1], &entries);
    if (error.empty()) {
        Vexa::Tools::PackageOptions options;
        options.password = Vexa::SystemPackagePassword();
        error = Vexa::Tools::WritePackage(entries, argv[2], options);
    }
    if (!error.empty()) {
        std::fprintf(stderr, "vexa_pack: %s\n", error.c_str());
        return 1;
    }
    std::printf("vexa_pack: %zu files into %s (%s)\n", entries.size(), argv[2], Vexa::Tools::PackageEncryptionName());
    return 0;
}
