/*
 * Builds documents from text or from nothing. Parsed input must have one top element, no text
 * beside it, depth at most kMaxDepth, and no repeated attribute name. Wrappers are kept in deques
 * at stable addresses and found through maps keyed by pugixml's internal objects, so asking again
 * for the same element or attribute gives the same pointer. Retire must run before pugixml frees a
 * node or attribute. It empties the wrappers and drops their map entries, so a new object at a
 * reused address gets a new wrapper.
 */
#include "xml_document.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "platform/path.h"
#include "vexa/class_ids.h"
#include "xml_names.h"

namespace Vexa::Xml {

namespace {

// pugixml itself accepts a repeated attribute name; XML does not, and the
// engine's "set the attribute" operations assume one attribute per name.
bool RepeatsAttributeName(pugi::xml_node element) {
    pugi::xml_attribute first = element.first_attribute();
    // With fewer than two attributes no name can repeat, so the sort is skipped.
    if (!first || !first.next_attribute()) return false;
    std::vector<std::string_view> names;
    for (pugi::xml_attribute a = first; a; a = a.next_attribute()) names.emplace_back(a.name());
    // Sorting puts equal names next to each other, where adjacent_find sees them.
    std::sort(names.begin(), names.end());
    return std::adjacent_find(names.begin(), names.end()) != names.end();
}

// Visits every node of the subtree below and including top, in document
// order, without recursion (the depth of the input is not trusted).
// visit(node, depth) returns false to stop the walk; the walk then returns
// false too.
template <class Visit>
bool WalkSubtree(pugi::xml_node top, Visit visit) {
    pugi::xml_node node = top;
    int depth = 1;
    for (;;) {
        if (!visit(node, depth)) return false;
        if (pugi::xml_node child = node.first_child()) {
            node = child;
            ++depth;
            continue;
        }
        // Climb until some ancestor has a next sibling, but never above top, so siblings of top
        // are never visited.
        while (node != top && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (node == top) return true;
        node = node.next_sibling();
    }
}

// The fragment option makes pugixml keep text beside the top element (which
// it would silently drop) so that IsWellFormedTree can refuse it.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_fragment;

}  // namespace

XmlDocument* XmlDocument::Parse(const char* text) {
    if (text == nullptr) return nullptr;
    // Reading at most kMaxTextBytes + 1 bytes is enough to tell that a text is too long without
    // scanning all of it.
    const std::size_t length = strnlen(text, kMaxTextBytes + 1);
    if (length > kMaxTextBytes) return nullptr;

    auto* document = new XmlDocument();
    bool accepted = false;
    try {
        accepted = document->m_document.load_buffer(text, length, kParseOptions, pugi::encoding_auto) &&
                   document->IsWellFormedTree();
    } catch (const std::bad_alloc&) {
        accepted = false;
    }
    if (!accepted) {
        // Drops the single reference the document was made with.
        document->Release();
        return nullptr;
    }
    return document;
}

XmlDocument* XmlDocument::CreateAt(const char* path) {
    if (path == nullptr) return nullptr;
    auto* document = new XmlDocument();
    document->m_path = path;
    document->m_document.append_child(kNewTopName);
    return document;
}

bool XmlDocument::IsWellFormedTree() const {
    int elements = 0;
    for (pugi::xml_node top : m_document.children()) {
        // Thanks to the fragment option, text outside the top element shows up here as top-level
        // data.
        if (top.type() == pugi::node_pcdata || top.type() == pugi::node_cdata) return false;
        if (top.type() == pugi::node_element) ++elements;
    }
    // Refuses both an empty document and several top elements.
    if (elements != 1) return false;
    return WalkSubtree(m_document.document_element(), [](pugi::xml_node node, int depth) {
        if (node.type() != pugi::node_element) return true;
        return depth <= kMaxDepth && !RepeatsAttributeName(node);
    });
}

int XmlDocument::ClassID() { return ClassId::XMLDocument; }

IMyXMLNode* XmlDocument::GetRoot() { return NodeFor(m_document.document_element()); }

void XmlDocument::SetPath(const char* path) { m_path = OrEmpty(path); }

bool XmlDocument::FormatToFile(const char* path) {
    if (path == nullptr || *path == '\0') return false;
    const std::string file = Platform::ToPublicPath(path);
    return m_document.save_file(file.c_str(), "  ", pugi::format_indent, pugi::encoding_utf8);
}

bool XmlDocument::Save() { return FormatToFile(m_path.c_str()); }

XmlNode* XmlDocument::NodeFor(pugi::xml_node node) {
    if (node.type() != pugi::node_element) return nullptr;
    // The null placeholder is replaced only when the entry is new, so each element gets one
    // wrapper.
    auto [entry, made] = m_nodes.try_emplace(node.internal_object(), nullptr);
    // A deque keeps earlier elements in place while it grows, so wrapper pointers already handed
    // out stay valid.
    if (made) entry->second = &m_nodeStore.emplace_back(this, node);
    return entry->second;
}

XmlAttribute* XmlDocument::AttributeFor(pugi::xml_node owner, pugi::xml_attribute attribute) {
    if (!attribute) return nullptr;
    auto [entry, made] = m_attributes.try_emplace(attribute.internal_object(), nullptr);
    if (made) entry->second = &m_attributeStore.emplace_back(owner, attribute);
    return entry->second;
}

void XmlDocument::Retire(pugi::xml_attribute attribute) {
    auto found = m_attributes.find(attribute.internal_object());
    if (found == m_attributes.end()) return;
    found->second->Detach();
    // The detached wrapper stays in the store, so a pointer a caller kept still points at a live
    // object.
    m_attributes.erase(found);
}

void XmlDocument::Retire(pugi::xml_node subtree) {
    // When no wrapper was ever handed out, there is nothing to retire and the walk is skipped.
    if (m_nodes.empty() && m_attributes.empty()) return;
    WalkSubtree(subtree, [this](pugi::xml_node node, int) {
        if (node.type() != pugi::node_element) return true;
        for (pugi::xml_attribute attribute : node.attributes()) Retire(attribute);
        auto found = m_nodes.find(node.internal_object());
        if (found != m_nodes.end()) {
            found->second->Detach();
            m_nodes.erase(found);
        }
        return true;
    });
}

int XmlDocument::DepthOf(pugi::xml_node element) {
    int depth = 0;
    // Counts element ancestors up to the document node, which is not an element. The top element
    // gives 1 and its child gives 2.
    for (pugi::xml_node n = element; n.type() == pugi::node_element; n = n.parent()) ++depth;
    return depth;
}

int XmlDocument::HeightOf(pugi::xml_node element) {
    int height = 0;
    WalkSubtree(element, [&height](pugi::xml_node node, int depth) {
        // An element with a child that has its own child gives height 3.
        if (node.type() == pugi::node_element) height = std::max(height, depth);
        return true;
    });
    return height;
}

}  // namespace Vexa::Xml
