// Mesh streams: the memory and window buffers, static and dynamic cooking
// against a device double that hands out real buffers, materials and
// geometry objects, the writers, Refresh, Copy and sharing through the
// mesh's reference list.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "doubles/stream_device.h"
#include "geometry/memory_mapping_vbo.h"
#include "geometry/mesh.h"
#include "geometry/mesh_stream.h"
#include "geometry/mesh_stream_cookor.h"
#include "geometry/terrain.h"
#include "geometry/vbo_mapping_vbo.h"
#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"
#include "vexa/material.h"

namespace Vexa {
namespace {

using namespace TestKit;

// A strip of n quads (2n faces) along x, each vertex coloured by its index,
// with one subset per quad named "m<k>".
CMesh* StripMesh(int quads) {
    // Column i gives vertex 2i at y = 0 and vertex 2i + 1 at y = 1, so 3 quads make 8 vertices, 6
    // faces and the subsets m0, m1 and m2.
    CMesh* mesh = new CMesh();
    for (int i = 0; i <= quads; ++i) {
        mesh->positions.push_back(Vector3(float(i), 0, 0));
        mesh->positions.push_back(Vector3(float(i), 1, 0));
        mesh->texCoords[0].push_back(Vector2(float(i), 0));
        mesh->texCoords[0].push_back(Vector2(float(i), 1));
    }
    // Normals point along +z and tangents along +x, which agrees with u running along x.
    mesh->normals.assign(mesh->positions.size(), Vector3(0, 0, 1));
    mesh->vertexTangents[0].assign(mesh->positions.size(), Vector3(1, 0, 0));
    // Adds colour channel 0; the red value is the vertex index, so a colour read back from a
    // buffer shows which vertex it came from.
    mesh->colors.emplace_back();
    for (size_t v = 0; v < mesh->positions.size(); ++v)
        mesh->colors[0].push_back(MeshColor{uint8_t(v), 0, 0, 255});
    for (int q = 0; q < quads; ++q) {
        // Quad q uses a and b on the left column and c and d on the right; both faces wind the
        // same way.
        const uint16_t a = uint16_t(2 * q), b = uint16_t(a + 1), c = uint16_t(a + 2), d = uint16_t(a + 3);
        mesh->faces.push_back({{a, c, d}});
        mesh->faces.push_back({{a, d, b}});
        mesh->subsets.push_back({"m" + std::to_string(q), uint16_t(2 * q), 2});
    }
    // Each vertex has exactly one texture coordinate and one colour, so those faces can reuse the
    // position indices.
    mesh->uvFaces = mesh->faces;
    mesh->colorFaces = mesh->faces;
    return mesh;
}

class MeshStreamTest : public testing::Test {
protected:
    MeshStreamTest() {
        core.device = device;
        core.factories = factories;
    }
    // Streams go first, then the mesh, then the doubles. Only after that can the live count of
    // buffers, materials and geometry objects be 0.
    ~MeshStreamTest() override {
        for (CMeshStream* s : streams)
            if (s != nullptr) s->Release();
        mesh->Release();
        factories->Release();
        device->Release();
        EXPECT_EQ(LiveStreamDoubles(), 0) << "cooking leaked buffers, materials or geometry objects";
    }

    // The cooker gets every slot and returns how many it filled. Trimming the vector to that
    // number keeps the destructor from releasing empty slots.
    int Cook(bool dynamic, int usage) {
        streams.assign(CMeshStreamCookor::kMaxStreams, nullptr);
        CMeshStreamCookor cooker(&core);
        const int n = dynamic ? cooker.CookDynamic(streams.data(), int(streams.size()), mesh, usage)
                              : cooker.CookStatic(streams.data(), int(streams.size()), mesh, usage);
        streams.resize(size_t(n));
        return n;
    }

