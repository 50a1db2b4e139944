#include "sample_scene.h"

#include "effects/water_node.h"
#include "geometry/mesh.h"
#include "geometry/mesh_shapes.h"
#include "geometry/terrain.h"
#include "io/scene_file.h"
#include "effects/terrain_node.h"
#include "geometry/terrain.h"
#include "scene/cube_node.h"
#include "scene/cylinder_node.h"
#include "scene/help_point.h"
#include "scene/mesh_node.h"
#include "scene/point_node.h"
#include "scene/sphere_node.h"
#include "vexa/class_ids.h"
#include "vexa/core.h"
#include "vexa/factory_manager.h"
#include "vexa/math/matrix4.h"
#include "vexa/node.h"
#include "vexa/projector_node.h"

namespace Vexa::Fuzz {

namespace {

INode3D* NewNode(ICore* core, int classId, const char* name, INode3D* parent) {
    IUnknow* made = nullptr;
    IUnknow* noData = nullptr;
    if (core->GetFactoryManager()->Query(&made, classId, &noData) != 0) return nullptr;
    auto* node = dynamic_cast<INode3D*>(made);
    if (node == nullptr) {
        made->Release();
        return nullptr;
    }
    node->SetName(name);
    if (parent != nullptr) node->SetParent(parent);  // the tree takes over the reference
    return node;
}

}  // namespace

bool SaveSampleScene(ICore* core, const char* path) {
    INode3D* top = NewNode(core, ClassId::NullNode, "top", nullptr);
    if (top == nullptr) return false;
    bool made = true;
    if (auto* box = dynamic_cast<CMeshNode*>(NewNode(core, ClassId::MeshNode, "box", top))) {
        CMesh* mesh = new CMesh();
        made = MeshShapes::Box(mesh, Vector3(1.0f, 2.0f, 0.5f), "stone") && made;
        box->SetMesh(mesh);
        mesh->Release();
        const MatriX4 at = TranslationMatrix(1.0f, 0.0f, -2.0f);
        box->SetLocalTM(&at);
    } else {
        made = false;
    }
    if (auto* ground = dynamic_cast<CTerrainNode*>(NewNode(core, ClassId::TerrainNode, "ground", top))) {
        // A 2 x 2 vertex field whose heights are written beside the scene,
        // with texture slots naming files.
        LTerrain record;
        record.name = "ground";
        record.size = 4;
        record.border = 1;
        record.heights = {0, 1, 2, 3, 1, 2, 3, 4, 2, 3, 4, 5, 3, 4, 5, 6};
        auto* terrain = new CTerrain();
        terrain->Set(&record);
        ground->SetTerrain(terrain);
        terrain->Release();
        ground->SetPatternFile(0, "media/grass.tga");
        ground->SetBlendMapFile(1, "media/blend.tga");
        ground->SetColorMapFile("media/colour.tga");
    } else {
        made = false;
    }
    // A projector below the box (its target), looking through a frustum.
    if (auto* spot = dynamic_cast<IProjectorNode*>(NewNode(core, ClassId::ProjectorNode, "spot", nullptr))) {
        spot->SetMode(1);
        spot->SetFov(30.0f);
        if (INode3D* box = top->GetChild("box")) spot->SetParent(box);
        else spot->Release();
    } else {
        made = false;
    }
    // A lake on a small flat surface, its data file written beside the scene.
    if (auto* lake = dynamic_cast<CWaterNode*>(NewNode(core, ClassId::WaterNode, "lake", top))) {
        LTerrain record;
        record.name = "lake";
        record.size = 4;
        record.border = 1;
        record.heights.assign(16, 0.25f);
        auto* surface = new CTerrain();
        surface->Set(&record);
        lake->SetSurface(surface);
        surface->Release();
        lake->SetFlag(CWaterNode::kReflection, true);
    } else {
        made = false;
    }
    made = NewNode(core, ClassId::CameraNode, "eye", top) != nullptr && made;
    made = NewNode(core, ClassId::ReferenceNode, "link", top) != nullptr && made;
    made = NewNode(core, ClassId::SceneNode, "part", top) != nullptr && made;
    // The engine's own shapes with class data of their own, a callback node
    // and a point node carrying a help point.
    for (int classId : {ClassId::AABBNode, ClassId::PlaneNode, ClassId::CallbackNode})
        made = NewNode(core, classId, "shape", top) != nullptr && made;
    if (auto* cube = dynamic_cast<CubeNode*>(NewNode(core, ClassId::CubeNode, "grid", top))) {
        const int counts[3] = {2, 3, 1};
        cube->SetSegments(counts);
    }
    if (auto* ball = dynamic_cast<CSphereNode*>(NewNode(core, ClassId::SphereNode, "ball", top))) ball->SetSegments(9);
    if (auto* post = dynamic_cast<CylinderNode*>(NewNode(core, ClassId::CylinderNode, "post", top)))
        post->SetSegments(12);
    if (auto* point = dynamic_cast<CPointNode*>(NewNode(core, ClassId::PointNode, "muzzle", top))) {
        auto* help = new CHelpPoint();
        help->Handle()->name = "muzzle";
        help->Handle()->points.resize(2);
        help->Handle()->points[1].bytes[0] = 7;
        point->SetHelpPoint(help);
        help->Release();
    }
    INode3D* group = NewNode(core, ClassId::NullNode, "group", top);
    made = group != nullptr && NewNode(core, ClassId::NullNode, "leaf", group) != nullptr && made;
    made = made && SaveSceneFile(core, top, path);
    top->Release();
    return made;
}

}  // namespace Vexa::Fuzz
