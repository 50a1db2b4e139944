// Path services: the normalised form files report, "$" data paths, and the
// relative names a saved scene records so that it can be loaded elsewhere.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "io/file.h"
#include "platform/directory.h"
#include "platform/path.h"
#include "support/test_support.h"

namespace Vexa::Platform {
namespace {

using TestKit::ScopedWorkDir;
using TestKit::WriteFile;

// Sets VEXA_DATA for one test and restores the previous setting.
class ScopedDataRoot {
public:
    explicit ScopedDataRoot(const char* value) {
        if (const char* old = std::getenv("VEXA_DATA")) m_old = old, m_had = true;
        if (value != nullptr) {
            ::setenv("VEXA_DATA", value, 1);
        } else {
            ::unsetenv("VEXA_DATA");
        }
    }
    ~ScopedDataRoot() {
        if (m_had) {
            ::setenv("VEXA_DATA", m_old.c_str(), 1);
        } else {
            ::unsetenv("VEXA_DATA");
        }
    }

private:
    std::string m_old;
    bool m_had = false;
};

TEST(Path, NormalisesToOneStableForm) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"", ""},
        {"a/b", "a/b"},
        {"a\\b\\c.mesh", "a/b/c.mesh"},
        {"./a/./b/", "a/b"},
        {"a//b", "a/b"},
        {"a/x/../b", "a/b"},
        {"a/x/y/../../b", "a/b"},
        {"../a/../../b", "../../b"},
        {"a/..", "."},
        {".", "."},
        {"/a/../../b", "/b"},
        {"/", "/"},
        {"$meshes/a.mesh", "$/meshes/a.mesh"},
        {"$/meshes\\a.mesh", "$/meshes/a.mesh"},
        {"$/../a", "$/a"},
        {"$", "$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(ToPrivatePath(c.in), c.out);
        EXPECT_EQ(ToPrivatePath(ToPrivatePath(c.in)), c.out) << "normalising twice changes nothing";
    }
}

TEST(Path, DataPathsLandBelowTheDataRoot) {
    {
        ScopedDataRoot root("/srv/game//data/");
        EXPECT_EQ(DataRoot(), "/srv/game/data");
        EXPECT_EQ(ToPublicPath("$meshes/a.mesh"), "/srv/game/data/meshes/a.mesh");
        EXPECT_EQ(ToPublicPath("$/meshes/../a.mesh"), "/srv/game/data/a.mesh");
        EXPECT_EQ(ToPublicPath("$/../../etc/passwd"), "/srv/game/data/etc/passwd") << "never above the root";
        EXPECT_EQ(ToPublicPath("$"), "/srv/game/data");
        EXPECT_EQ(ToPublicPath("plain/./x"), "plain/x");
    }
    {
        ScopedDataRoot root("assets");
        EXPECT_EQ(ToPublicPath("$a"), GetWorkDirectory() + "/assets/a");
    }
    {
        ScopedDataRoot root(nullptr);
        EXPECT_EQ(ToPublicPath("$a"), GetWorkDirectory() + "/a");
    }
}

TEST(Path, WorkDirectoryStaysWhenTheCurrentDirectoryChanges) {
    const std::string work = GetWorkDirectory();
    ASSERT_FALSE(work.empty());
    EXPECT_EQ(work.front(), '/');
    ScopedWorkDir dir("path_work_directory");
    EXPECT_EQ(GetWorkDirectory(), work);
}

TEST(Path, RelativeNamesAndDependenceNamesAreInverse) {
    ScopedDataRoot root("/data");
    struct Case {
        const char* what;
        const char* name;
        const char* base;
        const char* relative;
        const char* resolved;  // ToDependencePathName(relative, base)
    };
    const Case cases[] = {
        {"beside the scene", "scenes/a.mesh", "scenes/s.bin", "a.mesh", "scenes/a.mesh"},
        {"in a sub-folder", "scenes/data/a.mesh", "scenes/s.bin", "data/a.mesh", "scenes/data/a.mesh"},
        {"in a sibling folder", "meshes/a.mesh", "scenes/s.bin", "../meshes/a.mesh", "meshes/a.mesh"},
        {"Windows separators", "scenes\\data\\a.mesh", "scenes\\s.bin", "data/a.mesh", "scenes/data/a.mesh"},
        {"absolute paths", "/w/A/data/a.mesh", "/w/A/s.bin", "data/a.mesh", "/w/A/data/a.mesh"},
        {"absolute, nothing shared", "/x/a.mesh", "/w/s.bin", "/x/a.mesh", "/x/a.mesh"},
        {"data paths sharing a folder", "$/scenes/data/a.mesh", "$/scenes/s.bin", "data/a.mesh", "$/scenes/data/a.mesh"},
        {"data paths sharing nothing", "$/meshes/a.mesh", "$/scenes/s.bin", "$/meshes/a.mesh", "$/meshes/a.mesh"},
        {"a data name is valid anywhere", "$/meshes/a.mesh", "scenes/s.bin", "$/meshes/a.mesh", "$/meshes/a.mesh"},
        {"a file without a path", "data/./a.mesh", "", "data/a.mesh", "data/a.mesh"},
        {"no name", "", "scenes/s.bin", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ToRelativePathName(c.name, c.base), c.relative);
        EXPECT_EQ(ToDependencePathName(c.relative, c.base), c.resolved);
    }
}

