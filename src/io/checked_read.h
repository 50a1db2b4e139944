#pragma once
// Reads of variable-length parts of a record that check the file holds what
// the record claims before anything is taken: a truncated or corrupt record
// is refused instead of yielding empty texts or huge lists.

#include <cstddef>
#include <string>

namespace Vexa {

class IFile;

// A length-prefixed text (as IFile::ReadString reads it); false, with the
// position unspecified, when fewer bytes are left than its length says.
bool ReadCheckedString(IFile* file, std::string* out);

// A 32-bit item count; false when it is negative or the bytes left cannot
// hold that many items of at least itemSize bytes each.
bool ReadCheckedCount(IFile* file, int itemSize, std::size_t* out);

}  // namespace Vexa
