#pragma once
// Every class id the main module answers or asks for. Class ids are the only
// names that cross module borders.

namespace Vexa::ClassId {

// Answered or created by the main module.
constexpr int File = 1;                 // cFile
constexpr int NullFile = 4;             // CNullFile
constexpr int Camera = 16;              // Camera2
constexpr int AABB = 17;                // CAABB, CFastAABB, CFrustum, CNoneFrustum
constexpr int HelpPoint = 20;           // CHelpPoint
constexpr int Mesh = 21;                // CMesh
constexpr int Skin = 22;                // CSkin
constexpr int Light = 23;               // CLight
constexpr int Fog = 24;                 // CFog
constexpr int BoneAnimation = 25;       // CBoneAnimation
constexpr int Terrain = 31;             // CTerrain
constexpr int AABBNode = 200;           // CAABBNode
constexpr int BoneNode = 203;           // CBoneNode
constexpr int CameraNode = 205;         // CameraNode
constexpr int CylinderNode = 206;       // CylinderNode
constexpr int CubeNode = 207;           // CubeNode
constexpr int EnvironmentNode = 208;    // CEnvironmentNode
constexpr int LightNode = 209;          // CLightNode
constexpr int MeshNode = 210;           // CMeshNode
constexpr int NullNode = 211;           // CNullNode3D (also CSkinSplineNode, CStripTailNode)
constexpr int PointNode = 212;          // CPointNode
constexpr int PlaneNode = 213;          // CPlaneNode
constexpr int ProjectorNode = 214;      // CProjectorNode
constexpr int SkeletonNode = 215;       // CSkeletonNode
constexpr int SceneNode = 217;          // CSceneNode
constexpr int SphereNode = 218;         // CSphereNode
constexpr int TerrainNode = 219;        // CTerrainNode
constexpr int SplineNode = 220;         // CSplineNode
constexpr int WaterNode = 221;          // CWaterNode
constexpr int ReferenceNode = 224;      // CReferenceNode
constexpr int ATBoneNode = 225;         // CATBoneNode
constexpr int CallbackNode = 228;       // CallbackNode
constexpr int CallbackBoneNode = 229;   // CallbackBoneNode
constexpr int AABBHelpNode = 230;       // CAABBHelpNode
constexpr int LineHelpNode = 232;       // CLineHelpNode
constexpr int DecalNode = 233;          // CDecalNode
constexpr int AABBGhostNode = 237;      // CAABBGhostNode
constexpr int SkeletonNode2 = 239;      // CSkeletonNode2
constexpr int FogNode = 240;            // CFogNode
constexpr int VertexBuffer = 1008;      // CVBOMappingVBO, CMemoryMappingVBO
constexpr int RuntimeLight = 1016;      // CRuntimeLight
constexpr int LuaTable = 7004;          // CLuaTable
constexpr int LogicSystem = 7010;       // CLogicSystem
constexpr int LuaAnimationCallback = 30000;
constexpr int LuaCallbackNodeCBE = 30001;
constexpr int MyArchive = 30002;        // CMyArchive
constexpr int LuaCallbackBoneCBE = 30004;
constexpr int LuaParticleCallback = 30005;
constexpr int LuaRigidBodyCallback = 30006;
constexpr int LuaFootpointActor = 30007;
constexpr int SkinNode = 65535;         // CSkinNode

// Made by sibling modules and asked for by the main module.
constexpr int Package = 3;              // IPackage, record PackageRequest
constexpr int Spline = 32;              // ISpline, record ResourceRequest
constexpr int XMLDocument = 33;         // IMyXMLDom, record OpenRequest
constexpr int SpaceNode = 216;          // ISpaceNode, the space module's spatial index node
constexpr int WaterRenderer = 222;
constexpr int TerrainRenderer = 223;
constexpr int Device = 1000;            // I3Device, argument: the core
constexpr int RenderQueue = 1002;
constexpr int GeometryObject = 1017;
constexpr int MaterialObject = 1018;
constexpr int ReflectionRenderer = 1020;
constexpr int SceneTextureSource = 1021;
constexpr int GeometryProjector = 1022;
constexpr int LogicCompanion = 7001;
constexpr int ResourceManager = 8010;   // IResourceManager
constexpr int M2Archive = 30003;        // IM2Archive, record OpenRequest
constexpr int PhysicsScene = 50000;     // IPXScene, argument: a float
constexpr int SceneObjectNotice = 100001;  // no object: a notice to every factory

// Whether id names a scene node class: the ids a node file may hold for its
// nodes (the node block without the two renderers in it, and CSkinNode).
// Node files are outside data: any other id would hand the factory that
// answers it a creation record of the wrong shape.
constexpr bool IsNodeClass(int id) {
    return (id >= AABBNode && id <= FogNode && id != WaterRenderer && id != TerrainRenderer) || id == SkinNode;
}

}  // namespace Vexa::ClassId
