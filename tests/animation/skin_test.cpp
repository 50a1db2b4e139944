// The skin file: its byte layout both ways, the name taken from the file,
// and truncated or corrupt files loading as an empty record.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/skin.h"
#include "io/file.h"
#include "support/byte_builder.h"
#include "support/memory_file.h"
#include "support/test_support.h"
#include "vexa/class_ids.h"

namespace Vexa {
namespace {

using TestKit::Bytes;
using TestKit::LoadFromBytes;
using TestKit::SavedBytes;

// Two bones, a vertex moved by both, a vertex moved by none, one bind.
CSkin* LegSkin() {
    // Influences are held per vertex: vertex 0 is weighed 0.75 to hip and 0.25 to knee, which sums
    // to 1, and vertex 1 has no influences.
    CSkin* skin = new CSkin();
    skin->second = "s";
    skin->boneNames = {"hip", "knee"};
    skin->influences = {{{"hip", 0.75f}, {"knee", 0.25f}}, {}};
    SkinBind bind;
    bind.bone = "hip";
    bind.matrix._11 = bind.matrix._22 = bind.matrix._33 = bind.matrix._44 = 2.0f;
    skin->binds = {bind};
    return skin;
}

// The fields come in this order: two strings, a bone count followed by the names, a vertex count
// with each vertex's influence count and its name and weight pairs, then a bind count with each
// bind's bone and matrix.
std::string LegBytes() {
    Bytes b;
    b.str("s").str("");
    b.u32(2).str("hip").str("knee");
    // The counts are two vertices, two influences on the first vertex, and 0 on the second.
    b.u32(2).u32(2).str("hip").f(0.75f).str("knee").f(0.25f).u32(0);
    b.u32(1).str("hip").diagonal(2.0f);
    return b.data;
}


// Serves as the emptiness test after bad input; it checks every field that LegSkin fills, along
// with third.
bool IsEmpty(const LSkin& skin) {
    return skin.second.empty() && skin.third.empty() && skin.boneNames.empty() && skin.influences.empty() &&
           skin.binds.empty();
}

TEST(SkinFile, SaveWritesTheLayoutByteForByteAndLoadReadsItBack) {
    CSkin* skin = LegSkin();
    EXPECT_EQ(skin->ClassID(), ClassId::Skin);
    // Save must reproduce LegBytes exactly, so a change to the layout has to be made in both
    // directions at once.
    EXPECT_EQ(SavedBytes(skin), LegBytes());
    skin->Release();

    CSkin* loaded = new CSkin();
    ASSERT_TRUE(LoadFromBytes(loaded, LegBytes()));
    EXPECT_EQ(loaded->second, "s");
    EXPECT_EQ(loaded->boneNames, (std::vector<std::string>{"hip", "knee"}));
    ASSERT_EQ(loaded->influences.size(), 2u);
    ASSERT_EQ(loaded->influences[0].size(), 2u);
    EXPECT_EQ(loaded->influences[0][1].bone, "knee");
    EXPECT_EQ(loaded->influences[0][1].weight, 0.25f);
    EXPECT_TRUE(loaded->influences[1].empty());
    ASSERT_EQ(loaded->binds.size(), 1u);
    EXPECT_EQ(loaded->binds[0].matrix._22, 2.0f);
    // Handle returns the object itself, seen through its LSkin base.
    EXPECT_EQ(loaded->Handle(), static_cast<LSkin*>(loaded));
    loaded->Release();
}

TEST(SkinFile, ALoadedSkinIsNamedAfterItsFile) {
    TestKit::ScopedWorkDir dir("skin_name");
    TestKit::WriteFile("hero.v2.skin", LegBytes());
    cFile* file = new cFile();
    ASSERT_TRUE(file->Open("hero.v2.skin", cFile::Mode::Read));
    CSkin* skin = new CSkin();
    EXPECT_TRUE(skin->Load(file));
    // Only the last extension is dropped, so "hero.v2.skin" gives the name "hero.v2".
    EXPECT_STREQ(skin->Name(), "hero.v2");
    file->Release();
    skin->Release();
}

TEST(SkinFile, TruncatedAndCorruptFilesLoadEmptyAndAnswerFalse) {
    CSkin* skin = new CSkin();
    // The intact bytes come first, followed by named bad records: a bone count of 0xFFFFFFFF with
    // only one name after it, an influence count of 0x7FFFFFFF with no data behind it, and a
    // 16-bit length of 0x8000, which is negative when read as signed; the lambda judges whether
    // each load came out empty.
    TestKit::ExpectBadBytesLoadEmpty(skin, LegBytes(),
                                     {
                                         {"bone count far past the bytes",
                                          Bytes().str("").str("").u32(0xFFFFFFFFu).str("a").data},
                                         {"influence count far past the bytes",
                                          Bytes().str("").str("").u32(0).u32(1).u32(0x7FFFFFFFu).data},
                                         {"negative string length", Bytes().u16(0x8000).data + "xx"},
                                     },
                                     [](const CSkin& loaded) { return IsEmpty(loaded); });
    skin->Release();
}

}  // namespace
}  // namespace Vexa
