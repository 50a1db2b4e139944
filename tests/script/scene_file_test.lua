-- Scene files from scripts: SaveScene writes a tree and its XML companion,
-- ILogicSystem:CreateArchive loads it back (also from another folder), and
-- missing or damaged scene files give nil. The resource manager is reached
-- through the core.
require "Kestrune"
local t = require "testlib"

t.moduleList("Kestrune.so", "vexa_xml.so", "vexa_package.so", "vexa_resources.so")
Startup()
local logic = assert(GetLogicSystem(), "logic system")

local function newNode(name, x)
  local node = ToINode3D(logic:CreateClass(211))
  node:SetName(name)
  local m = Mat4()
  m._14 = x
  node:SetLocalTM(m)
  return node
end

local top = newNode("top", 0)
local left, right = newNode("left", -2), newNode("right", 3)
left:SetParent(top)
right:SetParent(top)
newNode("leaf", 7):SetParent(right)

t.case("a saved scene loads back as the same tree", function()
  t.eq(SaveScene(top, "scene.bin"), true, "saved")
  local companion = t.readFile("scene.bin.xml")
  t.truthy(companion and companion:find('Name="right"', 1, true), "the companion names the nodes")
  local archive = logic:CreateArchive("scene.bin")
  t.truthy(archive ~= nil, "archive")
  local loaded = archive:GetNode()
  t.eq(loaded:Name(), "top", "top node")
  local children = loaded:GetChildren()
  t.eq(#children, 2, "children")
  t.eq(children[2]:Name(), "right", "second child")
  t.near(children[2]:GetLocalTM()._14, 3, 1e-6, "child matrix")
  t.eq(children[2]:GetChildren()[1]:Name(), "leaf", "grandchild")
  t.truthy(loaded:GetXML() ~= nil, "the top node is bound to the companion's top element")
  t.eq(top:GetXML(), nil, "the saved tree is not left bound to the companion")
  archive:Release()
end)

t.case("a scene moved to another folder loads from there", function()
  os.execute("rm -rf moved && mkdir -p moved")
  t.writeFile("moved/scene.bin", t.readFile("scene.bin"))
  t.writeFile("moved/scene.bin.xml", t.readFile("scene.bin.xml"))
  local archive = logic:CreateArchive("moved/scene.bin")
  t.truthy(archive ~= nil, "archive")
  t.eq(#archive:GetNode():GetChildren(), 2, "children")
  archive:Release()
end)

t.case("missing and damaged scene files give nil", function()
  t.eq(logic:CreateArchive("missing.bin"), nil, "missing")
  t.writeFile("empty.bin", "")
  t.eq(logic:CreateArchive("empty.bin"), nil, "empty")
  t.writeFile("unknown.bin", "\231\3\0\0junk")
  t.eq(logic:CreateArchive("unknown.bin"), nil, "unknown class id")
  -- A record cut short: the top node's class is known, its record is not whole.
  local whole = t.readFile("scene.bin")
  for _, cut in ipairs({6, 20, 100, #whole - 3}) do
    t.writeFile("cut.bin", whole:sub(1, cut))
    local archive = logic:CreateArchive("cut.bin")
    if archive then archive:Release() end
  end
  t.eq(SaveScene(top, "no/such/folder/scene.bin"), false, "a file that cannot be made")
end)

t.case("a reference node shows another scene and saves only its name", function()
  local reference = ToReferenceNode(logic:CreateClass(224))
  t.eq(reference:Name(), "Reference", "name at construction")
  t.eq(reference:SetReferenceFile("missing.bin"), false, "no such scene")
  t.eq(reference:SetReferenceFile("scene.bin"), true, "loaded")
  t.eq(reference:GetReferenceFile(), "scene.bin", "file")
  local children = reference:GetChildren()
  t.eq(#children, 1, "the content is a child")
  t.eq(children[1]:Name(), "top", "the referenced scene's top node")
  t.eq(reference:SetReferenceFile("scene.bin"), true, "the same file again")
  t.eq(reference:GetChildren()[1], children[1], "keeps its content")

  local outer = newNode("outer", 0)
  reference:SetParent(outer)
  t.eq(SaveScene(outer, "outer.bin"), true, "saved")
  t.truthy(t.readFile("outer.bin.xml"):find('m2="scene.bin"', 1, true), "the reference is a dependence")
  t.truthy(#t.readFile("outer.bin") < #t.readFile("scene.bin") + 100, "the content is not saved again")
  local archive = logic:CreateArchive("outer.bin")
  local loaded = ToReferenceNode(archive:GetNode():GetChild("Reference"))
  t.eq(loaded:GetReferenceFile(), "scene.bin", "file read back")
  t.eq(loaded:GetChildren()[1]:Name(), "top", "content loaded again")
  t.eq(#loaded:GetChildren()[1]:GetChildren(), 2, "with its children")
  archive:Release()
  outer:Release()
end)

t.case("the resource manager is reached through the core", function()
  local manager = GetCore():GetResourceManager()
  t.truthy(manager ~= nil, "manager")
  local budget = manager:GetBudget()
  budget.frameMilliseconds = 2
  budget.idleSeconds = 5
  manager:SetBudget(budget)
  t.eq(manager:GetBudget().idleSeconds, 5, "budget kept")
  t.eq(manager:Update(), 0, "nothing to load")
  t.eq(manager:GetPendingCount(), 0, "no requests")
  t.raises(function() return manager.GetBudget(nil) end, "No matching overload", "GetBudget with a nil self")
  t.raises(function() manager.SetBudget(nil, budget) end, "No matching overload", "SetBudget with a nil self")
end)

top:Release() -- the script's reference to the tree it built
Shutdown()
t.finish()
