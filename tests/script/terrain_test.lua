-- Terrain data from scripts: CTerrain construction, Handle and GetMesh, a
-- terrain data file loaded into a mesh and saved back byte for byte, and a
-- truncated file answering false instead of failing.
require "Kestrune"
local t = require "testlib"

-- A terrain data file of 4 x 4 samples with border 1: sample i is i.
local function writeField(path, count)
  local file = CFile()
  t.truthy(file:Open(path, CFile.Create), "open for writing")
  file:WriteString("hill")
  file:WriteInt32(4)
  file:WriteInt32(1)
  for i = 0, count - 1 do file:WriteFloat(i) end
  file:Close()
end

local function loadField(path)
  local file = CFile()
  t.truthy(file:Open(path, CFile.Read), "open for reading")
  local terrain = CTerrain()
  local ok = terrain:Load(file)
  file:Close()
  return terrain, ok
end

t.case("CTerrain() is an empty class 31 terrain", function()
  local terrain = CTerrain()
  t.eq(terrain:ClassID(), 31, "ClassID")
  t.eq(terrain:Name(), "", "name")
  t.eq(terrain:GetMesh(), nil, "no mesh before a build")
  t.truthy(terrain:Handle() ~= nil, "Handle gives the record")
end)

t.case("a terrain file loads into a mesh and saves back unchanged", function()
  writeField("hill.terrain", 16)
  local terrain, ok = loadField("hill.terrain")
  t.eq(ok, true, "Load")
  t.eq(terrain:Name(), "hill", "name")
  local mesh = terrain:GetMesh()
  t.truthy(mesh ~= nil, "the mesh is built")
  t.eq(mesh:Name(), "hill", "the mesh is named after the terrain")
  t.eq(ToMesh(mesh):GetVertexCount(), 4, "vertices of the 2 x 2 inner grid")
  t.eq(ToMesh(mesh):GetFaceCount(), 2, "faces")

  local file = CFile()
  t.truthy(file:Open("copy.terrain", CFile.Create), "open for writing")
  t.eq(terrain:Save(file), true, "Save")
  file:Close()
  t.eq(t.readFile("copy.terrain"), t.readFile("hill.terrain"), "the same bytes")
end)

t.case("a truncated terrain file answers false and keeps nothing", function()
  writeField("short.terrain", 15)
  local terrain, ok = loadField("short.terrain")
  t.eq(ok, false, "Load of a truncated file")
  t.eq(terrain:Name(), "", "no name")
  t.eq(terrain:GetMesh(), nil, "no mesh")
end)

t.case("a script terrain belongs to the script", function()
  local terrain = CTerrain()
  t.raises(function() terrain:Release() end, "Release of an object the script constructed")
end)

t.finish()
