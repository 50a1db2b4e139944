/*
 * Registers each holder in a global set when it is constructed and removes it when it is
 * destroyed; DropAll walks a copy of that set, so the set may change while holders drop their
 * values.
 */
#include "script/script_value_holder.h"

#include <unordered_set>
#include <vector>

namespace Vexa::Script {

namespace {

std::unordered_set<ScriptValueHolder*>& Holders() {
    static std::unordered_set<ScriptValueHolder*> holders;
    return holders;
}

}  // namespace

ScriptValueHolder::ScriptValueHolder() { Holders().insert(this); }

ScriptValueHolder::~ScriptValueHolder() { Holders().erase(this); }

void ScriptValueHolder::DropAll() {
    const std::vector<ScriptValueHolder*> holders(Holders().begin(), Holders().end());
    for (ScriptValueHolder* holder : holders) holder->DropScriptReferences();
}

}  // namespace Vexa::Script
