/*
 * Keeps each named resource in an Entry owned by m_entries; m_byResource and m_byCallback point at
 * the same entries, so a resource or a callback leads straight to its record. A request either
 * loads at once (synchronous mode) or joins m_queue. Update orders the queue by distance from
 * camera 0's eye and loads until the frame's time is spent. It then unloads idle resources while
 * the loaded bytes exceed the memory budget. Loading opens the resource's file through a package
 * made on first use, and Deliver hands the data to each callback still attached.
 */
#include "resource_manager.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "vexa/camera.h"
#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"
#include "vexa/file.h"
#include "vexa/heap.h"
#include "vexa/math/vector3.h"
#include "vexa/package.h"
#include "vexa/requests.h"

namespace Vexa::Resources {

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes a list out of its owner before releasing its entries: a callback's
// destructor calls back into the manager.
void ReleaseAll(std::vector<IResourceCallback*>& callbacks) {
    std::vector<IResourceCallback*> taken;
    taken.swap(callbacks);
    for (IResourceCallback* callback : taken) callback->Release();
}


}  // namespace

// core may be null: OpenFile and QueueByDistance then find no factories and no camera.
CResourceManager::CResourceManager(ICore* core) : m_core(core) {}

CResourceManager::~CResourceManager() {
    // Forget everything first: callbacks detach themselves while ending.
    auto entries = std::move(m_entries);
    // A moved-from map is valid but not promised to be empty; clear makes it empty before any
    // callback can look at it.
    m_entries.clear();
    m_byResource.clear();
    // With this map empty, a Detach reached from a callback's destructor returns at once instead
    // of releasing a second time.
    m_byCallback.clear();
    m_queue.clear();
    for (auto& [name, entry] : entries) {
        ReleaseAll(entry->callbacks);
        SafeRelease(entry->resource);
    }
    SafeRelease(m_package);
}

int CResourceManager::ClassID() { return ClassId::ResourceManager; }

CResourceManager::Entry* CResourceManager::EntryOf(IResource* resource) {
    auto it = m_byResource.find(resource);
    return it != m_byResource.end() ? it->second : nullptr;
}

// Returns the stored pointer without adding a reference. Clearing fresh means a later Attach to
// this loaded resource waits for the next load instead of delivering at once.
IResource* CResourceManager::Find(const char* name) {
    if (name == nullptr) return nullptr;
    auto it = m_entries.find(name);
    if (it == m_entries.end()) return nullptr;
    Entry& entry = *it->second;
    entry.fresh = false;
    entry.resource->Touch();
    return entry.resource;
}

// A resource already held is only requested again, which loads it if it was unloaded. A new one
// costs one reference, kept until the manager ends.
void CResourceManager::Add(IResource* resource) {
    if (resource == nullptr) return;
    if (Entry* known = EntryOf(resource)) {
        Request(*known);
        return;
    }
    const std::string name = resource->GetName();
    if (m_entries.count(name) != 0) return;  // another resource has the name: the first one stays
    resource->AddRef();
    auto entry = std::make_unique<Entry>();
    entry->resource = resource;
    Entry& added = *entry;
    m_entries.emplace(name, std::move(entry));
    // The Entry lives in its own allocation, so this pointer stays valid when m_entries rehashes.
    m_byResource.emplace(resource, &added);
    Request(added);
    // Set after Request: true when the resource was loaded before Add or by a synchronous load
    // just now, which had no callbacks to deliver to yet.
    added.fresh = (added.resource->GetState() & ResourceState::Loaded) != 0;
}

// Takes over one reference of callback. A callback already attached to any resource keeps that
// attachment, and the new reference is dropped. A loaded resource that is not fresh delivers
// nothing here.
void CResourceManager::Attach(IResourceCallback* callback, IResource* resource) {
    if (callback == nullptr) return;
    Entry* entry = EntryOf(resource);
    if (entry == nullptr || m_byCallback.count(callback) != 0) {
        // Nothing to wait for, or attached already: the reference passed
        // to the manager ends here.
        callback->Release();
        return;
    }
    // Listed before Request so that a synchronous load delivers to this callback too.
    entry->callbacks.push_back(callback);
    m_byCallback.emplace(callback, entry);
    if ((entry->resource->GetState() & ResourceState::Loaded) == 0) {
        Request(*entry);
    } else if (entry->fresh) {
        Deliver(*entry, callback);
    }
}

