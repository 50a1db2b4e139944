/*
 * Both reads compare what the record claims against Length minus Pos before taking anything.
 */
#include "io/checked_read.h"

#include <cstdint>

#include "vexa/file.h"

namespace Vexa {

bool ReadCheckedString(IFile* file, std::string* out) {
    const int start = file->Pos();
    if (file->Length() - start < 2) return false;
    const short length = file->ReadInt16();
    if (length > 0 && file->Length() - file->Pos() < length) return false;
    // The prefix was read only to check it; seeking back lets ReadString take prefix and text
    // itself.
    file->Seek(start, 0);
    *out = file->ReadString();
    return true;
}

bool ReadCheckedCount(IFile* file, int itemSize, std::size_t* out) {
    if (file->Length() - file->Pos() < 4) return false;
    const int count = file->ReadInt32();
    const int64_t left = file->Length() - file->Pos();
    // The product is in 64 bits: a count of 2^30 items of 4 bytes would overflow int.
    if (count < 0 || static_cast<int64_t>(count) * itemSize > left) return false;
    *out = static_cast<std::size_t>(count);
    return true;
}

}  // namespace Vexa