    template <class T>
    static std::vector<T> Contents(IVertexBuffer* buffer) {
        // The element count is the buffer's byte size divided by sizeof(T); for example, 8
        // positions × 3 components × 4 bytes gives back 8 Vector3 values.
        std::vector<T> values(size_t(buffer->GetCount()) * buffer->GetComponents() * buffer->GetElementSize() / sizeof(T));
        const void* data = buffer->Lock();
        std::memcpy(values.data(), data, values.size() * sizeof(T));
        buffer->Unlock();
        return values;
    }

    // Members start in declaration order, so device and factories exist before the constructor
    // body hands them to core. The default mesh is the 3-quad strip.
    StreamDevice* device = new StreamDevice();
    GeometryFactory* factories = new GeometryFactory();
    StreamCore core;
    CMesh* mesh = StripMesh(3);
    std::vector<CMeshStream*> streams;
};

// A subset gets a stream only if the device knows its material name. With m1 forgotten, the second
// stream belongs to m2, which starts at face 4.
TEST_F(MeshStreamTest, EverySubsetWithAKnownMaterialGetsAStream) {
    device->Know("m0");
    device->Know("m1");
    device->Know("m2");
    EXPECT_EQ(Cook(false, 0), 3);
    for (CMeshStream* s : streams) s->Release();
    streams.clear();
    device->materials.erase("m1");
    ASSERT_EQ(Cook(false, 0), 2);
    EXPECT_EQ(streams[1]->GetRange().firstFace, 4);
    for (CMeshStream* s : streams) s->Release();
    streams.clear();
    EXPECT_EQ(Cook(true, BufferUsage::DynamicDraw), 2);
}

// The first subset covers faces 0 and 1, which are (0, 2, 3) and (0, 3, 1). There is only one
// colour channel, so channel 1 has no buffer.
TEST_F(MeshStreamTest, StaticCookingTakesStaticDrawAsDynamicDrawAndFillsTheBuffers) {
    device->Know("m0");
    ASSERT_EQ(Cook(false, BufferUsage::StaticDraw), 1);
    ASSERT_FALSE(device->made.empty());
    for (OwnedBuffer* buffer : device->made) {
        EXPECT_EQ(buffer->usage, BufferUsage::DynamicDraw);
        EXPECT_EQ(buffer->kind, 2);
    }
    EXPECT_EQ(streams[0]->Usage(), BufferUsage::DynamicDraw);
    IGeometryObject* geometry = streams[0]->GetGeometry();
    EXPECT_EQ(Contents<Vector3>(geometry->GetBuffer(Semantic::Positions, 0)), mesh->positions);
    EXPECT_EQ(Contents<Vector2>(geometry->GetBuffer(Semantic::TexCoords, 0)), mesh->texCoords[0]);
    EXPECT_NE(geometry->GetBuffer(Semantic::Colors, 0), nullptr);
    EXPECT_EQ(geometry->GetBuffer(Semantic::Colors, 1), nullptr);
    EXPECT_EQ(Contents<uint16_t>(geometry->GetBuffer(Semantic::Indices, 0)),
              (std::vector<uint16_t>{0, 2, 3, 0, 3, 1}));
}

// The window starts 10 faces × 3 indices × 2 bytes = 60 bytes into the shared index buffer and
// spans 4 × 3 = 12 indices.
TEST_F(MeshStreamTest, IndexWindowOfASubsetStartsThreeIndicesPerFaceIn) {
    mesh->Release();
    mesh = StripMesh(8);  // 16 faces
    mesh->subsets = {{"late", 10, 4}};
    device->Know("late");
    ASSERT_EQ(Cook(false, BufferUsage::DynamicDraw), 1);
    auto* window = dynamic_cast<CVBOMappingVBO*>(streams[0]->GetGeometry()->GetBuffer(Semantic::Indices, 0));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Offset(), 60u);
    EXPECT_EQ(window->GetCount(), 12);
    EXPECT_EQ(window->GetByteSize(), 16 * 3 * 2);  // the whole index buffer
    const auto indices = Contents<uint16_t>(window);
    EXPECT_EQ(indices[0], mesh->faces[10][0]);
    EXPECT_EQ(indices[11], mesh->faces[13][2]);
}

// A terrain of the largest inner grid (M = 256) draws as one static stream:
// all 65536 vertices, and an index window over every one of its 130050
// faces, the faces past 65535 included, with 16-bit indices.
TEST_F(MeshStreamTest, TheLargestTerrainCooksIntoOneStreamOverAllItsFaces) {
    // A size of 258 with a border of 1 leaves an inner grid of 256, which gives 256 × 256 = 65536
    // vertices and 255 × 255 × 2 = 130050 faces.
    CTerrain* terrain = new CTerrain();
    LTerrain record;
    record.name = "ground";
    record.size = 258;
    record.border = 1;
    record.heights.assign(258 * 258, 0.0f);
    terrain->Set(&record);
    auto* built = static_cast<CMesh*>(terrain->GetMesh());
    ASSERT_NE(built, nullptr);
    mesh->Release();
    mesh = built;
    // The fixture's destructor releases mesh, so the test takes a reference of its own for the
    // terrain's mesh.
    mesh->AddRef();
    terrain->Release();
    device->Know("ground");
    ASSERT_EQ(Cook(false, BufferUsage::DynamicDraw), 1);
    EXPECT_EQ(streams[0]->GetRange().firstFace, 0);
    EXPECT_EQ(streams[0]->GetRange().faceCount, 130050);
    IGeometryObject* geometry = streams[0]->GetGeometry();
    EXPECT_EQ(geometry->GetBuffer(Semantic::Positions, 0)->GetCount(), 65536);
    IVertexBuffer* window = geometry->GetBuffer(Semantic::Indices, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetType(), BufferType::UnsignedShort);
    ASSERT_EQ(window->GetCount(), 130050 * 3);
    const auto indices = Contents<uint16_t>(window);
    ASSERT_EQ(indices.size(), 130050u * 3);
    // The index buffer must hold the faces' 16-bit triples byte for byte, in face order.
    EXPECT_EQ(std::memcmp(indices.data(), mesh->faces.data(), indices.size() * sizeof(uint16_t)), 0);
}

// The strip has 6 faces. m0 asks for faces 4 to 103 and keeps 2 of them (6 indices). m1 starts
// past the end and keeps a stream with no indices.
TEST_F(MeshStreamTest, SubsetsPastTheFacesAreClampedToThem) {
    mesh->subsets = {{"m0", 4, 100}, {"m1", 300, 2}};
    device->Know("m0");
    device->Know("m1");
    ASSERT_EQ(Cook(false, BufferUsage::DynamicDraw), 2);
    EXPECT_EQ(streams[0]->GetRange().faceCount, 2);
    EXPECT_EQ(streams[0]->GetGeometry()->GetBuffer(Semantic::Indices, 0)->GetCount(), 6);
    EXPECT_EQ(streams[1]->GetGeometry()->GetBuffer(Semantic::Indices, 0)->GetCount(), 0);
}

// With usage 0, no device buffer is made and the stream's buffers point straight at the mesh
// arrays. Vertex 3 is column 1 at the top, so (1, 1, 0).
TEST_F(MeshStreamTest, StaticCookingWithoutUsageWrapsTheMeshArrays) {
    device->Know("m0");
    ASSERT_EQ(Cook(false, 0), 1);
    EXPECT_TRUE(device->made.empty());
    IGeometryObject* geometry = streams[0]->GetGeometry();
    IVertexBuffer* positions = geometry->GetBuffer(Semantic::Positions, 0);
    EXPECT_STREQ(positions->Name(), "system.memory.buffer");
    EXPECT_EQ(positions->Lock(), mesh->positions.data());
    EXPECT_EQ(streams[0]->Kind(), 1);
    EXPECT_TRUE(streams[0]->Refresh(CMeshStream::kAll));  // copying onto itself changes nothing
    EXPECT_EQ(mesh->positions[3], Vector3(1, 1, 0));
}

TEST_F(MeshStreamTest, DynamicStreamsWriteEveryFaceCornerOfTheirRange) {
    device->Know("m0");
    // The comment at the channel-3 check says this map asks for texture channel 3; the strip has
    // no data there.
    device->Know("m1", {0, MaterialMap::kNoChannel, 3});
    // Dynamic streams give each face corner its own vertex and use no index buffer. m1's range is
    // faces 2 and 3, so 6 vertices.
    ASSERT_EQ(Cook(true, BufferUsage::DynamicDraw), 2);
    const CMeshStream& second = *streams[1];
    EXPECT_EQ(second.GetRange().firstFace, 2);
    EXPECT_EQ(second.GetRange().faceCount, 2);
    EXPECT_EQ(second.GetRange().vertexCount, 6);
    IGeometryObject* geometry = second.GetGeometry();
    const auto positions = Contents<Vector3>(geometry->GetBuffer(Semantic::Positions, 0));
    ASSERT_EQ(positions.size(), 6u);
    // Corner k comes from face 2 + k / 3 at corner k % 3; for example, k = 4 reads faces[3][1].
    for (size_t k = 0; k < 6; ++k) EXPECT_EQ(positions[k], mesh->positions[mesh->faces[2 + k / 3][k % 3]]) << k;
    EXPECT_NE(geometry->GetBuffer(Semantic::Tangents, 0), nullptr);
    EXPECT_EQ(geometry->GetBuffer(Semantic::TexCoords, 3), nullptr);  // the mesh has no channel 3 data
    EXPECT_EQ(geometry->GetBuffer(Semantic::Indices, 0), nullptr);

    // Colours come through the colour faces.
    mesh->colorFaces[3] = {{7, 7, 7}};
    mesh->colors[0][7] = MeshColor{200, 1, 2, 3};
    EXPECT_TRUE(streams[1]->Refresh(CMeshStream::kColors));
    const auto colors = Contents<MeshColor>(geometry->GetBuffer(Semantic::Colors, 0));
    EXPECT_EQ(colors[0].r, mesh->colors[0][mesh->colorFaces[2][0]].r);
    for (int k = 3; k < 6; ++k) EXPECT_EQ(colors[size_t(k)].r, 200);
}

TEST_F(MeshStreamTest, WritersTakeAnOutsideSourceAndSkipMissingBuffers) {
    device->Know("m0");
    ASSERT_EQ(Cook(true, BufferUsage::DynamicDraw), 1);
    std::vector<Vector3> skinned(mesh->positions.size(), Vector3(9, 9, 9));
    // The source array is indexed like mesh->positions and is read through the stream's faces in
    // place of the mesh's own array.
    streams[0]->WritePositions(skinned.data());
    for (const Vector3& p : Contents<Vector3>(streams[0]->GetGeometry()->GetBuffer(Semantic::Positions, 0)))
        EXPECT_EQ(p, Vector3(9, 9, 9));
    // The strip has only colour channel 0 and the stream was cooked with tangent channel 0 only,
    // so these calls have no buffer to write.
    streams[0]->WriteColors(1);    // no buffer: nothing happens
    streams[0]->WriteTangents(4);  // likewise
}

TEST_F(MeshStreamTest, CorruptFaceIndicesWriteZerosInsteadOfReadingPastTheArrays) {
    device->Know("m0");
    ASSERT_EQ(Cook(true, BufferUsage::DynamicDraw), 1);
    // 60000 is past the 8 positions and texture coordinates. The refresh must still succeed and
    // write zero for that corner.
    mesh->faces[0] = {{60000, 1, 2}};
    mesh->uvFaces[0] = {{1, 60000, 2}};
    EXPECT_TRUE(streams[0]->Refresh(CMeshStream::kAll));
    EXPECT_EQ(Contents<Vector3>(streams[0]->GetGeometry()->GetBuffer(Semantic::Positions, 0))[0], Vector3());
}

TEST_F(MeshStreamTest, CopiesShareTheMeshThroughItsReferenceList) {
    device->Know("m0");
    device->Know("m1");
    ASSERT_EQ(Cook(true, BufferUsage::DynamicDraw), 2);
    for (CMeshStream* s : streams) {
        // The reference list takes its own reference, so after the cooker's is released the list
        // keeps each stream alive. Entry 1 is m1's stream.
        mesh->AddReference(s);
        s->Release();
    }
    streams.clear();
    auto* original = static_cast<CMeshStream*>(mesh->GetReference(1));
    CMeshStream* copy = original->Copy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Mesh(), mesh);
    EXPECT_EQ(copy->GetRange().firstFace, original->GetRange().firstFace);
    // The copy gets a geometry object of its own, but its position buffer is the same object as
    // the original's.
    EXPECT_NE(copy->GetGeometry(), original->GetGeometry());
    EXPECT_EQ(copy->GetGeometry()->GetBuffer(Semantic::Positions, 0),
              original->GetGeometry()->GetBuffer(Semantic::Positions, 0));
    streams.push_back(copy);  // released by the fixture, before the mesh
}

