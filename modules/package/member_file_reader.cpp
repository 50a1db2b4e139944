#include "member_file_reader.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <new>

namespace Vexa::Package {

namespace {

constexpr zip_int64_t kChunk = 64 << 10;
// Room taken ahead of the data at once; beyond it the buffer grows with the
// data read.
constexpr zip_int64_t kReserveAhead = 16 << 20;

// Closes the member at the end of every path; its result matters only when
// the data was read to the end.
struct MemberCloser {
    zip_file_t* file;
    ~MemberCloser() {
        if (file != nullptr) zip_fclose(file);
    }
};

bool IsAes(const zip_stat_t& stat) {
    return (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 &&
           (stat.encryption_method == ZIP_EM_AES_128 || stat.encryption_method == ZIP_EM_AES_192 ||
            stat.encryption_method == ZIP_EM_AES_256);
}

// WinZip's AE-2 members (libzip writes them for contents under 20 bytes)
// carry no CRC: the field is 0 and the AES authentication code is all there
// is.
bool HasCrc(const zip_stat_t& stat) {
    return (stat.valid & ZIP_STAT_CRC) != 0 && !(IsAes(stat) && stat.crc == 0);
}

bool MatchesCrc(const zip_stat_t& stat, const std::string& bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
    for (size_t done = 0; done < bytes.size();) {
        const auto step = static_cast<uInt>(std::min<size_t>(bytes.size() - done, 1u << 30));
        crc = crc32(crc, data + done, step);
        done += step;
    }
    return static_cast<zip_uint32_t>(crc) == stat.crc;
}

// libzip checks the AES authentication code only when the decrypting layer
// is read to its end, which inflating a deflated member never does. Reading
// the member again decrypted but still compressed runs that layer to its end.
bool MatchesAuthenticationCode(zip_t* archive, zip_uint64_t index) {
    MemberCloser member{zip_fopen_index(archive, index, ZIP_FL_COMPRESSED)};
    if (member.file == nullptr) return false;
    char scratch[4096];
    zip_int64_t got = 0;
    while ((got = zip_fread(member.file, scratch, sizeof scratch)) > 0) {
    }
    if (got < 0) return false;
    zip_file_t* file = member.file;
    member.file = nullptr;
    return zip_fclose(file) == 0;
}

bool IsEncrypted(const zip_stat_t& stat) {
    return (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && stat.encryption_method != ZIP_EM_NONE;
}

// libzip compares the CRC of plain members itself while they are read, but
// not of encrypted ones: without these checks a damaged encrypted member
// would read as wrong bytes.
bool IsIntact(zip_t* archive, zip_uint64_t index, const zip_stat_t& stat, const std::string& bytes) {
    if (!IsEncrypted(stat)) return true;
    if (HasCrc(stat)) return MatchesCrc(stat, bytes);
    return !IsAes(stat) || MatchesAuthenticationCode(archive, index);
}

}  // namespace

bool CanOpen(const zip_stat_t& stat) {
    return !IsEncrypted(stat) || zip_encryption_method_supported(stat.encryption_method, 0) != 0;
}

bool ReadMember(zip_t* archive, zip_uint64_t index, std::string* out) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0) return false;
    if (stat.size > static_cast<zip_uint64_t>(INT_MAX)) return false;
    if ((stat.valid & ZIP_STAT_NAME) != 0 && stat.name[0] != '\0') {
        const std::string name = stat.name;
        if (name.back() == '/') return false;
    }
    if (!CanOpen(stat)) return false;
    MemberCloser member{zip_fopen_index(archive, index, 0)};
    if (member.file == nullptr) return false;
    const zip_int64_t expected = static_cast<zip_int64_t>(stat.size);
    try {
        std::string bytes;
        bytes.reserve(static_cast<size_t>(std::min(expected + 1, kReserveAhead)));
        zip_int64_t total = 0;
        // Read until libzip reports the end: only then has it compared the
        // CRC (and the AES code). One byte of room past the announced size
        // shows a member that holds more than its directory entry says.
        for (;;) {
            const zip_int64_t room = std::min(kChunk, expected + 1 - total);
            bytes.resize(static_cast<size_t>(total + room));
            const zip_int64_t got = zip_fread(member.file, bytes.data() + total, static_cast<zip_uint64_t>(room));
            if (got < 0) return false;
            if (got == 0) break;
            total += got;
            if (total > expected) return false;
        }
        if (total != expected) return false;
        bytes.resize(static_cast<size_t>(total));
        zip_file_t* file = member.file;
        member.file = nullptr;
        if (zip_fclose(file) != 0 || !IsIntact(archive, index, stat, bytes)) return false;
        *out = std::move(bytes);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace Vexa::Package
