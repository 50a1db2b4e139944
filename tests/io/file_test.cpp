// cFile: the byte encodings on disk, opening and its modes, positions, and
// what a closed file or a short file gives instead of crashing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "io/file.h"
#include "support/test_support.h"
#include "vexa/class_ids.h"

namespace Vexa {
namespace {

using TestKit::ReadFile;
using TestKit::ScopedWorkDir;
using TestKit::WriteFile;

// Builds a byte string from small numbers, so expected file contents that hold zero bytes and
// values above 127 can be written inline.
std::string Bytes(std::initializer_list<unsigned char> bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(File, WritesEveryValueInItsByteEncodingAndReadsItBack) {
    ScopedWorkDir dir("file_encodings");
    struct Case {
        const char* what;
        std::function<int(IFile&)> write;
        std::string bytes;
        int written;
        std::function<bool(IFile&)> readsBack;
    };
    std::string text = "abc";
    // The integers are little-endian, so 0x01020304 is stored as 4,3,2,1, and negative numbers are
    // two's complement. A float is its 4-byte IEEE single pattern. A string is a 16-bit length
    // followed by its bytes with no terminator, and a line is the text plus LF with no CR. Each
    // write returns how many bytes it stored.
    const Case cases[] = {
        {"byte", [](IFile& f) { return f.WriteByte(0xAB); }, Bytes({0xAB}), 1,
         [](IFile& f) { return f.ReadByte() == 0xAB; }},
        {"char", [](IFile& f) { return f.WriteChar('z'); }, "z", 1, [](IFile& f) { return f.ReadChar() == 'z'; }},
        {"uint32", [](IFile& f) { return f.WriteUInt32(0x01020304u); }, Bytes({4, 3, 2, 1}), 4,
         [](IFile& f) { return f.ReadUInt32() == 0x01020304u; }},
        {"int32", [](IFile& f) { return f.WriteInt32(-2); }, Bytes({0xFE, 0xFF, 0xFF, 0xFF}), 4,
         [](IFile& f) { return f.ReadInt32() == -2; }},
        {"uint16", [](IFile& f) { return f.WriteUInt16(0xBEEF); }, Bytes({0xEF, 0xBE}), 2,
         [](IFile& f) { return f.ReadUInt16() == 0xBEEF; }},
        {"int16", [](IFile& f) { return f.WriteInt16(-2); }, Bytes({0xFE, 0xFF}), 2,
         [](IFile& f) { return f.ReadInt16() == -2; }},
        {"float", [](IFile& f) { return f.WriteFloat(1.0f); }, Bytes({0, 0, 0x80, 0x3F}), 4,
         [](IFile& f) { return f.ReadFloat() == 1.0f; }},
        {"string", [](IFile& f) { return f.WriteString("abc"); }, Bytes({3, 0, 'a', 'b', 'c'}), 5,
         [](IFile& f) { return f.ReadString() == "abc"; }},
        {"string object", [&](IFile& f) { return f.WriteString(text); }, Bytes({3, 0, 'a', 'b', 'c'}), 5,
         [](IFile& f) { return f.ReadString() == "abc"; }},
        {"empty string", [](IFile& f) { return f.WriteString(""); }, Bytes({0, 0}), 2,
         [](IFile& f) { return f.ReadString().empty() && f.Pos() == 2; }},
        {"line without CR", [](IFile& f) { return f.WriteLine("abc"); }, "abc\n", 4,
         [](IFile& f) { return f.ReadLine() == "abc"; }},
        {"line object", [&](IFile& f) { return f.WriteLine(text); }, "abc\n", 4,
         [](IFile& f) { return f.ReadLine() == "abc"; }},
    };
    // Each case writes into a fresh Create file and closes it so the bytes reach the disk. It then
    // compares the raw bytes and reopens the file in Read mode to check the round trip.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cFile file;
        ASSERT_TRUE(file.Open("value.bin", cFile::Mode::Create));
        EXPECT_EQ(c.write(file), c.written);
        file.Close();
        EXPECT_EQ(ReadFile("value.bin"), c.bytes);
        ASSERT_TRUE(file.Open("value.bin", cFile::Mode::Read));
        EXPECT_TRUE(c.readsBack(file));
    }
}

TEST(File, LongStringsAreCutSoThatTheirLengthPrefixStaysTrue) {
    ScopedWorkDir dir("file_long_string");
    cFile file;
    ASSERT_TRUE(file.Open("long.bin", cFile::Mode::Create));
    // 40000 exceeds 32767, the largest signed 16-bit length, so WriteString stores only 32767
    // bytes behind a prefix of 32767. Reading 77 back right after them proves that the prefix and
    // the data agree.
    std::string text(40000, 'x');
    EXPECT_EQ(file.WriteString(text), 2 + 32767);
    file.WriteInt32(77);
    file.Seek(0, cFile::Origin::Begin);
    EXPECT_EQ(file.ReadString(), std::string(32767, 'x'));
    EXPECT_EQ(file.ReadInt32(), 77);
}

TEST(File, StringsEndAtTheirFirstZeroByte) {
    ScopedWorkDir dir("file_string_zero");
    // The prefix announces 3 bytes: 'a', 0 and 'b'. The string stops at the zero byte, but all
    // three bytes are skipped, which leaves 9 as the next byte.
    WriteFile("s.bin", Bytes({3, 0, 'a', 0, 'b', 9}));
    cFile file;
    ASSERT_TRUE(file.Open("s.bin", cFile::Mode::Read));
    EXPECT_EQ(file.ReadString(), "a");
    EXPECT_EQ(file.ReadByte(), 9) << "the whole announced length is consumed";
}

TEST(File, CorruptStringPrefixesReadAsEmpty) {
    ScopedWorkDir dir("file_string_corrupt");
    struct Case {
        const char* what;
        std::string bytes;
        int posAfter;
        bool eofAfter;
    };
    // The prefix is signed, so 0xFFFF means -1 and 0x8000 means -32768; both read as empty and
    // consume only the prefix. A length larger than what remains, such as 16 with 2 bytes left,
    // consumes the rest and sets the end. A one-byte or missing prefix does the same.
    const Case cases[] = {
        {"negative length: only the prefix is consumed", Bytes({0xFF, 0xFF, 'a', 'b'}), 2, false},
        {"most negative length", Bytes({0x00, 0x80, 'a'}), 2, false},
        {"longer than the bytes left: the file is at its end", Bytes({0x10, 0x00, 'a', 'b'}), 4, true},
        {"largest length in a short file", Bytes({0xFF, 0x7F, 'a'}), 3, true},
        {"half a prefix", Bytes({0x05}), 1, true},
        {"no prefix at all", "", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("s.bin", c.bytes);
        cFile file;
        ASSERT_TRUE(file.Open("s.bin", cFile::Mode::Read));
        EXPECT_EQ(file.ReadString(), "");
        EXPECT_EQ(file.Pos(), c.posAfter);
        EXPECT_EQ(file.IsEOF(), c.eofAfter);
    }
}

TEST(File, FixedSizeReadsPastTheEndYieldZero) {
    ScopedWorkDir dir("file_short_reads");
    WriteFile("short.bin", Bytes({0x11, 0x22, 0x33}));
    cFile file;
    ASSERT_TRUE(file.Open("short.bin", cFile::Mode::Read));
    // Fixed-size reads need all their bytes. With three bytes left, ReadInt32 gives 0 and leaves
    // the file at its end, so every later read also gives 0 or an empty string.
    EXPECT_EQ(file.ReadInt32(), 0) << "three bytes are not an int, and no partial value leaks out";
    EXPECT_TRUE(file.IsEOF());
    EXPECT_EQ(file.ReadByte(), 0);
    EXPECT_EQ(file.ReadFloat(), 0.0f);
    EXPECT_EQ(file.ReadUInt16(), 0);
    EXPECT_EQ(file.ReadString(), "");

    file.Seek(1, cFile::Origin::Begin);
    char buffer[8] = {};
    // From position 1 only two bytes remain, so Read fills two of the eight and returns 2 rather
    // than failing.
    EXPECT_EQ(file.Read(buffer, 8), 2) << "Read reports what it got";
    EXPECT_EQ(buffer[0], 0x22);
}

TEST(File, AClosedFileAnswersWithoutCrashing) {
    ScopedWorkDir dir("file_closed");
    cFile file;
    std::string text = "abc";
    char buffer[4] = {1, 2, 3, 4};
    // A cFile that was never opened counts as being at its end, with position and length 0. Reads
    // give zero or empty values, writes and Seek give -1, and the dependence calls, Flush and
    // Close do nothing harmful.
    EXPECT_TRUE(file.IsEOF());
    EXPECT_EQ(file.Pos(), 0);
    EXPECT_EQ(file.Length(), 0);
    EXPECT_EQ(file.ReadInt32(), 0);
    EXPECT_EQ(file.ReadFloat(), 0.0f);
    EXPECT_EQ(file.ReadString(), "");
    EXPECT_EQ(file.ReadLine(), "");
    EXPECT_EQ(file.Read(buffer, 4), 0);
    EXPECT_EQ(file.Write("x", 1), -1);
    EXPECT_EQ(file.WriteByte(1), -1);
    EXPECT_EQ(file.WriteString(text), -1);
    EXPECT_EQ(file.WriteLine("abc"), -1);
    EXPECT_EQ(file.Seek(0, cFile::Origin::Begin), -1);
    file.AddDepdendence("a", "1");
    file.Flush();
    file.Close();
    EXPECT_FALSE(std::filesystem::exists(".dep")) << "a file without a path has no companion file";
}

TEST(File, BadArgumentsToReadAndWriteAreRefused) {
    ScopedWorkDir dir("file_bad_arguments");
    cFile file;
    ASSERT_TRUE(file.Open("f.bin", cFile::Mode::Create));
    // A null buffer or a negative size is refused, with -1 from Write and 0 from Read. A null
    // string pointer still writes a zero length prefix of 2 bytes. Pos stays at 2 because the seek
    // to origin 7 and the seek to -5 from the start both fail.
    EXPECT_EQ(file.Write(nullptr, 4), -1);
    EXPECT_EQ(file.Write("abc", -1), -1);
    EXPECT_EQ(file.Read(nullptr, 4), 0);
    EXPECT_EQ(file.WriteString(static_cast<const char*>(nullptr)), 2) << "null writes the empty string";
    EXPECT_NE(file.Seek(0, 7), 0);
    EXPECT_NE(file.Seek(-5, cFile::Origin::Begin), 0);
    EXPECT_EQ(file.Pos(), 2);
}

TEST(File, OpenModesPickTheStreamByTheFirstBitInOrder) {
    ScopedWorkDir dir("file_modes");
    struct Case {
        const char* what;
        unsigned long mode;
        bool opens;
        std::string contentAfterOpen;  // what reading gives right after opening
        bool writes;
    };
    // When several mode bits are set, a fixed order decides: Create outranks Read, so "old" is
    // discarded, and ReadWrite outranks Read, so the file is writable. 16 sets no mode bit, and
    // Open fails.
    const Case cases[] = {
        {"Create empties and writes", cFile::Mode::Create, true, "", true},
        {"Read keeps and only reads", cFile::Mode::Read, true, "old", false},
        {"ReadWrite keeps and writes", cFile::Mode::ReadWrite, true, "old", true},
        {"Truncate empties and writes", cFile::Mode::Truncate, true, "", true},
        {"Create wins over Read", cFile::Mode::Create | cFile::Mode::Read, true, "", true},
        {"ReadWrite wins over Read", cFile::Mode::ReadWrite | cFile::Mode::Read, true, "old", true},
        {"no mode bit fails", 16, false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("m.bin", "old");
        cFile file;
        // Each case starts from the contents "old", reads whatever the mode left, and appends "!"
        // at the end. The file on disk must then show both effects.
        ASSERT_EQ(file.Open("m.bin", c.mode), c.opens);
        if (!c.opens) continue;
        char buffer[8] = {};
        const int got = file.Read(buffer, 8);
        EXPECT_EQ(std::string(buffer, got), c.contentAfterOpen);
        file.Seek(0, cFile::Origin::End);
        EXPECT_EQ(file.Write("!", 1) == 1, c.writes);
        file.Close();
        EXPECT_EQ(ReadFile("m.bin"), c.contentAfterOpen + (c.writes ? "!" : ""));
    }
}

TEST(File, FailedOpensLeaveTheFileAsItWas) {
    ScopedWorkDir dir("file_failed_open");
    WriteFile("first.bin", "data");
    std::filesystem::create_directory("folder");
    cFile file;
    ASSERT_TRUE(file.Open("first.bin", cFile::Mode::Read));

    // An empty or null path is refused before anything changes, so first.bin stays open at
    // position 0.
    EXPECT_FALSE(file.Open("", cFile::Mode::Read));
    EXPECT_FALSE(file.Open(nullptr, cFile::Mode::Read));
    EXPECT_EQ(file.ReadByte(), 'd') << "an empty path keeps the open file open";

    // A missing file, a folder, and a file inside a missing folder all fail to open. After each
    // failure PathName still gives the last path that opened successfully.
    EXPECT_FALSE(file.Open("missing.bin", cFile::Mode::Read));
    EXPECT_STREQ(file.PathName(), "first.bin");
    EXPECT_FALSE(file.Open("folder", cFile::Mode::Read)) << "a folder is no file";
    EXPECT_FALSE(file.Open("no/such/folder/x.bin", cFile::Mode::Create));
    EXPECT_STREQ(file.PathName(), "first.bin");
    EXPECT_TRUE(file.IsEOF()) << "the failed open closed the previous file";
}

TEST(File, ReportsItsPathInNormalisedForm) {
    ScopedWorkDir dir("file_path");
    std::filesystem::create_directory("sub");
    cFile file;
    // The stored path has "." and ".." resolved and backslashes turned into slashes. The companion
    // file's name is that path plus ".dep".
    ASSERT_TRUE(file.Open("sub/./x/../f.bin", cFile::Mode::Create));
    EXPECT_STREQ(file.PathName(), "sub/f.bin");
    EXPECT_EQ(file.DependenceFileName(), "sub/f.bin.dep");
    ASSERT_TRUE(file.Open("sub\\f.bin", cFile::Mode::Read)) << "backslashes separate folders";
    EXPECT_STREQ(file.PathName(), "sub/f.bin");
}

// A path starting with "$" is opened below the folder named by VEXA_DATA, and PathName keeps the
// "$/" form. The variable is removed before any assertion can end the test, so it cannot affect
// later tests.
TEST(File, DataPathsOpenBelowTheDataRoot) {
    ScopedWorkDir dir("file_data_path");
    std::filesystem::create_directories("root/meshes");
    WriteFile("root/meshes/a.bin", "mesh");
    ::setenv("VEXA_DATA", (dir.Path() + "/root").c_str(), 1);
    cFile file;
    const bool opened = file.Open("$meshes/a.bin", cFile::Mode::Read);
    ::unsetenv("VEXA_DATA");
    ASSERT_TRUE(opened);
    EXPECT_STREQ(file.PathName(), "$/meshes/a.bin");
    char buffer[8] = {};
    EXPECT_EQ(std::string(buffer, file.Read(buffer, 8)), "mesh");
}

TEST(File, LengthAndSeekMoveOnlyWhereAsked) {
    ScopedWorkDir dir("file_length_seek");
    WriteFile("f.bin", "0123456789");
    cFile file;
    ASSERT_TRUE(file.Open("f.bin", cFile::Mode::Read));
    // Length must leave the position at 3. After '3' is read the position is 4, so Cur +2 reaches
    // '6', and End -1 lands on the last byte, '9'.
    file.Seek(3, cFile::Origin::Begin);
    EXPECT_EQ(file.Length(), 10);
    EXPECT_EQ(file.Pos(), 3) << "Length restores the position";
    EXPECT_EQ(file.ReadChar(), '3');
    EXPECT_EQ(file.Seek(2, cFile::Origin::Cur), 0);
    EXPECT_EQ(file.ReadChar(), '6');
    EXPECT_EQ(file.Seek(-1, cFile::Origin::End), 0);
    EXPECT_EQ(file.ReadChar(), '9');
}

TEST(File, ReadingAndWritingMayAlternateOnOneStream) {
    ScopedWorkDir dir("file_alternate");
    WriteFile("f.bin", "AAAA");
    cFile file;
    ASSERT_TRUE(file.Open("f.bin", cFile::Mode::ReadWrite));
    // Reads and writes alternate on one stream with no Seek between them. Each step starts where
    // the previous one ended, so the second byte becomes B and the fourth becomes C.
    EXPECT_EQ(file.ReadChar(), 'A');
    EXPECT_EQ(file.WriteChar('B'), 1);
    EXPECT_EQ(file.ReadChar(), 'A');
    EXPECT_EQ(file.Pos(), 3);
    EXPECT_EQ(file.WriteChar('C'), 1);
    file.Close();
    EXPECT_EQ(ReadFile("f.bin"), "ABAC");

    ASSERT_TRUE(file.Open("g.bin", cFile::Mode::Create));
    // In a Create file the int can be read back after a Seek. A write after that read lands at
    // position 4, which makes the length 4 + 2 = 6.
    file.WriteInt32(7);
    file.Seek(0, cFile::Origin::Begin);
    EXPECT_EQ(file.ReadInt32(), 7);
    EXPECT_EQ(file.WriteInt16(9), 2);
    EXPECT_EQ(file.Length(), 6);
}

TEST(File, ClosingOrEndingAWrittenFileKeepsItsBytes) {
    ScopedWorkDir dir("file_close_flushes");
    {
        cFile file;
        ASSERT_TRUE(file.Open("a.bin", cFile::Mode::Create));
        // The destructor at the end of the block must push the line to disk. Below, Release
        // dropping the count to 0 must do the same for a heap object.
        file.WriteLine("kept");
    }
    EXPECT_EQ(ReadFile("a.bin"), "kept\n");
    auto* counted = new cFile;
    ASSERT_TRUE(counted->Open("b.bin", cFile::Mode::Truncate));
    counted->WriteLine("also");
    EXPECT_EQ(counted->Release(), 0);
    EXPECT_EQ(ReadFile("b.bin"), "also\n");
}

TEST(File, AnswersItsOwnClassId) {
    // Querying the class's own id hands back the same object and adds a reference, which is why
    // two Releases are needed to reach 0. The NullFile id is refused with -1.
    auto* file = new cFile;
    EXPECT_EQ(file->ClassID(), ClassId::File);
    IUnknow* out = nullptr;
    ASSERT_EQ(file->Query(&out, ClassId::File, nullptr), 0);
    EXPECT_EQ(out, file);
    EXPECT_EQ(file->Query(&out, ClassId::NullFile, nullptr), -1);
    EXPECT_EQ(file->Release(), 1);
    EXPECT_EQ(file->Release(), 0);
}

}  // namespace
}  // namespace Vexa
