// The spline module inside a core that loaded it: splines made empty or
// from files (through the package module), their line meshes following
// every change of shape, and files that are missing or refused.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "io/file.h"
#include "spline_file.h"
#include "support/quiet_core.h"
#include "support/test_support.h"
#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"
#include "vexa/mesh.h"
#include "vexa/requests.h"
#include "vexa/spline.h"

namespace Vexa {
namespace {

// Each test runs in its own working directory. The package and spline modules are listed there in
// modules.win32 before the core starts and loads them.
class SplineModuleTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir = std::make_unique<TestKit::ScopedWorkDir>(testing::UnitTest::GetInstance()->current_test_info()->name());
        TestKit::WriteFile("modules.win32",
                           TestKit::EngineModulePath("package") + "\n" + TestKit::EngineModulePath("spline") + "\n");
        m_core = std::make_unique<TestKit::QuietCore>();
    }
    void TearDown() override {
        // The core is torn down before its working directory, the reverse of the order they were
        // made in.
        m_core.reset();
        m_dir.reset();
    }
    // The spline of the named file (null name: an empty one), or null with
    // the factory's answer in *code.
    ISpline* Make(const char* name, int* code = nullptr) {
        ResourceRequest request;
        request.name = name;
        IUnknow* made = nullptr;
        // A null name sends no request at all, and an empty name also makes an empty spline. A
        // nonzero answer, or an object that is not a spline, yields null; in the second case the
        // object is released first.
        const int result = (*m_core)->GetFactoryManager()->Query(&made, ClassId::Spline, name ? &request : nullptr);
        if (code != nullptr) *code = result;
        if (result != 0 || made == nullptr) return nullptr;
        auto* spline = dynamic_cast<ISpline*>(made);
        if (spline == nullptr) made->Release();
        return spline;
    }
    static std::string Bytes(const Splines::SplineShape& shape) {
        const std::vector<uint8_t> bytes = Splines::EncodeSplineFile(shape);
        return std::string(bytes.begin(), bytes.end());
    }

    std::unique_ptr<TestKit::ScopedWorkDir> m_dir;
    std::unique_ptr<TestKit::QuietCore> m_core;
};

TEST_F(SplineModuleTest, TheLineMeshFollowsTheShape) {
    ISpline* spline = Make(nullptr);
    ASSERT_NE(spline, nullptr);
    EXPECT_EQ(spline->ClassID(), ClassId::Spline);
    IMesh* mesh = spline->GetMesh();
    ASSERT_NE(mesh, nullptr) << "made through the main module's resource factory";
    // A reference to the mesh's own record, so every later check sees the changes without fetching
    // the mesh again.
    const LMesh& record = *mesh->Handle();
    EXPECT_TRUE(record.positions.empty());
    ASSERT_EQ(record.subsets.size(), 1u);
    EXPECT_EQ(record.subsets[0].name, "null@material");

    const Vector3 a(0, 0, 0), b(2, 0, 0), c(2, 0, 2);
    EXPECT_EQ(spline->AddPoint(&a), 1);
    EXPECT_EQ(record.positions.size(), 1u) << "a lone point is its own line";
    EXPECT_EQ(spline->AddPoint(&b), 2);
    EXPECT_EQ(spline->AddPoint(&c), 3);
    EXPECT_TRUE(spline->SetSegments(4));
    // Three points give 2 spans, and at 4 segments that is 2 × 4 + 1 = 9 samples. Width 0 gives no
    // faces.
    EXPECT_EQ(record.positions.size(), 9u);
    EXPECT_TRUE(record.faces.empty());
    EXPECT_TRUE(spline->SetWidth(0.5f));
    // Width 0.5 turns the 9 samples into 9 × 2 + 1 = 19 vertices. The 8 gaps carry 2 faces each,
    // 16 in all, and the single subset covers every one of them.
    EXPECT_EQ(record.positions.size(), 19u) << "both edges and the closing vertex";
    EXPECT_EQ(record.faces.size(), 16u);
    EXPECT_EQ(record.subsets[0].count, 16u);
    EXPECT_EQ(spline->GetMesh(), mesh) << "the same mesh object for the spline's life";

    // Refused changes leave everything as it was.
    const Vector3 bad(std::nanf(""), 0, 0);
    // Each refused change returns -1 or false and leaves the points and the mesh untouched.
    EXPECT_EQ(spline->AddPoint(&bad), -1);
    EXPECT_EQ(spline->AddPoint(nullptr), -1);
    EXPECT_FALSE(spline->SetSegments(0));
    EXPECT_FALSE(spline->SetWidth(-1));
    EXPECT_FALSE(spline->SetKind(7));
    EXPECT_EQ(spline->GetPointCount(), 3);
    EXPECT_EQ(record.positions.size(), 19u);
    Vector3 out;
    // Index 2 is the third point added, c, with z = 2. Index 3 is past the end.
    EXPECT_TRUE(spline->GetPoint(2, &out));
    EXPECT_EQ(out.z, 2.0f);
    EXPECT_FALSE(spline->GetPoint(3, &out));
    EXPECT_FALSE(spline->GetPoint(0, nullptr));
    spline->ClearPoints();
    EXPECT_TRUE(record.positions.empty());
    EXPECT_TRUE(record.faces.empty());
    spline->Release();
}

