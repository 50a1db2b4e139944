#pragma once
// Path services of the engine: where "$" data paths live, the normalised form
// a file reports as its path, and the relative form under which a saved file
// records the files it depends on, so that a scene saved in one folder and
// loaded from another still finds its data files.
//
// Rules shared by every function here:
// - "\" is a separator like "/"; the normalised form uses "/" only, has no
//   empty, "." or "x/.." segments and no trailing "/".
// - A path beginning with "$" is a data path: the rest names a file below the
//   data root ("$meshes/a" and "$/meshes/a" are the same file, normalised to
//   "$/meshes/a"). ".." never climbs above the data root or above "/".
// - A relative path is relative to the process's current directory.

#include <string>
#include <string_view>

namespace Vexa::Platform {

// The engine's work directory: the current directory when the engine was
// loaded, with "/" separators and no trailing "/". Stays the same when the
// process later changes its current directory.
std::string GetWorkDirectory();

// The folder "$" paths live in: the environment variable VEXA_DATA (read at
// each call; a relative value is taken from the work directory), else the
// work directory. Normalised and absolute.
std::string DataRoot();

// The normalised form described above; "" for "".
std::string NormalisePath(std::string_view path);

// The file-system path for path: a "$" path is placed below DataRoot(); any
// other path is normalised and otherwise left as it is.
std::string ToPublicPath(std::string_view path);

// The form a file stores and reports as its path: the normalised path. A "$"
// path keeps its "$" so that it stays valid when the data root moves. The same
// input always gives the same result.
std::string ToPrivatePath(std::string_view path);

// name expressed relative to the folder of the file base, the form to record
// inside base. A "$" name is kept as it is (it is valid from anywhere); a name
// that shares no folder with base stays absolute. "" for an empty name.
std::string ToRelativePathName(std::string_view name, std::string_view base);

// The inverse: the path of the file recorded as name inside the file base. A
// relative name is joined to the folder of base; "$" and absolute names are
// only normalised. ToDependencePathName(ToRelativePathName(n, b), b) names the
// same file as n, and keeps naming the matching file when b's folder is
// copied elsewhere together with the files it refers to.
std::string ToDependencePathName(std::string_view name, std::string_view base);

// Text in the system's multibyte encoding converted to UTF-8. Scripts and
// data come from two systems: ours writes UTF-8, the engine's original one
// wrote Windows-1252. Text that is valid UTF-8 as a whole comes back
// unchanged; any other text is read as Windows-1252, every byte one
// character (0xE9 "é", 0x80 "€"; the five bytes the code page leaves
// undefined, 0x81, 0x8D, 0x8F, 0x90 and 0x9D, give the C1 controls of the
// same value, as Windows converts them), so nothing is lost or replaced.
std::string MultiByteToUTF8(std::string_view text);

}  // namespace Vexa::Platform
