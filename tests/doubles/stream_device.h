/*
 * The doubles meet through StreamCore, whose two pointers a test sets and which neither creates
 * nor releases them. Its device makes OwnedBuffer objects and TestMaterial copies of descriptions
 * registered with Know. Its factory manager makes TestGeometry objects, and each one keeps the
 * material and buffers set or bound on it until it is destroyed. Every constructor raises the
 * shared counter and every destructor lowers it, so a count back at its starting value means as
 * many doubles were destroyed as were made.
 */
#pragma once
// Doubles for cooking mesh streams without a graphics library: a device
// whose vertex buffers own their bytes and whose materials are known by
// name, geometry objects that hold what is bound to them, a factory manager
// that makes them (class id 1017) and a core that hands both out. Every
// double counts itself in LiveStreamDoubles(), so a test can see that
// cooking and releasing leaves nothing behind.

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "geometry/memory_mapping_vbo.h"
#include "recording_device.h"
#include "vexa/class_ids.h"
#include "vexa/core.h"
#include "vexa/factory_manager.h"
#include "vexa/material.h"

namespace Vexa::TestKit {

// A function-local static inside an inline function is one object shared by every translation unit
// that includes this header. It starts at zero and is returned by reference so the constructors
// and destructors below can change it.
inline int& LiveStreamDoubles() {
    static int live = 0;
    return live;
}

// A device buffer that owns its bytes (filled from Init's data or zero).
class OwnedBuffer final : public Counted<IVertexBuffer> {
public:
    // The kind given by the device is only stored; nothing in this class reads it.
    explicit OwnedBuffer(int kind) : kind(kind) { ++LiveStreamDoubles(); }
    ~OwnedBuffer() override { --LiveStreamDoubles(); }
    int ClassID() override { return 0; }
    IDataSL* Copy() override { return nullptr; }
    const char* Name() override { return "owned"; }
    void SetLoadFlags(short) override {}
    bool Save(IFile*) override { return false; }
    bool Load(IFile*) override { return false; }
    const VertexBufferDesc* GetDesc() override { return &desc; }
    // Fails and leaves the buffer as it was when BufferElementSize gives 0 for the type. Otherwise
    // storage is element size × components × count bytes, for example 4 × 3 × 10 = 120,
    // zero-filled, and that many bytes are copied from data, so data must hold at least that many.
    bool Init(int type, int components, int count, int usage_, const void* data) override {
        const int size = BufferElementSize(type);
        if (size == 0) return false;
        usage = usage_;
        desc.type = type;
        desc.elementSize = uint8_t(size);
        desc.components = uint16_t(components);
        desc.count = count;
        bytes.assign(size_t(size) * components * count, 0);
        if (data != nullptr) std::memcpy(bytes.data(), data, bytes.size());
        // Refreshed after the assign because assign may reallocate; a pointer taken from an
        // earlier Init or Lock is stale after a second Init.
        desc.data = bytes.data();
        return true;
    }
    int GetType() override { return desc.type; }
    int GetComponents() override { return desc.components; }
    int GetElementSize() override { return desc.elementSize; }
    int GetCount() override { return desc.count; }
    // The stored byte count, which SetCount does not change even though it changes desc.count.
    int GetByteSize() override { return int(bytes.size()); }
    void* GetBase() override { return nullptr; }
    void SetBase(void*) override {}
    void SetCount(int count) override { desc.count = count; }
    void Reserved1() override {}
    void Reserved2() override {}
    void Reserved3() override {}
    // Lock hands out the owned storage itself, and the two counters let a test compare locks with
    // unlocks.
    void* Lock() override { ++locks; return bytes.data(); }
    void Unlock() override { ++unlocks; }
    bool Reserved4() override { return false; }

