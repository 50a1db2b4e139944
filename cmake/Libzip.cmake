# libzip through pkg-config. Debian's libzip-dev also ships a CMake package
# file, but that file names the command-line tools of the separate zipcmp,
# zipmerge and ziptool packages and fails when they are not installed.
# Defines libzip::zip, the name the CMake package file would give.
if(NOT TARGET libzip::zip)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(VEXA_LIBZIP REQUIRED IMPORTED_TARGET GLOBAL libzip)
  add_library(libzip::zip ALIAS PkgConfig::VEXA_LIBZIP)
endif()
