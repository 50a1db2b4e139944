// What the device hands out: textures from TGA, PNG and JPEG files, saved
// back as PNG or TGA, their clamp parameters; materials, built in and from
// the documents the engine writes; programs; vertex buffers of both kinds;
// the companions made by class id. Bad input of every kind gives null and
// one line on standard error, never a crash.

#include <algorithm>
#include <filesystem>

#include "device/device_fixture.h"
#include "device/drawable_test_node.h"
#include "io/dependence_helper.h"
#include "vexa/camera.h"
#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"
#include "vexa/material.h"
#include "vexa/requests.h"

namespace Vexa {
namespace {

using TestKit::DeviceDataPath;
using TestKit::DrawableTestNode;
using TestKit::Picture;
using TestKit::ReadPicture;

// Deleter that calls Release instead of delete, so a Ref gives up the one reference a device call
// handed out; null is skipped, so a Ref that never got an object releases nothing.
struct ReleaseRef {
    void operator()(IUnknow* object) const {
        if (object != nullptr) object->Release();
    }
};
// A Ref adopts the reference it is given and adds none of its own.
template <class T>
using Ref = std::unique_ptr<T, ReleaseRef>;

// The lines a call wrote to standard error.
template <class F>
std::string StderrOf(F call) {
    // Captures everything the call writes to standard error, so a test can check both how many
    // lines a failure produced and what they name.
    testing::internal::CaptureStderr();
    call();
    return testing::internal::GetCapturedStderr();
}

// Counts newline characters only: "a\nb\n" gives 2, and a message without a trailing newline
// counts as 0.
int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

using DeviceResourcesTest = TestKit::DeviceTest;

// The x, y, z corners of a square from (-1, -1) to (1, 1) at z = 0; under DrawFrame's orthographic
// camera it fills the whole frame.
constexpr float kSquare[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};

// Checks each of the three channels on its own against the tolerance and labels any failure with
// what.
void ExpectRgb(const unsigned char* p, int r, int g, int b, int tolerance, const std::string& what) {
    EXPECT_NEAR(p[0], r, tolerance) << what;
    EXPECT_NEAR(p[1], g, tolerance) << what;
    EXPECT_NEAR(p[2], b, tolerance) << what;
}

TEST_F(DeviceResourcesTest, TexturesLoadFromTgaPngAndJpeg) {
    struct Case {
        const char* file;
        int width, height;
    };
    // The two colors files are 4 x 2 pixels and the JPEG is 16 x 16, and each size must survive
    // loading.
    for (const Case& c : {Case{"colors.png", 4, 2}, Case{"colors.tga", 4, 2}, Case{"halves.jpg", 16, 16}}) {
        SCOPED_TRACE(c.file);
        const std::string path = DeviceDataPath(c.file);
        Ref<ITexture> texture(Device()->LoadTexture(path.c_str(), 0));
        ASSERT_NE(texture, nullptr);
        ASSERT_NE(dynamic_cast<ITexture2D*>(texture.get()), nullptr) << "callers cast to ITexture2D";
        int width = 0, height = 0;
        texture->GetSize(&width, &height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        // A loaded texture is named by the exact path it was loaded from.
        EXPECT_EQ(std::string(texture->Name()), path);
        // Saving and reading back as PNG shows the row order: row 0 of the file must still be the
        // top row.
        ASSERT_TRUE(texture->SaveToFile("back.png"));
        const Picture back = ReadPicture("back.png");
        ASSERT_EQ(back.width, c.width);
        ExpectRgb(back.At(0, 0), 255, 0, 0, 8, "top left stays top left");
        // The 4-wide pictures must end in 255, 0, 255 and the JPEG in 0, 0, 255; the width decides
        // which expectation applies.
        ExpectRgb(back.At(c.width - 1, c.height - 1), c.width == 4 ? 255 : 0, 0, 255, 8, "bottom right");
    }
}

TEST_F(DeviceResourcesTest, TexturesSaveAsPngOrTgaByTheExtension) {
    Ref<ITexture> texture(Device()->LoadTexture(DeviceDataPath("colors.png").c_str(), 0));
    ASSERT_NE(texture, nullptr);
    const Picture original = ReadPicture(DeviceDataPath("colors.png"));
    for (const char* name : {"saved.png", "saved.tga", "SAVED.TGA"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(texture->SaveToFile(name));
        const std::string bytes = TestKit::ReadFile(name);
        // Compares bytes 1 to 3 with "PNG", so only saved.png may come out as PNG, while both .tga
        // and upper-case .TGA must give another format.
        const bool png = bytes.compare(1, 3, "PNG") == 0;
        EXPECT_EQ(png, std::string(name) == "saved.png");
        // Each saved file must read back to exactly the original pixels, whatever format it was
        // written in.
        EXPECT_EQ(ReadPicture(name).rgb, original.rgb);
    }
    // A folder that does not exist and an empty name both make the save fail.
    EXPECT_FALSE(texture->SaveToFile("no/such/folder/saved.png"));
    EXPECT_FALSE(texture->SaveToFile(""));
}

TEST_F(DeviceResourcesTest, TheSameNameAndModeGiveTheSameTextureWithItsOwnReference) {
    const std::string path = DeviceDataPath("colors.png");
    // The same path in mode 0 must give the same pointer twice, while mode 8 gives a separate
    // texture; each call hands out its own reference, so all three are released.
    ITexture* first = Device()->LoadTexture(path.c_str(), 0);
    ITexture* second = Device()->LoadTexture(path.c_str(), 0);
    ITexture* clamped = Device()->LoadTexture(path.c_str(), 8);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, clamped);
    first->Release();
    second->Release();
    clamped->Release();
}

TEST_F(DeviceResourcesTest, BadPicturesGiveNullAndOneLineOnce) {
    struct Case {
        std::string name;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"missing.png", "missing file"},
        {DeviceDataPath("corrupt.png"), "cut-off PNG"},
        {DeviceDataPath("not_a_picture.tga"), "text named .tga"},
        {TestKit::FuzzFindingPath("image/jpeg-huffman-counts-overflow.jpg"),
         "JPEG whose Huffman code-length counts overflow the decoder's tables"},
        {TestKit::FuzzFindingPath("image/jpeg-huffman-symbol-out-of-range.jpg"),
         "JPEG whose Huffman table holds AC sizes of 15 bits, more than the decoder's bit buffer keeps"},
        {TestKit::FuzzFindingPath("image/jpeg-scan-uses-undefined-huffman-table.jpg"),
         "JPEG whose scan decodes with a Huffman table it never defined"},
        {TestKit::FuzzFindingPath("image/tga-size-beyond-data.tga"), "TGA announcing 17000 x 73 pixels in 38 bytes"},
        {TestKit::FuzzFindingPath("image/jpeg-size-beyond-data.jpg"), "JPEG announcing 8208 x 16144 pixels in 642 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // A non-null sentinel proves that LoadTexture actually wrote null.
        ITexture* texture = reinterpret_cast<ITexture*>(1);
        const std::string said = StderrOf([&] { texture = Device()->LoadTexture(c.name.c_str(), 0); });
        EXPECT_EQ(texture, nullptr);
        // The first failed load must write exactly one line, and that line must name the file.
        EXPECT_EQ(Lines(said), 1) << said;
        EXPECT_NE(said.find(c.name), std::string::npos) << said;
        // Loading the same bad file again must return null and write nothing, so each failure is
        // reported only once.
        const std::string again = StderrOf([&] { texture = Device()->LoadTexture(c.name.c_str(), 0); });
        EXPECT_EQ(texture, nullptr);
        EXPECT_EQ(again, "") << "the failure was told once";
    }
    // Null and empty names also give null; standard error is not checked for these two.
    EXPECT_EQ(Device()->LoadTexture(nullptr, 0), nullptr);
    EXPECT_EQ(Device()->LoadTexture("", 0), nullptr);
}

TEST_F(DeviceResourcesTest, TheClampParameterStopsATextureFromRepeating) {
    // A quad with texture coordinates 0 to 2 across: the right half samples
    // beyond the picture, red | blue.
    const float coords[] = {0, 0, 2, 0, 2, 1, 0, 1};
    // Draws the two-column picture across the full-frame quad; the only thing that differs between
    // the two runs is the wrap value, which is set the same way on both axes.
    auto drawWith = [&](bool clamp) {
        return DrawFrame([&](I3Device* device) {
            Ref<ITexture> texture(device->LoadTexture(DeviceDataPath("two_columns.png").c_str(), 0));
            ASSERT_NE(texture, nullptr);
            texture->SetParameter(10242, clamp ? 33071 : 10497);
            texture->SetParameter(10243, clamp ? 33071 : 10497);
            // Texture coordinates go in a kind 1 buffer and positions in a kind 2 buffer, so one
            // draw mixes both kinds of buffer.
            Ref<IVertexBuffer> uv(device->CreateVertexBuffer(1));
            Ref<IVertexBuffer> positions(device->CreateVertexBuffer(2));
            // Two components for each of the four corners, matching the eight floats in coords.
            ASSERT_TRUE(uv->Init(5126, 2, 4, 0, coords));
            ASSERT_TRUE(positions->Init(5126, 3, 4, 35044, kSquare));
            device->SelectTextureUnit(0);
            texture->Bind();
            device->SetState(3553, 1);
            device->SetTexCoordBuffer(uv.get());
            device->SetPositionBuffer(positions.get());
            device->DrawArrays(7, 0, 4);
            // Switches the states off after the draw, so the device is left as it was found.
            device->SetState(32888, 0);
            device->SetState(3553, 0);
        });
    };
    // At five eighths of the width the coordinate is 1.25: the red texel
    // again when repeating, the blue edge when clamped.
    const Picture repeated = drawWith(false);
    const Picture clamped = drawWith(true);
    ASSERT_FALSE(repeated.rgb.empty());
    ASSERT_FALSE(clamped.rgb.empty());
    const int x = repeated.width * 5 / 8, y = repeated.height / 2;
    ExpectRgb(repeated.At(x, y), 255, 0, 0, 16, "repeating");
    ExpectRgb(clamped.At(x, y), 0, 0, 255, 16, "clamped");
    // At one eighth of the width the coordinate is 0.25, which is inside the red column, so it is
    // red in both modes.
    ExpectRgb(clamped.At(repeated.width / 8, y), 255, 0, 0, 16, "inside the picture");
}

TEST_F(DeviceResourcesTest, VertexBuffersOfBothKindsDrawTheSameTriangles) {
    // Two triangles, 0-1-2 and 0-2-3, which together cover the square.
    const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    auto drawWith = [&](int kind) {
        return DrawFrame([&](I3Device* device) {
            Ref<IVertexBuffer> positions(device->CreateVertexBuffer(kind));
            Ref<IVertexBuffer> faces(device->CreateVertexBuffer(kind));
            ASSERT_TRUE(positions->Init(5126, 3, 4, 35044, kSquare));
            // Two elements of three 16-bit indices each, so the six entries of indices make two
            // triangles.
            ASSERT_TRUE(faces->Init(5123, 3, 2, 35044, indices));
            // Shrink the square through Lock: the data written there is drawn.
            auto* p = static_cast<float*>(positions->Lock());
            ASSERT_NE(p, nullptr);
            // Twelve floats are the 4 corners times 3 coordinates; halving them gives a square
            // from -0.5 to 0.5, so the point at one eighth of the width (x = -0.75) stays black.
            for (int i = 0; i < 12; ++i) p[i] *= 0.5f;
            positions->Unlock();
            device->SetColor(0, 1, 1, 1);
            device->SetPositionBuffer(positions.get());
            device->DrawIndexedBuffer(4, faces.get());
        });
    };
    const Picture memory = drawWith(1);
    const Picture gpu = drawWith(2);
    ASSERT_FALSE(memory.rgb.empty());
    // Both kinds of buffer must give byte-identical frames, and the tolerances of 0 below demand
    // exact colours.
    EXPECT_EQ(memory.rgb, gpu.rgb);
    ExpectRgb(memory.At(memory.width / 2, memory.height / 2), 0, 255, 255, 0, "inside");
    ExpectRgb(memory.At(memory.width / 8, memory.height / 2), 0, 0, 0, 0, "outside the shrunk square");
}

TEST_F(DeviceResourcesTest, VertexBuffersDescribeWhatTheyHold) {
    // Only kinds 1 and 2 make a buffer; kinds 0 and 3 give null.
    EXPECT_EQ(Device()->CreateVertexBuffer(0), nullptr);
    EXPECT_EQ(Device()->CreateVertexBuffer(3), nullptr);
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        Ref<IVertexBuffer> buffer(Device()->CreateVertexBuffer(kind));
        ASSERT_NE(buffer, nullptr);
        EXPECT_FALSE(buffer->Init(1234, 3, 4, 0, nullptr)) << "unknown element type";
        EXPECT_FALSE(buffer->Init(5126, 0, 4, 0, nullptr));
        EXPECT_FALSE(buffer->Init(5126, 17, 4, 0, nullptr)) << "more than a matrix per element";
        // Up to 16 components per element are accepted; 17 is refused, as are 0 components and a
        // negative count.
        EXPECT_TRUE(buffer->Init(5126, 16, 2, 0, nullptr)) << "a matrix per element";
        EXPECT_FALSE(buffer->Init(5126, 3, -1, 0, nullptr));
        ASSERT_TRUE(buffer->Init(5123, 3, 4, 0, nullptr));
        EXPECT_EQ(buffer->GetType(), 5123);
        EXPECT_EQ(buffer->GetComponents(), 3);
        EXPECT_EQ(buffer->GetElementSize(), 2) << "the size of one component";
        EXPECT_EQ(buffer->GetCount(), 4);
        // The byte size is count × components × element size: 4 × 3 × 2 = 24, and after
        // SetCount(2) it is 12.
        EXPECT_EQ(buffer->GetByteSize(), 24);
        // SetCount can only shrink the count: asking for 100 keeps the 4 elements that were made.
        buffer->SetCount(100);
        EXPECT_EQ(buffer->GetCount(), 4) << "never more elements than were made";
        buffer->SetCount(2);
        EXPECT_EQ(buffer->GetByteSize(), 12);
        EXPECT_EQ(buffer->GetDesc()->count, 2);
        // Lock hands out the same memory the description points to; every Lock is paired with an
        // Unlock.
        EXPECT_EQ(buffer->GetDesc()->data, buffer->Lock());
        buffer->Unlock();
    }
}

// The built-in "null@material" has a diffuse x of 1 and no map files, and loading it again returns
// the same object.
TEST_F(DeviceResourcesTest, TheNullMaterialIsPlainAndShared) {
    Ref<IMaterial> material(Device()->LoadMaterial("null@material"));
    ASSERT_NE(material, nullptr);
    EXPECT_STREQ(material->Name(), "null@material");
    MaterialDescription* description = material->GetDescription();
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->diffuse.x, 1.0f);
    for (const MaterialMap& map : description->maps) EXPECT_TRUE(map.file.empty());
    Ref<IMaterial> again(Device()->LoadMaterial("null@material"));
    EXPECT_EQ(again.get(), material.get());
}

TEST_F(DeviceResourcesTest, BadMaterialDocumentsGiveNullAndOneLine) {
    // "." names a folder, which the file functions open like a file.
    const std::vector<std::string> names = {"missing.xml", DeviceDataPath("broken.xml"), DeviceDataPath("wrong_root.xml"),
                                            "unknown@material", "."};
    // Each bad name must give null and exactly one line that names it: a missing file, a broken
    // document, a wrong root, an unknown built-in name or a folder.
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        IMaterial* material = reinterpret_cast<IMaterial*>(1);
        const std::string said = StderrOf([&] { material = Device()->LoadMaterial(name.c_str()); });
        EXPECT_EQ(material, nullptr);
        EXPECT_EQ(Lines(said), 1) << said;
        EXPECT_NE(said.find(name), std::string::npos) << said;
    }
    // A null name gives null without a message being checked, and so does CreateMaterial with a
    // null argument.
    EXPECT_EQ(Device()->LoadMaterial(nullptr), nullptr);
    EXPECT_EQ(Device()->CreateMaterial(nullptr), nullptr);
}

