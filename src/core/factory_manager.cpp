#include "core/factory_manager.h"

namespace Vexa {

CFactoryManager::~CFactoryManager() {
    // Last registered first: the built-in factories end before the module
    // class objects that may have made what they hold.
    for (auto it = m_factories.rbegin(); it != m_factories.rend(); ++it)
        if (*it != nullptr) (*it)->Release();
    m_factories.clear();
}

int CFactoryManager::Query(IUnknow** out, int classId, void* arg) {
    // By index: a factory may create objects that ask the manager again.
    for (std::size_t i = 0; i < m_factories.size(); ++i) {
        IUnknow* factory = m_factories[i];
        if (factory != nullptr && factory->Query(out, classId, arg) == 0) return 0;
    }
    return -1;
}

bool CFactoryManager::AddFactory(IUnknow* factory) {
    if (factory != nullptr) m_factories.push_back(factory);
    return true;
}

void CFactoryManager::Reserved(IUnknow* /*object*/) {}

}  // namespace Vexa
