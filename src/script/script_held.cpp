/*
 * Counts, per object, the script values that hold a reference to it, so that ScriptRelease can
 * refuse a release that would take the reference one of them owns. ScriptHeld calls Add and
 * Remove, and an entry is erased once its count falls to zero.
 */
#include "script/script_held.h"

#include <stdexcept>
#include <unordered_map>

#include "vexa/node.h"

namespace Vexa::Script {

namespace ScriptOwnership {

namespace {

std::unordered_map<IUnknow*, int>& Holders() {
    static std::unordered_map<IUnknow*, int> holders;
    return holders;
}

}  // namespace

void Add(IUnknow* object) { ++Holders()[object]; }

void Remove(IUnknow* object) {
    auto found = Holders().find(object);
    if (found != Holders().end() && --found->second <= 0) Holders().erase(found);
}

int Count(IUnknow* object) {
    auto found = Holders().find(object);
    return found == Holders().end() ? 0 : found->second;
}

}  // namespace ScriptOwnership

int ScriptRelease(IUnknow* object) {
    if (object == nullptr) throw std::invalid_argument("Release called on nil");
    const int held = ScriptOwnership::Count(object);
    if (held > 0) {
        // AddRef's result minus one is taken as the count before the call, and Release undoes it;
        // with one holder and a count of 1, only the holder's reference is left and the release
        // throws.
        const int count = object->AddRef() - 1;
        object->Release();
        if (count <= held)
            throw std::runtime_error(
                "Release of an object the script constructed: it is released when the script lets go of it");
    }
    return object->Release();
}

void ReleaseFromScript(INode3D* node) {
    if (node->GetParent() == nullptr) node->Release();
}

}  // namespace Vexa::Script