TEST_F(SplineModuleTest, SplinesLoadFromFilesAndSaveTheSameBytes) {
    Splines::SplineShape shape;
    shape.kind = 1;
    shape.segments = 3;
    shape.name = "river";
    shape.points = {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}};
    TestKit::WriteFile("river.line", Bytes(shape));
    ISpline* spline = Make("river.line");
    ASSERT_NE(spline, nullptr);
    EXPECT_STREQ(spline->Name(), "river");
    EXPECT_EQ(spline->GetKind(), 1);
    // Four Bezier points make one span, and at 3 segments that is 4 samples. With no width this is
    // a plain line.
    EXPECT_EQ(spline->GetMesh()->Handle()->positions.size(), 4u);
    ASSERT_TRUE(TestKit::SaveToFile(spline, "again.line"));
    // Saving must write exactly what the encoder produces for the same shape.
    EXPECT_EQ(TestKit::ReadFile("again.line"), Bytes(shape));
    spline->Release();
}

TEST_F(SplineModuleTest, MissingOrRefusedFilesMakeNoSpline) {
    // A default shape's file with its last byte removed, so decoding is refused as truncated.
    std::string truncated = Bytes(Splines::SplineShape());
    truncated.pop_back();
    TestKit::WriteFile("cut.line", truncated);
    TestKit::WriteFile("empty.line", "");
    TestKit::WriteFile("text.line", "not a spline at all");
    for (const char* name : {"missing.line", "cut.line", "empty.line", "text.line"}) {
        SCOPED_TRACE(name);
        int code = 0;
        EXPECT_EQ(Make(name, &code), nullptr);
        // A missing file and a refused one both answer -1 and give no spline.
        EXPECT_EQ(code, -1);
    }
    // A spline asked to load a refused file keeps its shape.
    ISpline* spline = Make("");
    ASSERT_NE(spline, nullptr) << "an empty name makes an empty spline";
    const Vector3 p(1, 2, 3);
    spline->AddPoint(&p);
    auto* file = new cFile();
    ASSERT_TRUE(file->Open("text.line", cFile::Mode::Read));
    EXPECT_FALSE(spline->Load(file));
    file->Release();
    // After the refused load the spline still holds its one point.
    EXPECT_EQ(spline->GetPointCount(), 1);
    EXPECT_FALSE(spline->Load(nullptr));
    EXPECT_FALSE(spline->Save(nullptr));
    spline->Release();
}

}  // namespace
}  // namespace Vexa
