-- The logic system as scripts reach it when the main module lists itself in
-- modules.win32: the core's class object, creation by id, adapters.
require "Kestrune"
local t = require "testlib"

t.moduleList("Kestrune.so")

t.case("without the main module in the list there is no logic system", function()
  os.rename("modules.win32", "modules.off")
  Startup()
  t.eq(GetLogicSystem(), nil, "logic system")
  Shutdown()
  os.rename("modules.off", "modules.win32")
end)

Startup()
local logic = GetLogicSystem()

t.case("listing the main module makes its logic system, which shares the core", function()
  t.truthy(logic ~= nil, "logic system")
  t.eq(logic:ClassID(), 7010, "class id")
  t.truthy(GetCore() ~= nil, "core")
end)

t.case("CreateClass(7010) answers the logic system itself with a new reference", function()
  local itself = logic:CreateClass(7010)
  t.eq(itself:ClassID(), 7010, "class id")
  t.eq(itself:AddRef(), 4, "references: creator, core, this one and AddRef")
  itself:Release()
  itself:Release()
end)

t.case("adapters made by id take a table and forward to its methods", function()
  local adapter = logic:CreateClass(30000)
  t.eq(adapter:ClassID(), 30000, "class id")
  local callback = ToAnimationCallback(adapter)
  t.truthy(callback ~= nil, "cast")
  local seen
  local handler = { OnUpdate = function(self, time) seen = time; return 3 end }
  callback:Set(handler)
  t.eq(ToIAnimationCallback(adapter):OnUpdate(0.5), 3, "OnUpdate result")
  t.eq(seen, 0.5, "argument")
  t.eq(adapter:Release(), 0, "the script held the only reference")
end)

t.case("every adapter class id makes its script class", function()
  local casts = {
    [30001] = ToCallbackNodeCBE, [30004] = ToCallbackBoneCBE, [30006] = ToRigidBodyCallback,
  }
  for id, cast in pairs(casts) do
    local adapter = logic:CreateClass(id)
    t.eq(adapter:ClassID(), id, "class id")
    t.truthy(cast(adapter) ~= nil, "cast of " .. id)
    adapter:Release()
  end
  for _, id in ipairs({ 30005, 30007 }) do
    local adapter = logic:CreateClass(id)
    t.eq(adapter:ClassID(), id, "class id")
    adapter:Set({})
    adapter:Release()
  end
  t.eq(ToAnimationCallback(logic), nil, "cast of another class")
end)

t.case("a file made by id is a closed CFile", function()
  local file = ToFile(logic:CreateClass(1))
  t.truthy(file ~= nil, "cast")
  t.eq(file:Length(), 0, "closed")
  file:Release()
end)

t.case("casts and creation with wrong arguments", function()
  t.eq(ToINode3D(nil), nil, "nil")
  t.eq(ToINode3D(logic), nil, "not a node")
  t.eq(logic:CreateClass(-1), nil, "unknown id")
  t.raises(function() logic:CreateClass("one") end)
  t.raises(function() logic:AddInputCallback() end)
  t.raises(function() ToINode3D(42) end)
end)

Shutdown()
t.eq(GetLogicSystem(), nil, "after Shutdown")
t.finish()
