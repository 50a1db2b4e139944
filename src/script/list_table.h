#pragma once
// Engine lists reach scripts as arrays (tables from 1) of borrowed objects;
// the table stays valid when the engine's own list changes afterwards.

#include <vector>

#include <luabind/luabind.hpp>

namespace Vexa::Script {

template <class T, class List = std::vector<T*>>
luabind::object ListTable(lua_State* L, const List* list) {
    luabind::object table = luabind::newtable(L);
    if (list == nullptr) return table;
    int index = 1;
    for (T* item : *list) table[index++] = item;
    return table;
}

}  // namespace Vexa::Script
