// Script classes of terrain nodes: ITerrainNode with the terrain, its
// texture slots and our additions (GetMesh, LoadTerrain, GetTerrainFile, the texture
// loaders, GetHeight, GetWorldHeight), and the cast ToITerrainNode.

#include <luabind/luabind.hpp>

#include "effects/terrain_node.h"
#include "script/cast.h"
#include "script/registration.h"
#include "vexa/mesh.h"
#include "vexa/render.h"
#include "vexa/terrain.h"
#include "vexa/terrain_node.h"

namespace Vexa::Script {

namespace {

// The methods below take their node by reference: luabind refuses a nil self
// for a reference, where a pointer would reach them as null.

CTerrainNode* AsTerrainNode(ITerrainNode& node) { return dynamic_cast<CTerrainNode*>(&node); }

// Names the node's terrain data file and asks the resource system for it
// (synchronously); true when the node has a terrain with a mesh afterwards
// (a file that cannot be read gives none).
bool LoadTerrain(ITerrainNode& node, const char* path) {
    CTerrainNode* terrainNode = AsTerrainNode(node);
    if (terrainNode == nullptr || path == nullptr) return false;
    terrainNode->SetTerrainFile(path);
    terrainNode->LoadResources(CTerrainNode::kHeights);
    return node.GetMesh() != nullptr;
}

const char* GetTerrainFile(ITerrainNode& node) {
    CTerrainNode* terrainNode = AsTerrainNode(node);
    return terrainNode != nullptr ? terrainNode->TerrainFile().c_str() : "";
}

// The texture loaders name a slot's file and open it through the device:
// true when the slot shows it (an unreadable file leaves the slot empty).
bool LoadPattern(ITerrainNode& node, int index, const char* path) {
    CTerrainNode* terrainNode = AsTerrainNode(node);
    if (terrainNode == nullptr || path == nullptr || index < 0 || index >= CTerrainNode::kPatternCount) return false;
    terrainNode->SetPatternFile(index, path);
    terrainNode->LoadResources(CTerrainNode::kTextures);
    return node.GetPattern(index) != nullptr;
}

bool LoadBlendMap(ITerrainNode& node, int index, const char* path) {
    CTerrainNode* terrainNode = AsTerrainNode(node);
    if (terrainNode == nullptr || path == nullptr || index < 0 || index >= CTerrainNode::kBlendMapCount) return false;
    terrainNode->SetBlendMapFile(index, path);
    terrainNode->LoadResources(CTerrainNode::kTextures);
    return node.GetBlendMap(index) != nullptr;
}

bool LoadColorMap(ITerrainNode& node, const char* path) {
    CTerrainNode* terrainNode = AsTerrainNode(node);
    if (terrainNode == nullptr || path == nullptr) return false;
    terrainNode->SetColorMapFile(path);
    terrainNode->LoadResources(CTerrainNode::kTextures);
    return node.GetColorMap() != nullptr;
}

// The surface height over (x, y) of the node's frame; nil outside the grid.
luabind::object GetHeight(ITerrainNode& node, float x, float y, lua_State* L) {
    CTerrainNode* terrainNode = AsTerrainNode(node);
    float height = 0.0f;
    if (terrainNode == nullptr || !terrainNode->GetHeight(x, y, &height)) return luabind::object();
    return luabind::object(L, height);
}

// The world height of the surface below or above the world point (x, y);
// nil where the terrain is not.
luabind::object GetWorldHeight(ITerrainNode& node, float x, float y, lua_State* L) {
    CTerrainNode* terrainNode = AsTerrainNode(node);
    float height = 0.0f;
    if (terrainNode == nullptr || !terrainNode->GetWorldHeight(x, y, &height)) return luabind::object();
    return luabind::object(L, height);
}

}  // namespace

luabind::scope RegisterTerrainNodes() {
    using namespace luabind;
    return class_<ITerrainNode, IGeometryNode>("ITerrainNode")
               .def("GetTerrain", &ITerrainNode::GetTerrain)
               .def("GetMesh", &ITerrainNode::GetMesh)
               .def("SetTerrain", &ITerrainNode::SetTerrain)
               .def("GetColorMap", &ITerrainNode::GetColorMap)
               .def("SetColorMap", &ITerrainNode::SetColorMap)
               .def("GetBlendMap", &ITerrainNode::GetBlendMap)
               .def("SetBlendMap", &ITerrainNode::SetBlendMap)
               .def("GetPattern", &ITerrainNode::GetPattern)
               .def("SetPattern", &ITerrainNode::SetPattern)
               .def("LoadTerrain", &LoadTerrain)
               .def("GetTerrainFile", &GetTerrainFile)
               .def("LoadPattern", &LoadPattern)
               .def("LoadBlendMap", &LoadBlendMap)
               .def("LoadColorMap", &LoadColorMap)
               .def("GetHeight", &GetHeight)
               .def("GetWorldHeight", &GetWorldHeight),
           Cast<ITerrainNode>("ToITerrainNode");
}

}  // namespace Vexa::Script
