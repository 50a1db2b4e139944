-- Projectors, decals and water from scripts: made by class id, reached
-- through their casts (water as a mesh node), given pictures, radii and
-- surface files, and called wrongly.
require "Kestrune"
local t = require "testlib"

t.moduleList("Kestrune.so", "vexa_xml.so", "vexa_package.so", "vexa_resources.so")
Startup()
local logic = assert(GetLogicSystem(), "logic system")

local top = ToINode3D(logic:CreateClass(211))

t.case("a projector and a decal are made by class id and found by their casts", function()
  local spot = ToIProjectorNode(logic:CreateClass(214))
  t.truthy(spot ~= nil, "a projector")
  spot:SetName("spot")
  t.eq(spot:SetTexture(nil), true, "no picture: projects nothing")
  spot:SetParent(top)
  local decal = ToDecalNode(logic:CreateClass(233))
  t.truthy(decal ~= nil, "a decal")
  t.truthy(ToIProjectorNode(decal) ~= nil, "a decal is a projector")
  t.eq(ToDecalNode(spot), nil, "a projector is no decal")
  decal:SetRadius(2)
  local m = decal:GetLocalTM()
  t.near(m._11, 4, 1e-6, "the box is 4 wide")
  t.near(m._14, -2, 1e-6, "and centred on the node")
  decal:SetRadius(-1)
  t.near(decal:GetLocalTM()._11, 4, 1e-6, "a negative radius changes nothing")
  decal:SetParent(top)
end)

t.case("a water node is a mesh node whose file is its surface", function()
  local lake = ToIMeshNode(logic:CreateClass(221))
  t.truthy(lake ~= nil, "water as a mesh node")
  t.eq(lake:Name(), "water", "its default name")
  t.eq(lake:LoadMesh("no/such/lake.water"), true, "asked for")
  t.eq(lake:GetMeshFile(), "no/such/lake.water", "the surface file")
  t.eq(lake:GetMesh(), nil, "no surface: nothing to draw")
  lake:SetParent(top)
end)

t.case("wrong arguments give errors or nothing, not crashes", function()
  t.eq(ToIProjectorNode(top), nil, "not a projector")
  t.eq(ToDecalNode(nil), nil, "nil")
  local spot = ToIProjectorNode(top:GetChild("spot"))
  local decal = ToDecalNode(logic:CreateClass(233))
  t.raises(function() spot:SetTexture(top) end, nil, "a node is no picture")
  t.raises(function() decal:SetRadius("wide") end, nil, "a word is no radius")
  local nilSelf = { { spot, "SetTexture", nil }, { decal, "SetRadius", 1 } }
  for _, c in ipairs(nilSelf) do
    t.raises(function() return c[1][c[2]](nil, c[3]) end, "No matching overload", c[2] .. " with a nil self")
  end
  decal:Release()
end)

top:Release()
Shutdown()
t.finish()
