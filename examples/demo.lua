-- The engine's demo: start the core with the modules listed in
-- modules.win32, generate a few mesh files, build a little solar system of
-- mesh nodes from them over a textured terrain, light and fog it with light
-- and fog nodes, animate it and draw frames (headless unless
-- VEXA_WINDOW=1), write screenshots, save the scene with its companion and
-- mesh files, load it back into a second tree and draw that one too (a
-- spline path rings the system); then
-- load the skinned arm the mesh tool writes and play and mix its clips.
require "Kestrune"

print("Starting the engine")
GetSystemTime() -- starts the clock
Startup()
local core = GetCore()
local logic = GetLogicSystem()
local window = assert(core:GetWindow(), "no window: is vexa_device in modules.win32?")

-- Mesh files, made by the mesh tool; their subsets name material documents.
os.execute("rm -rf out && mkdir -p out/media out/scene")
local function generate(args)
  local command = "../build/bin/vexa_mesh " .. args .. " > /dev/null"
  assert(os.execute(command) == 0, "failed: " .. command)
end
generate("sphere out/media/sun.mesh 2.5 32 16 --material=materials/sun.xml --name=sun")
generate("torus out/media/planet.mesh 1.0 0.4 32 16 --material=materials/planet.xml --name=planet")
generate("sphere out/media/moon.mesh 0.45 16 8 --material=materials/moon.xml --name=moon")

local function place(node, x, y, z)
  local m = Mat4()
  m._14, m._24, m._34 = x, y, z
  node:SetLocalTM(m)
end

local function meshNode(name, file, x, y, z)
  local node = ToIMeshNode(logic:CreateClass(210))
  node:SetName(name)
  node:LoadMesh(file)
  place(node, x, y, z)
  return node
end

-- The scene: the moon circles the planet, which circles the sun, above the ground.
local scene = ToINode3D(logic:CreateClass(211))
scene:SetName("solar system")
local sun = meshNode("sun", "out/media/sun.mesh", 0, 3, 0)
local planet = meshNode("planet", "out/media/planet.mesh", 8, 0, 0)
local moon = meshNode("moon", "out/media/moon.mesh", 2.2, 0.6, 0)
planet:SetParent(sun)
moon:SetParent(planet)
sun:SetParent(scene)
scene:SetParent(core:GetRoot(0))