TEST_F(MeshStreamTest, NothingIsCookedWithoutGeometryObjects) {
    device->Know("m0");
    // With the factory turned off, no geometry object can be made, so neither cooking path
    // produces a stream.
    factories->enabled = false;
    EXPECT_EQ(Cook(true, BufferUsage::DynamicDraw), 0);
    EXPECT_EQ(Cook(false, BufferUsage::DynamicDraw), 0);
}

TEST(MemoryMappingVBO, DescribesMemoryItDoesNotOwn) {
    auto* buffer = new CMemoryMappingVBO();
    EXPECT_EQ(buffer->ClassID(), 1008);
    // An unknown type is refused and leaves the type at 0.
    EXPECT_FALSE(buffer->Init(1234, 3, 4, 0, nullptr));
    EXPECT_EQ(buffer->GetType(), 0);
    float values[12] = {};
    ASSERT_TRUE(buffer->Init(BufferType::Float, 3, 4, 0, values));
    // Float, 3 components, count 4: 4 × 3 × 4 bytes = 48.
    EXPECT_EQ(buffer->GetByteSize(), 48);
    EXPECT_EQ(buffer->Lock(), values);
    // With a base, the data address is the base plus what Init was given.
    ASSERT_TRUE(buffer->Init(BufferType::UnsignedShort, 1, 2, 0, reinterpret_cast<void*>(16)));
    char block[64];
    buffer->SetBase(block);
    EXPECT_EQ(buffer->Lock(), block + 16);
    EXPECT_EQ(buffer->GetBase(), block);
    // Save succeeds without a stream and Load fails; the buffer makes no copy.
    EXPECT_TRUE(buffer->Save(nullptr));
    EXPECT_FALSE(buffer->Load(nullptr));
    EXPECT_EQ(buffer->Copy(), nullptr);
    buffer->Release();
}

