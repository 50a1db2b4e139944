// CNullFile counts what a save would write, so that a record's length is
// known before the record is written for real.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "io/file.h"
#include "io/null_file.h"
#include "support/test_support.h"
#include "vexa/class_ids.h"

namespace Vexa {
namespace {

using TestKit::ScopedWorkDir;

TEST(NullFile, CountsExactlyTheBytesACFileReceives) {
    ScopedWorkDir dir("null_file_count");
    std::string object = "string object";
    struct Case {
        const char* what;
        std::function<int(IFile&)> write;
        // What CNullFile must return for the call; the real file's own return value is not
        // checked.
        int nullResult;
    };
    const Case cases[] = {
        {"byte", [](IFile& f) { return f.WriteByte(1); }, 1},
        {"char", [](IFile& f) { return f.WriteChar('c'); }, 1},
        {"uint32", [](IFile& f) { return f.WriteUInt32(1); }, 4},
        {"int32", [](IFile& f) { return f.WriteInt32(1); }, 4},
        {"uint16", [](IFile& f) { return f.WriteUInt16(1); }, 2},
        {"int16", [](IFile& f) { return f.WriteInt16(1); }, 2},
        {"float", [](IFile& f) { return f.WriteFloat(1); }, 4},
        {"string returns the text length", [](IFile& f) { return f.WriteString("abc"); }, 3},
        {"string object", [&](IFile& f) { return f.WriteString(object); }, 13},
        {"empty string", [](IFile& f) { return f.WriteString(""); }, 0},
        {"over-long string", [](IFile& f) { return f.WriteString(std::string(40000, 'x').c_str()); }, 32767},
        {"line", [](IFile& f) { return f.WriteLine("abc"); }, 4},
        {"line object", [&](IFile& f) { return f.WriteLine(object); }, 14},
        {"raw bytes", [](IFile& f) { return f.Write("12345", 5); }, 5},
    };
    // The counter and a real file receive the same calls, one after the other.
    CNullFile counter("scene.bin");
    cFile file;
    ASSERT_TRUE(file.Open("scene.bin", cFile::Mode::Create));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.write(counter), c.nullResult);
        c.write(file);
        // Position and length are compared after every case, so the totals must agree cumulatively
        // and not only per call.
        EXPECT_EQ(counter.Pos(), file.Pos());
        EXPECT_EQ(counter.Length(), file.Length());
    }
}

TEST(NullFile, ReadsNothingAndNeverEnds) {
    CNullFile file("x");
    // Four bytes are counted, so the position is 4 from here on.
    file.WriteInt32(5);
    char buffer[4] = {};
    EXPECT_EQ(file.Read(buffer, 4), 0);
    EXPECT_EQ(file.ReadInt32(), 0);
    EXPECT_EQ(file.ReadFloat(), 0.0f);
    EXPECT_EQ(file.ReadString(), "");
    EXPECT_EQ(file.ReadLine(), "") << "and does not wait for an end that never comes";
    // Reads never reach an end, yet IsEOF stays false.
    EXPECT_FALSE(file.IsEOF());
    // Seek reports success, but as the next line shows, it moves nothing.
    EXPECT_EQ(file.Seek(0, 0), 0);
    EXPECT_EQ(file.Pos(), 4) << "seeking does not reset the count";
    // A negative size is refused with -1 and adds nothing to the count.
    EXPECT_EQ(file.Write("x", -1), -1);
    EXPECT_EQ(file.Pos(), 4);
}

TEST(NullFile, AnswersItsPathForEveryDependence) {
    CNullFile file("scenes/a.bin");
    // The dependence is not kept: the count stays 0 and the alias by index is empty.
    file.AddDepdendence("mesh", "m.mesh");
    EXPECT_EQ(file.DependenceCount(), 0);
    EXPECT_STREQ(file.DependenceAlias(0), "");
    // Looking an alias up by name answers the file's own path.
    EXPECT_STREQ(file.DependenceAlias("mesh"), "scenes/a.bin");
    EXPECT_STREQ(file.PathName(), "scenes/a.bin");
    // The directory of the file's own path, "scenes/", is cut off the front.
    EXPECT_STREQ(file.RelativePathName("scenes/data/m.mesh"), "data/m.mesh");
    // The reverse: the file's directory is put in front of the relative name.
    EXPECT_STREQ(file.DependencePathName("data/m.mesh"), "scenes/data/m.mesh");
    EXPECT_EQ(file.ClassID(), ClassId::NullFile);

    // A null path reads back as an empty text.
    CNullFile unnamed(nullptr);
    EXPECT_STREQ(unnamed.PathName(), "");
}

}  // namespace
}  // namespace Vexa
