#include "core/node_factory.h"

#include <vector>

#include "animation/at_bone_node.h"
#include "animation/bone_node.h"
#include "animation/callback_bone_node.h"
#include "animation/skeleton_node.h"
#include "effects/fog_node.h"
#include "effects/light_node.h"
#include "effects/projector_node.h"
#include "effects/water_node.h"
#include "scene/camera_node.h"
#include "scene/environment_node.h"
#include "scene/mesh_node.h"
#include "scene/null_node.h"
#include "scene/reference_node.h"
#include "scene/scene_node.h"
#include "vexa/class_ids.h"
#include "vexa/mesh.h"
#include "vexa/terrain.h"

namespace Vexa {

namespace {

template <class Node>
IUnknow* MakeNode(ICore* core, IUnknow* /*data*/) {
    return static_cast<INode3D*>(new Node(core));
}

// A camera node given a camera takes over its placement and projection.
IUnknow* MakeCameraNode(ICore* core, IUnknow* data) {
    auto* node = new CameraNode(core);
    if (auto* camera = dynamic_cast<ICamera*>(data)) node->CopyCamera(camera);
    return static_cast<INode3D*>(node);
}

// A mesh node given a mesh shows it (SetMesh takes its own reference);
// data of any other kind is ignored.
IUnknow* MakeMeshNode(ICore* core, IUnknow* data) {
    auto* node = new CMeshNode(core);
    if (auto* mesh = dynamic_cast<IMesh*>(data)) node->SetMesh(mesh);
    return static_cast<INode3D*>(node);
}

// A light node given a light takes it and builds its run-time light.
IUnknow* MakeLightNode(ICore* core, IUnknow* data) {
    auto* node = new CLightNode(core);
    if (auto* light = dynamic_cast<ILight*>(data)) node->SetLight(light);
    return static_cast<INode3D*>(node);
}

// A fog node given a fog takes it in place of its default one.
IUnknow* MakeFogNode(ICore* core, IUnknow* data) {
    auto* node = new CFogNode(core);
    if (auto* fog = dynamic_cast<IFog*>(data)) node->SetFog(fog);
    return static_cast<INode3D*>(node);
}

// A water node given a terrain takes it as its surface.
IUnknow* MakeWaterNode(ICore* core, IUnknow* data) {
    auto* node = new CWaterNode(core);
    if (auto* surface = dynamic_cast<ITerrain*>(data)) node->SetSurface(surface);
    return static_cast<INode3D*>(node);
}

// One row per node class made by id.
const std::vector<CNodeFactory::Entry>& NodeClasses() {
    static const std::vector<CNodeFactory::Entry> table = {
        {ClassId::BoneNode, &MakeNode<CBoneNode>},
        {ClassId::CameraNode, &MakeCameraNode},
        {ClassId::EnvironmentNode, &MakeNode<CEnvironmentNode>},
        {ClassId::LightNode, &MakeLightNode},
        {ClassId::MeshNode, &MakeMeshNode},
        {ClassId::NullNode, &MakeNode<CNullNode3D>},
        {ClassId::SkeletonNode, &MakeNode<CSkeletonNode>},
        {ClassId::SceneNode, &MakeNode<CSceneNode>},
        {ClassId::ReferenceNode, &MakeNode<CReferenceNode>},
        {ClassId::ATBoneNode, &MakeNode<CATBoneNode>},
        {ClassId::CallbackBoneNode, &MakeNode<CallbackBoneNode>},
        {ClassId::SkeletonNode2, &MakeNode<CSkeletonNode2>},
        {ClassId::FogNode, &MakeFogNode},
        {ClassId::ProjectorNode, &MakeNode<CProjectorNode>},
        {ClassId::WaterNode, &MakeWaterNode},
    };
    return table;
}

}  // namespace

CNodeFactory::CNodeFactory(ICore* core) : CBuiltinFactory(core, nullptr) {}

const CNodeFactory::Entry* CNodeFactory::Find(int classId) {
    for (const Entry& entry : NodeClasses())
        if (entry.classId == classId) return &entry;
    return nullptr;
}

int CNodeFactory::Query(IUnknow** out, int classId, void* arg) {
    const Entry* entry = Find(classId);
    if (entry == nullptr || out == nullptr) return -1;
    IUnknow* data = arg != nullptr ? *static_cast<IUnknow**>(arg) : nullptr;
    *out = entry->create(m_core, data);
    return 0;
}

}  // namespace Vexa
