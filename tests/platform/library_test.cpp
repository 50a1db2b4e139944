// Loading engine modules by the names written in the module list.

#include <gtest/gtest.h>

#include <string>

#include "platform/library.h"
#include "support/test_support.h"

namespace Vexa::Platform {
namespace {

TEST(LibraryName, ExtensionAndFolderRules) {
    TestKit::ScopedWorkDir dir("LibraryName");
    TestKit::WriteFile("present.so", "");
    struct Case {
        const char* name;
        const char* resolved;
    } cases[] = {
        {"present", "./present.so"},           // found in the current directory
        {"present.so", "./present.so"},
        {"absent", "absent.so"},               // left to the system's search
        {"libm.so.6", "libm.so.6"},            // has an extension already
        {"../lib/engine", "../lib/engine.so"}, // a folder: used as written
        {"mods.d/engine", "mods.d/engine.so"}, // a dot in a folder name is no extension
        {"/opt/vexa/render.so", "/opt/vexa/render.so"},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveLibraryName(c.name), c.resolved) << c.name;
}

TEST(Library, SameLibraryTwiceGivesTheSameHandleAndItsExports) {
    const std::string path = TestKit::TestModulePath("test_factory_module");
    LibraryHandle first = LoadLibrary(path);
    LibraryHandle second = LoadLibrary(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_NE(GetProcAddress(first, "GetClass"), nullptr);
    EXPECT_EQ(GetProcAddress(first, "NoSuchExport"), nullptr);
    FreeLibrary(second);
    FreeLibrary(first);
}

TEST(Library, FailureLeavesAMessage) {
    EXPECT_EQ(LoadLibrary("./no/such/module"), nullptr);
    EXPECT_NE(LastLibraryError(), "");
    EXPECT_EQ(LoadLibrary(""), nullptr);
    EXPECT_EQ(GetProcAddress(nullptr, "GetClass"), nullptr);
}

}  // namespace
}  // namespace Vexa::Platform
