#pragma once
// Geometry nodes: scene nodes that draw a mesh through the device. The mesh
// node (class id 210) holds a shared mesh, optionally a skin, its material
// files and one drawable stream per mesh subset. Operations are declared in
// table order: sibling modules call them through the virtual table.

#include <vector>

#include "vexa/interfaces.h"
#include "vexa/math/vector3.h"
#include "vexa/node.h"

namespace Vexa {

class CAABB;
class IGeometryObject;
class IMaterial;

using GeometryList = std::vector<IGeometryObject*>;

class VEXA_INTERFACE IGeometryNode : public INode3D {
public:
    // The material of the subset whose face the segment from -> to hits
    // first (borrowed), in *out; 0 when nothing is hit.
    virtual int PickSubset(IMaterial** out, const Vector3* from, const Vector3* to) = 0;
    virtual bool TestFlag(unsigned int bits) = 0;
    virtual void SetFlag(unsigned int bits, bool on) = 0;
    // The box of the mesh under the object matrix (borrowed).
    virtual IAABB* GetWorldAABB() = 0;
    // The geometry objects of the node's streams, one per drawn subset.
    virtual GeometryList* GetStream() = 0;
    // Adds a reference to queue, releases the previous one.
    virtual void SetRenderQueue(IUnknow* queue) = 0;
};

class VEXA_INTERFACE IMeshNode : public IGeometryNode {
public:
    virtual IMesh* GetMesh() = 0;
    virtual void SetSkin(ISkin2* skin) = 0;
    // Drops the streams, keeps the new mesh (null clears) and cooks or
    // shares its streams.
    virtual void SetMesh(IMesh* mesh) = 0;
    virtual bool SetBoneNode(const char* boneName, INode3D* node) = 0;
    virtual bool UpdateBoneMatrices() = 0;
    virtual void Skin(int flags) = 0;
};

}  // namespace Vexa