TEST_F(DeviceResourcesTest, ProgramsThatDoNotCompileGiveNullAndTheCompilersWordsOnce) {
    const char* vertex = "#version 120\nvoid main() { gl_Position = ftransform(); }\n";
    const char* fragment = "#version 120\nuniform vec4 tint;\nuniform float level;\n"
                           "void main() { gl_FragColor = tint * level; }\n";
    // A program that compiles must tolerate a uniform it does not have and a null uniform name.
    Ref<IProgram> program(Device()->CreateProgram(vertex, fragment, 1));
    ASSERT_NE(program, nullptr);
    const Vector4 tint(1, 0, 0, 1);
    program->SetVector("tint", &tint, 1);
    program->SetFloat("level", 0.5f);
    program->SetFloat("no_such_uniform", 1.0f);
    program->SetVector(nullptr, &tint, 1);
    Device()->EndProgram();

    struct Case {
        const char* vertex;
        const char* fragment;
        const char* said;
    };
    const Case cases[] = {
        {vertex, "#version 120\nvoid main() { gl_FragColor = undeclared; }\n", "fragment shader does not compile"},
        {"#version 120\nvoid main() { gl_Position = 1.0 }\n", fragment, "vertex shader does not compile"},
        {nullptr, fragment, "without vertex source"},
        {vertex, nullptr, "without fragment source"},
    };
    // Each bad pair must give null and exactly one line containing the phrase of its case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        IProgram* bad = reinterpret_cast<IProgram*>(1);
        const std::string said = StderrOf([&] { bad = Device()->CreateProgram(c.vertex, c.fragment, 1); });
        EXPECT_EQ(bad, nullptr);
        EXPECT_EQ(Lines(said), 1) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
}