-- The ground is a terrain: a basin under the sun with hills around it that
-- run out of sight. Its textures are pictures written here: sand, grass and
-- rock patterns, and a blend map that gives the basin sand, the slopes
-- grass and the hill tops rock (red, green and blue: patterns 0, 1 and 2).
-- A pixel function that answers an alpha as well makes a picture with an
-- alpha channel.
local function writeTga(path, size, pixel)
  local rows = {}
  local _, _, _, hasAlpha = pixel(0, 0)
  for y = 0, size - 1 do
    local row = {}
    for x = 0, size - 1 do
      local r, g, b, a = pixel(x, y)
      row[#row + 1] = hasAlpha and string.char(b, g, r, a) or string.char(b, g, r)
    end
    rows[#rows + 1] = table.concat(row)
  end
  local file = assert(io.open(path, "wb"))
  file:write(string.char(0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, size % 256, math.floor(size / 256),
    size % 256, math.floor(size / 256), hasAlpha and 32 or 24, hasAlpha and 8 or 0), table.concat(rows))
  file:close()
end
local function speckled(r, g, b, amount)
  return function(x, y)
    local n = (math.sin(x * 12.9898 + y * 78.233) * 43758.5453) % 1
    local v = 1 + amount * (n - 0.5)
    return math.min(255, r * v), math.min(255, g * v), math.min(255, b * v)
  end
end
writeTga("out/media/sand.tga", 64, speckled(200, 180, 120, 0.3))
writeTga("out/media/grass.tga", 64, speckled(70, 130, 50, 0.5))
writeTga("out/media/rock.tga", 64, speckled(120, 115, 110, 0.6))

local samples, spacing = 131, 1.5 -- 129 x 129 vertices, 192 units across
local middle = (samples - 1) / 2 -- the middle sample; vertex middle - 1
local function heightAt(row, column)
  local dx, dz = column - middle, row - middle
  local d = math.sqrt(dx * dx + dz * dz) * spacing
  local rise = math.max(0, d - 12)
  return -1.2 + 0.01 * rise * rise + 1.5 * math.sin(column * 0.21) * math.cos(row * 0.17) * math.min(1, rise / 8)
end
local terrain = CTerrain()
assert(terrain:MakeFlat("ground", samples, 1, 0), "the terrain record")
local heights = {}
for row = 0, samples - 1 do
  for column = 0, samples - 1 do heights[#heights + 1] = heightAt(row, column) end
end
assert(terrain:SetHeights(0, 0, samples, samples, heights), "the heights")
writeTga("out/media/blend.tga", 128, function(x, y)
  local h = heightAt(y / 127 * (samples - 1), x / 127 * (samples - 1))
  local sand = math.max(0, math.min(1, (-0.4 - h) / 0.6))
  local rock = math.max(0, math.min(1, (h - 4) / 3))
  return 255 * sand, 255 * (1 - sand) * (1 - rock), 255 * rock
end)
local ground = ToITerrainNode(logic:CreateClass(219))
ground:SetName("ground")
ground:SetTerrain(terrain)
ground:LoadPattern(0, "out/media/sand.tga")
ground:LoadPattern(1, "out/media/grass.tga")
ground:LoadPattern(2, "out/media/rock.tga")
ground:LoadBlendMap(0, "out/media/blend.tga")
-- The terrain's heights run along its z axis: turned so that they rise
-- along y, and centred under the sun.
local lay = Mat4()
lay._11, lay._22, lay._32, lay._23, lay._33 = spacing, 0, -spacing, 1, 0
lay._14, lay._34 = -(middle - 1) * spacing, (middle - 1) * spacing
ground:SetLocalTM(lay)
-- The ground hangs below a spatial index (made by the space module): the
-- decal further down finds the meshes it covers through it.
local index = ToINode3D(logic:CreateClass(216))
index:SetName("ground index")
index:SetParent(scene)
ground:SetParent(index)

-- Lights and fog are nodes of the scene too: the sun is a point light that
-- moves with the sun, a dim sky light shines from above, and a thin fog
-- swallows the far ground.
local function lightNode(name, kind, diffuse, ambient, reach)
  local node = ToILightNode(logic:CreateClass(209))
  node:SetName(name)
  local light = CLight()
  local record = light:Handle()
  record.kind = kind
  record.diffuse = diffuse
  record.ambient = ambient
  record.specular = Vec4(0.6, 0.6, 0.6, 1)
  record.range = Vec3(0, reach, 0)
  node:SetLight(light)
  return node
end
local sunlight = lightNode("sunlight", 0, Vec4(1, 0.9, 0.7, 1), Vec4(0.15, 0.13, 0.1, 1), 60)
sunlight:SetParent(sun)
local sky = lightNode("sky", 1, Vec4(0.25, 0.3, 0.4, 1), Vec4(0.1, 0.1, 0.12, 1), 0)
local down = Mat4() -- the light shines along its node's z axis: turn it to -y
down._22, down._23, down._32, down._33 = 0, 1, -1, 0
sky:SetLocalTM(down)
sky:SetParent(scene)
local haze = ToIFogNode(logic:CreateClass(240))
haze:SetName("haze")
local fog = haze:GetFog():Handle()
fog.mode = 9729 -- linear
fog.color = Vec4(0.05, 0.06, 0.1, 1)
fog.parameters = Vec3(24, 60, 0)
haze:SetParent(scene)

-- A path around the system: a spline (made by the spline module) through
-- points on a wavy ring, drawn by a spline node as a ribbon along a
-- Catmull-Rom curve. It is saved and loaded with the scene like the meshes.
local path = ToISpline(logic:CreateClass(32))
path:SetSegments(10)
path:SetWidth(0.6)
for i = 0, 12 do
  local a = i / 12 * 2 * math.pi
  local r = 12 + 1.5 * math.sin(3 * a)
  path:AddPoint(Vec3(r * math.cos(a), -0.5, r * math.sin(a)))
end
local pathNode = ToISplineNode(logic:CreateClass(220))
pathNode:SetName("path")
pathNode:SetSpline(path)
path:Release()
pathNode:SetParent(scene)

-- A lake over the front half of the ground: its surface is a height field
-- written here (the water data file: the name, samples per side, border,
-- then the heights as floats; all zero, so four zero bytes each), turned
-- so that its z axis points up and scaled to 40 x 18. It reflects the scene
-- once its companion turns reflection on (below).
local function int32(n)
  return string.char(n % 256, math.floor(n / 256) % 256, math.floor(n / 65536) % 256, math.floor(n / 16777216) % 256)
end
local samples = 34
local surface = assert(io.open("out/media/lake.water", "wb"))
surface:write(string.char(4, 0), "lake", int32(samples), int32(1), string.rep("\0", samples * samples * 4))
surface:close()
local lake = ToIMeshNode(logic:CreateClass(221))
lake:SetName("lake")
assert(lake:LoadMesh("out/media/lake.water"), "the lake's surface")
local flat = Mat4()
flat._11, flat._22, flat._33 = 40 / 31, 0, 0
flat._32, flat._23 = -18 / 31, 1
flat._14, flat._24, flat._34 = -20, -0.6, 20
lake:SetLocalTM(flat)
lake:SetParent(scene)

-- A badge on the ground, cast by a projector node below the ground mesh
-- (the ground is its target), looking down its z axis onto a 4 x 4 patch.
-- Projectors show their volume as a pale yellow outline: here a thin slab
-- around the ground that frames the badge.
local device = core:Get3Device()
local badge = assert(device:LoadTexture("materials/badge.png", 8), "the badge picture")
local stamp = ToIProjectorNode(logic:CreateClass(214))
stamp:SetName("badge")
stamp:SetTexture(badge)
badge:Release()
-- In the world the patch spans x 2..6 and z -8..-4 at (4, -6) and the
-- projector looks straight down from y = -0.8 to y = -1.6, across the flat
-- ground at -1.2; below the ground its matrix is that placement taken back
-- through the ground's own.
local onGround = Mat4()
onGround._11, onGround._22, onGround._33 = 4 / spacing, -4 / spacing, -0.8
onGround._14 = (4 + (middle - 1) * spacing) / spacing
onGround._24 = (6 + (middle - 1) * spacing) / spacing
onGround._34 = -0.8
stamp:SetLocalTM(onGround)
stamp:SetParent(ground)

-- A decal: it casts its picture onto every mesh node its box meets, found
-- through the spatial index above it (here the ground), keeping one
-- projector per mesh. Its picture is a landing pad painted on the sand, a
-- red ring and letter over a pale disc, transparent around them. The decal
-- projects down its z axis: it sits in a holder turned so that z points
-- down, on the ground at (-5, -1.2, -4), where SetRadius(2) makes its box
-- 4 units on a side.
writeTga("out/media/pad.tga", 128, function(x, y)
  local u, v = (x + 0.5) / 64 - 1, (y + 0.5) / 64 - 1 -- -1..1 across the picture
  local d = math.sqrt(u * u + v * v)
  local function edge(t) return math.max(0, math.min(1, t * 40)) end -- a soft edge, 1/40 wide
  local ring = edge(0.92 - d) * edge(d - 0.74)
  local letter = edge(0.45 - math.abs(v)) * (edge(0.4 - math.abs(u)) * edge(math.abs(u) - 0.24) +
    edge(0.08 - math.abs(v)) * edge(0.24 - math.abs(u)))
  local paint = math.max(ring, letter)
  local disc = edge(0.92 - d) * 0.45
  local alpha = math.max(paint, disc)
  if alpha <= 0 then return 0, 0, 0, 0 end
  local w = paint / alpha -- red over white where painted
  return 190 * w + 245 * (1 - w), 30 * w + 240 * (1 - w), 35 * w + 225 * (1 - w), 255 * alpha
end)
local holder = ToINode3D(logic:CreateClass(211))
holder:SetName("pad")
local facingDown = Mat4()
facingDown._22, facingDown._23, facingDown._32, facingDown._33 = 0, -1, 1, 0 -- z down, y towards +z
facingDown._14, facingDown._24, facingDown._34 = -5, -1.2, -4
holder:SetLocalTM(facingDown)
holder:SetParent(index)
local decal = ToDecalNode(logic:CreateClass(233))
decal:SetName("decal")
local padPicture = assert(device:LoadTexture("out/media/pad.tga", 8), "the pad picture")
decal:SetTexture(padPicture)
padPicture:Release()
decal:SetRadius(2)
decal:SetParent(holder)

-- The camera keeps the up vector it is given: hand it one square to the view.
local camera = core:GetCamera(0)
local function aim(ex, ey, ez, tx, ty, tz)
  local fx, fy, fz = tx - ex, ty - ey, tz - ez
  local rx, rz = -fz, fx -- right = forward x (0, 1, 0)
  local ux, uy, uz = -rz * fy, rz * fx - rx * fz, rx * fy -- up = right x forward
  local length = math.sqrt(ux * ux + uy * uy + uz * uz)
  camera:Create(Vec3(ex, ey, ez), Vec3(tx, ty, tz), Vec3(ux / length, uy / length, uz / length))
end
aim(0, 14, 22, 0, 0, 0)
camera:Perspective(true)
camera:SetFOV(45)
camera:SetNear(1)
camera:SetFar(200)
local size = SIZE()
window:GetWindowSize(size)
camera:SetAspect(size.cx / size.cy)

-- The window's frame loads the queued meshes, then draws.
local spin = Transform()
local function frame(angle)
  spin:SetEulerAngle(Vec3(0, angle, 0))
  local m = spin:ToMatrix()
  m._24 = 3
  sun:SetLocalTM(m)
  core:GetRoot(0):Update(DC_CONTEXT(), 0)
  window:Update()
end

for i = 1, 3 do
  frame(-0.3 - i * 0.15)
  print(string.format("frame %d: %d of 3 meshes loaded", window:GetFrameCount(),
    (sun:GetMesh() and 1 or 0) + (planet:GetMesh() and 1 or 0) + (moon:GetMesh() and 1 or 0)))
end
assert(window:SaveScreenshot("out/frame.png"), "screenshot")
print("wrote out/frame.png")
local m = moon:GetNodeTM()
print(string.format("moon at (%.2f, %.2f, %.2f), %d faces", m._14, m._24, m._34, moon:GetMesh():GetFaceCount()))
print(string.format("terrain: %d vertices; the ground lies at %.2f under the sun and %.2f on the far hills",
  ToMesh(ground:GetMesh()):GetVertexCount(), ground:GetHeight(middle - 1, middle - 1), ground:GetHeight(10, 10)))

-- Debug overlays: the boxes of the planet and the moon, the moon's path as
-- a line changing colour, and a translucent halo round the sun. None of
-- them is saved with the scene.
local boxes = ToAABBHelpNode(logic:CreateClass(230))
boxes:Add(planet)
boxes:Add(moon)
boxes:SetParent(core:GetRoot(0))
local path = ToLineHelpNode(logic:CreateClass(232))
path:SetParent(core:GetRoot(0))
local halo = CSphereNode(core)
halo:SetColor(Vec4(1, 0.8, 0.2, 0.6))
local haloTM = Mat4()
haloTM._11, haloTM._22, haloTM._33 = 3.2, 3.2, 3.2
halo:SetLocalTM(haloTM)
halo:SetParent(sun)
for i = 0, 12 do
  frame(-0.75 - i * 0.1)
  local at = moon:GetNodeTM()
  path:Add(Vec3(at._14, at._24, at._34), 0.15, Vec4(i / 12, 1 - i / 12, 0.3, 1))
end
assert(window:SaveScreenshot("out/helpers.png"), "screenshot")
print("wrote out/helpers.png: the planet's and the moon's boxes, the moon's path and the sun's halo")
boxes:SetParent(nil)
boxes:Release()
path:SetParent(nil)
path:Release()
halo:SetParent(nil) -- out of the tree, it ends with its script value

-- Save the scene (each mesh node writes its mesh to its file and records it
-- relative to the scene), then load it back.
local picked = core:GetRoot(0):Intersect(Vec3(0, 14, 22), Vec4(), Vec3(0, 14, 22), Vec3(0, 3, 0), 3, nil)
print("the camera's line of sight to the sun hits: " .. (picked and picked:Name() or "nothing"))
assert(SaveScene(scene, "out/scene/solar_system.bin"), "SaveScene")
print("saved out/scene/solar_system.bin with its companion out/scene/solar_system.bin.xml and the terrain's " ..
  ground:GetTerrainFile())
-- The companion is the place for the water's settings: give the lake its
-- material (wave maps) and turn its reflection on.
local companionFile = assert(io.open("out/scene/solar_system.bin.xml", "rb"))
local companion = companionFile:read("*a")
companionFile:close()
companion = companion:gsub('Reflection="false"', 'Reflection="true" mtl_0="../../materials/water.xml"', 1)
companionFile = assert(io.open("out/scene/solar_system.bin.xml", "wb"))
companionFile:write(companion)
companionFile:close()
scene:SetParent(nil)
scene:Release()

local archive = assert(logic:CreateArchive("out/scene/solar_system.bin"), "CreateArchive")
local loaded = archive:GetNode()
print("loaded back: " .. loaded:Name() .. " > " .. loaded:GetChild("sun"):Name() .. " > " ..
  loaded:GetChild("sun/planet"):Name() .. " > " .. loaded:GetChild("sun/planet/moon"):Name() ..
  " (mesh file " .. ToIMeshNode(loaded:GetChild("sun")):GetMeshFile() .. "), and the path of " ..
  ToISplineNode(loaded:GetChild("path")):GetSpline():GetPointCount() .. " points")
loaded:SetParent(core:GetRoot(0))
aim(-18, 10, 16, 0, 1, 0)
for _ = 1, 2 do
  core:GetRoot(0):Update(DC_CONTEXT(), 0)
  window:Update()
end
assert(window:SaveScreenshot("out/loaded.png"), "screenshot")
print("wrote out/loaded.png")

-- A skinned arm written by the mesh tool: a skeleton scene whose clips lie
-- beside it. It plays "bend", then "twist" is mixed in and takes over as
-- "bend" blends out.
generate("arm out/arm/arm.bin 3 1.2 0.3 --material=materials/arm.xml")
loaded:SetParent(nil)
local armArchive = assert(logic:CreateArchive("out/arm/arm.bin"), "the arm's scene")
local arm = ToISkeletonNode(armArchive:GetNode())
arm:SetParent(core:GetRoot(0))
-- A key light from the front left and above, and a dim fill from the right.
local key = lightNode("key", 1, Vec4(1, 0.95, 0.85, 1), Vec4(0.2, 0.2, 0.22, 1), 0)
local keyAim = Transform()
keyAim:SetEulerAngle(Vec3(-0.6, -0.7, 0))
key:SetLocalTM(keyAim:ToMatrix())
key:SetParent(arm)
aim(5, 3.5, 8, 0, 1.6, 0)
local function armFrame(seconds)
  local dc = DC_CONTEXT()
  dc.fElapsed = seconds
  core:GetRoot(0):Update(dc, 0)
  window:Update()
end
-- The mesh and skin files arrive with the frames (as many as a frame's
-- loading time allows), the skin binds with the next update; the clip
-- files likewise arrive with a frame after asking.
local skin = ToIMeshNode(arm:GetChild("arm_skin"))
for _ = 1, 100 do
  if skin:IsVisible() and skin:GetMesh() then break end
  armFrame(0)
end
armFrame(0)
assert(window:SaveScreenshot("out/arm_rest.png"), "screenshot")
arm:PlayAnimation("bend")
for _ = 1, 100 do
  if #arm:GetAnimation() > 0 then break end
  armFrame(0)
end
for _ = 1, 10 do armFrame(0.1) end
assert(window:SaveScreenshot("out/arm_bent.png"), "screenshot")
local twist = RuntimeAnimationDesc()
twist.nFlags = 1 -- cycles given; blend-in, blend-out, rate and weight by default
twist.nCycles = -1
arm:MixAnimation("twist", twist)
for _ = 1, 100 do
  if #arm:GetAnimation() > 1 then break end
  armFrame(0)
end
for _ = 1, 8 do armFrame(0.1) end
assert(window:SaveScreenshot("out/arm_twist.png"), "screenshot")
local tip = arm:GetChild("bone2"):GetNodeTM()
print(string.format("arm: %d clips loaded, tip bone at (%.2f, %.2f, %.2f); wrote out/arm_rest.png, " ..
  "out/arm_bent.png and out/arm_twist.png", #arm:GetAnimation(), tip._14, tip._24, tip._34))
arm:SetParent(nil)
armArchive:Release()

local memory = GetCurrentMemoryInfo()
print(string.format("working set: %.1f MiB (peak %.1f MiB)", memory.WorkingSetSize / 1048576,
  memory.PeakWorkingSetSize / 1048576))
print(string.format("ran for %.3f s", GetSystemTime()))

print("Shutting down")
archive:Release()
Shutdown()
