#include "script/script_timer.h"

#include <algorithm>

#include <luabind/luabind.hpp>

#include "script/script_reference.h"

namespace Vexa::Script {

int CMyTimer::AddEvent(int id, float interval, const luabind::object& function) {
    KillEvent(id);
    m_events.push_back(Event{id, 0.0f, interval, KeepOnMainThread(function), m_nextSerial++});
    std::stable_sort(m_events.begin(), m_events.end(),
                     [](const Event& a, const Event& b) { return a.id < b.id; });
    return EventCount();
}

void CMyTimer::KillEvent(int id) {
    auto it = std::find_if(m_events.begin(), m_events.end(), [id](const Event& e) { return e.id == id; });
    if (it != m_events.end()) m_events.erase(it);
}

CMyTimer::Event* CMyTimer::FindBySerial(unsigned serial) {
    for (Event& event : m_events)
        if (event.serial == serial) return &event;
    return nullptr;
}

bool CMyTimer::UpdateEvent(float elapsed) {
    // Callbacks may add and kill events: walk a snapshot of who was there.
    std::vector<unsigned> serials;
    serials.reserve(m_events.size());
    for (const Event& event : m_events) serials.push_back(event.serial);

    for (unsigned serial : serials) {
        Event* event = FindBySerial(serial);
        if (event == nullptr) continue;
        event->elapsed = static_cast<float>(static_cast<double>(event->elapsed) + elapsed);
        if (!(event->interval <= event->elapsed)) continue;
        const float fired = event->elapsed;
        // The callback may kill its own event: keep the function alive.
        luabind::object function = event->function;
        luabind::call_function<void>(function, fired);
        if (Event* after = FindBySerial(serial)) after->elapsed = 0.0f;
    }
    return true;
}

void CMyTimer::DropScriptReferences() { m_events.clear(); }

}  // namespace Vexa::Script