TEST_F(DeviceResourcesTest, TheCompanionsAreMadeByClassId) {
    IFactoryManager* factories = m_core->GetFactoryManager();
    IUnknow* made = nullptr;
    // A render queue made by class id must report that same id.
    ASSERT_EQ(factories->Query(&made, ClassId::RenderQueue, nullptr), 0);
    Ref<IRenderQueue> queue(AdoptAs<IRenderQueue>(made));
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->ClassID(), ClassId::RenderQueue);
    // Texture 2 is the depth of the scene drawn so far, the size of the
    // viewport; the queue renders no other.
    ITexture* depth = queue->GetTexture(2);
    ASSERT_NE(depth, nullptr);
    int width = 0, height = 0;
    depth->GetSize(&width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    // Any other index, including -1, gives null.
    for (int other : {0, 1, 3, -1}) EXPECT_EQ(queue->GetTexture(other), nullptr) << other;

    // The water's and the projectors' companions.
    for (int id : {ClassId::WaterRenderer, ClassId::ReflectionRenderer, ClassId::SceneTextureSource,
                   ClassId::GeometryProjector}) {
        made = nullptr;
        ASSERT_EQ(factories->Query(&made, id, nullptr), 0) << id;
        ASSERT_NE(made, nullptr) << id;
        EXPECT_EQ(made->ClassID(), id);
        made->Release();
    }

    ASSERT_EQ(factories->Query(&made, ClassId::GeometryObject, nullptr), 0);
    Ref<IGeometryObject> geometry(AdoptAs<IGeometryObject>(made));
    ASSERT_NE(geometry, nullptr);
    Ref<IVertexBuffer> positions(Device()->CreateVertexBuffer(1));
    Ref<IMaterial> material(Device()->LoadMaterial("null@material"));
    geometry->SetMaterial(material.get());
    // Buffers are bound by semantic and index; index 1 of the positions was never bound and stays
    // empty.
    geometry->Bind(positions.get(), Semantic::Positions, 0);
    EXPECT_EQ(geometry->GetBuffer(Semantic::Positions, 0), positions.get());
    EXPECT_EQ(geometry->GetBuffer(Semantic::Positions, 1), nullptr);
    // The copy takes the bindings the original has at that moment, so rebinding the original to
    // null afterwards leaves the copy's buffer in place.
    Ref<IGeometryObject> copy(geometry->Copy());
    EXPECT_EQ(copy->GetBuffer(Semantic::Positions, 0), positions.get());
    geometry->Bind(nullptr, Semantic::Positions, 0);
    EXPECT_EQ(geometry->GetBuffer(Semantic::Positions, 0), nullptr);
    EXPECT_EQ(copy->GetBuffer(Semantic::Positions, 0), positions.get()) << "the copy keeps its own binding";

    ResourceRequest request;
    request.name = "null@material";
    // A material object needs a request that carries a name; a null name or no request at all
    // gives -1.
    ASSERT_EQ(factories->Query(&made, ClassId::MaterialObject, &request), 0);
    Ref<IMaterial> object(AdoptAs<IMaterial>(made));
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->Name(), "null@material");
    request.name = nullptr;
    EXPECT_EQ(factories->Query(&made, ClassId::MaterialObject, &request), -1);
    EXPECT_EQ(factories->Query(&made, ClassId::MaterialObject, nullptr), -1);
}

