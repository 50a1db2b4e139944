// Material description documents: the bytes CDependenceHelper writes through
// the XML module (with texture paths relative to the document), the texts of
// the stage settings, and the cases where no document is written.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/core.h"
#include "io/dependence_helper.h"
#include "io/material_xml.h"
#include "io/xml_helper.h"
#include "support/test_support.h"
#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"
#include "vexa/material.h"
#include "vexa/xml.h"

namespace Vexa {
namespace {

using TestKit::ReadFile;
using TestKit::ScopedWorkDir;
using TestKit::WriteFile;

// Where the test build keeps the XML module. StartCore writes this path into the module list so
// that the core loads the module.
std::string XmlModulePath() { return TestKit::EngineModulePath("xml"); }

// Gives stage 0 a plain path with its alpha source set to Alpha. Stage 2 gets a backslash path, no
// mipmaps, both output flags set and channel 1, and stage 3 gets a "$/" data path. The expected
// document in the test data holds the written form of this description.
MaterialDescription Stone() {
    MaterialDescription d;
    d.name = "stone";
    d.ambient = Vector4(0.2f, 0.2f, 0.2f, 1.0f);
    d.diffuse = Vector4(0.8f, 0.75f, 0.7f, 1.0f);
    d.specular = Vector4(0.0f, 0.0f, 0.0f, 0.5f);
    d.shininess = 12.5f;
    d.selfIllumination = 0.25f;
    d.flags = MaterialDescription::kTwoSided;
    d.maps[0].file = "textures/stone.dds";
    d.maps[0].channel = 0;
    d.maps[0].alphaSource = MaterialMap::AlphaSource::Alpha;
    d.maps[2].file = "textures\\gloss.dds";
    d.maps[2].channel = 1;
    d.maps[2].mipmap = false;
    d.maps[2].monoOutputAlpha = true;
    d.maps[2].rgbOutputAlphaAsGray = true;
    d.maps[3].file = "$/shared/bump.dds";
    return d;
}

// A scratch folder and a core whose module list holds the XML module (or
// nothing, for the cases without it).
class MaterialDocumentTest : public testing::Test {
protected:
    void StartCore(bool withXml) {
        // The scratch folder is named after the running test and becomes the working folder, so
        // the Core constructor reads the module list written there.
        m_dir = std::make_unique<ScopedWorkDir>(testing::UnitTest::GetInstance()->current_test_info()->name());
        if (withXml) WriteFile(Core::kModuleListName, XmlModulePath() + "\n");
        testing::internal::CaptureStdout();
        m_core = std::make_unique<Core>();
        const std::string out = testing::internal::GetCapturedStdout();
        // Startup output is captured. When the XML module is expected, the output must contain its
        // success line, which shows that the module actually loaded.
        if (withXml) {
            ASSERT_NE(out.find("vexa_xml.so ...OK."), std::string::npos) << out;
        }
    }
    // The core is destroyed while stdout is captured, which keeps its shutdown output out of the
    // test log. The core goes before the scratch folder.
    void TearDown() override {
        testing::internal::CaptureStdout();
        m_core.reset();
        testing::internal::GetCapturedStdout();
        m_dir.reset();
    }

