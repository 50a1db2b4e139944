#include "core/builtin_factories.h"

#include <algorithm>
#include <vector>

#include "vexa/factory_manager.h"

namespace Vexa {

namespace {

struct Registered {
    int order;
    MakeBuiltinFactory make;
};

// Built on first use, so that registrations from any file's static
// initialisation find it ready.
std::vector<Registered>& Registry() {
    static std::vector<Registered> registry;
    return registry;
}

}  // namespace

BuiltinFactoryRegistration::BuiltinFactoryRegistration(int order, MakeBuiltinFactory make) {
    if (make != nullptr) Registry().push_back({order, make});
}

void AddBuiltinFactories(ICore* core, IFactoryManager* manager) {
    if (manager == nullptr) return;
    std::vector<Registered> ordered = Registry();
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Registered& a, const Registered& b) { return a.order < b.order; });
    for (const Registered& entry : ordered) manager->AddFactory(entry.make(core));
}

}  // namespace Vexa
