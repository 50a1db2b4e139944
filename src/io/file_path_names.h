#pragma once
// The results of IFile::DependencePathName and IFile::RelativePathName for
// every file object of the main module: each operation keeps one buffer for
// the life of the process, overwritten by its next call on any file. Callers
// copy the text before calling the same operation again. One thread only.

namespace Vexa {

// The path of the file recorded as name inside the file at base. Null name
// or base count as "".
const char* DependencePathNameBuffer(const char* name, const char* base);
// name relative to the file at base, the form to record inside it.
const char* RelativePathNameBuffer(const char* name, const char* base);

}  // namespace Vexa
