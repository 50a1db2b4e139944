#pragma once
// The engine's XML module loaded by a tool: the same library and class
// object the core would load from a module list, behind a factory manager
// of its own. Its class object needs no core.

#include <string>

#include "core/factory_manager.h"

namespace Vexa::Tools {

class XmlModule {
public:
    explicit XmlModule(const std::string& path);
    ~XmlModule();
    XmlModule(const XmlModule&) = delete;
    XmlModule& operator=(const XmlModule&) = delete;

    // Null when the module could not be loaded (Error says why).
    IFactoryManager* Factories() const { return m_factories; }
    const std::string& Error() const { return m_error; }

private:
    CFactoryManager* m_factories = nullptr;  // one reference
    std::string m_error;
};

// ../lib/vexa_xml.so beside the running program.
std::string DefaultXmlModule();

}  // namespace Vexa::Tools
