#include "geometry/resource_factory.h"

#include "core/builtin_factories.h"

#include <vector>

#include "animation/bone_animation.h"
#include "animation/skin.h"
#include "geometry/mesh.h"
#include "geometry/resource.h"
#include "geometry/terrain.h"
#include "io/file.h"
#include "vexa/class_ids.h"
#include "vexa/file.h"
#include "vexa/package.h"
#include "vexa/requests.h"
#include "vexa/resource.h"
#include "vexa/resource_manager.h"

namespace Vexa {

namespace {

IUnknow* NewMesh() { return new CMesh(); }
IUnknow* NewSkin() { return new CSkin(); }
IUnknow* NewBoneAnimation() { return new CBoneAnimation(); }
IUnknow* NewTerrain() { return new CTerrain(); }

// One row per resource data class: its empty data object and the resource
// that loads it by name.
const std::vector<CResourceFactory::Entry>& ResourceClasses() {
    static const std::vector<CResourceFactory::Entry> table = {
        {ClassId::Mesh, &NewMesh, &NewDataResource<&NewMesh>},
        {ClassId::Skin, &NewSkin, &NewDataResource<&NewSkin>},
        {ClassId::BoneAnimation, &NewBoneAnimation, &NewDataResource<&NewBoneAnimation>},
        {ClassId::Terrain, &NewTerrain, &NewDataResource<&NewTerrain>},
    };
    return table;
}

// The package the resource factory keeps: plain files by path.
const PackageRequest kFilePackage{3, "", ""};

IUnknow* MakeResourceFactory(ICore* core) { return new CResourceFactory(core); }

// After the node factory (order 0).
const BuiltinFactoryRegistration kRegistration(1, &MakeResourceFactory);

}  // namespace

CResourceFactory::CResourceFactory(ICore* core) : CBuiltinFactory(core, &kFilePackage) {}

const CResourceFactory::Entry* CResourceFactory::Find(int classId) {
    for (const Entry& entry : ResourceClasses())
        if (entry.classId == classId) return &entry;
    return nullptr;
}

int CResourceFactory::Query(IUnknow** out, int classId, void* arg) {
    const Entry* entry = Find(classId);
    if (entry == nullptr || out == nullptr) return -1;
    const auto* request = static_cast<const ResourceRequest*>(arg);
    if (request == nullptr || request->name == nullptr) {
        *out = entry->newData();
        return 0;
    }
    return CreateNamed(*entry, out, *request);
}

int CResourceFactory::CreateNamed(const Entry& entry, IUnknow** out, const ResourceRequest& request) {
    IResourceManager* manager = m_core != nullptr ? m_core->GetResourceManager() : nullptr;
    IResourceCallback* callback = request.callback;
    if (manager == nullptr) {
        // Nobody keeps resources: load now and hand the data back. The
        // callback's creation reference would have gone to the manager.
        IResource* resource = entry.newResource(request.name, request.id, m_core);
        IFile* file = OpenFile(request.name);
        resource->Load(file);
        SafeRelease(file);
        IUnknow* data = resource->GetData();
        if (data != nullptr) data->AddRef();
        resource->Release();
        SafeRelease(callback);
        *out = data;
        return 0;
    }

    // Without a callback nobody could be told later: load before returning.
    IResource* resource = manager->Find(request.name);
    // The manager keeps resources by name alone: data of another class under
    // that name (a skin asked by a mesh file's name) is no answer.
    if (resource != nullptr && resource->GetData() != nullptr && resource->GetData()->ClassID() != entry.classId)
        return -1;
    const int wasSynchronous = callback == nullptr ? manager->SetSynchronous(1) : -1;
    IUnknow* data = nullptr;
    if (resource != nullptr) {
        // Data already there comes back now; otherwise the callback is told
        // when it arrives (and only then, so that it is never told twice).
        data = resource->GetData();
        if (callback != nullptr) manager->Attach(callback, resource);
        else if (data == nullptr) manager->Add(resource);  // asks for the data again
    } else {
        resource = entry.newResource(request.name, request.id, m_core);
        manager->Add(resource);
        if (callback != nullptr) manager->Attach(callback, resource);
        resource->Release();
    }
    if (data == nullptr && callback == nullptr) data = resource->GetData();
    if (data != nullptr) {
        data->AddRef();
        *out = data;
    }
    if (wasSynchronous >= 0) manager->SetSynchronous(wasSynchronous);
    return 0;
}

IFile* CResourceFactory::OpenFile(const char* name) {
    if (auto* package = dynamic_cast<IPackage*>(m_package)) return package->Open(name, 1);
    auto* file = new cFile();
    if (file->Open(name, cFile::Mode::Read)) return file;
    file->Release();
    return nullptr;
}

}  // namespace Vexa
