-- Terrain nodes from scripts, with the resources and device modules: a
-- node made by class id takes a terrain the script shapes (flat, then
-- blocks of heights), answers heights and picks in the world, takes its
-- textures from picture files (an unreadable one leaves the slot empty),
-- and comes back from a scene file in another folder with its heights and
-- textures. Wrong arguments give errors or false, never crashes.
require "Kestrune"
local t = require "testlib"

t.moduleList("Kestrune.so", "vexa_xml.so", "vexa_package.so", "vexa_resources.so", "vexa_device.so")
Startup()
local logic = assert(GetLogicSystem(), "logic system")

-- An uncompressed 24-bit TGA of size x size pixels of one colour.
local function tga(path, size, r, g, b)
  local header = string.char(0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, size, 0, size, 0, 24, 0)
  t.writeFile(path, header .. string.rep(string.char(b, g, r), size * size))
end

local top = ToINode3D(logic:CreateClass(211))
top:SetName("world")
local ground = ToITerrainNode(logic:CreateClass(219))
t.truthy(ground ~= nil, "class 219 is a terrain node")
ground:SetName("ground")
ground:SetParent(top)
local terrain = CTerrain()

t.case("a terrain shaped by the script is shown, edited and measured", function()
  t.eq(terrain:MakeFlat("hills", 18, 1, 2), true, "a flat field of 16 x 16 vertices")
  t.eq(terrain:GetSize(), 18, "size")
  t.eq(terrain:GetBorder(), 1, "border")
  ground:SetTerrain(terrain)
  t.eq(ground:GetTerrain():Name(), "hills", "the node's terrain")
  t.eq(ToMesh(ground:GetMesh()):GetVertexCount(), 256, "the inner grid")
  t.eq(ground:GetHeight(3.5, 7.25), 2, "flat")

  -- A 2 x 2 block of samples at (5, 5): vertices (4, 4) to (5, 5).
  t.eq(terrain:SetHeights(5, 5, 2, 2, { 6, 6, 6, 10 }), true, "a block")
  t.eq(terrain:GetSample(6, 6), 10, "the sample")
  t.eq(ground:GetHeight(5, 5), 10, "the vertex over it")
  t.near(ground:GetHeight(4.5, 4), 6, 1e-5, "between two raised vertices")
  t.eq(ground:GetHeight(-1, 3), nil, "outside the grid")
  local flat = terrain:GetNormal(12, 12)
  t.near(flat.z, 1, 1e-6, "flat ground faces up")
  local slope = terrain:GetNormal(7, 6)
  t.truthy(slope.x > 0.1, "beside the raised block the ground leans away from it")

  -- The node moved up by 10: world heights and picks follow.
  local up = Mat4()
  up._34 = 10
  ground:SetLocalTM(up)
  top:Update(DC_CONTEXT(), 0)
  t.near(ground:GetWorldHeight(5, 5), 20, 1e-4, "world height")
  t.eq(ground:GetWorldHeight(40, 5), nil, "beside the terrain")
  local pos, hit = Vec3(), Vec4()
  local found = ground:Intersect(pos, hit, Vec3(8, 8, 50), Vec3(8, 8, -50), 1, nil)
  t.truthy(found ~= nil, "a pick hits")
  t.near(hit.w, 38, 1e-4, "world distance to the surface at z = 12")
  t.near(pos.z, 2, 1e-4, "the hit in the node's frame")
end)

