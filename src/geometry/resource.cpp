/*
 * Gives every resource kind its name, id, idle clock and single data reference; only NewData
 * differs between kinds. Load swaps in a freshly made data object and Unload drops it. GetIdleTime
 * counts from the last Touch only while no one else holds the data.
 */
#include "geometry/resource.h"

#include <cstdint>

#include "platform/clock.h"
#include "vexa/data_sl.h"
#include "vexa/file.h"

namespace Vexa {

CResource::CResource(const char* name, int id, ICore* core)
    : m_name(name != nullptr ? name : ""), m_core(core), m_id(id != 0 ? id : NameHash(name)) {}

CResource::~CResource() { SafeRelease(m_data); }

// Example: "A" gives 65, because the first multiply works on 0. A null or empty name gives 0,
// which the constructor then keeps as the id.
int CResource::NameHash(const char* name) {
    uint32_t hash = 0;
    if (name != nullptr)
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p)
            hash = (hash * 16777619u) ^ *p;
    return static_cast<int>(hash);
}

double CResource::Now() { return Platform::TickCount() * 0.001; }

double CResource::GetIdleTime() {
    if (m_data == nullptr) return 0.0;
    // Two references with ours: nobody else holds the data.
    const int count = m_data->AddRef();
    // Any other holder yields 0, so data in use never counts as idle.
    const double idle = count == 2 ? Now() - m_lastUse : 0.0;
    m_data->Release();
    return idle;
}

void CResource::Touch() { m_lastUse = Now(); }

int CResource::Load(IUnknow* source) {
    IUnknow* data = NewData();
    auto* file = dynamic_cast<IFile*>(source);
    auto* persistent = dynamic_cast<IDataSL*>(data);
    // A missing or unreadable file still leaves an (empty) data object.
    if (file != nullptr && persistent != nullptr) persistent->Load(file);
    SafeRelease(m_data);
    m_data = data;
    m_state |= ResourceState::Loaded;
    return 0;
}

int CResource::Unload() {
    m_state &= ~ResourceState::Loaded;
    SafeRelease(m_data);
    return 0;
}

}  // namespace Vexa
