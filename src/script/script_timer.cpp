#include "script/script_timer.h"

#include <algorithm>

#include <lua.hpp>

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

CMyTimer::Event* CMyTimer::FindBySerial(unsigned serial, std::size_t hint) {
    // Without changes during the update the event sits where it was.
    if (hint < m_events.size() && m_events[hint].serial == serial) return &m_events[hint];
    for (Event& event : m_events)
        if (event.serial == serial) return &event;
    return nullptr;
}

bool CMyTimer::UpdateEvent(float elapsed) {
    // Callbacks may add and kill events: walk a snapshot of who was there.
    std::vector<unsigned> serials;
    serials.reserve(m_events.size());
    for (const Event& event : m_events) serials.push_back(event.serial);

    for (std::size_t i = 0; i < serials.size(); ++i) {
        Event* event = FindBySerial(serials[i], i);
        if (event == nullptr) continue;
        event->elapsed = static_cast<float>(static_cast<double>(event->elapsed) + elapsed);
        if (!(event->interval <= event->elapsed)) continue;

        lua_State* L = event->function.interpreter();
        event->function.push(L);
        lua_pushnumber(L, event->elapsed);
        // The failed event keeps its time; the error, formatted and left on
        // the stack, ends the update as a script error of the caller.
        if (CallWithHandler(L, 1, 0) != 0) throw luabind::error(L);
        if (Event* after = FindBySerial(serials[i], i)) after->elapsed = 0.0f;
    }
    return true;
}

void CMyTimer::DropScriptReferences() { m_events.clear(); }

}  // namespace Vexa::Script
