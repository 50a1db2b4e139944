// Script classes of XML documents and their elements (made by the XML
// module), XMLHelper, the XML casts and the global XMLFromFile.

#include <lua.hpp>

#include <stdexcept>
#include <string>
#include <vector>

#include <luabind/luabind.hpp>

#include "io/my_archive.h"
#include "io/xml_helper.h"
#include "script/list_table.h"
#include "script/registration.h"
#include "script/script_held.h"
#include "script/script_core.h"
#include "vexa/class_ids.h"
#include "vexa/core.h"
#include "vexa/factory_manager.h"
#include "vexa/xml.h"

namespace Vexa::Script {

namespace {

// Taken by reference: luabind refuses a nil self for a reference.
luabind::object ChildrenTable(IMyXMLNode& node, lua_State* L) { return ListTable<IMyXMLNode>(L, node.GetChildren()); }
luabind::object AttributesTable(IMyXMLNode& node, lua_State* L) { return ListTable<IMyXMLElement>(L, node.GetAttributes()); }

// The XML casts take any view a script can hold of an XML object: an engine
// object (IUnknow), an element or attribute (IXMLElement) or a text node,
// none of which the others derive from. nil gives nil; any other value is
// a script error.
template <class T>
T* CastXML(const luabind::object& value) {
    if (!value.is_valid() || luabind::type(value) == LUA_TNIL) return nullptr;
    if (auto object = luabind::object_cast_nothrow<IUnknow*>(value)) return dynamic_cast<T*>(*object);
    if (auto element = luabind::object_cast_nothrow<IMyXMLElement*>(value)) return dynamic_cast<T*>(*element);
    if (auto text = luabind::object_cast_nothrow<IMyXMLTextNode*>(value)) return dynamic_cast<T*>(*text);
    throw std::invalid_argument("expected an engine object, an XML element or an XML text node");
}

// The document in the file path (read through a package of kind 3, which
// opens files by path), parsed by the XML module: a new reference the script
// releases, or nil when there is no core, no such file or no well-formed
// document. The text ends at its first zero byte.
IMyXMLDom* XMLFromFile(const char* path) {
    ICore* core = LookUpCore();
    if (core == nullptr || path == nullptr) return nullptr;
    IFactoryManager* factories = core->GetFactoryManager();
    if (factories == nullptr) return nullptr;

    CMyArchive archive(core, 3, "", "");
    const std::string text = archive.ToString(path);
    OpenRequest request = MakeXMLRequest(XMLOpenMode::Parse, text.c_str());
    IUnknow* made = nullptr;
    if (factories->Query(&made, ClassId::XMLDocument, &request) != 0 || made == nullptr) return nullptr;
    auto* document = dynamic_cast<IMyXMLDom*>(made);
    if (document == nullptr) made->Release();
    return document;
}

using RemoveByName = void (IMyXMLNode::*)(const char*);
using RemoveByElement = void (IMyXMLNode::*)(IMyXMLNode*);
using PropertyWithValue = IMyXMLNode* (CXMLHelper::*)(const char*, const char*);
using PropertyByName = IMyXMLNode* (CXMLHelper::*)(const char*);

}  // namespace

luabind::scope RegisterXML() {
    using namespace luabind;
    return class_<IMyXMLDom, IUnknow>("IXMLDom")
               .def("Path", &IMyXMLDom::Path)
               .def("GetRoot", &IMyXMLDom::GetRoot)
               .def("FormatToFile", &IMyXMLDom::FormatToFile),
           class_<IMyXMLNode, IUnknow>("IXMLNode")
               .def("SetParent", &IMyXMLNode::SetParent)
               .def("AddChild", &IMyXMLNode::AddChild)
               .def("AddChildText", &IMyXMLNode::AddChildText)
               .def("AddAttribute", &IMyXMLNode::AddAttribute)
               .def("GetParent", &IMyXMLNode::GetParent)
               .def("GetChild", &IMyXMLNode::GetChild)
               .def("GetChildren", &ChildrenTable)
               .def("GetAttribute", &IMyXMLNode::GetAttribute)
               .def("GetAttributes", &AttributesTable)
               // A string picks the name form, an element the other; nil
               // matches both and is refused as ambiguous.
               .def("RemoveChild", static_cast<RemoveByName>(&IMyXMLNode::RemoveChild))
               .def("RemoveChild", static_cast<RemoveByElement>(&IMyXMLNode::RemoveChild))
               .def("RemoveChildAll", &IMyXMLNode::RemoveChildAll)
               .def("RemoveAttribute", &IMyXMLNode::RemoveAttribute)
               .def("RemoveAttributeAll", &IMyXMLNode::RemoveAttributeAll),
           class_<IMyXMLElement>("IXMLElement")
               .def("GetName", &IMyXMLElement::GetName)
               .def("GetValue", &IMyXMLElement::GetValue)
               .def("SetName", &IMyXMLElement::SetName)
               .def("SetValue", &IMyXMLElement::SetValue),
           class_<IMyXMLTextNode>("IXMLTextNode")
               .def("GetContent", &IMyXMLTextNode::GetContent),
           class_<CXMLHelper, IUnknow, ScriptHeld<CXMLHelper>>("XMLHelper")
               .def(constructor<IMyXMLNode*>())
               .def("AddDependence", &CXMLHelper::AddDependence)
               .def("GetDependence", &CXMLHelper::GetDependence)
               .def("RemoveDependence", &CXMLHelper::RemoveDependence)
               .def("AddProperty", static_cast<PropertyWithValue>(&CXMLHelper::AddProperty))
               .def("AddProperty", static_cast<PropertyByName>(&CXMLHelper::AddProperty))
               .def("GetProperty", &CXMLHelper::GetProperty)
               .def("GetPropertyValue", &CXMLHelper::GetPropertyValue),
           def("ToIXMLTextNode", &CastXML<IMyXMLTextNode>),
           def("ToIXMLElement", &CastXML<IMyXMLElement>),
           // Also the element view: a node's tree operations stay with the
           // IXMLNode value the script already holds.
           def("ToIXMLNode", &CastXML<IMyXMLElement>),
           def("XMLFromFile", &XMLFromFile);
}

}  // namespace Vexa::Script
