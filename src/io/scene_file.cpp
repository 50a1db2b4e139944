/*
 * Writes a scene in two parts. The binary file gets the top node's class id followed by the node's
 * own record. A new XML document at the companion path first mirrors the child tree and is bound
 * to the top node, so that each node can fill its element during Save. The document is saved after
 * the binary file is closed, and the top node is then unbound and bound back to its former
 * element.
 */
#include "io/scene_file.h"

#include <string>

#include "io/file.h"
#include "io/xml_helper.h"
#include "vexa/class_ids.h"
#include "vexa/core.h"
#include "vexa/factory_manager.h"
#include "vexa/node.h"
#include "vexa/requests.h"
#include "vexa/scene_file.h"
#include "vexa/xml.h"

namespace Vexa {

namespace {

// A new, empty document bound to path, or null without an XML module.
IMyXMLDom* NewDocument(IFactoryManager* factories, const std::string& path) {
    if (factories == nullptr) return nullptr;
    OpenRequest request = MakeXMLRequest(XMLOpenMode::NewAtPath, path.c_str());
    IUnknow* made = nullptr;
    // A nonzero code means no document was made, so nothing is adopted.
    if (factories->Query(&made, ClassId::XMLDocument, &request) != 0) return nullptr;
    return AdoptAs<IMyXMLDom>(made);
}

}  // namespace

bool SaveSceneFile(ICore* core, INode3D* top, const char* path) {
    return SaveSceneFile(core != nullptr ? core->GetFactoryManager() : nullptr, top, path);
}

bool SaveSceneFile(IFactoryManager* factories, INode3D* top, const char* path) {
    if (top == nullptr || path == nullptr || *path == '\0') return false;
    cFile* file = new cFile();
    if (!file->Open(path, cFile::Mode::Create)) {
        file->Release();
        return false;
    }
    IMyXMLDom* document = NewDocument(factories, SceneCompanionPath(path));
    // Taken before SetXML so the node can be bound back once the save is done.
    IMyXMLNode* previous = top->GetXML();
    if (document != nullptr) {
        IMyXMLNode* root = document->GetRoot();
        if (NodeList* children = top->GetChildren()) {
            CXMLHelper helper(root);
            for (INode3D* child : *children) helper.BuildNodeTree(child);
        }
        top->SetXML(root);  // binds the children to the elements just made
    }
    file->WriteInt32(top->ClassID());
    bool saved = top->Save(file);
    file->Close();
    file->Release();
    if (document != nullptr) {
        // The document is saved even when the node's record failed; the result is true only if
        // both parts succeeded.
        saved = document->Save() && saved;
        UnbindSceneDocument(top, document);
        // Rebound only when the node had an element before the save.
        if (previous != nullptr) top->SetXML(previous);
        document->Release();
    }
    return saved;
}

}  // namespace Vexa