TEST(VBOMappingVBO, IsAWindowOntoItsTarget) {
    auto* target = new CMemoryMappingVBO();
    uint16_t indices[30] = {};
    ASSERT_TRUE(target->Init(BufferType::UnsignedShort, 1, 30, 0, indices));
    // A window of 6 elements starting 8 bytes into the target. It takes a reference to the target,
    // which it drops when released.
    auto* window = new CVBOMappingVBO(target, 8, 6);
    EXPECT_EQ(target->RefCount(), 2);
    EXPECT_STREQ(window->Name(), "proxy.buffer");
    EXPECT_FALSE(window->Init(BufferType::Float, 1, 1, 0, nullptr));
    EXPECT_EQ(window->GetCount(), 6);
    // The byte size is the whole target's (30 × 2 bytes), not just the window's 6 elements.
    EXPECT_EQ(window->GetByteSize(), 60);
    EXPECT_EQ(window->GetElementSize(), 2);
    EXPECT_EQ(window->Lock(), reinterpret_cast<char*>(indices) + 8);
    // SetBase on a window moves its byte offset within the target, here to 20.
    window->SetBase(reinterpret_cast<void*>(20));
    EXPECT_EQ(window->Lock(), reinterpret_cast<char*>(indices) + 20);
    window->Release();
    EXPECT_EQ(target->RefCount(), 1);
    target->Release();
}

}  // namespace
}  // namespace Vexa
