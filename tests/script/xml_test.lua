-- XML from scripts: XMLFromFile through a core that loads the package and
-- XML modules, the element classes and their lists, XMLHelper, the XML
-- casts, the core lookup through GetCore, and wrong arguments.
require "Kestrune"
local t = require "testlib"

local function names(list)
  local out = {}
  for i, item in ipairs(list) do out[i] = ToIXMLElement(item):GetName() end
  return table.concat(out, ",")
end

t.writeFile("scene.xml", [[
<?xml version="1.0"?>
<Scene b="2" a="1">
  <Node Name="box" ID="7"><Dependence mesh="box.msh"/></Node>
  <Property ID="Fog" Value="0.5;0.5;0.5;1"/>
</Scene>
]])
t.writeFile("broken.xml", "<Scene><Node></Scene>")

t.case("XMLFromFile answers nil while there is no core", function()
  t.eq(GetCore(), nil, "core")
  t.eq(XMLFromFile("scene.xml"), nil, "document")
end)

t.moduleList("vexa_package", "vexa_xml")
Startup()

t.case("XMLFromFile parses a file into a document the script releases", function()
  local doc = XMLFromFile("scene.xml")
  t.truthy(doc ~= nil, "document")
  t.eq(doc:ClassID(), 33, "class id")
  t.eq(doc:Path(), "", "a parsed document has no path")
  local root = doc:GetRoot()
  t.eq(ToIXMLNode(root):GetName(), "Scene", "top element")
  t.eq(names(root:GetChildren()), "Node,Property", "children in order")
  t.eq(names(root:GetAttributes()), "b,a", "attributes in order")
  t.eq(root:GetAttribute("a"):GetValue(), "1", "attribute value")
  t.eq(root:GetChild("Node"):GetParent():GetChild("Property"):GetAttribute("ID"):GetValue(), "Fog", "navigation")
  t.eq(root:GetChild("Missing"), nil, "missing child")
  t.eq(root:GetParent(), nil, "the top element has no parent")
  t.eq(doc:Release(), 0, "the script's reference is the only one")
end)

t.case("XMLFromFile answers nil for a missing file, a malformed one or nil", function()
  t.eq(XMLFromFile("missing.xml"), nil, "missing")
  t.eq(XMLFromFile("broken.xml"), nil, "malformed")
  t.eq(XMLFromFile(nil), nil, "nil path")
  t.raises(function() XMLFromFile({}) end, nil, "a table path")
end)

t.case("elements are edited from scripts and the document written as text", function()
  local doc = XMLFromFile("scene.xml")
  local root = doc:GetRoot()
  local added = root:AddChild("Extra")
  t.eq(ToIXMLElement(added:AddAttribute("k", "v")):GetValue(), "v", "new attribute")
  added:AddAttribute("k", "replaced")
  t.eq(#added:GetAttributes(), 1, "an existing name is replaced, not repeated")
  t.eq(added:AddChildText("Note", "hello"):GetContent(), "hello", "text node")
  root:GetChild("Node"):SetParent(added)
  root:RemoveChild("Property")
  root:RemoveAttribute("b")
  t.eq(names(root:GetChildren()), "Extra", "after the edits")
  t.eq(names(added:GetChildren()), "Note,Node", "moved to the end")
  added:RemoveChild(added:GetChild("Note"))
  added:RemoveChildAll()
  added:RemoveAttributeAll()
  t.eq(root:AddChild("not a name"), nil, "names must be XML names")
  t.eq(doc:FormatToFile("out.xml"), true, "FormatToFile")
  t.eq(t.readFile("out.xml"), '<?xml version="1.0"?>\n<Scene a="1">\n  <Extra />\n</Scene>\n', "written text")
  t.eq(doc:FormatToFile(""), false, "no path")
  for _, name in ipairs({ "GetChildren", "GetAttributes" }) do
    t.raises(function() return root[name](nil) end, "No matching overload", name .. " with a nil self")
  end
  doc:Release()
end)

t.case("XMLHelper reads and writes dependences and properties", function()
  local doc = XMLFromFile("scene.xml")
  local node = doc:GetRoot():GetChild("Node")
  local helper = XMLHelper(node)
  t.eq(helper:GetDependence("mesh"), "box.msh", "existing dependence")
  t.eq(helper:AddDependence("skin", "box.skn"), 1, "index of the new Dependence child")
  t.eq(helper:AddDependence("mesh", "other.msh"), 0, "set in place")
  helper:RemoveDependence("mesh")
  t.eq(helper:GetDependence("mesh"), "", "removed")
  t.eq(names(node:GetChildren()), "Dependence", "the emptied child went away")
  local property = helper:AddProperty("Color", "1;1;1;1")
  t.eq(ToIXMLElement(property):GetName(), "Property", "property element")
  t.eq(helper:GetPropertyValue("Color", "none"), "1;1;1;1", "value")
  t.eq(ToIXMLElement(helper:AddProperty("Bare")):GetName(), "Property", "property without value")
  t.eq(helper:GetPropertyValue("Bare", "none"), "none", "fallback without Value")
  t.eq(helper:GetPropertyValue("Missing", nil), nil, "nil fallback")
  t.eq(helper:GetProperty("Missing"), nil, "missing property")
  t.eq(helper:ClassID(), 0, "class id")

  local nothing = XMLHelper(nil)
  t.eq(nothing:GetDependence("mesh"), "", "a helper without element")
  t.eq(nothing:AddProperty("x"), nil, "nothing made")
  doc:Release()
end)

t.case("the XML casts take every XML view and answer nil for the wrong one", function()
  local doc = XMLFromFile("scene.xml")
  local root = doc:GetRoot()
  local text = root:AddChildText("Note", "hi")
  local attribute = root:GetAttribute("a")
  t.eq(ToIXMLNode(text), nil, "a text node is no element")
  t.eq(ToIXMLElement(text), nil, "ToIXMLElement of a text node")
  t.eq(ToIXMLTextNode(text):GetContent(), "hi", "ToIXMLTextNode of a text node")
  t.eq(ToIXMLTextNode(root), nil, "an element is no text node")
  t.eq(ToIXMLNode(root):GetValue(), "", "element view of a node")
  t.eq(ToIXMLElement(attribute):GetName(), "a", "an attribute is an element")
  t.eq(ToIXMLTextNode(attribute), nil, "an attribute is no text node")
  t.eq(ToIXMLElement(doc), nil, "a document is no element")
  t.eq(ToIXMLNode(nil), nil, "nil")
  t.raises(function() ToIXMLNode(5) end, "expected an engine object", "a number")
  t.raises(function() ToIXMLTextNode("text") end, "expected an engine object", "a string")
  doc:Release()
end)

t.case("XMLFromFile finds its core through the script's GetCore", function()
  local original = GetCore
  GetCore = function() return 5 end
  t.raises(function() XMLFromFile("scene.xml") end, "not a core", "a number as core")
  GetCore = function() error("no core here") end
  t.raises(function() XMLFromFile("scene.xml") end, "no core here", "an error in GetCore")
  GetCore = function() return nil end
  t.eq(XMLFromFile("scene.xml"), nil, "nil as core")
  GetCore = original
  local doc = XMLFromFile("scene.xml")
  t.truthy(doc ~= nil, "the real core again")
  doc:Release()
end)

Shutdown()
os.remove("modules.win32")
t.finish()
