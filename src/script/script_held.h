#pragma once
// How scripts hold the counted objects they construct themselves (CFile(),
// CNullFile(path), ...): the script value owns the creator's reference and
// releases it when it is collected, so an engine part that took a reference
// of its own keeps the object alive after the script let it go. Use it as
// the holder of the script class:
//
//   class_<cFile, IFile, ScriptHeld<cFile>>("CFile").def(constructor<>())
//
// A script's own Release cannot take away the reference its value holds
// (ScriptRelease raises a script error instead of freeing the object under
// the script's feet).

#include <utility>

#include "vexa/interfaces.h"
#include "vexa/unknown.h"

namespace Vexa::Script {

// Counts, per object, the script values that hold a reference to it.
namespace ScriptOwnership {
void Add(IUnknow* object);
void Remove(IUnknow* object);
int Count(IUnknow* object);
}  // namespace ScriptOwnership

// A script value owns the creator's reference of what it constructed. A
// scene node is the exception: a tree owns one reference of each child, the
// creator's, so a node a script constructs gets a second reference for the
// script value, and the creator's goes to the tree the script puts it in.
// When the value is collected it drops its own reference, and the creator's
// too when no tree took that over (the node has no parent and nobody else
// holds it).
inline void AdoptFromScript(IUnknow*) {}
void AdoptFromScript(INode3D* node);
inline void ReleaseFromScript(IUnknow* object) { object->Release(); }
void ReleaseFromScript(INode3D* node);

template <class T>
class ScriptHeld {
public:
    ScriptHeld() = default;
    // Adopts the reference the constructor gave.
    explicit ScriptHeld(T* object) : m_object(object) {
        if (m_object == nullptr) return;
        ScriptOwnership::Add(m_object);
        AdoptFromScript(m_object);
    }
    ScriptHeld(ScriptHeld&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ScriptHeld(const ScriptHeld&) = delete;
    ScriptHeld& operator=(const ScriptHeld&) = delete;
    ScriptHeld& operator=(ScriptHeld&&) = delete;
    ~ScriptHeld() {
        if (m_object == nullptr) return;
        ScriptOwnership::Remove(m_object);
        ReleaseFromScript(m_object);
    }

    T* get() const { return m_object; }

private:
    T* m_object = nullptr;
};

template <class T>
T* get_pointer(const ScriptHeld<T>& held) {
    return held.get();
}

// IUnknow:Release as scripts call it.
int ScriptRelease(IUnknow* object);

}  // namespace Vexa::Script
