#pragma once
// Reading one zip member whole, with every check libzip offers.

#include <zip.h>

#include <string>

namespace Vexa::Package {

// The uncompressed, decrypted content of member index into out; false for a
// folder entry, a member longer than INT_MAX bytes, a member the archive's
// password does not open, or data that fails its CRC (checked here for
// encrypted members as well) or authentication check or
// differs in length from the directory. Memory grows with the data
// actually read (at most 16 MB are taken ahead of it), so a directory that
// announces a huge member costs little until the bytes are there.
bool ReadMember(zip_t* archive, zip_uint64_t index, std::string* out);

}  // namespace Vexa::Package