// Unknown callbacks are ignored. The reference is released last, after both lists forget the
// callback, since Release may end it.
void CResourceManager::Detach(IResourceCallback* callback) {
    auto it = m_byCallback.find(callback);
    if (it == m_byCallback.end()) return;
    std::vector<IResourceCallback*>& list = it->second->callbacks;
    list.erase(std::remove(list.begin(), list.end(), callback), list.end());
    m_byCallback.erase(it);
    callback->Release();
}

// Any nonzero value counts as on. Switching on does not empty the queue: queued entries load at
// the next Update or when they are requested again.
int CResourceManager::SetSynchronous(int on) {
    const int previous = m_synchronous;
    m_synchronous = on;
    return previous;
}

// Loaded resources need nothing. The queued flag keeps an entry in m_queue at most once.
void CResourceManager::Request(Entry& entry) {
    if ((entry.resource->GetState() & ResourceState::Loaded) != 0) return;
    if (m_synchronous != 0) {
        if (entry.queued) {
            // Left in the queue, the entry would be loaded a second time by Update.
            m_queue.erase(std::remove(m_queue.begin(), m_queue.end(), &entry), m_queue.end());
            entry.queued = false;
        }
        LoadNow(entry);
        return;
    }
    if (!entry.queued) {
        entry.queued = true;
        m_queue.push_back(&entry);
    }
}

// The package is asked for once; m_packageAsked is set before the query, so a failed query is not
// repeated and every later open gives null.
IFile* CResourceManager::OpenFile(const char* name) {
    if (!m_packageAsked) {
        m_packageAsked = true;
        IFactoryManager* factories = m_core != nullptr ? m_core->GetFactoryManager() : nullptr;
        PackageRequest paths{PackageKind::Paths, "", ""};
        if (factories != nullptr) factories->Query(&m_package, ClassId::Package, &paths);
    }
    auto* package = dynamic_cast<IPackage*>(m_package);
    return package != nullptr ? package->Open(name, 1) : nullptr;
}

// Load runs even with a null file. The bytes come from the file's length, with a negative length
// counted as 0, and they are added to m_loadedBytes.
void CResourceManager::LoadNow(Entry& entry) {
    IResource* resource = entry.resource;
    IFile* file = OpenFile(resource->GetName());
    entry.bytes = file != nullptr ? std::max(0, file->Length()) : 0;
    resource->Load(file);
    SafeRelease(file);
    resource->Touch();
    m_loadedBytes += entry.bytes;
    // By index over a copy: a callback may detach itself or others.
    const std::vector<IResourceCallback*> callbacks = entry.callbacks;
    // Callbacks attached during a delivery are not in the copy and get nothing from this load.
    for (IResourceCallback* callback : callbacks)
        if (IsAttached(callback, entry)) Deliver(entry, callback);
}

bool CResourceManager::IsAttached(IResourceCallback* callback, const Entry& entry) const {
    auto it = m_byCallback.find(callback);
    return it != m_byCallback.end() && it->second == &entry;
}

// Removing the one-shot callback before OnLoad means a Detach it makes from inside OnLoad finds
// nothing and cannot release it.
void CResourceManager::Deliver(Entry& entry, IResourceCallback* callback) {
    if ((callback->GetState() & CallbackState::OneShot) != 0) {
        // A one-shot callback ends itself after its delivery: its reference
        // passes back to it.
        std::vector<IResourceCallback*>& list = entry.callbacks;
        list.erase(std::remove(list.begin(), list.end(), callback), list.end());
        m_byCallback.erase(callback);
    }
    callback->OnLoad(entry.resource->GetData());
}

// Callbacks hear of the unload before the data goes. Zeroing bytes keeps the total from
// subtracting this entry twice.
void CResourceManager::UnloadNow(Entry& entry) {
    const std::vector<IResourceCallback*> callbacks = entry.callbacks;
    for (IResourceCallback* callback : callbacks)
        if (IsAttached(callback, entry)) callback->OnUnload();
    entry.resource->Unload();
    m_heapChanged = true;
    m_loadedBytes -= entry.bytes;
    entry.bytes = 0.0;
    entry.fresh = false;
}

