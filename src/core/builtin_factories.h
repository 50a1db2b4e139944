#pragma once
// The main module's own factories (nodes, resources) live beside the classes
// they build and register themselves here with a static registration; the
// core adds them to its factory manager after the modules, so that it knows
// them only as IUnknow factories and never includes them.

#include "vexa/core.h"

namespace Vexa {

class IFactoryManager;

// Makes one built-in factory for the core, with one reference for the caller.
using MakeBuiltinFactory = IUnknow* (*)(ICore* core);

// A file-scope object of this type registers its factory once at load time;
// factories are added in ascending order (ties by registration).
struct BuiltinFactoryRegistration {
    BuiltinFactoryRegistration(int order, MakeBuiltinFactory make);
};

// Builds every registered factory for core and hands each to manager, which
// takes over the reference.
void AddBuiltinFactories(ICore* core, IFactoryManager* manager);

}  // namespace Vexa
