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

// Whether libzip can be asked to open the member: false for an encryption
// it does not know (a directory entry flagged for "strong" encryption, for
// one). libzip 1.7 leaks the reading layers it built for such a member when
// it refuses it, so these are refused before libzip is asked.
bool CanOpen(const zip_stat_t& stat);

}  // namespace Vexa::Package
