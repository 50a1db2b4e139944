#pragma once
// Scene nodes. IGhost carries visibility; INode3D the whole node behaviour:
// the tree, names and ids, the cached matrices, boxes, queries, the per-frame
// passes, binary persistence of subtrees and the binding to XML elements.
// The operations are declared in the order of the node table.

#include <deque>
#include <vector>

#include "vexa/data_sl.h"
#include "vexa/interfaces.h"
#include "vexa/math/matrix4.h"
#include "vexa/math/vector3.h"
#include "vexa/math/vector4.h"

namespace Vexa {

class CAABB;

// The per-frame context handed down by Update.
struct DC_CONTEXT {
    float fElapsed = 0.0f;  // seconds since the last update
};

// Decides which nodes a query takes (implemented by other modules).
class VEXA_INTERFACE INodeFilter : public IUnknow {
public:
    virtual bool Accept(INode3D* node) = 0;
};

class VEXA_INTERFACE IGhost : public IDataSL {
public:
    virtual bool IsVisible() = 0;
    virtual void SetVisible(bool visible) = 0;
    // Whether the node may be seen in volume (the base answers true).
    virtual bool TestVisible(IAABB* volume) = 0;
};

using NodeList = std::vector<INode3D*>;
using NodeQueue = std::deque<INode3D*>;

// Load flags: which parts of a stored node Load reads.
namespace NodeLoad {
constexpr short Record = 1;    // the node's own record
constexpr short Children = 2;  // its children and its class data
}  // namespace NodeLoad

class VEXA_INTERFACE INode3D : public IGhost {
public:
    // A copy of the subtree (one reference) in *out; true. Null out: true.
    virtual bool Clone(INode3D** out) = 0;
    virtual unsigned int GetID() = 0;
    virtual int GetGroup() = 0;
    virtual void SetGroup(int group) = 0;
    virtual ICore* GetCore() = 0;
    virtual INode3D* GetRoot() = 0;
    // A child by path "name", "name:index", ":index", joined by "/".
    virtual INode3D* GetChild(const char* path) = 0;
    virtual INode3D* GetParent() = 0;
    // The child list itself, in insertion order (borrowed).
    virtual NodeList* GetChildren() = 0;
    // Appends the descendants depth-first (mode 1: visible ones only);
    // returns the size of out.
    virtual int GetDescendants(NodeQueue* out, int mode) = 0;
    virtual bool GetAABB(CAABB* out, int flags) = 0;
    virtual MatriX4 GetLocalTM() = 0;
    virtual MatriX4 GetParentNodeTM() = 0;
    virtual MatriX4 GetParentObjectTM() = 0;
    virtual MatriX4 GetObjectTM() = 0;
    virtual MatriX4 GetNodeTM() = 0;
    virtual MatriX4 GetOffsetTM() = 0;
    virtual MatriX4 CalcObjectTM() = 0;
    virtual MatriX4 CalcNodeTM() = 0;
    virtual void SetName(const char* name) = 0;
    virtual void SetOffsetTM(const MatriX4* m) = 0;
    virtual void SetLocalTM(const MatriX4* m) = 0;
    virtual void SetNodeTM(const MatriX4* m) = 0;
    virtual void SetObjectTM(const MatriX4* m, bool moveNode) = 0;
    // Moves the node under parent (null detaches); the tree keeps the one
    // reference the creator gave.
    virtual void SetParent(INode3D* parent) = 0;
    virtual int CollectVisible(NodeList* out, IAABB* volume, int flags, INodeFilter* filter) = 0;
    // The nearest node hit by the segment from -> to; outHit.w is the distance.
    virtual INode3D* Intersect(Vector3* outPos, Vector4* outHit, const Vector3* from, const Vector3* to, int flags,
                               INodeFilter* filter) = 0;
    virtual bool Update(DC_CONTEXT* dc, unsigned int flags) = 0;
    virtual bool UpdateTM(DC_CONTEXT* dc) = 0;
    virtual bool Cull(int stamp) = 0;
    virtual bool Render(int pass) = 0;
    virtual void SetGhost(INode3D* ghost) = 0;
    virtual INode3D* GetGhost() = 0;
    virtual IMyXMLNode* GetXML() = 0;
    virtual void SetXML(IMyXMLNode* element) = 0;
    virtual int GetUserData() = 0;
    virtual void SetUserData(int data) = 0;
    virtual void Notify(int code, int arg) = 0;
};

}  // namespace Vexa
