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

// Drops the reference a collected script value held. A scene node sitting
// in a tree keeps it instead: the tree owns one reference of each child,
// and that is the creator's.
inline void ReleaseFromScript(IUnknow* object) { object->Release(); }
void ReleaseFromScript(INode3D* node);

template <class T>
class ScriptHeld {
public:
    ScriptHeld() = default;
    // Adopts the reference the constructor gave.
    explicit ScriptHeld(T* object) : m_object(object) {
        if (m_object != nullptr) ScriptOwnership::Add(m_object);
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
