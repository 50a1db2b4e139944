#pragma once
// CMyTimer ("ITimer" in scripts): numbered events that call a script
// function each time their interval has passed. The script advances a timer
// itself with UpdateEvent. Three timers exist for the life of the process
// (GetTimer); their script references are dropped when the state closes.

#include <vector>

#include <luabind/object.hpp>

struct lua_State;

namespace Vexa::Script {

class CMyTimer {
public:
    // Replaces any event with the same id; the events stay sorted by id.
    // Returns the number of events.
    int AddEvent(int id, float interval, const luabind::object& function);
    void KillEvent(int id);
    // Adds elapsed to every event and calls, in id order, each event whose
    // interval has passed with its accumulated time, which then starts again
    // from 0. A script error ends the update and reaches the caller; the
    // failed event keeps its time and fires again on the next update. Events
    // added or killed by a callback take effect at once: a killed event does
    // not fire later in the same update, an added one fires from the next.
    bool UpdateEvent(float elapsed);

    int EventCount() const { return static_cast<int>(m_events.size()); }
    // Forgets every event; called while the script state closes, when its
    // registry can still take the references back.
    void DropScriptReferences();

private:
    struct Event {
        int id;
        float elapsed;
        float interval;
        luabind::object function;
        unsigned serial;  // tells a re-added event from the one it replaced
    };

    // The event with serial, looked for first at index hint.
    Event* FindBySerial(unsigned serial, std::size_t hint);

    std::vector<Event> m_events;
    unsigned m_nextSerial = 1;
};

}  // namespace Vexa::Script
