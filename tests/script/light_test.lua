-- Lights and fogs from scripts: light and fog nodes made by class id, given
-- a light or a fog the script fills in, saved in a scene file and loaded
-- back in another folder with their records whole.
require "Kestrune"
local t = require "testlib"

t.moduleList("Kestrune.so", "vexa_xml.so", "vexa_package.so", "vexa_resources.so")
Startup()
local logic = assert(GetLogicSystem(), "logic system")

local top = ToINode3D(logic:CreateClass(211))
top:SetName("lights")

local lamp = ToILightNode(logic:CreateClass(209))
lamp:SetName("lamp")
lamp:SetParent(top)
local mist = ToIFogNode(logic:CreateClass(240))
mist:SetName("mist")
mist:SetParent(top)

t.case("a light node takes the light a script fills in", function()
  t.eq(lamp:GetLight(), nil, "no light before one is given")
  local light = CLight()
  local record = light:Handle()
  record.kind = 2
  record.diffuse = Vec4(1, 0.5, 0.25, 1)
  record.range = Vec3(0, 40, 5)
  record.spotCutoff = -10
  record.listMode = 1
  record:AddName("hero")
  lamp:SetLight(light)
  t.eq(lamp:GetLight():GetKind(), 2, "kind")
  t.eq(lamp:GetLight():Name(), "lamp", "the light takes the node's name")
  t.eq(lamp:GetLight():AffectsNode("hero"), true, "include list")
  t.eq(lamp:GetLight():AffectsNode("villain"), false, "not on the list")
  t.truthy(lamp:GetRuntimeLight() ~= nil, "run-time light")
  t.eq(lamp:GetRuntimeLight():GetLight(), lamp:GetLight(), "the run-time light describes it")
end)

t.case("a fog node always has a fog", function()
  local fog = mist:GetFog()
  t.truthy(fog ~= nil, "default fog")
  fog:Handle().mode = 9729
  fog:Handle().color = Vec4(0.5, 0.6, 0.7, 1)
  fog:Handle().parameters = Vec3(10, 80, 0)
  mist:SetFog(nil)
  t.eq(mist:GetFog():Handle().mode, 9729, "nil leaves the fog")
end)

t.case("lights and fogs come back from a scene file in another folder", function()
  t.eq(SaveScene(top, "lights.bin"), true, "saved")
  os.execute("rm -rf moved && mkdir -p moved")
  t.writeFile("moved/lights.bin", t.readFile("lights.bin"))
  t.writeFile("moved/lights.bin.xml", t.readFile("lights.bin.xml"))
  local archive = logic:CreateArchive("moved/lights.bin")
  t.truthy(archive ~= nil, "archive")
  local loaded = archive:GetNode()
  local light = ToILightNode(loaded:GetChild("lamp")):GetLight()
  t.truthy(light ~= nil, "light")
  local record = light:Handle()
  t.eq(light:GetKind(), 2, "kind")
  t.near(record.diffuse.y, 0.5, 1e-6, "colour")
  t.near(record.range.y, 40, 1e-6, "reach")
  t.eq(record.spotCutoff, 0, "a negative spot cutoff comes back as 0")
  t.eq(record:GetNameCount(), 1, "name list")
  t.eq(light:AffectsNode("hero"), true, "include list kept")
  local fog = ToIFogNode(loaded:GetChild("mist")):GetFog():Handle()
  t.eq(fog.mode, 9729, "fog mode")
  t.near(fog.parameters.y, 80, 1e-6, "fog end")
  archive:Release()
end)

t.case("wrong arguments give errors or nothing, not crashes", function()
  t.eq(ToILightNode(top), nil, "not a light node")
  t.eq(ToIFogNode(nil), nil, "nil")
  lamp:SetLight(nil)
  t.eq(lamp:GetLight(), nil, "a light node without a light")
  t.eq(lamp:GetRuntimeLight(), nil, "and without a run-time light")
  t.raises(function() lamp:SetLight(mist) end, nil, "a fog node is no light")
  local record = CLight():Handle()
  local nilSelf = {
    { record, "AddName", "hero" }, { record, "ClearNames" }, { record, "GetNameCount" },
    { lamp, "GetLight" }, { lamp, "SetLight", CLight() }, { mist, "SetFog", CFog() },
  }
  for _, c in ipairs(nilSelf) do
    t.raises(function() return c[1][c[2]](nil, c[3]) end, "No matching overload", c[2] .. " with a nil self")
  end
end)

top:Release()
Shutdown()
t.finish()
