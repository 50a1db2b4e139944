-- Mesh data from scripts: CMesh construction and counts, the IMesh
-- constants, Handle, the ToMesh cast, and saving and loading through CFile,
-- with a truncated file answering false instead of failing.
require "Kestrune"
local t = require "testlib"

t.case("CMesh() is an empty class 21 mesh", function()
  local mesh = CMesh()
  t.eq(mesh:ClassID(), 21, "ClassID")
  t.eq(mesh:GetFaceCount(), 0, "faces")
  t.eq(mesh:GetVertexCount(), 0, "vertices")
  t.eq(mesh:Name(), "", "name")
  t.truthy(mesh:Handle() ~= nil, "Handle gives the record")
end)

t.case("IMesh carries the mesh space constants", function()
  t.eq(IMesh.Compute, 1, "Compute")
  t.eq(IMesh.Entire, 2, "Entire")
  t.eq(IMesh.Original, 4, "Original")
  t.eq(IMesh.Local, 8, "Local")
  t.eq(IMesh.World, 16, "World")
end)

t.case("ToMesh answers meshes only", function()
  local mesh = CMesh()
  local cast = ToMesh(mesh)
  t.truthy(cast ~= nil, "a mesh")
  t.eq(cast:GetVertexCount(), 0, "the cast object works")
  t.eq(ToMesh(CAABB()), nil, "a box is no mesh")
  t.raises(function() return ToMesh(5) end, nil, "a number")
end)

t.case("a saved mesh loads back; a truncated one answers false", function()
  local file = CFile()
  t.truthy(file:Open("empty.mesh", CFile.Create), "open for writing")
  t.eq(CMesh():Save(file), true, "Save")
  file:Close()

  file = CFile()
  t.truthy(file:Open("empty.mesh", CFile.Read), "open for reading")
  local length = file:Length()
  t.eq(CMesh():Load(file), true, "Load")
  file:Close()

  file = CFile()
  t.truthy(file:Open("short.mesh", CFile.Create), "open for writing")
  file:WriteString("cut")
  file:WriteInt32(8)
  file:Close()
  file = CFile()
  file:Open("short.mesh", CFile.Read)
  local mesh = CMesh()
  t.eq(mesh:Load(file), false, "Load of a truncated file")
  t.eq(mesh:GetVertexCount(), 0, "nothing kept")
  file:Close()
  t.truthy(length > 88, "the box follows the arrays")
end)

t.case("a script mesh belongs to the script", function()
  local mesh = CMesh()
  t.raises(function() mesh:Release() end, "Release of an object the script constructed")
end)

t.finish()
