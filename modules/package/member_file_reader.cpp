#include "member_file_reader.h"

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

}  // namespace

bool ReadMember(zip_t* archive, zip_uint64_t index, std::string* out) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0) return false;
    if (stat.size > static_cast<zip_uint64_t>(INT_MAX)) return false;
    if ((stat.valid & ZIP_STAT_NAME) != 0 && stat.name[0] != '\0') {
        const std::string name = stat.name;
        if (name.back() == '/') return false;
    }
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
        if (zip_fclose(file) != 0) return false;
        *out = std::move(bytes);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace Vexa::Package