    int kind;
    // Stays -1 until an Init succeeds, so a test can tell whether Init reached this point.
    int usage = -1;
    int locks = 0, unlocks = 0;
    VertexBufferDesc desc;
    std::vector<unsigned char> bytes;
};

class TestMaterial final : public Counted<IMaterial> {
public:
    explicit TestMaterial(std::string name) : name(std::move(name)) { ++LiveStreamDoubles(); }
    ~TestMaterial() override { --LiveStreamDoubles(); }
    void MakeCurrent() override {}
    const char* Name() override { return name.c_str(); }
    MaterialDescription* GetDescription() override { return &description; }
    void SetTexture(int, ITexture*) override {}
    std::string name;
    MaterialDescription description;
};

class TestGeometry final : public Counted<IGeometryObject> {
public:
    TestGeometry() { ++LiveStreamDoubles(); }
    ~TestGeometry() override {
        // Releases each bound buffer once and the material, matching the references taken when
        // they were bound or set.
        for (auto& slot : buffers) slot.second->Release();
        SafeRelease(material);
        --LiveStreamDoubles();
    }
    int ClassID() override { return ClassId::GeometryObject; }
    void SetMaterial(IMaterial* m) override { AssignRef(material, m); }
    void Bind(IVertexBuffer* buffer, int semantic, int channel) override {
        // Keyed by the (semantic, channel) pair, so binding to the same pair again replaces the
        // held buffer rather than adding a second entry.
        IVertexBuffer*& slot = buffers[{semantic, channel}];
        AssignRef(slot, buffer);
    }
    IVertexBuffer* GetBuffer(int semantic, int channel) override {
        auto found = buffers.find({semantic, channel});
        return found == buffers.end() ? nullptr : found->second;
    }
    // A shallow copy: the new geometry binds the very same buffer and material objects, so both
    // geometries hold them.
    IGeometryObject* Copy() override {
        auto* copy = new TestGeometry();
        copy->SetMaterial(material);
        for (auto& slot : buffers) copy->Bind(slot.second, slot.first.first, slot.first.second);
        return copy;
    }
    void SetMatrix(const MatriX4*, int) override {}
    void SetWorldMatrix(const MatriX4*) override {}
    void SetFlags(int) override {}

    IMaterial* material = nullptr;
    std::map<std::pair<int, int>, IVertexBuffer*> buffers;
};

// The device: buffers it made, materials by name (unknown names give none).
class StreamDevice final : public RecordingDevice {
public:
    // made keeps the raw pointer without taking a reference of its own.
    IVertexBuffer* CreateVertexBuffer(int kind) override {
        auto* buffer = new OwnedBuffer(kind);
        made.push_back(buffer);
        return buffer;
    }
    // Each call builds a fresh TestMaterial with a copy of the registered description, so two
    // loads of one name give distinct objects.
    IMaterial* LoadMaterial(const char* name) override {
        auto found = materials.find(name);
        if (found == materials.end()) return nullptr;
        auto* material = new TestMaterial(name);
        material->description = found->second;
        return material;
    }
    // A material whose stages sample the given channels.
    void Know(const std::string& name, std::vector<int> channels = {0}) {
        MaterialDescription description;
        for (size_t i = 0; i < channels.size(); ++i) description.maps[i].channel = uint8_t(channels[i]);
        materials[name] = description;
    }
    std::vector<OwnedBuffer*> made;  // borrowed: valid while the buffers live
    std::map<std::string, MaterialDescription> materials;
};

class GeometryFactory final : public Counted<IFactoryManager> {
public:
    // Refuses with -1 a null out, any class other than GeometryObject, or a disabled factory,
    // which lets a test make geometry creation fail; the third argument is ignored.
    int Query(IUnknow** out, int classId, void*) override {
        if (out == nullptr || classId != ClassId::GeometryObject || !enabled) return -1;
        *out = new TestGeometry();
        return 0;
    }
    bool AddFactory(IUnknow*) override { return false; }
    void Reserved(IUnknow*) override {}
    bool enabled = true;
};

// Answers only with the device and the factory manager; every other query returns null, false or
// zero, and the setters do nothing.
class StreamCore final : public ICore {
public:
    IWindow* GetWindow() override { return nullptr; }
    I3Device* Get3Device() override { return device; }
    IFactoryManager* GetFactoryManager() override { return factories; }
    INode3D* GetRoot(int) override { return nullptr; }
    ICamera* GetCamera(int) override { return nullptr; }
    bool SetCamera(ICamera*, int) override { return false; }
    IAABB* GetFrustum(int) override { return nullptr; }
    bool SetFrustum(IAABB*, int) override { return false; }
    double ReservedValue(int) override { return 0; }
    bool ReservedCheck(int, int) override { return false; }
    IResourceManager* GetResourceManager() override { return nullptr; }
    int SetResourceManager(IResourceManager*) override { return 0; }
    void HoldObject(IUnknow*) override {}
    void AddFrustumHook(ICoreOnUpdateFrustum*) override {}
    void SetWindow(IWindow*) override {}

    // Not owned: the test sets both pointers and keeps the objects alive for as long as the core
    // is used.
    I3Device* device = nullptr;
    IFactoryManager* factories = nullptr;
};

}  // namespace Vexa::TestKit
