// Reading text lines: the module list and the companion files are read this
// way, so terminators, the last line and the end state must be exact.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/file.h"
#include "support/test_support.h"

namespace Vexa {
namespace {

using TestKit::ScopedWorkDir;
using TestKit::WriteFile;

// Reads lines the way the engine's readers do, with a guard against a loop
// that never sees the end.
std::vector<std::string> ReadAllLines(cFile& file) {
    // IsEOF is checked before each ReadLine. A last line that ends exactly at the end of the bytes
    // therefore adds no extra empty line, while a final terminator does.
    std::vector<std::string> lines;
    while (!file.IsEOF() && lines.size() < 1000) lines.push_back(file.ReadLine());
    return lines;
}

TEST(FileReadLine, SplitsBytesIntoLinesExactly) {
    ScopedWorkDir dir("read_line_table");
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // Only LF ends a line, and a CR is dropped only when it comes directly before that LF. In
    // "x\r\r\n" the first CR stays and the second goes. An empty file yields one empty line
    // because IsEOF is false until a read reaches the end.
    const Case cases[] = {
        {"CR LF, LF and a last line without terminator", "a\r\nb\nc", {"a", "b", "c"}},
        {"a final LF gives one more, empty line", "a\n", {"a", ""}},
        {"a lone CR stays in the line", "x\ry\n", {"x\ry", ""}},
        {"a CR at the very end stays in the line", "a\r", {"a\r"}},
        {"a CR before CR LF stays, the one before LF goes", "x\r\r\n", {"x\r", ""}},
        {"empty lines", "\n\r\n\n", {"", "", "", ""}},
        {"an empty file reads one empty line", "", {""}},
        {"zero bytes are part of the line", std::string("a\0b\nc", 5), {std::string("a\0b", 3), "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("lines.txt", c.bytes);
        cFile file;
        ASSERT_TRUE(file.Open("lines.txt", cFile::Mode::Read));
        EXPECT_EQ(ReadAllLines(file), c.lines);
    }
}

TEST(FileReadLine, EndIsReportedOnlyAfterTheLastLine) {
    ScopedWorkDir dir("read_line_end");
    WriteFile("lines.txt", "a\r\nb\nc");
    cFile file;
    ASSERT_TRUE(file.Open("lines.txt", cFile::Mode::Read));
    EXPECT_EQ(file.ReadLine(), "a");
    EXPECT_EQ(file.Pos(), 3) << "the CR LF terminator is consumed";
    EXPECT_FALSE(file.IsEOF());
    EXPECT_EQ(file.ReadLine(), "b");
    EXPECT_FALSE(file.IsEOF());
    EXPECT_EQ(file.ReadLine(), "c");
    // Reading "c" reaches the end of the bytes, so IsEOF turns true together with the last line,
    // at position 6. A further ReadLine just gives an empty string.
    EXPECT_TRUE(file.IsEOF());
    EXPECT_EQ(file.Pos(), 6);
    EXPECT_EQ(file.ReadLine(), "");
}

TEST(FileReadLine, AskingForTheLengthAtTheEndKeepsTheEnd) {
    ScopedWorkDir dir("read_line_length");
    WriteFile("lines.txt", "a\nb");
    cFile file;
    ASSERT_TRUE(file.Open("lines.txt", cFile::Mode::Read));
    file.ReadLine();
    file.ReadLine();
    ASSERT_TRUE(file.IsEOF());
    // Length measures the whole file, which is 3 bytes, and must restore both the position and the
    // end state. Losing the end state would make ReadAllLines loop once more.
    EXPECT_EQ(file.Length(), 3);
    EXPECT_TRUE(file.IsEOF()) << "a reader loop would read a phantom empty line";
}

TEST(FileReadLine, LongLinesAreNotCut) {
    ScopedWorkDir dir("read_line_long");
    // A 100000-byte line checks that ReadLine returns the full line and then resumes right after
    // its CR LF.
    const std::string longLine(100000, 'q');
    WriteFile("lines.txt", longLine + "\r\nend");
    cFile file;
    ASSERT_TRUE(file.Open("lines.txt", cFile::Mode::Read));
    EXPECT_EQ(file.ReadLine(), longLine);
    EXPECT_EQ(file.ReadLine(), "end");
}

TEST(FileReadLine, ReaderLoopsEndOnFilesThatGiveNoBytes) {
    ScopedWorkDir dir("read_line_no_bytes");
    // A cFile that was never opened reports its end at once, so the loop reads nothing.
    cFile closed;
    EXPECT_EQ(ReadAllLines(closed), std::vector<std::string>{});

    // A write-only stream fails every read without ever reaching an end.
    cFile writeOnly;
    ASSERT_TRUE(writeOnly.Open("out.txt", cFile::Mode::Truncate));
    writeOnly.WriteLine("text");
    // At most one line may be read. IsEOF must turn true after a failed read, even though the
    // write-only stream never reaches a real end.
    const std::vector<std::string> lines = ReadAllLines(writeOnly);
    EXPECT_LE(lines.size(), 1u);
}

}  // namespace
}  // namespace Vexa
