-- Terrain data from scripts: CTerrain construction, Handle and GetMesh, a
-- terrain data file loaded into a mesh and saved back byte for byte (also
-- one whose mesh is too large for a mesh file, which refuses it), and a
-- truncated file answering false instead of failing.
require "Kestrune"
local t = require "testlib"

-- A terrain data file of size x size samples (4 unless given) with border
-- 1, holding count samples: sample i is i modulo 100.
local function writeField(path, count, size)
  local file = CFile()
  t.truthy(file:Open(path, CFile.Create), "open for writing")
  file:WriteString("hill")
  file:WriteInt32(size or 4)
  file:WriteInt32(1)
  for i = 0, count - 1 do file:WriteFloat(i % 100) end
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

t.case("a terrain file past what a mesh file holds loads, saves back, and its mesh is no mesh file", function()
  writeField("wide.terrain", 186 * 186, 186)
  local terrain, ok = loadField("wide.terrain")
  t.eq(ok, true, "Load of an inner grid of 184")
  local mesh = ToMesh(terrain:GetMesh())
  t.eq(mesh:GetVertexCount(), 184 * 184, "vertices")
  t.eq(mesh:GetFaceCount(), 2 * 183 * 183, "faces, more than 65535")

  local file = CFile()
  t.truthy(file:Open("wide-copy.terrain", CFile.Create), "open for writing")
  t.eq(terrain:Save(file), true, "Save")
  file:Close()
  t.eq(t.readFile("wide-copy.terrain"), t.readFile("wide.terrain"), "the same bytes")

  t.truthy(file:Open("wide.mesh", CFile.Create), "open for writing")
  t.eq(mesh:Save(file), false, "a mesh file cannot count its faces")
  file:Close()
  t.eq(t.readFile("wide.mesh"), "", "nothing written")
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
