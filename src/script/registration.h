#pragma once
// The script registration, one function per area, each in its own source
// file (script/register_<area>.cpp) so that no translation unit carries more
// than a handful of bound classes. The module entry joins them, in the order
// of script_entry.cpp: base classes are registered before derived ones.

#include <luabind/scope.hpp>

struct lua_State;

namespace Vexa::Script {

luabind::scope RegisterObjectModel();   // IUnknow, IDataSL
luabind::scope RegisterVectors();       // Vec2, Vec3, Vec4, Quat
luabind::scope RegisterMatrices();      // Mat2, Mat3, Mat4
luabind::scope RegisterTransform();     // Transform
luabind::scope RegisterMathFunctions(); // Vec3Normalize, Quat..., Random..., Bit...
luabind::scope RegisterCore();          // ICore, ProcessMemoryCounters
luabind::scope RegisterDevice();        // IDevice, I2Device, I3Device, ITexture(2D), IMaterial, IWindow, RECT, POINT, SIZE
luabind::scope RegisterXML();           // IXMLDom, IXMLNode, IXMLElement, IXMLTextNode, XMLHelper, ToIXML..., XMLFromFile
luabind::scope RegisterBounds();        // IAABB, CAABB
luabind::scope RegisterMesh();          // LMesh, IMesh, CMesh, IGeometryStream, ToMesh
luabind::scope RegisterTerrain();       // LTerrain, ITerrain, CTerrain
luabind::scope RegisterCamera();        // ICamera, Camera
luabind::scope RegisterNodes();         // IGhost, INode3D
luabind::scope RegisterMeshNodes();     // IGeometryNode, IMeshNode, ToIGeometryNode, ToIMeshNode
luabind::scope RegisterTerrainNodes();   // ITerrainNode, ToITerrainNode
luabind::scope RegisterReferenceNodes(); // ReferenceNode, ToReferenceNode
luabind::scope RegisterSplines();       // ISpaceNode, ISplineNode, ISpline, ToISplineNode, ToISpline
luabind::scope RegisterPrimitives();    // CSphereNode, CallbackNode, IPointNode, AABBHelpNode, LineHelpNode, casts
luabind::scope RegisterLights();        // LLight, ILight, CLight, IRuntimeLight, LFog, IFog, CFog, light and fog nodes
luabind::scope RegisterSceneNodes();    // DC_CONTEXT, ISceneNode, IEnvironmentNode, CEnvironmentNode, casts
luabind::scope RegisterPackages();      // IPackage, IM2Archive
luabind::scope RegisterResources();     // IResourceManager, ResourceBudget, SaveScene
luabind::scope RegisterInputArgs();     // the input event records
luabind::scope RegisterCallbacks();     // the callback interfaces and their script adapters
luabind::scope RegisterAnimation();     // RuntimeAnimationDesc, runtime animations, clips, bones, skeletons, casts
luabind::scope RegisterLogicSystem();   // ILogicSystem, QueryResourceArg, ITimer, GetLogicSystem, GetTimer
luabind::scope RegisterGlobals();       // Startup, Shutdown, GetCore, time, directories, ...
luabind::scope RegisterCasts();         // the To... casts
luabind::scope RegisterFiles();         // IFile, CFile, CNullFile, GetWorkDirectory, ANSItoUTF8

// Wraps every registered class's constructor so that it builds only into a
// new script record (script/constructor_guard.cpp); runs before the fast paths.
void GuardConstructors(lua_State* L);

// Hand-written fast paths of the hottest bound math (script/fast_<area>.cpp,
// see script/fast_call.h), installed over what the registration bound.
void InstallVectorFastPaths(lua_State* L);       // Vec2, Vec3, Vec4, Quat constructors; + - * /
void InstallTransformFastPaths(lua_State* L);    // Transform:SetPosition, SetScale, SetQuaternion
void InstallMathFunctionFastPaths(lua_State* L); // Vec3Normalize, QuatNormalize

}  // namespace Vexa::Script
