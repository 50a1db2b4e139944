#pragma once
// Scene files: a stored scene is a binary node file (the top node's class id
// as a 32-bit integer, then the top node's record with its subtree) and an
// XML companion beside it (the same path plus ".xml") whose top element is
// the top node's element. The scene archive module loads them (class id
// 30003); the main module saves them (the script function SaveScene).
//
// Nodes keep plain pointers to the elements of the document they were bound
// to: whoever ends a scene's document first unbinds the nodes from it.

#include <string>
#include <unordered_set>

#include "vexa/node.h"
#include "vexa/xml.h"

namespace Vexa {

inline std::string SceneCompanionPath(const char* scenePath) { return std::string(scenePath) + ".xml"; }

namespace SceneFileDetail {

inline void CollectElements(IMyXMLNode* element, std::unordered_set<IMyXMLNode*>& out) {
    if (element == nullptr || !out.insert(element).second) return;
    if (XMLNodeList* children = element->GetChildren())
        for (IMyXMLNode* child : *children) CollectElements(child, out);
}

inline void Unbind(INode3D* node, const std::unordered_set<IMyXMLNode*>& elements) {
    if (node == nullptr) return;
    if (elements.count(node->GetXML()) != 0) node->SetXML(nullptr);
    if (NodeList* children = node->GetChildren())
        for (INode3D* child : *children) Unbind(child, elements);
}

}  // namespace SceneFileDetail

// Clears the element of every node under (and including) top that belongs
// to document.
inline void UnbindSceneDocument(INode3D* top, IMyXMLDom* document) {
    if (top == nullptr || document == nullptr) return;
    std::unordered_set<IMyXMLNode*> elements;
    SceneFileDetail::CollectElements(document->GetRoot(), elements);
    SceneFileDetail::Unbind(top, elements);
}

}  // namespace Vexa
