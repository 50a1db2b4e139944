#pragma once
// CResourceManager: the engine's resource manager (class id 8010). It keeps
// every named resource with the callbacks waiting for its data. Outside
// synchronous mode a request only queues the resource; Update, called once
// per frame, loads the queue nearest first (by the callbacks' locations,
// seen from the current camera) until the frame's loading time is spent, and
// unloads resources nobody used for a while when the loaded data outgrows
// the memory budget. Data is always delivered on the caller's thread.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "vexa/core.h"
#include "vexa/counted.h"
#include "vexa/resource.h"
#include "vexa/resource_manager.h"

namespace Vexa::Resources {

class CResourceManager final : public Counted<IResourceManager> {
public:
    explicit CResourceManager(ICore* core);
    ~CResourceManager() override;
    CResourceManager(const CResourceManager&) = delete;
    CResourceManager& operator=(const CResourceManager&) = delete;

    int ClassID() override;

    IResource* Find(const char* name) override;
    void Add(IResource* resource) override;
    void Attach(IResourceCallback* callback, IResource* resource) override;
    void Detach(IResourceCallback* callback) override;
    int SetSynchronous(int on) override;

    int Update() override;
    void SetBudget(const ResourceBudget* budget) override;
    void GetBudget(ResourceBudget* out) override;
    int GetPendingCount() override;
    double GetLoadedBytes() override { return m_loadedBytes; }
    int GetResourceCount() override { return static_cast<int>(m_entries.size()); }

private:
    struct Entry {
        IResource* resource = nullptr;               // one reference
        std::vector<IResourceCallback*> callbacks;   // one reference each
        double bytes = 0.0;                          // file bytes while loaded
        bool queued = false;
        // Loaded by the Add just before: the next Attach delivers at once.
        bool fresh = false;
    };

    Entry* EntryOf(IResource* resource);
    // Loads now in synchronous mode, else queues.
    void Request(Entry& entry);
    void LoadNow(Entry& entry);
    // Still attached to entry: a delivery may detach (and end) callbacks of
    // the same list.
    bool IsAttached(IResourceCallback* callback, const Entry& entry) const;
    void Deliver(Entry& entry, IResourceCallback* callback);
    void UnloadNow(Entry& entry);
    void UnloadOverBudget();
    // The queue, nearest first.
    std::vector<Entry*> QueueByDistance();
    double Distance(const Entry& entry, const Vector3* eye);
    IFile* OpenFile(const char* name);

    ICore* m_core;                        // borrowed
    IUnknow* m_package = nullptr;         // files by path, made at the first load
    bool m_packageAsked = false;
    std::unordered_map<std::string, std::unique_ptr<Entry>> m_entries;
    std::unordered_map<IResource*, Entry*> m_byResource;
    std::unordered_map<IResourceCallback*, Entry*> m_byCallback;
    std::vector<Entry*> m_queue;          // in request order
    ResourceBudget m_budget;
    double m_loadedBytes = 0.0;
    int m_synchronous = 0;
    // Something was unloaded since the last Update: its memory goes back to
    // the system.
    bool m_heapChanged = false;
};

}  // namespace Vexa::Resources
