#pragma once
// Names for the files in which nodes keep their bulk data beside a scene.

#include <string>

namespace Vexa {

class IDataSL;
class IFile;

// Creates folder (with any missing parents; an existing one is fine), then
// returns the first of "folder/base_0.extension" ... "folder/base_259.extension"
// that does not exist yet and can be created. The file is created empty and
// closed again, which reserves the name. Existing files are never opened, so
// the data of another node is not overwritten. "" when no name is left.
// The result lives in one process-wide buffer that the next call overwrites.
// Null arguments count as ""; an empty folder is the current directory.
const char* MakeDataFileName(const char* folder, const char* base, const char* extension);

// Writes data into its file beside the scene being saved to scene: a new
// file named after name under "media" (MakeDataFileName) when *path is
// empty, else *path itself. The data goes to a ".part" file first and
// replaces the target only when whole, so data that its file form cannot
// hold leaves an existing file as it was; a name reserved for a new file is
// given up again then (*path stays empty). True when the data was written.
bool SaveDataFile(IFile* scene, IDataSL* data, const char* name, const char* extension, std::string* path);

}  // namespace Vexa
