#pragma once
// Hand-written script entry points for the hottest bound math, installed over
// luabind's generic dispatch once the module is registered. They take and
// push real luabind instances, so every other bound function, cast and
// property keeps working on the same values.
//
// Each fast path checks its arguments itself and, on anything it does not
// handle, calls the luabind function or operator it replaced (its first
// upvalue) with the same arguments: overload resolution, wrong arguments and
// their error messages stay luabind's own.

#include <lua.hpp>

#include <luabind/detail/class_rep.hpp>
#include <luabind/detail/inheritance.hpp>
#include <luabind/detail/instance_holder.hpp>
#include <luabind/detail/object_rep.hpp>

#include <new>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace Vexa::Script {

// The upvalues of every fast-path closure.
enum FastUpvalue {
    kReplaced = 1,        // the luabind function or operator the fast path stands in for
    kValueMetatable = 2,  // metatable of the values the fast path pushes
    kClassTable = 3,      // the class's luabind table, the environment of its instances
    kClassRep = 4,        // the class's luabind class_rep, as a light userdata
};

// The object at stack slot index when it is a luabind instance of T or of a
// class converting to T; nullptr otherwise. A non-const T refuses instances
// luabind holds as const, as luabind does for non-const references.
template <class T>
T* FastArg(lua_State* L, int index) {
    using Plain = std::remove_const_t<T>;
    luabind::detail::object_rep* instance = luabind::detail::get_instance(L, index);
    if (instance == nullptr || (!std::is_const_v<T> && instance->is_const())) return nullptr;
    return static_cast<Plain*>(instance->get_instance(luabind::detail::registered_class<Plain>::id).first);
}

// Hands the running fast path's arguments to the luabind function it
// replaced and returns that function's results.
int CallReplaced(lua_State* L);

// A value held inside the instance record itself: one Lua allocation per
// value instead of a userdata plus a heap copy behind a pointer.
template <class T>
class InlineValueHolder final : public luabind::detail::instance_holder {
public:
    static_assert(std::is_trivially_destructible_v<T>,
                  "values pushed without a finalizer must need no destructor");

    explicit InlineValueHolder(const T& value) : instance_holder(false), m_value(value) {}

    std::pair<void*, int> get(const luabind::detail::cast_graph& casts,
                              luabind::detail::class_id target) const override {
        void* p = const_cast<T*>(&m_value);
        const luabind::detail::class_id self = luabind::detail::registered_class<T>::id;
        if (target == self) return {p, 0};
        return casts.cast(p, self, target, self, p);
    }

    // Ownership of a value inside a script object cannot move to C++.
    void release() override { throw std::runtime_error("luabind: value does not allow ownership transfer"); }

private:
    T m_value;
};

// Stores a copy of value in a luabind instance record that holds nothing
// yet. The holder lives in the record's own buffer: no heap block, and
// nothing for a finalizer to free.
template <class T>
void SetInlineValue(luabind::detail::object_rep* instance, const T& value) {
    static_assert(sizeof(InlineValueHolder<T>) <= sizeof(luabind::detail::object_rep) - 3 * sizeof(void*),
                  "the holder fits the instance record's own buffer");
    void* storage = instance->allocate(sizeof(InlineValueHolder<T>));
    instance->set_instance(new (storage) InlineValueHolder<T>(value));
}

// Pushes a new script value of the running fast path's class holding a copy
// of value. Its metatable has no finalizer: nothing of it lives outside the
// Lua allocation. (luabind's dependency policies would need one to drop
// their registry entries; the engine binds none.)
template <class T>
void PushValue(lua_State* L, const T& value) {
    using luabind::detail::object_rep;
    auto* cls = static_cast<luabind::detail::class_rep*>(lua_touserdata(L, lua_upvalueindex(kClassRep)));
    SetInlineValue(new (lua_newuserdata(L, sizeof(object_rep))) object_rep(nullptr, cls), value);
    lua_pushvalue(L, lua_upvalueindex(kClassTable));
    lua_setfenv(L, -2);
    lua_pushvalue(L, lua_upvalueindex(kValueMetatable));
    lua_setmetatable(L, -2);
}

// The instance record that luabind's class call made for the running
// constructor fast path (stack slot 1) when it holds nothing yet; nullptr
// for anything else, such as __init called on a value that exists.
luabind::detail::object_rep* NewInstance(lua_State* L);

// Gives a bound class's instances a metatable of their own, a copy of
// luabind's shared instance metatable, so that fast operators can sit in it;
// a class without properties also gets its luabind table as __index, a plain
// table lookup for every method. Every instance luabind creates of the class
// from then on gets that metatable. Works on the stack while alive.
class FastClass {
public:
    FastClass(lua_State* L, const std::type_info& type);
    ~FastClass();
    FastClass(const FastClass&) = delete;
    FastClass& operator=(const FastClass&) = delete;

    // Replaces the class's method `name` (a slot of its luabind table) with f.
    void SetMethod(const char* name, lua_CFunction f);
    // Replaces the operator metamethod `name` of the class's instances with f.
    void SetOperator(const char* name, lua_CFunction f);

private:
    // Pushes f as a closure with the FastUpvalue upvalues, taking the
    // replaced function `name` from the stack top.
    void PushFastClosure(lua_CFunction f, const char* name);

    lua_State* L;
    luabind::detail::class_rep* m_class;
    int m_top;  // stack top before the constructor
    int m_classTable, m_metatable, m_valueMetatable;  // stack slots
};

// Replaces the global function `name` with f, whose first upvalue is the
// function it replaced.
void SetFastFunction(lua_State* L, const char* name, lua_CFunction f);

}  // namespace Vexa::Script
