#pragma once
// Saving to and loading from memory files, and the tables of truncated and
// corrupt bytes that every loader's tests run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/in_memory_file.h"
#include "vexa/data_sl.h"

namespace Vexa::TestKit {

// What data's Save writes; a Save that answers false fails the test.
inline std::string SavedBytes(IDataSL* data) {
    MemoryFile* file = new MemoryFile();
    EXPECT_TRUE(data->Save(file)) << "Save answered false";
    std::string bytes = file->Bytes();
    file->Release();
    return bytes;
}

// Loads data from a memory file holding bytes: what its Load answers.
inline bool LoadFromBytes(IDataSL* data, std::string bytes) {
    MemoryFile* file = new MemoryFile(std::move(bytes));
    const bool ok = data->Load(file);
    file->Release();
    return ok;
}

// Hand-made bad bytes and what is wrong with them.
struct CorruptBytes {
    const char* what;
    std::string bytes;
};

// Loads every proper prefix of whole into data, each right after whole
// itself (so that leftovers of a good load would show), then every corrupt
// case: each must answer false and leave data as isEmpty(data) wants.
template <class Data, class IsEmpty>
void ExpectBadBytesLoadEmpty(Data* data, const std::string& whole, const std::vector<CorruptBytes>& cases,
                             IsEmpty isEmpty) {
    for (size_t length = 0; length < whole.size(); ++length) {
        ASSERT_TRUE(LoadFromBytes(data, whole));
        EXPECT_FALSE(LoadFromBytes(data, whole.substr(0, length))) << "cut at " << length;
        EXPECT_TRUE(isEmpty(*data)) << "cut at " << length;
    }
    for (const CorruptBytes& c : cases) {
        EXPECT_FALSE(LoadFromBytes(data, c.bytes)) << c.what;
        EXPECT_TRUE(isEmpty(*data)) << c.what;
    }
}

}  // namespace Vexa::TestKit