t.case("textures come from picture files; unreadable ones leave their slots empty", function()
  tga("grass.tga", 8, 40, 160, 40)
  tga("mix.tga", 16, 255, 0, 0)
  t.writeFile("broken.tga", "not a picture")
  t.eq(ground:LoadPattern(0, "grass.tga"), true, "pattern 0")
  t.eq(ground:LoadBlendMap(0, "mix.tga"), true, "blend map 0")
  t.eq(ground:LoadColorMap("missing.tga"), false, "a missing colour map")
  t.eq(ground:LoadPattern(1, "broken.tga"), false, "not a picture")
  t.eq(ground:GetPattern(1), nil, "slot 1 stays empty")
  t.eq(ground:GetColorMap(), nil, "no colour map")
  t.eq(ground:GetPattern(0):Name(), "grass.tga", "the texture's name is its file")
  t.eq(ground:LoadPattern(12, "grass.tga"), false, "no pattern slot 12")
  t.eq(ground:LoadBlendMap(3, "mix.tga"), false, "no blend map slot 3")
  t.eq(ground:GetBlendMap(-1), nil, "no blend map slot -1")
end)

t.case("a scene keeps heights and textures and loads in another folder", function()
  os.execute("rm -rf scene moved && mkdir -p scene")
  t.eq(SaveScene(top, "scene/level.bin"), true, "saved")
  t.eq(ground:GetTerrainFile(), "scene/media/ground_0.terrain", "the heights got a file beside the scene")
  local companion = t.readFile("scene/level.bin.xml")
  t.truthy(companion:find('terrain="media/ground_0.terrain"', 1, true), "terrain attribute")
  t.truthy(companion:find('ptn0="../grass.tga"', 1, true), "pattern attribute")
  t.truthy(companion:find('bld0="../mix.tga"', 1, true), "blend map attribute")
  os.execute("cp -r scene moved")
  local archive = logic:CreateArchive("moved/level.bin")
  t.truthy(archive ~= nil, "archive")
  local loaded = ToITerrainNode(archive:GetNode():GetChild("ground"))
  t.truthy(loaded ~= nil, "the terrain node")
  t.eq(loaded:GetTerrainFile(), "moved/media/ground_0.terrain", "found beside the moved scene")
  t.eq(loaded:GetTerrain():GetSample(6, 6), 10, "the edited heights")
  t.eq(loaded:GetHeight(5, 5), 10, "and its mesh")
  t.truthy(loaded:GetPattern(0) ~= nil, "pattern 0")
  t.truthy(loaded:GetBlendMap(0) ~= nil, "blend map 0")
  archive:Release()
end)

t.case("wrong arguments give errors or false, not crashes", function()
  t.eq(ToITerrainNode(top), nil, "not a terrain node")
  t.eq(ToITerrainNode(nil), nil, "nil")
  t.eq(terrain:SetHeights(17, 17, 2, 2, { 1, 2, 3, 4 }), false, "a block past the grid")
  t.eq(terrain:SetHeights(0, 0, 2, 2, { 1, 2, 3 }), false, "too few numbers")
  t.eq(terrain:SetHeights(0, 0, 2, 1, { 1, "two" }), false, "not a number")
  t.eq(terrain:SetHeights(0, 0, 0, 1, {}), false, "an empty block")
  t.eq(terrain:GetSample(18, 0), nil, "a sample outside")
  t.eq(terrain:GetNormal(0, 0).z, 0, "the border has no vertex")
  for _, c in ipairs({ { 2, 1 }, { 300, 1 }, { 10, 0 }, { 10, 5 }, { 2000000, 999990 }, { -4, -1 } }) do
    t.eq(CTerrain():MakeFlat("bad", c[1], c[2], 0), false, "size " .. c[1] .. ", border " .. c[2])
  end
  t.eq(terrain:GetSize(), 18, "a refused record changes nothing")
  t.eq(ground:LoadTerrain("missing.terrain"), false, "a missing terrain file")
  t.raises(function() ground.GetHeight(nil, 1, 1) end, "No matching overload", "nil self")
  t.raises(function() terrain.SetHeights(nil, 0, 0, 1, 1, { 1 }) end, "No matching overload", "nil self")
  ground:SetTerrain(nil)
  t.eq(ground:GetMesh(), nil, "detached")
  t.eq(ground:GetHeight(1, 1), nil, "no terrain, no height")
end)

top:Release()
t.finish()
