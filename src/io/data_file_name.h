#pragma once
// Names for the files in which nodes keep their bulk data beside a scene.

namespace Vexa {

// Creates folder (with any missing parents; an existing one is fine), then
// returns the first of "folder/base_0.extension" ... "folder/base_259.extension"
// that does not exist yet and can be created. The file is created empty and
// closed again, which reserves the name. Existing files are never opened, so
// the data of another node is not overwritten. "" when no name is left.
// The result lives in one process-wide buffer that the next call overwrites.
// Null arguments count as ""; an empty folder is the current directory.
const char* MakeDataFileName(const char* folder, const char* base, const char* extension);

}  // namespace Vexa
