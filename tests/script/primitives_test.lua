-- The engine's shapes and helpers from scripts: helper and ghost nodes from
-- the logic system, line points and watched boxes, a sphere the script
-- constructs, a callback node driven by a script table, and wrong arguments.
require "Kestrune"
local t = require "testlib"

t.moduleList("Kestrune.so", "vexa_xml.so", "vexa_package.so", "vexa_resources.so")
Startup()
local logic = assert(GetLogicSystem(), "logic system")

local top = ToINode3D(logic:CreateClass(211))
top:SetName("top")

t.case("the logic system makes the helpers and the ghost box", function()
  local line = ToLineHelpNode(logic:CreateClass(232))
  local boxes = ToAABBHelpNode(logic:CreateClass(230))
  local ghost = ToINode3D(logic:CreateClass(237))
  t.truthy(line ~= nil and boxes ~= nil and ghost ~= nil, "made and cast")
  t.eq(ToLineHelpNode(boxes), nil, "a box helper is no line helper")
  t.eq(ToAABBHelpNode(top), nil, "a plain node is no box helper")
  line:Release()
  boxes:Release()
  ghost:Release()
end)

t.case("line points are found by their exact position", function()
  local line = ToLineHelpNode(logic:CreateClass(232))
  t.eq(line:Add(Vec3(0, 0, 0), 1, Vec4(1, 0, 0, 1)), 0, "first point")
  t.eq(line:Add(Vec3(1, 0, 0), 2, Vec4(0, 1, 0, 1)), 1, "second point")
  t.eq(line:Add(Vec3(0, 0, 0), 5, Vec4(0, 0, 1, 1)), 0, "a position already there keeps its index")
  t.eq(line:Set(1, Vec3(2, 0, 0), 3, Vec4(1, 1, 1, 1)), true, "set an existing point")
  t.eq(line:Set(2, Vec3(2, 0, 0), 3, Vec4(1, 1, 1, 1)), false, "no point 2")
  line:Remove(Vec3(0, 0, 0))
  t.eq(line:Add(Vec3(2, 0, 0), 1, Vec4(1, 1, 1, 1)), 0, "what is left moved to index 0")
  line:Clear()
  t.eq(line:Add(Vec3(9, 9, 9), 1, Vec4(1, 1, 1, 1)), 0, "empty after Clear")
  t.eq(line:Save(nil), false, "never saved")
  line:Release()
end)

t.case("a box helper watches nodes and gives their box", function()
  local boxes = ToAABBHelpNode(logic:CreateClass(230))
  local cube = ToINode3D(logic:CreateClass(207))
  t.eq(boxes:Add(cube), 1, "watched")
  t.eq(boxes:Add(cube), 1, "once")
  t.eq(boxes:Add(boxes), 1, "never itself")
  -- The script lets the cube go; the helper still holds it.
  cube:Release()
  collectgarbage()
  local box = CAABB()
  t.eq(boxes:GetAABB(box, 0), true, "the watched cube's box")
  t.near(box:GetMaxAfterTM().x, 1, 1e-6, "unit box")
  boxes:Remove(cube)
  t.eq(boxes:GetAABB(box, 0), false, "nothing watched")
  boxes:Release()
end)

t.case("a sphere the script constructs stays with the tree it was put in", function()
  do
    local sphere = CSphereNode(GetCore())
    sphere:SetColor(Vec4(1, 0, 0, 0.5))
    sphere:SetName("ball")
    sphere:SetParent(top)
  end
  collectgarbage()
  collectgarbage()
  local ball = ToSphereNode(top:GetChild("ball"))
  t.truthy(ball ~= nil, "still there after the script value went")
  local pos, hit = Vec3(), Vec4()
  t.eq(ball:Intersect(pos, hit, Vec3(0, 0, 5), Vec3(0, 0, -5), 1, nil), ball, "picked as a sphere")
  t.near(hit.w, 4, 1e-3, "distance to the surface")
  t.eq(ball:Intersect(pos, hit, Vec3(0.9, 0.9, 5), Vec3(0.9, 0.9, -5), 1, nil), nil, "its box corner is no sphere")
  -- One that stays out of any tree ends with its script value.
  local loose = CSphereNode(nil)
  loose = nil
  collectgarbage()
end)

t.case("a callback node takes its matrix from a script table", function()
  local node = ToCallbackNode(logic:CreateClass(228))
  node:SetParent(top)
  local child = ToINode3D(logic:CreateClass(211))
  child:SetParent(node)
  local adapter = logic:CreateClass(30001)
  local x = 1
  ToCallbackNodeCBE(adapter):Set({
    OnCalculateNodeTM = function(self, parent, localTM, n)
      local m = Mat4()
      m._14 = x
      return m
    end,
  })
  node:SetCallback(ToCallbackNodeCBE(adapter))
  adapter:Release()
  top:Update(DC_CONTEXT(), 0)
  t.eq(child:GetNodeTM()._14, 1, "the child follows the script's matrix")
  x = 4
  top:Update(DC_CONTEXT(), 0)
  t.eq(child:GetNodeTM()._14, 4, "recomputed at every update")
  node:SetCallback(nil)
  top:Update(DC_CONTEXT(), 0)
  t.eq(child:GetNodeTM()._14, 0, "without a callback: its own local matrix")
  t.raises(function() node:SetCallback(node) end, nil, "a node is no callback")
end)

t.case("wrong arguments give errors or nothing, not crashes", function()
  local line = ToLineHelpNode(logic:CreateClass(232))
  local boxes = ToAABBHelpNode(logic:CreateClass(230))
  t.eq(line:Add(nil, 1, nil), -1, "no position")
  t.eq(line:Set(0, nil, 1, nil), false, "nothing to set")
  line:Remove(nil)
  t.eq(boxes:Add(nil), 1, "an empty entry")
  boxes:Remove(nil)
  t.eq(boxes:Add(nil), 1, "and it can go again")
  local sphere = CSphereNode(nil)
  sphere:SetColor(nil)
  local callbackNode = ToCallbackNode(logic:CreateClass(228))
  local nilSelf = {
    { line, "Clear" }, { line, "Add", Vec3() }, { line, "Remove", Vec3() },
    { boxes, "Clear" }, { boxes, "Add", top }, { boxes, "Remove", top },
    { sphere, "SetColor", Vec4() }, { callbackNode, "SetCallback", nil },
  }
  for _, c in ipairs(nilSelf) do
    t.raises(function() return c[1][c[2]](nil, c[3]) end, "No matching overload", c[2] .. " with a nil self")
  end
  line:Release()
  boxes:Release()
  callbackNode:Release()
end)

top:Release()
Shutdown()
t.finish()