// The engine writes the document through the XML module; the device reads it.
class MaterialDocumentRoundTrip : public DeviceResourcesTest {
protected:
    // The module list also holds the XML module, which the engine needs to write the material
    // document.
    std::string Modules() const override { return TestKit::XmlModulePath() + "\n" + TestKit::DeviceModulePath() + "\n"; }
};

TEST_F(MaterialDocumentRoundTrip, TheDeviceReadsWhatTheEngineWrites) {
    // The document names its maps by paths under materials/textures; colors.png is copied there,
    // but missing.png is not.
    std::filesystem::create_directories("materials/textures");
    std::filesystem::copy_file(DeviceDataPath("colors.png"), "materials/textures/colors.png");
    MaterialDescription written;
    written.name = "painted";
    written.ambient = Vector4(0.1f, 0.2f, 0.3f, 1.0f);
    written.diffuse = Vector4(0.5f, 0.25f, 0.75f, 1.0f);
    written.specular = Vector4(1.0f, 0.5f, 0.0f, 0.5f);
    written.shininess = 32.0f;
    written.selfIllumination = 0.25f;
    written.flags = MaterialDescription::kTwoSided;
    written.maps[0].file = "materials/textures/colors.png";
    written.maps[0].channel = 0;
    written.maps[0].alphaSource = MaterialMap::AlphaSource::Alpha;
    written.maps[3].file = "materials/textures/missing.png";
    written.maps[3].channel = 1;
    written.maps[3].mipmap = false;
    written.maps[3].monoOutputAlpha = true;
    CDependenceHelper helper(m_core, nullptr);
    ASSERT_TRUE(helper.WriteMaterial("materials/painted.xml", &written));

    IMaterial* loaded = nullptr;
    const std::string said = StderrOf([&] { loaded = Device()->LoadMaterial("materials/painted.xml"); });
    Ref<IMaterial> material(loaded);
    ASSERT_NE(material, nullptr);
    // Exactly one line, for map 3 whose texture file does not exist; loading still succeeds.
    EXPECT_EQ(Lines(said), 1) << "the missing bump texture is told: " << said;
    EXPECT_STREQ(material->Name(), "painted");
    const MaterialDescription& read = *material->GetDescription();
    // Compares all four components of the ambient, diffuse and specular colours that were read
    // against those written.
    for (auto [a, b] : {std::pair{read.ambient, written.ambient}, {read.diffuse, written.diffuse},
                        {read.specular, written.specular}}) {
        EXPECT_FLOAT_EQ(a.x, b.x);
        EXPECT_FLOAT_EQ(a.y, b.y);
        EXPECT_FLOAT_EQ(a.z, b.z);
        EXPECT_FLOAT_EQ(a.w, b.w);
    }
    EXPECT_FLOAT_EQ(read.shininess, 32.0f);
    EXPECT_FLOAT_EQ(read.selfIllumination, 0.25f);
    EXPECT_EQ(read.flags, MaterialDescription::kTwoSided);
    EXPECT_EQ(read.maps[0].channel, 0);
    EXPECT_EQ(read.maps[0].alphaSource, MaterialMap::AlphaSource::Alpha);
    // Map 0 never set mipmap, yet it reads back as true, while map 3 keeps its explicit false.
    EXPECT_TRUE(read.maps[0].mipmap);
    EXPECT_EQ(read.maps[3].channel, 1);
    EXPECT_FALSE(read.maps[3].mipmap);
    EXPECT_TRUE(read.maps[3].monoOutputAlpha);
    // Map 1 was never written, so it reads back with no channel and no file.
    EXPECT_EQ(read.maps[1].channel, MaterialMap::kNoChannel);
    EXPECT_TRUE(read.maps[1].file.empty());

    // The diffuse texture, found beside the document, colours what is drawn.
    const Picture picture = DrawFrame([&](I3Device* device) {
        // Texture coordinates run from 0 to 1 once across the quad.
        const float coords[] = {0, 0, 1, 0, 1, 1, 0, 1};
        material->MakeCurrent();
        device->SetColor(1, 1, 1, 1);
        // This state is switched on only around this draw and off again afterwards.
        device->SetState(32888, 1);
        device->VertexArray(3, 0, kSquare);
        Ref<IVertexBuffer> uv(device->CreateVertexBuffer(1));
        uv->Init(5126, 2, 4, 0, coords);
        device->SetTexCoordBuffer(uv.get());
        device->DrawArrays(7, 0, 4);
        device->SetState(32888, 0);
    });
    ASSERT_FALSE(picture.rgb.empty());
    // Texture row 0 is drawn at t = 0, the bottom of the quad: the centre of
    // its red texel lands in the lower left.
    ExpectRgb(picture.At(picture.width / 8, picture.height * 3 / 4), 255, 0, 0, 24, "red texel");
}

}  // namespace
}  // namespace Vexa
