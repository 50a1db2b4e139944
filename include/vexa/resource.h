#pragma once
// Named resources and the callbacks that deliver their data to nodes.
// A resource carries a name, an id, a state word and, once loaded, one data
// object (a mesh, skin, bone animation or terrain). The resource manager of a
// sibling module keeps the resources, loads and unloads them and tells the
// attached callbacks. Operations are declared in table order: modules call
// them through the virtual table.

#include "vexa/interfaces.h"
#include "vexa/math/vector3.h"
#include "vexa/unknown.h"

namespace Vexa {

// Bits of a resource's state word.
namespace ResourceState {
constexpr int Initial = 3;     // bits 1 and 2: kept for the resource manager
constexpr int Loaded = 4;      // the data object is in place
}  // namespace ResourceState

class VEXA_INTERFACE IResource : public IUnknow {
public:
    // Seconds since the last Touch while the resource is the only holder of
    // its data; 0 when the data is shared or nothing is loaded.
    virtual double GetIdleTime() = 0;
    virtual void Touch() = 0;
    virtual int GetID() = 0;
    virtual const char* GetName() = 0;
    // Borrowed; null until loaded.
    virtual IUnknow* GetData() = 0;
    // Makes a new data object and reads it from source (an IFile, or null
    // when the file could not be opened). Sets the loaded bit either way.
    virtual int Load(IUnknow* source) = 0;
    // Drops the data object and clears the loaded bit.
    virtual int Unload() = 0;
    virtual int Reserved() = 0;
    virtual int GetState() = 0;
};

// Bits of a callback's state word.
namespace CallbackState {
constexpr int Delivered = 4;   // the delivered data is in place
constexpr int OneShot = 8;     // the callback ends after its first delivery
}  // namespace CallbackState

class VEXA_INTERFACE IResourceCallback : public IUnknow {
public:
    virtual int GetState() = 0;
    // Where the interested node is and how large: the manager loads the
    // nearest requests first.
    virtual bool GetLocation(Vector3& center, float& size) = 0;
    virtual double GetFactor() = 0;
    virtual IUnknow* GetOwner() = 0;
    // The loaded data object; no reference passes.
    virtual int OnLoad(IUnknow* data) = 0;
    virtual int OnUnload() = 0;
    virtual int Reserved() = 0;
};

}  // namespace Vexa
