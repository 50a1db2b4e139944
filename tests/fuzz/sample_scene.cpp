#include "sample_scene.h"

#include "effects/water_node.h"
#include "geometry/mesh.h"
#include "geometry/mesh_shapes.h"
#include "geometry/terrain.h"
#include "io/scene_file.h"
#include "scene/mesh_node.h"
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
    INode3D* group = NewNode(core, ClassId::NullNode, "group", top);
    made = group != nullptr && NewNode(core, ClassId::NullNode, "leaf", group) != nullptr && made;
    made = made && SaveSceneFile(core, top, path);
    top->Release();
    return made;
}

}  // namespace Vexa::Fuzz
