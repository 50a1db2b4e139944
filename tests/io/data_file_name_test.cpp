// MakeDataFileName hands each node a data file of its own beside a scene.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "io/data_file_name.h"
#include "support/test_support.h"

namespace Vexa {
namespace {

using TestKit::ReadFile;
using TestKit::ScopedWorkDir;
using TestKit::WriteFile;

TEST(DataFileName, CreatesTheFolderAndReservesUnusedNames) {
    ScopedWorkDir dir("data_file_name");
    // The folder does not exist yet, so a non-empty result shows MakeDataFileName creates it.
    // Counting starts at 0, and the name is reserved as an empty file so that a later call skips
    // it.
    const std::string first = MakeDataFileName("scene_data/meshes", "rock", "mesh");
    EXPECT_EQ(first, "scene_data/meshes/rock_0.mesh");
    ASSERT_TRUE(std::filesystem::exists(first));
    EXPECT_EQ(std::filesystem::file_size(first), 0u);

    // rock_0 is reserved above and rock_1 is taken here, so the next free number is 2. The
    // trailing slash on the folder does not double the separator in the result.
    WriteFile("scene_data/meshes/rock_1.mesh", "another node's data");
    EXPECT_EQ(std::string(MakeDataFileName("scene_data/meshes/", "rock", "mesh")), "scene_data/meshes/rock_2.mesh");
    EXPECT_EQ(ReadFile("scene_data/meshes/rock_1.mesh"), "another node's data") << "existing data is never touched";
}

TEST(DataFileName, GivesEmptyWhenNoNameCanBeMade) {
    ScopedWorkDir dir("data_file_name_none");
    // A plain file already holds the folder's name, so the folder cannot be made and no name is
    // given.
    WriteFile("taken", "a file where the folder should be");
    EXPECT_STREQ(MakeDataFileName("taken", "x", "bin"), "");

    std::filesystem::create_directory("full");
    // With x_0 through x_259 all taken, the function finds no numbered name it will use and
    // returns an empty string instead of reusing an existing file.
    for (int i = 0; i < 260; ++i) WriteFile("full/x_" + std::to_string(i) + ".bin", "");
    EXPECT_STREQ(MakeDataFileName("full", "x", "bin"), "");
}

}  // namespace
}  // namespace Vexa
