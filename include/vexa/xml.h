#pragma once
// XML documents of the XML module (class id 33): a document, its elements
// (nodes), their attributes and text. Scene nodes keep hand-edited settings
// in these elements; the main module reaches them only through the four
// interfaces below, whose operation order is part of the binary contract.
//
// Ownership: the document is counted; the creator owns it. Every node,
// attribute and text object handed out belongs to its document and lives
// exactly as long as the document: callers hold them by plain pointer,
// AddRef and Release on a node change nothing (a scene node releases the
// element it was bound to before, without having added a reference), and
// nothing may be used after the document is released. An element removed
// from the tree stays a valid, empty object until the document ends.

#include <cstdint>
#include <vector>

#include "vexa/requests.h"
#include "vexa/unknown.h"

namespace Vexa {

class IMyXMLNode;
class IMyXMLElement;
class IMyXMLTextNode;

// How a document is opened: the record of class id 33 is an OpenRequest with
// kXMLRequestKind in its first word, the text in its third and the open mode
// in its fifth (reserved1). MakeXMLRequest fills one.
constexpr int32_t kXMLRequestKind = 4;
struct XMLOpenMode {
    static constexpr int32_t Parse = 0;      // text is the XML source
    static constexpr int32_t NewAtPath = 2;  // text is a path; the document starts with one empty top element
};

inline OpenRequest MakeXMLRequest(int32_t openMode, const char* text) {
    OpenRequest request;
    request.mode = kXMLRequestKind;
    request.text = text;
    request.reserved1 = openMode;
    return request;
}

class VEXA_INTERFACE IMyXMLDom : public IUnknow {
public:
    // The path the document saves to; "" for a parsed text. Borrowed.
    virtual const char* Path() = 0;
    // The top element. Borrowed, owned by the document.
    virtual IMyXMLNode* GetRoot() = 0;
    // Binds the document to another path for Save; null counts as "".
    virtual void SetPath(const char* path) = 0;
    // Writes the document as indented text to path; false when it cannot.
    virtual bool FormatToFile(const char* path) = 0;
    // FormatToFile to the document's own path.
    virtual bool Save() = 0;
};

using XMLNodeList = std::vector<IMyXMLNode*>;
using XMLElementList = std::vector<IMyXMLElement*>;

// One element of a document. Also an IMyXMLElement (dynamic_cast) whose name
// is the tag and whose value is the element's text. Names must be XML names:
// operations given any other name make nothing and return null.
class VEXA_INTERFACE IMyXMLNode : public IUnknow {
public:
    // The element's text as a text node, or null when it has no text.
    virtual IMyXMLTextNode* GetTextNode() = 0;
    // Moves this element to the end of parent's children. Ignored for null,
    // another document's element, this element's own subtree, or a move
    // that would nest the document too deep.
    virtual void SetParent(IMyXMLNode* parent) = 0;
    // Appends a new child element and returns it.
    virtual IMyXMLNode* AddChild(const char* name) = 0;
    // Appends a child element holding text and returns its text node.
    virtual IMyXMLTextNode* AddChildText(const char* name, const char* text) = 0;
    // Sets the attribute: an existing attribute of that name keeps its place
    // and takes the new value; otherwise a new one is appended.
    virtual IMyXMLElement* AddAttribute(const char* name, const char* value) = 0;
    // The parent element; null for the top element.
    virtual IMyXMLNode* GetParent() = 0;
    // The first child element of that name, or null.
    virtual IMyXMLNode* GetChild(const char* name) = 0;
    // The first attribute of that name, or null.
    virtual IMyXMLElement* GetAttribute(const char* name) = 0;
    // The child elements in document order. The list belongs to the element
    // and is refilled by the next GetChildren call on it.
    virtual XMLNodeList* GetChildren() = 0;
    // The attributes in document order; refilled by the next call likewise.
    virtual XMLElementList* GetAttributes() = 0;
    // Removes the first child element of that name with its subtree.
    virtual void RemoveChild(const char* name) = 0;
    // Removes child with its subtree when it is a child of this element.
    virtual void RemoveChild(IMyXMLNode* child) = 0;
    // Removes every attribute of that name.
    virtual void RemoveAttribute(const char* name) = 0;
    virtual void RemoveChildAll() = 0;
    virtual void RemoveAttributeAll() = 0;
};

// A name and a value: an attribute, or the element view of a node.
class VEXA_INTERFACE IMyXMLElement {
public:
    virtual ~IMyXMLElement() = default;
    virtual void SetName(const char* name) = 0;
    virtual const char* GetName() = 0;
    virtual const char* GetValue() = 0;
    virtual void SetValue(const char* value) = 0;
};

// The text held by an element.
class VEXA_INTERFACE IMyXMLTextNode {
public:
    virtual ~IMyXMLTextNode() = default;
    virtual const char* GetContent() = 0;
};

}  // namespace Vexa
