#pragma once
// CFactoryManager: the core's ordered list of factories. A creation request
// goes to each factory in registration order; the first that answers 0 wins,
// so a module listed earlier can take over any class id of a later factory.
// The manager owns one reference to each factory (taken over from AddFactory).

#include <vector>

#include "vexa/counted.h"
#include "vexa/factory_manager.h"

namespace Vexa {

class CFactoryManager final : public Counted<IFactoryManager> {
public:
    CFactoryManager() = default;
    ~CFactoryManager() override;
    CFactoryManager(const CFactoryManager&) = delete;
    CFactoryManager& operator=(const CFactoryManager&) = delete;

    // 0 when a factory delivered the object into *out; -1 when none knows classId.
    int Query(IUnknow** out, int classId, void* arg) override;

    bool AddFactory(IUnknow* factory) override;
    void Reserved(IUnknow* object) override;

    int FactoryCount() const { return static_cast<int>(m_factories.size()); }

private:
    std::vector<IUnknow*> m_factories;
};

}  // namespace Vexa
