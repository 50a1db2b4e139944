-- Scene nodes from scripts: build a small tree, move it, walk it, save it to
-- a CFile and load it back.
require "Kestrune"
local t = require "testlib"

t.moduleList("Kestrune.so")
Startup()
local logic = GetLogicSystem()

local function newNode(name)
  local node = ToINode3D(logic:CreateClass(211))
  node:SetName(name)
  return node
end

local function translation(x, y, z)
  local m = Mat4()
  m._14, m._24, m._34 = x, y, z
  return m
end

t.case("the core's first root is the hidden environment node", function()
  local root = GetCore():GetRoot(0)
  t.eq(root:Name(), "Environment", "name")
  t.eq(root:ClassID(), 208, "class id")
  t.eq(root:IsVisible(), false, "hidden")
  t.truthy(ToEnvironmentNode(root) ~= nil, "cast")
  t.eq(GetCore():GetRoot(1), nil, "no second root")
  t.truthy(GetCore():GetCamera(0) ~= nil, "default camera")
end)

t.case("a tree moves with its root after Update", function()
  local root, a, b = newNode("root"), newNode("a"), newNode("b")
  a:SetParent(root)
  b:SetParent(a)
  b:SetLocalTM(translation(0, 2, 0))
  root:SetLocalTM(translation(1, 0, 0))
  t.eq(root:Update(DC_CONTEXT(), 0), true, "update")
  local m = b:GetNodeTM()
  t.eq(m._14, 1, "x")
  t.eq(m._24, 2, "y")
  t.eq(b:GetRoot(), root, "root")
  t.eq(root:GetChild("a/b"), b, "path")
  t.eq(root:GetChild("b"), b, "plain name anywhere below")
  local children = root:GetChildren()
  t.eq(#children, 1, "child count")
  t.eq(children[1], a, "first child")
  t.eq(root:Release(), 0, "the tree ends with its root")
end)

t.case("a saved tree loads back", function()
  local root, kid = newNode("root"), newNode("kid")
  kid:SetParent(root)
  kid:SetLocalTM(translation(4, 5, 6))
  kid:SetVisible(false)
  local file = CFile()
  t.eq(file:Open("tree.bin", CFile.Create), true, "open for writing")
  t.eq(root:Save(file), true, "save")
  file:Close()

  local loaded = newNode("")
  t.eq(file:Open("tree.bin", CFile.Read), true, "open for reading")
  t.eq(loaded:Load(file), true, "load")
  file:Close()
  t.eq(loaded:Name(), "root", "name")
  t.eq(loaded:GetID(), root:GetID(), "id")
  local copy = loaded:GetChild("kid")
  t.truthy(copy ~= nil, "child")
  t.eq(copy:IsVisible(), false, "visibility")
  t.eq(copy:GetNodeTM()._34, 6, "matrix")
  root:Release()
  loaded:Release()
end)

t.case("picking a tree without geometry finds nothing", function()
  local root = newNode("root")
  newNode("kid"):SetParent(root)
  local pos, hit = Vec3(), Vec4()
  t.eq(root:Intersect(pos, hit, Vec3(0, 0, 10), Vec3(0, 0, -10), 2, nil), nil, "no hit")
  root:Release()
end)

t.case("wrong arguments raise script errors", function()
  local node = newNode("n")
  t.raises(function() node:SetParent(42) end)
  t.raises(function() node:SetLocalTM(Vec3()) end)
  t.raises(function() node:Update(nil) end)
  t.eq(node:GetChild(nil), nil, "nil path")
  t.raises(function() return node.GetChildren(nil) end, "No matching overload", "GetChildren with a nil self")
  t.raises(function() return node.GetChildren(42) end, "No matching overload", "GetChildren with a number self")
  node:SetParent(nil)
  node:Release()
end)

Shutdown()
t.finish()
