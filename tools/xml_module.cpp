/*
 * Loads the XML module as a shared library, asks its exported class function for a factory and
 * puts it in a manager of its own. On failure the manager stays null and Error holds the reason.
 */
#include "xml_module.h"

#include <filesystem>
#include <system_error>

#include "platform/library.h"
#include "vexa/core.h"

namespace Vexa::Tools {

XmlModule::XmlModule(const std::string& path) {
    Platform::LibraryHandle library = Platform::LoadLibrary(path);
    if (library == nullptr) {
        m_error = "cannot load the XML module " + path + ": " + Platform::LastLibraryError();
        return;
    }
    auto getClass = reinterpret_cast<GetClassFunction>(Platform::GetProcAddress(library, kGetClassSymbol));
    // A missing symbol and a null class object give the same error.
    IUnknow* factory = getClass != nullptr ? getClass(nullptr) : nullptr;
    if (factory == nullptr) {
        m_error = path + " is no engine module";
        return;
    }
    m_factories = new CFactoryManager();
    m_factories->AddFactory(factory);  // the manager takes over the reference
}

XmlModule::~XmlModule() {
    if (m_factories != nullptr) m_factories->Release();
}

std::string DefaultXmlModule() {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    // If the executable's path cannot be read, only the bare file name is returned.
    if (error) return "vexa_xml.so";
    // For example, /opt/vexa/bin/tool gives /opt/vexa/lib/vexa_xml.so once the ".." is normalised
    // away.
    return (self.parent_path() / ".." / "lib" / "vexa_xml.so").lexically_normal().string();
}

}  // namespace Vexa::Tools
