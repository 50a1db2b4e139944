#pragma once
// Forward declarations of the engine's interface tree (base in comments).
// Each interface is defined in the header of its subsystem.

namespace Vexa {

class IUnknow;
class IDataSL;           // IUnknow
class IGhost;            // IDataSL
class INode3D;           // IGhost
class IGeometryNode;     // INode3D
class IMeshNode;         // IGeometryNode
class ITerrainNode;      // IMeshNode
class IWaterNode;        // IMeshNode
class ISceneNode;        // INode3D
class ISkeletonNode;     // ISceneNode
class IBoneNode;         // INode3D
class ICameraNode;       // INode3D
class IEnvironmentNode;  // INode3D
class IFogNode;          // INode3D
class ILightNode;        // INode3D
class IPointNode;        // INode3D
class IProjectorNode;    // INode3D
class ISplineNode;       // INode3D
class ISpaceNode;        // INode3D

// Saved and loaded data (IDataSL).
class IAABB;
class ICamera;
class IMesh;
class ISkin2;
class ITerrain;
class ILight;
class IFog;
class IHelpPoint;
class IVertexBuffer;
class IBoneAnimation;
class IBoneAnimationData;
class IBoneAnimationDesc;

// Plain counted interfaces (IUnknow).
class IFile;
class IResource;
class IResourceCallback;
class IFactoryManager;
class ICoreOnUpdateFrustum;
class IMyLuaTable;
class IMyArchive;
class IRuntimeBoneAnimation;
class IRuntimeLight;
class IAnimationCallback;
class ICallbackNodeCBE;
class ICallbackBoneNodeCBE;
class IFootpointDelegate;
class IParticleFlowEvent;
class IPXRigidBodyCallback;
class InputEvent;        // IUnknow
class ILogicSystem;      // InputEvent

// Not counted.
class ICore;

// Provided by sibling modules.
class I3Device;
class IWindow;
class IResourceManager;
class IPackage;
class IM2Archive;
class IMyXMLDom;
class IMyXMLNode;
class IMyXMLElement;
class IMyXMLTextNode;
class IPXScene;

}  // namespace Vexa
