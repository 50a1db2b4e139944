#pragma once
// Names for the files in which nodes keep their bulk data beside a scene,
// and the one way such a file is written.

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

// Writes data into its data file while file (a scene) is saved: into a new
// file named after name under "media" beside file when path is empty
// (path then names it), else into path. The file is replaced only by a
// whole save; data that does not save leaves an existing file as it was,
// and a new one is not made (path stays empty). True when data was written.
bool SaveDataFile(IFile* file, IDataSL* data, const char* name, const char* extension, std::string* path);

}  // namespace Vexa
