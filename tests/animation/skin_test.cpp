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
using TestKit::MemoryFile;

// Two bones, a vertex moved by both, a vertex moved by none, one bind.
CSkin* LegSkin() {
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

std::string LegBytes() {
    Bytes b;
    b.str("s").str("");
    b.u32(2).str("hip").str("knee");
    b.u32(2).u32(2).str("hip").f(0.75f).str("knee").f(0.25f).u32(0);
    b.u32(1).str("hip").diagonal(2.0f);
    return b.data;
}


bool IsEmpty(const LSkin& skin) {
    return skin.second.empty() && skin.third.empty() && skin.boneNames.empty() && skin.influences.empty() &&
           skin.binds.empty();
}

TEST(SkinFile, SaveWritesTheLayoutByteForByteAndLoadReadsItBack) {
    CSkin* skin = LegSkin();
    EXPECT_EQ(skin->ClassID(), ClassId::Skin);
    MemoryFile* file = new MemoryFile();
    ASSERT_TRUE(skin->Save(file));
    EXPECT_EQ(file->Bytes(), LegBytes());
    file->Release();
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
    EXPECT_STREQ(skin->Name(), "hero.v2");
    file->Release();
    skin->Release();
}

TEST(SkinFile, TruncatedAndCorruptFilesLoadEmptyAndAnswerFalse) {
    const std::string whole = LegBytes();
    CSkin* skin = new CSkin();
    for (size_t length = 0; length < whole.size(); ++length) {
        ASSERT_TRUE(LoadFromBytes(skin, whole));
        EXPECT_FALSE(LoadFromBytes(skin, whole.substr(0, length))) << "cut at " << length;
        EXPECT_TRUE(IsEmpty(*skin)) << "cut at " << length;
    }
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"bone count far past the bytes", Bytes().str("").str("").u32(0xFFFFFFFFu).str("a").data},
        {"influence count far past the bytes", Bytes().str("").str("").u32(0).u32(1).u32(0x7FFFFFFFu).data},
        {"negative string length", Bytes().u16(0x8000).data + "xx"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(LoadFromBytes(skin, c.bytes)) << c.what;
        EXPECT_TRUE(IsEmpty(*skin)) << c.what;
    }
    skin->Release();
}

}  // namespace
}  // namespace Vexa