    std::unique_ptr<ScopedWorkDir> m_dir;
    std::unique_ptr<Core> m_core;
};

TEST_F(MaterialDocumentTest, WriteMaterialSavesTheDocumentWithPathsRelativeToIt) {
    StartCore(true);
    std::filesystem::create_directory("mats");
    // WriteMaterial works from the caller's description but writes texture paths relative to
    // mats/. The description itself keeps its paths as given, and the helper's Path is still the
    // scene name.
    CDependenceHelper helper(m_core.get(), "scene.bin");
    MaterialDescription description = Stone();
    ASSERT_TRUE(helper.WriteMaterial("mats/stone.xml", &description));
    EXPECT_EQ(ReadFile("mats/stone.xml"), ReadFile(std::string(VEXA_TEST_DATA_DIR) + "/xml/stone_material.xml"));
    EXPECT_EQ(description.maps[0].file, "textures/stone.dds") << "the caller's description stays as it was";
    EXPECT_EQ(helper.Path(), "scene.bin");
}

TEST_F(MaterialDocumentTest, NoDocumentIsWrittenWithoutTheXmlModuleOrADescription) {
    StartCore(false);
    MaterialDescription description = Stone();
    // Without the XML module, or without a core at all, WriteMaterial returns false and creates no
    // file.
    EXPECT_FALSE(CDependenceHelper(m_core.get(), nullptr).WriteMaterial("stone.xml", &description));
    EXPECT_FALSE(CDependenceHelper(nullptr, nullptr).WriteMaterial("stone.xml", &description));
    EXPECT_FALSE(std::filesystem::exists("stone.xml"));
}

TEST_F(MaterialDocumentTest, NoDocumentIsWrittenForMissingArgumentsOrAnUnwritablePath) {
    StartCore(true);
    MaterialDescription description = Stone();
    CDependenceHelper helper(m_core.get(), nullptr);
    // A null description, a null document path, or a folder that does not exist each make
    // WriteMaterial return false. No stone.xml appears in the working folder.
    EXPECT_FALSE(helper.WriteMaterial("stone.xml", nullptr));
    EXPECT_FALSE(helper.WriteMaterial(nullptr, &description));
    EXPECT_FALSE(helper.WriteMaterial("missing/stone.xml", &description));
    EXPECT_FALSE(std::filesystem::exists("stone.xml"));
}

TEST_F(MaterialDocumentTest, StageSettingsAreWrittenAsTheirNames) {
    StartCore(true);
    // A blank document is made through the factory manager using an XML open request. Its root
    // serves as the material node and is emptied before each case, so children left from the
    // previous case cannot mix in.
    OpenRequest request = MakeXMLRequest(XMLOpenMode::NewAtPath, "unused.xml");
    IUnknow* made = nullptr;
    ASSERT_EQ(m_core->GetFactoryManager()->Query(&made, ClassId::XMLDocument, &request), 0);
    auto* document = dynamic_cast<IMyXMLDom*>(made);

    struct Case {
        int alphaSource;
        bool mono, rgb;
        const char* alphaText;
        const char* monoText;
        const char* rgbText;
    };
    // Values outside the named alpha sources, here None and 7, are written as "NIL". MonoOutput
    // reads "Alpha" only when monoOutputAlpha is set, and RGBOutput reads "AlphaAsGray" only when
    // rgbOutputAlphaAsGray is set.
    const std::vector<Case> cases = {
        {MaterialMap::AlphaSource::Alpha, false, false, "Alpha", "RGBIntensity", "RGB"},
        {MaterialMap::AlphaSource::Mono, true, false, "Mono", "Alpha", "RGB"},
        {MaterialMap::AlphaSource::RGB, false, true, "RGB", "RGBIntensity", "AlphaAsGray"},
        {MaterialMap::AlphaSource::None, false, false, "NIL", "RGBIntensity", "RGB"},
        {7, false, false, "NIL", "RGBIntensity", "RGB"},
    };
    for (const Case& c : cases) {
        MaterialDescription description;
        description.maps[4].file = "d.dds";
        description.maps[4].alphaSource = c.alphaSource;
        description.maps[4].monoOutputAlpha = c.mono;
        description.maps[4].rgbOutputAlphaAsGray = c.rgb;
        IMyXMLNode* top = document->GetRoot();
        top->RemoveChildAll();
        CMaterialXML2(top).Write(description);

        // Map 4 is written as a child named DP that carries its index as Channel. The map channel
        // left at its default comes out as "255", and the unset two-sided flag comes out as
        // "false".
        IMyXMLNode* stage = top->GetChild("DP");
        ASSERT_NE(stage, nullptr);
        CXMLHelper helper(stage);
        EXPECT_STREQ(helper.GetPropertyValue("Channel", ""), "4");
        EXPECT_STREQ(helper.GetPropertyValue("MapChannel", ""), "255");
        EXPECT_STREQ(helper.GetPropertyValue("AlphaSource", ""), c.alphaText);
        EXPECT_STREQ(helper.GetPropertyValue("MonoOutput", ""), c.monoText);
        EXPECT_STREQ(helper.GetPropertyValue("RGBOutput", ""), c.rgbText);
        EXPECT_STREQ(CXMLHelper(top).GetPropertyValue("TwoSided", ""), "false");
        EXPECT_EQ(top->GetChildren()->size(), 9u) << "eight properties and one stage";
    }
    // The document came from Query holding a reference owned by this test, so it is released once
    // at the end.
    made->Release();
}

}  // namespace
}  // namespace Vexa
