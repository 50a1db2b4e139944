-- Mesh nodes from scripts, with the resources and device modules: a mesh
-- file named with LoadMesh arrives with the window's frame, two nodes share
-- it, and a scene of mesh nodes saved with SaveScene loads back through
-- CreateArchive with its mesh files, also when it was saved again before
-- its meshes arrived.
require "Kestrune"
local t = require "testlib"

local buildLib = assert(os.getenv("VEXA_BUILD_LIB"), "VEXA_BUILD_LIB is not set")
os.execute("rm -rf media scene && mkdir -p media scene")
assert(os.execute(buildLib .. "/../bin/vexa_mesh box media/box.mesh 1 2 3 --material=null@material > /dev/null") == 0)

t.moduleList("Kestrune.so", "vexa_xml.so", "vexa_package.so", "vexa_resources.so", "vexa_device.so")
Startup()
local core = GetCore()
local logic = assert(GetLogicSystem(), "logic system")
local window = assert(core:GetWindow(), "window")

local function meshNode(name, file)
  local node = ToIMeshNode(logic:CreateClass(210))
  t.truthy(node ~= nil, "mesh node")
  node:SetName(name)
  if file then t.eq(node:LoadMesh(file), true, "LoadMesh") end
  return node
end

t.case("a mesh file arrives with the frame and is shared by name", function()
  local first, second = meshNode("first", "media/box.mesh"), meshNode("second", "media/box.mesh")
  t.eq(first:GetMesh(), nil, "queued")
  t.eq(core:GetResourceManager():GetPendingCount(), 1, "one request for one file")
  window:Update()
  t.truthy(first:GetMesh() ~= nil, "delivered")
  t.eq(first:GetMesh():GetVertexCount(), second:GetMesh():GetVertexCount(), "same mesh")
  t.eq(#first:GetStream(), 1, "one stream")
  local nilSelf = { { "GetStream" }, { "GetMeshFile" }, { "LoadMesh", "media/box.mesh" } }
  for _, c in ipairs(nilSelf) do
    t.raises(function() return first[c[1]](nil, c[2]) end, "No matching overload", c[1] .. " with a nil self")
  end
  t.eq(first:GetMeshFile(), "media/box.mesh", "mesh file")
  first:Release()
  second:Release()
end)

t.case("meshes set from scripts and scenes of mesh nodes", function()
  local top = ToINode3D(logic:CreateClass(211))
  top:SetName("top")
  local node = meshNode("made")
  local empty = ToMesh(logic:CreateResource(21, QueryResourceArg()))
  t.eq(empty:GetVertexCount(), 0, "an empty mesh without a name")
  empty:Release()
  local query = QueryResourceArg()
  query.sName = "media/box.mesh"
  local named = ToMesh(logic:CreateResource(21, query))
  t.eq(named:GetFaceCount(), 12, "a named mesh without a callback comes back at once")
  node:SetMesh(named)
  named:Release()
  node:SetParent(top)
  t.eq(SaveScene(top, "scene/level.bin"), true, "saved")
  local archive = logic:CreateArchive("scene/level.bin")
  t.truthy(archive ~= nil, "loaded")
  local loaded = ToIMeshNode(archive:GetNode():GetChild("made"))
  t.eq(loaded:GetMeshFile(), "scene/media/made_0.mesh", "the mesh saved beside the scene")
  window:Update()
  t.eq(loaded:GetMesh():GetFaceCount(), 12, "a box of twelve triangles")
  archive:Release()
  top:Release()
end)

t.case("a scene saved again before its meshes arrive keeps them", function()
  os.execute("rm -rf first again && mkdir -p first again")
  local top = ToINode3D(logic:CreateClass(211))
  local node = meshNode("fresh")
  local query = QueryResourceArg()
  query.sName = "media/box.mesh"
  local box = ToMesh(logic:CreateResource(21, query))
  node:SetMesh(box)
  box:Release()
  node:SetParent(top)
  t.eq(SaveScene(top, "first/level.bin"), true, "saved with a mesh file of its own")
  top:Release()

  local archive = logic:CreateArchive("first/level.bin")
  t.eq(ToIMeshNode(archive:GetNode():GetChild("fresh")):GetMesh(), nil, "the mesh comes with the frame")
  t.eq(SaveScene(archive:GetNode(), "again/level.bin"), true, "saved again before the frame")
  archive:Release()
  local companion = t.readFile("again/level.bin.xml")
  t.truthy(companion:find('Mesh="../first/media/fresh_0.mesh"', 1, true), "the mesh file is named: " .. companion)
  local copy = logic:CreateArchive("again/level.bin")
  window:Update()
  t.eq(ToIMeshNode(copy:GetNode():GetChild("fresh")):GetMesh():GetFaceCount(), 12, "the copy has its mesh")
  copy:Release()
end)

t.case("picking a mesh node under the root finds its faces", function()
  local node = meshNode("picked", "media/box.mesh")
  window:Update()
  local m = Mat4()
  m._14 = 5
  node:SetLocalTM(m)
  node:SetParent(core:GetRoot(0))
  core:GetRoot(0):Update(DC_CONTEXT(), 0)
  local pos, hit = Vec3(), Vec4()
  local found = core:GetRoot(0):Intersect(pos, hit, Vec3(5, 0, 10), Vec3(5, 0, -10), 3, nil)
  t.eq(found and found:Name(), "picked", "the node hit")
  t.near(hit.w, 10 - 1.5, 1e-4, "distance to the box's front face")
  t.eq(core:GetRoot(0):Intersect(pos, hit, Vec3(0, 0, 10), Vec3(0, 0, -10), 3, nil), nil, "a miss beside it")
  node:SetParent(nil)
  node:Release()
end)

Shutdown()
t.finish()
