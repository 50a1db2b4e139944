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

// Writes data (its Save) into *path, beside the scene file being saved: when
// *path is empty, a new file named after name under "media" in the scene's
// folder (MakeDataFileName), and *path becomes its name. The file is written
// beside itself and moved over the old one once whole, so data that its file
// form cannot hold does not cost the file it came from; a new name that
// gets nothing is given back (the file removed, *path cleared). True when
// the data was saved.
bool SaveDataBeside(IFile* file, IDataSL* data, const char* name, const char* extension, std::string* path);

}  // namespace Vexa
