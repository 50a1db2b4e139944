#pragma once
// The resource manager of a sibling module (class id 8010), made by the core
// when the scene is created. It keeps the named resources, finds them by
// name, loads them (at once in synchronous mode, else from a queue pumped once
// per frame) and unloads idle ones when the loaded data outgrows its budget.
// Operations are declared in table order; the first five are the ones the
// resource factory calls.

#include "vexa/interfaces.h"
#include "vexa/unknown.h"

namespace Vexa {

// What the manager may spend. Every value can be changed while running.
struct ResourceBudget {
    double frameMilliseconds = 4.0;        // loading time per Update (at least one load runs)
    double idleSeconds = 30.0;             // unused this long before a resource may be unloaded
    double memoryBytes = 256.0 * 1048576;  // loaded file bytes above which idle resources go
};

class VEXA_INTERFACE IResourceManager : public IUnknow {
public:
    // Borrowed; null when no resource has that name.
    virtual IResource* Find(const char* name) = 0;
    // The manager takes its own reference and loads the resource (at once in
    // synchronous mode, else later). Adding a resource it holds again asks
    // for its data again when it is not loaded.
    virtual void Add(IResource* resource) = 0;
    // callback gets OnLoad/OnUnload for resource from now on; the manager
    // takes over the callback's creation reference. Data loaded by the Add
    // just before reaches the callback at once; data the requester found
    // already loaded does not (the factory hands it back instead). An
    // unloaded resource is asked for again.
    virtual void Attach(IResourceCallback* callback, IResource* resource) = 0;
    // Forgets callback and drops the manager's reference to it; unknown
    // callbacks are ignored (their destructor calls this too).
    virtual void Detach(IResourceCallback* callback) = 0;
    // 1: requests load before they return. Returns the previous setting.
    virtual int SetSynchronous(int on) = 0;

    // Loads queued resources, nearest first, within the frame budget, and
    // unloads idle ones over the memory budget. Returns how many it loaded.
    virtual int Update() = 0;
    virtual void SetBudget(const ResourceBudget* budget) = 0;
    virtual void GetBudget(ResourceBudget* out) = 0;
    // Resources waiting in the queue.
    virtual int GetPendingCount() = 0;
    // Bytes of the files behind the loaded resources.
    virtual double GetLoadedBytes() = 0;
    // Resources the manager holds, loaded or not.
    virtual int GetResourceCount() = 0;
};

}  // namespace Vexa
