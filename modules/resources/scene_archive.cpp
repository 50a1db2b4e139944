#include "scene_archive.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/path.h"
#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"
#include "vexa/heap.h"
#include "vexa/node.h"
#include "vexa/package.h"
#include "vexa/requests.h"
#include "vexa/scene_file.h"

namespace Vexa::Resources {

namespace {

// The scenes being opened right now, by full path. A scene refers to other
// scenes through its reference nodes, which open them while it loads: one
// that refers back to itself, directly or through others, would open for
// ever. The engine runs on one thread.
std::vector<std::string>& ScenesOpening() {
    static std::vector<std::string> paths;
    return paths;
}

// Deeper nesting of scenes in scenes is taken for such a loop as well.
constexpr std::size_t kDeepestNesting = 64;

std::string FullPath(const char* path) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::weakly_canonical(Platform::ToPublicPath(path), error);
    return error ? std::string(path) : full.string();
}

IFile* OpenByPath(IFactoryManager* factories, const char* path) {
    IUnknow* made = nullptr;
    PackageRequest paths{PackageKind::Paths, "", ""};
    if (factories->Query(&made, ClassId::Package, &paths) != 0) return nullptr;
    auto* package = dynamic_cast<IPackage*>(made);
    IFile* file = package != nullptr ? package->Open(path, 1) : nullptr;
    made->Release();
    return file;
}

// The companion document parsed from its file, or null when there is none
// or it does not parse.
IMyXMLDom* OpenCompanion(IFactoryManager* factories, const std::string& path) {
    IFile* file = OpenByPath(factories, path.c_str());
    if (file == nullptr) return nullptr;
    std::string text(static_cast<std::size_t>(std::max(0, file->Length())), '\0');
    const int read = file->Read(text.data(), static_cast<int>(text.size()));
    file->Release();
    text.resize(static_cast<std::size_t>(std::max(0, read)));
    OpenRequest request = MakeXMLRequest(XMLOpenMode::Parse, text.c_str());
    IUnknow* made = nullptr;
    if (factories->Query(&made, ClassId::XMLDocument, &request) != 0) return nullptr;
    return AdoptAs<IMyXMLDom>(made);
}

}  // namespace

CSceneArchive* CSceneArchive::Open(ICore* core, const char* path) {
    IFactoryManager* factories = core != nullptr ? core->GetFactoryManager() : nullptr;
    if (factories == nullptr || path == nullptr || *path == '\0') return nullptr;
    std::vector<std::string>& opening = ScenesOpening();
    const std::string full = FullPath(path);
    if (opening.size() >= kDeepestNesting || std::find(opening.begin(), opening.end(), full) != opening.end())
        return nullptr;
    IFile* file = OpenByPath(factories, path);
    if (file == nullptr) return nullptr;
    auto* archive = new CSceneArchive();
    opening.push_back(full);
    const bool loaded = archive->Load(core, file, path);
    opening.pop_back();
    file->Release();
    if (!loaded) {
        archive->Release();
        return nullptr;
    }
    return archive;
}

bool CSceneArchive::Load(ICore* core, IFile* file, const std::string& path) {
    IFactoryManager* factories = core->GetFactoryManager();
    const int classId = file->ReadInt32();
    if (file->IsEOF() || !ClassId::IsNodeClass(classId)) return false;
    IUnknow* made = nullptr;
    IUnknow* noData = nullptr;  // node factories read a data object pointer
    if (factories->Query(&made, classId, &noData) != 0) return false;
    m_node = AdoptAs<INode3D>(made);
    if (m_node == nullptr) return false;

    m_node->SetLoadFlags(NodeLoad::Record);
    if (!m_node->Load(file)) return false;
    m_document = OpenCompanion(factories, SceneCompanionPath(path.c_str()));
    if (m_document != nullptr) m_node->SetXML(m_document->GetRoot());
    m_node->SetLoadFlags(NodeLoad::Children);
    // A damaged child list keeps what was read before it.
    m_node->Load(file);
    m_node->SetLoadFlags(static_cast<short>(0xFFFF));
    return true;
}

CSceneArchive::~CSceneArchive() {
    UnbindSceneDocument(m_node, m_document);
    SafeRelease(m_node);
    SafeRelease(m_document);
    // A scene going away is when a game frees the most at once.
    ReturnFreeHeapPages();
}

int CSceneArchive::ClassID() { return ClassId::M2Archive; }

}  // namespace Vexa::Resources