// The nearest placed callback, scaled by its factor: with the eye at the origin, centre (3,4,0)
// and size 2, the distance is 5 - 1 = 4, and a factor of 0.5 gives 2. Without an eye or any placed
// callback the result is the largest double, which sorts last.
double CResourceManager::Distance(const Entry& entry, const Vector3* eye) {
    double nearest = std::numeric_limits<double>::max();
    for (IResourceCallback* callback : entry.callbacks) {
        Vector3 center;
        float size = 0.0f;
        if (eye == nullptr || !callback->GetLocation(center, size)) continue;
        const double distance = std::max(0.0, double(Length(center - *eye)) - 0.5 * size);
        nearest = std::min(nearest, distance * callback->GetFactor());
    }
    return nearest;
}

std::vector<CResourceManager::Entry*> CResourceManager::QueueByDistance() {
    Vector3 eyeValue;
    const Vector3* eye = nullptr;
    if (ICamera* camera = m_core != nullptr ? m_core->GetCamera(0) : nullptr) eye = camera->GetEye(&eyeValue);
    std::vector<std::pair<double, Entry*>> ranked;
    ranked.reserve(m_queue.size());
    for (Entry* entry : m_queue) ranked.emplace_back(Distance(*entry, eye), entry);
    // Stable: equally far (or unplaced) requests keep their order.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Entry*> order;
    order.reserve(ranked.size());
    for (const auto& [distance, entry] : ranked) order.push_back(entry);
    return order;
}

// Returns how many entries were loaded. The time check runs only after the first load, so each
// Update with a waiting queue loads at least one; a budget of 0 ms loads exactly one per frame.
int CResourceManager::Update() {
    const Clock::time_point start = Clock::now();
    int loaded = 0;
    if (!m_queue.empty()) {
        std::vector<Entry*> order = QueueByDistance();
        // Cleared before loading, so requests made during deliveries collect in a new queue.
        m_queue.clear();
        std::size_t next = 0;
        for (; next < order.size(); ++next) {
            if (loaded > 0 && MillisecondsSince(start) >= m_budget.frameMilliseconds) break;
            Entry* entry = order[next];
            // Entries still waiting keep queued set, so a Request for them during this loop does
            // not add them twice.
            entry->queued = false;
            // Delivered data may cause new requests: they join the queue.
            LoadNow(*entry);
            ++loaded;
        }
        // What is left waits for the next frame, ahead of newer requests.
        m_queue.insert(m_queue.begin(), order.begin() + static_cast<std::ptrdiff_t>(next), order.end());
    }
    UnloadOverBudget();
    if (m_heapChanged) {
        ReturnFreeHeapPages();
        m_heapChanged = false;
    }
    return loaded;
}

// Every loaded resource is checked, and touched if its data is held elsewhere, before the byte
// check. Only resources idle longer than idleSeconds can be unloaded, and only until the total is
// back within memoryBytes; if too few qualify, the total stays over.
void CResourceManager::UnloadOverBudget() {
    // Data somebody else holds counts as used this frame: idle time runs
    // from the last frame it was in use.
    std::vector<std::pair<double, Entry*>> idle;
    for (auto& [name, entry] : m_entries) {
        IResource* resource = entry->resource;
        if ((resource->GetState() & ResourceState::Loaded) == 0) continue;
        const double seconds = resource->GetIdleTime();
        if (seconds <= 0.0) resource->Touch();
        else if (seconds > m_budget.idleSeconds) idle.emplace_back(seconds, entry.get());
    }
    if (m_loadedBytes <= m_budget.memoryBytes) return;
    // The longest unused go first.
    std::sort(idle.begin(), idle.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [seconds, entry] : idle) {
        if (m_loadedBytes <= m_budget.memoryBytes) break;
        UnloadNow(*entry);
    }
}

// Null is ignored. Negative times become 0; memoryBytes is taken as given.
void CResourceManager::SetBudget(const ResourceBudget* budget) {
    if (budget == nullptr) return;
    m_budget = *budget;
    m_budget.frameMilliseconds = std::max(0.0, m_budget.frameMilliseconds);
    m_budget.idleSeconds = std::max(0.0, m_budget.idleSeconds);
}

void CResourceManager::GetBudget(ResourceBudget* out) {
    if (out != nullptr) *out = m_budget;
}

int CResourceManager::GetPendingCount() { return static_cast<int>(m_queue.size()); }

}  // namespace Vexa::Resources