TEST(Path, RelativeNamesAcrossRootsGoThroughTheFileSystem) {
    ScopedDataRoot root("/data");
    ScopedWorkDir dir("path_across_roots");
    const std::string cwd = GetCurrentDirectory();
    // A cwd-relative name inside an absolute base folder.
    EXPECT_EQ(ToRelativePathName("data/a.mesh", cwd + "/s.bin"), "data/a.mesh");
    // An absolute name inside the data root, recorded in a data path scene.
    EXPECT_EQ(ToRelativePathName("/data/meshes/a.mesh", "$/scenes/s.bin"), "../meshes/a.mesh");
    // A base above the current directory: the recorded name leads back to
    // the same file, though not in the shortest spelling.
    const std::string up = ToRelativePathName("a.mesh", "../other/s.bin");
    EXPECT_EQ(up, "../" + std::filesystem::path(dir.Path()).filename().string() + "/a.mesh");
    const std::string back = ToDependencePathName(up, "../other/s.bin");
    EXPECT_EQ(std::filesystem::absolute(back).lexically_normal(), std::filesystem::absolute("a.mesh"));
}

// Saves a scene that records a data file by its relative name, copies the
// scene's folder elsewhere and loads it from there: the copy must find the
// copied data file, not the original.
TEST(Path, ASceneSavedHereLoadsThereWithItsDataFiles) {
    ScopedWorkDir dir("path_save_here_load_there");
    for (const std::string& prefix : {std::string(), dir.Path() + "/"}) {
        SCOPED_TRACE(prefix.empty() ? "relative paths" : "absolute paths");
        std::filesystem::remove_all("here");
        std::filesystem::remove_all("there");
        std::filesystem::create_directories("here/data");
        WriteFile("here/data/rock.mesh", "original");
        {
            cFile scene;
            ASSERT_TRUE(scene.Open((prefix + "here/scene.bin").c_str(), cFile::Mode::Create));
            scene.WriteString(scene.RelativePathName((prefix + "here/data/rock.mesh").c_str()));
            scene.AddDepdendence("rock", scene.RelativePathName((prefix + "here/data/rock.mesh").c_str()));
        }
        std::filesystem::copy("here", "there", std::filesystem::copy_options::recursive);
        WriteFile("there/data/rock.mesh", "copy");

        cFile scene;
        ASSERT_TRUE(scene.Open((prefix + "there/scene.bin").c_str(), cFile::Mode::Read));
        const std::string recorded = scene.ReadString();
        EXPECT_EQ(recorded, "data/rock.mesh");
        EXPECT_STREQ(scene.DependencePathName(scene.DependenceAlias("rock")),
                     (prefix + "there/data/rock.mesh").c_str());
        cFile data;
        ASSERT_TRUE(data.Open(scene.DependencePathName(recorded.c_str()), cFile::Mode::Read));
        char buffer[16] = {};
        EXPECT_EQ(std::string(buffer, data.Read(buffer, 16)), "copy");
    }
}

// Valid UTF-8 passes as it is; any other text is Windows-1252 from the
// engine's original platform, read whole, one character per byte.
TEST(Path, MultiByteTextIsUTF8OrElseWindows1252) {
    struct Case {
        const char* what;
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"ASCII", "plain text", "plain text"},
        {"valid UTF-8 is kept", "gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80", "gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"a Latin-1 letter", "caf\xE9", "caf\xC3\xA9"},
        {"the euro sign", "\x80 5", "\xE2\x82\xAC 5"},
        {"quotes and dashes", "\x93" "a\x94 \x96 \x97", "\xE2\x80\x9C" "a" "\xE2\x80\x9D \xE2\x80\x93 \xE2\x80\x94"},
        {"the bytes the code page leaves undefined", "\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
        {"the last of the 0x80 row and of the table", "\x9F\xFF", "\xC5\xB8\xC3\xBF"},
        {"one bad byte makes the whole text Windows-1252", "\xC3\xA9 caf\xE9", "\xC3\x83\xC2\xA9 caf\xC3\xA9"},
        {"a cut-off sequence", "\xE2\x82", "\xC3\xA2\xE2\x80\x9A"},
        {"an overlong form", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
        {"a surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},
        {"zero bytes pass", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"zero bytes pass in Windows-1252 too", std::string("\xE9\0", 2), std::string("\xC3\xA9\0", 3)},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MultiByteToUTF8(c.in), c.out);
    }
}

// Every byte of the upper half is one character of its own: no two bytes
// give the same text, 0xA0 to 0xFF are Latin-1, and 0x80 to 0x9F are not
// the C1 controls except for the five undefined bytes.
TEST(Path, EveryWindows1252ByteIsItsOwnCharacter) {
    std::set<std::string> seen;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        SCOPED_TRACE(byte);
        const std::string out = MultiByteToUTF8(std::string(1, char(byte)));
        ASSERT_GE(out.size(), 2u);
        EXPECT_EQ(MultiByteToUTF8(out), out) << "the result is valid UTF-8";
        EXPECT_TRUE(seen.insert(out).second) << "another byte gives the same text";
        const bool undefined = byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
        const bool latin1 = byte >= 0xA0 || undefined;
        const std::string asLatin1{char(0xC0 | (byte >> 6)), char(0x80 | (byte & 0x3F))};
        EXPECT_EQ(out == asLatin1, latin1);
    }
}

}  // namespace
}  // namespace Vexa::Platform
