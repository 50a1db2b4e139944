/*
 * Builds a fixed node tree through the factory manager, hangs a box mesh and a small terrain on
 * their nodes, and writes it with SaveSceneFile. The result flag keeps collecting after a failure,
 * so as many nodes as possible are still made. The tree is saved only when everything before it
 * succeeded.
 */
#include "sample_scene.h"

#include "geometry/mesh.h"
#include "geometry/mesh_shapes.h"
#include "io/scene_file.h"
#include "effects/terrain_node.h"
#include "geometry/terrain.h"
#include "scene/mesh_node.h"
#include "vexa/class_ids.h"
#include "vexa/core.h"
#include "vexa/factory_manager.h"
#include "vexa/math/matrix4.h"
#include "vexa/node.h"

namespace Vexa::Fuzz {

namespace {

INode3D* NewNode(ICore* core, int classId, const char* name, INode3D* parent) {
    IUnknow* made = nullptr;
    IUnknow* noData = nullptr;
    // The factory is handed a null data pointer, so each node starts empty and is filled by the
    // caller.
    if (core->GetFactoryManager()->Query(&made, classId, &noData) != 0) return nullptr;
    auto* node = dynamic_cast<INode3D*>(made);
    // An object that is not a node is released here, and the caller sees null.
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
    // A failed NewNode gives null, which dynamic_cast passes on, so that case takes the else
    // branch.
    if (auto* box = dynamic_cast<CMeshNode*>(NewNode(core, ClassId::MeshNode, "box", top))) {
        CMesh* mesh = new CMesh();
        // The call stands left of && made, so Box runs even after an earlier failure.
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
        // Size 4 with border 1: the 16 heights form a 4 x 4 grid where column x, row y holds x +
        // y, e.g. 5 at x 2, y 3.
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
    made = NewNode(core, ClassId::CameraNode, "eye", top) != nullptr && made;
    made = NewNode(core, ClassId::ReferenceNode, "link", top) != nullptr && made;
    made = NewNode(core, ClassId::SceneNode, "part", top) != nullptr && made;
    INode3D* group = NewNode(core, ClassId::NullNode, "group", top);
    // leaf is asked for only when group was made, which gives the tree a second level.
    made = group != nullptr && NewNode(core, ClassId::NullNode, "leaf", group) != nullptr && made;
    // Nothing is written unless every node and the box were made.
    made = made && SaveSceneFile(core, top, path);
    // Each child's reference went to its parent, so releasing top ends the whole tree.
    top->Release();
    return made;
}

}  // namespace Vexa::Fuzz
