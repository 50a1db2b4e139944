// The dependence table of cFile and its companion file "<path>.dep": what is
// kept in memory, the bytes written by Flush, and what Open loads back.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "io/file.h"
#include "support/test_support.h"

namespace Vexa {
namespace {

using TestKit::ReadFile;
using TestKit::ScopedWorkDir;
using TestKit::WriteFile;

// The table is kept sorted by the byte order of its names, not in the order they were added. Flush
// writes each entry as name=alias followed by CR LF.
TEST(DependenceTable, FlushWritesTheEntriesInNameOrder) {
    ScopedWorkDir dir("dep_flush");
    cFile file;
    ASSERT_TRUE(file.Open("scene.bin", cFile::Mode::Create));
    file.AddDepdendence("b", "2");
    file.AddDepdendence("a", "1");
    file.AddDepdendence("B", "3");  // byte order: "B" sorts before "a"
    EXPECT_FALSE(std::filesystem::exists("scene.bin.dep")) << "only Flush writes the table";
    file.Flush();
    EXPECT_EQ(ReadFile("scene.bin.dep"), "B=3\r\na=1\r\nb=2\r\n");

    // Lookups by index follow the same sorted order, so index 2 is "b" with alias "2". A missing
    // name, an index outside 0..2, a negative index and a null name all give an empty string.
    EXPECT_EQ(file.DependenceCount(), 3);
    EXPECT_STREQ(file.DependenceAlias(2), "2");
    EXPECT_STREQ(file.DependenceAlias("a"), "1");
    EXPECT_STREQ(file.DependenceAlias("c"), "");
    EXPECT_STREQ(file.DependenceAlias(5), "");
    EXPECT_STREQ(file.DependenceAlias(-1), "");
    EXPECT_STREQ(file.DependenceAlias(static_cast<const char*>(nullptr)), "");
}

TEST(DependenceTable, AnEmptyAliasRemovesTheName) {
    cFile file;
    file.AddDepdendence("a", "1");
    file.AddDepdendence("b", "2");
    // Adding a name that is already present replaces its alias, so the count stays at 2. An empty
    // or null alias removes the name, and a null name is ignored.
    file.AddDepdendence("a", "replaced");
    EXPECT_EQ(file.DependenceCount(), 2);
    EXPECT_STREQ(file.DependenceAlias("a"), "replaced");
    file.AddDepdendence("a", "");
    EXPECT_EQ(file.DependenceCount(), 1);
    EXPECT_STREQ(file.DependenceAlias("a"), "");
    file.AddDepdendence("b", nullptr);
    EXPECT_EQ(file.DependenceCount(), 0);
    file.AddDepdendence(nullptr, "x");
    EXPECT_EQ(file.DependenceCount(), 0);
}

TEST(DependenceTable, EntriesThatCannotBeStoredAsOneLineAreRefused) {
    cFile file;
    // A name containing "=" or a line break, or an alias containing a line break, could not be
    // read back from one name=alias line, so each is refused and the table stays empty.
    file.AddDepdendence("a=b", "1");
    file.AddDepdendence("line\nbreak", "1");
    file.AddDepdendence("name", "two\r\nlines");
    EXPECT_EQ(file.DependenceCount(), 0);
    file.AddDepdendence("name", "x=y");  // the first "=" splits, so "=" in an alias is fine
    EXPECT_STREQ(file.DependenceAlias("name"), "x=y");
}

TEST(DependenceTable, OpeningLoadsTheCompanionFile) {
    ScopedWorkDir dir("dep_load");
    WriteFile("scene.bin", "");
    // Only lines that contain "=" are taken, whether they end in CR LF or LF. "no separator" and
    // the empty line are skipped, "mesh" is kept once, and the empty name is allowed, which gives
    // three entries.
    WriteFile("scene.bin.dep", "mesh=a.mesh\r\nno separator\nskin=b=c\nmesh=later.mesh\n\n=empty name\n");
    cFile file;
    ASSERT_TRUE(file.Open("scene.bin", cFile::Mode::Read));
    EXPECT_EQ(file.DependenceCount(), 3);
    EXPECT_STREQ(file.DependenceAlias("mesh"), "later.mesh") << "a later line replaces an earlier one";
    EXPECT_STREQ(file.DependenceAlias("skin"), "b=c");
    EXPECT_STREQ(file.DependenceAlias(""), "empty name");
}

// Nothing calls Flush or Close here. The destructor at the end of the block must write the table,
// and Open in Read mode must load it back.
TEST(DependenceTable, RoundTripsThroughSaveAndOpen) {
    ScopedWorkDir dir("dep_round_trip");
    {
        cFile file;
        ASSERT_TRUE(file.Open("scene.bin", cFile::Mode::Create));
        file.WriteInt32(1);
        file.AddDepdendence("terrain", "data/t_0.hgt");
        file.AddDepdendence("mesh", "data/m 1.mesh");
    }  // ending the written file writes its companion
    cFile file;
    ASSERT_TRUE(file.Open("scene.bin", cFile::Mode::Read));
    ASSERT_EQ(file.DependenceCount(), 2);
    // Index 0 is "mesh" because "mesh" sorts before "terrain".
    EXPECT_STREQ(file.DependenceAlias(0), "data/m 1.mesh");
    EXPECT_STREQ(file.DependenceAlias("terrain"), "data/t_0.hgt");
}

// Once the table is empty, Flush and Close write nothing, so a companion file saved earlier
// survives unchanged.
TEST(DependenceTable, AnEmptyTableLeavesAnExistingCompanionAlone) {
    ScopedWorkDir dir("dep_empty");
    WriteFile("scene.bin.dep", "old=1\r\n");
    cFile file;
    ASSERT_TRUE(file.Open("scene.bin", cFile::Mode::Create));
    file.AddDepdendence("old", "");
    file.Flush();
    file.Close();
    EXPECT_EQ(ReadFile("scene.bin.dep"), "old=1\r\n");
}

// The table belongs to the cFile object, not to one opening. It survives Close, a failed Open, and
// an Open whose file has no companion.
TEST(DependenceTable, OutlivesCloseAndOpensThatFindNoCompanion) {
    ScopedWorkDir dir("dep_lifetime");
    WriteFile("plain.bin", "");
    cFile file;
    file.AddDepdendence("a", "1");
    ASSERT_TRUE(file.Open("scene.bin", cFile::Mode::Create));
    file.Close();
    EXPECT_FALSE(file.Open("missing.bin", cFile::Mode::Read));
    ASSERT_TRUE(file.Open("plain.bin", cFile::Mode::Read));
    EXPECT_STREQ(file.DependenceAlias("a"), "1");
    EXPECT_EQ(ReadFile("scene.bin.dep"), "a=1\r\n") << "closing the written file saved the table";
}

}  // namespace
}  // namespace Vexa
