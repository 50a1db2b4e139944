#include "scene/node_factory.h"

#include "core/builtin_factories.h"

#include <vector>

#include "animation/at_bone_node.h"
#include "animation/bone_node.h"
#include "animation/callback_bone_node.h"
#include "animation/skeleton_node.h"
#include "effects/fog_node.h"
#include "effects/light_node.h"
#include "effects/spline_node.h"
#include "effects/terrain_node.h"
#include "scene/aabb_ghost_node.h"
#include "scene/aabb_node.h"
#include "scene/callback_node.h"
#include "scene/camera_node.h"
#include "scene/cube_node.h"
#include "scene/cylinder_node.h"
#include "scene/environment_node.h"
#include "scene/help_nodes.h"
#include "scene/mesh_node.h"
#include "scene/null_node.h"
#include "scene/plane_node.h"
#include "scene/point_node.h"
#include "scene/reference_node.h"
#include "scene/scene_node.h"
#include "scene/sphere_node.h"
#include "vexa/class_ids.h"
#include "vexa/mesh.h"
#include "vexa/spline.h"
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

// A spline node given a spline draws it (SetSpline takes its own reference).
IUnknow* MakeSplineNode(ICore* core, IUnknow* data) {
    auto* node = new CSplineNode(core);
    if (auto* spline = dynamic_cast<ISpline*>(data)) node->SetSpline(spline);
    return static_cast<INode3D*>(node);
}

// A point node given a help point carries it (with its own reference).
IUnknow* MakePointNode(ICore* core, IUnknow* data) {
    auto* node = new CPointNode(core);
    if (auto* helpPoint = dynamic_cast<IHelpPoint*>(data)) node->SetHelpPoint(helpPoint);
    return static_cast<INode3D*>(node);
}

// A terrain node given a terrain shows it (SetTerrain takes its own
// reference); data of any other kind is ignored.
IUnknow* MakeTerrainNode(ICore* core, IUnknow* data) {
    auto* node = new CTerrainNode(core);
    if (auto* terrain = dynamic_cast<ITerrain*>(data)) node->SetTerrain(terrain);
    return static_cast<INode3D*>(node);
}

// One row per node class made by id.
const std::vector<CNodeFactory::Entry>& NodeClasses() {
    static const std::vector<CNodeFactory::Entry> table = {
        {ClassId::AABBNode, &MakeNode<CAABBNode>},
        {ClassId::BoneNode, &MakeNode<CBoneNode>},
        {ClassId::CameraNode, &MakeCameraNode},
        {ClassId::CylinderNode, &MakeNode<CylinderNode>},
        {ClassId::CubeNode, &MakeNode<CubeNode>},
        {ClassId::EnvironmentNode, &MakeNode<CEnvironmentNode>},
        {ClassId::LightNode, &MakeLightNode},
        {ClassId::MeshNode, &MakeMeshNode},
        {ClassId::NullNode, &MakeNode<CNullNode3D>},
        {ClassId::PointNode, &MakePointNode},
        {ClassId::PlaneNode, &MakeNode<CPlaneNode>},
        {ClassId::SkeletonNode, &MakeNode<CSkeletonNode>},
        {ClassId::SceneNode, &MakeNode<CSceneNode>},
        {ClassId::SplineNode, &MakeSplineNode},
        {ClassId::SphereNode, &MakeNode<CSphereNode>},
        {ClassId::ReferenceNode, &MakeNode<CReferenceNode>},
        {ClassId::ATBoneNode, &MakeNode<CATBoneNode>},
        {ClassId::CallbackNode, &MakeNode<CallbackNode>},
        {ClassId::CallbackBoneNode, &MakeNode<CallbackBoneNode>},
        {ClassId::SkeletonNode2, &MakeNode<CSkeletonNode2>},
        {ClassId::FogNode, &MakeFogNode},
        {ClassId::TerrainNode, &MakeTerrainNode},
    };
    return table;
}

// One row per node class that the logic system makes for scripts (the
// factory itself does not answer these ids).
const std::vector<CNodeFactory::Entry>& LogicNodeClasses() {
    static const std::vector<CNodeFactory::Entry> table = {
        {ClassId::AABBHelpNode, &MakeNode<CAABBHelpNode>},
        {ClassId::LineHelpNode, &MakeNode<CLineHelpNode>},
        {ClassId::AABBGhostNode, &MakeNode<CAABBGhostNode>},
    };
    return table;
}

IUnknow* MakeNodeFactory(ICore* core) { return new CNodeFactory(core); }

// Nodes first, then resources: the core adds both after the modules.
const BuiltinFactoryRegistration kRegistration(0, &MakeNodeFactory);

}  // namespace

CNodeFactory::CNodeFactory(ICore* core) : CBuiltinFactory(core, nullptr) {}

const CNodeFactory::Entry* CNodeFactory::Find(int classId) {
    for (const Entry& entry : NodeClasses())
        if (entry.classId == classId) return &entry;
    return nullptr;
}

IUnknow* CNodeFactory::CreateLogicNode(ICore* core, int classId) {
    for (const Entry& entry : LogicNodeClasses())
        if (entry.classId == classId) return entry.create(core, nullptr);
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
