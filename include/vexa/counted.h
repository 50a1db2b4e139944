#pragma once
// The one implementation of the counted-object behaviour shared by every
// class of every module: a signed 32-bit count directly after the table
// pointer, set to 1 by the constructor (the creator owns that reference),
// AddRef/Release without locking, and a Query that answers the object's own
// class id only.
//
//   class CThing : public Counted<IThing> { int ClassID() override { return 42; } ... };

#include <cstdint>
#include <type_traits>

#include "vexa/unknown.h"

namespace Vexa {

template <class Interface>
class Counted : public Interface {
    static_assert(std::is_base_of_v<IUnknow, Interface>, "Counted needs an IUnknow interface");

public:
    Counted() = default;
    // A copy is a new object: it starts with its own single reference.
    Counted(const Counted& other) : Interface(other) {}
    Counted& operator=(const Counted&) { return *this; }

    // Classes without an id of their own answer 0.
    int ClassID() override { return 0; }

    int AddRef() override { return ++m_refCount; }

    int Release() override {
        const int count = --m_refCount;
        if (count == 0) {
            delete this;
            return 0;
        }
        return count;
    }

    int Query(IUnknow** out, int classId, void* /*arg*/) override {
        if (out == nullptr || classId != this->ClassID()) return -1;
        this->AddRef();
        *out = this;
        return 0;
    }

    int RefCount() const { return m_refCount; }

protected:
    int32_t m_refCount = 1;
};

// Releases p when it is set and clears it.
template <class T>
inline void SafeRelease(T*& p) {
    if (p != nullptr) {
        T* old = p;
        p = nullptr;
        old->Release();
    }
}

// Stores value in slot the way every setter of the engine does: the new value
// gains a reference before the old one loses its own, so storing the current
// value again is safe.
template <class T, class U>
inline void AssignRef(T*& slot, U* value) {
    if (value != nullptr) value->AddRef();
    T* old = slot;
    slot = value;
    if (old != nullptr) old->Release();
}

// Takes over the reference in object as a T (a checked cast); when the
// object is no T, its reference is released and null returned.
template <class T>
inline T* AdoptAs(IUnknow* object) {
    if (object == nullptr) return nullptr;
    if (T* typed = dynamic_cast<T*>(object)) return typed;
    object->Release();
    return nullptr;
}

}  // namespace Vexa
