-- Splines, spline nodes and the spatial index from scripts: a spline file
-- written byte by byte and loaded by name, splines shaped point by point,
-- a spline node drawn, saved with its scene, moved to another folder and
-- loaded back, and a space node that keeps its class through a scene.
require "Kestrune"
local t = require "testlib"

t.moduleList("Kestrune.so", "vexa_xml.so", "vexa_package.so", "vexa_resources.so", "vexa_spline.so",
             "vexa_space.so", "vexa_device.so")
Startup()
local core = GetCore()
local logic = assert(GetLogicSystem(), "logic system")
local window = assert(core:GetWindow(), "window")

-- Little-endian fields of the spline file.
local function u16(v) return string.char(v % 256, math.floor(v / 256) % 256) end
local function u32(v) return u16(v % 65536) .. u16(math.floor(v / 65536)) end
local floats = { [0] = "\0\0\0\0", [1] = "\0\0\128\63", [2] = "\0\0\0\64", [-1] = "\0\0\128\191" }
local function point(x, y, z) return floats[x] .. floats[y] .. floats[z] end

local function query(name)
  local q = QueryResourceArg()
  q.sName = name
  return q
end

t.case("a spline file loads by name and shapes its line", function()
  local name = "walk"
  t.writeFile("walk.line", "VXSL" .. u16(1) .. "\0\0" .. u16(4) .. floats[0] .. u16(#name) .. name .. u32(3) ..
    point(0, 0, 0) .. point(1, 0, 1) .. point(2, 0, 0))
  local spline = ToISpline(logic:CreateResource(32, query("walk.line")))
  t.truthy(spline ~= nil, "loaded")
  t.eq(spline:Name(), "walk", "its name")
  t.eq(spline:GetPointCount(), 3, "three points")
  t.eq(spline:GetMesh():GetVertexCount(), 9, "two spans of four samples and the end")
  t.eq(spline:SetWidth(0.5), true, "a ribbon")
  t.eq(spline:GetMesh():GetVertexCount(), 19, "two vertices a sample and one closing the outline")
  t.eq(spline:GetMesh():GetFaceCount(), 16, "two triangles a segment")
  spline:Release()
  t.writeFile("cut.line", "VXSL" .. u16(1))
  t.eq(logic:CreateResource(32, query("cut.line")), nil, "a truncated file makes nothing")
  t.eq(logic:CreateResource(32, query("nowhere.line")), nil, "nor does a missing one")
end)

t.case("splines shaped from scripts refuse what they cannot hold", function()
  local spline = ToISpline(logic:CreateClass(32))
  t.eq(spline:GetPointCount(), 0, "empty")
  t.eq(spline:AddPoint(Vec3(0, 0, 0)), 1, "one point")
  t.eq(spline:AddPoint(nil), -1, "nil is no point")
  t.eq(spline:SetSegments(0), false, "no segments")
  t.eq(spline:SetSegments(257), false, "too many segments")
  t.eq(spline:SetWidth(-1), false, "a negative width")
  t.eq(spline:SetKind(2), false, "an unknown kind")
  t.eq(spline:GetMesh():GetVertexCount(), 1, "one point is one vertex")
  local out = Vec3()
  t.eq(spline:GetPoint(5, out), false, "past the end")
  t.raises(function() return spline.AddPoint(nil, Vec3()) end, "No matching overload", "a nil self")
  spline:Release()
end)

t.case("a spline node saved with its scene loads back in another folder", function()
  os.execute("rm -rf scene moved && mkdir -p scene")
  local top = ToINode3D(logic:CreateClass(217))
  top:SetName("top")
  local node = ToISplineNode(logic:CreateClass(220))
  t.truthy(node ~= nil, "a spline node")
  t.eq(node:GetSpline(), nil, "starts without a spline")
  local spline = ToISpline(logic:CreateClass(32))
  for _, p in ipairs({ { -2, 0, 0 }, { 0, 0, 2 }, { 2, 0, 0 } }) do spline:AddPoint(Vec3(p[1], p[2], p[3])) end
  node:SetSpline(spline)
  spline:Release()
  t.eq(node:GetSpline():GetPointCount(), 3, "it keeps the spline")
  node:SetName("path")
  node:SetParent(top)
  top:SetParent(core:GetRoot(0))
  window:Update()
  top:SetParent(nil)
  t.eq(SaveScene(top, "scene/path.bin"), true, "saved")
  top:Release()
  t.truthy(t.readFile("scene/path.bin.xml"):find('ln="media/path_0.line"', 1, true), "the line file is named")
  t.eq(os.rename("scene", "moved"), true, "moved")
  local archive = logic:CreateArchive("moved/path.bin")
  t.truthy(archive ~= nil, "loaded")
  local back = ToISplineNode(archive:GetNode():GetChild("path"))
  t.eq(back:ClassID(), 220, "a spline node again")
  t.eq(back:GetSpline():GetPointCount(), 3, "with its line")
  archive:Release()
  t.raises(function() return back.SetSpline(nil, nil) end, "No matching overload", "SetSpline with a nil self")
end)

t.case("space nodes keep their class through a scene", function()
  t.eq(ISpaceNode.All, 1, "All")
  t.eq(ISpaceNode.Visibled, 0, "Visibled")
  os.execute("rm -rf spaces && mkdir -p spaces")
  local space = ToINode3D(logic:CreateClass(216))
  t.truthy(space ~= nil, "made by the space module")
  t.eq(space:ClassID(), 216, "its class")
  space:SetName("index")
  local child = ToINode3D(logic:CreateClass(211))
  child:SetName("inside")
  child:SetParent(space)
  space:Update(DC_CONTEXT(), 0)
  t.eq(SaveScene(space, "spaces/index.bin"), true, "saved")
  space:Release()
  local archive = logic:CreateArchive("spaces/index.bin")
  local loaded = archive:GetNode()
  t.eq(loaded:ClassID(), 216, "loaded back as a space node")
  t.truthy(loaded:GetChild("inside") ~= nil, "with its child")
  archive:Release()
end)

Shutdown()
t.finish()
