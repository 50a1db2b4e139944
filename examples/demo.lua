-- The engine's demo: start the core with the modules listed in
-- modules.win32, build a small scene tree, move and update it, save it and
-- load it back, and shut down again.
require "Kestrune"

print("Starting the engine")
GetSystemTime() -- starts the clock
Startup()
local core = GetCore()
local logic = GetLogicSystem()

local function newNode(name, x, y, z)
  local node = ToINode3D(logic:CreateClass(211))
  node:SetName(name)
  local m = Mat4()
  m._14, m._24, m._34 = x or 0, y or 0, z or 0
  node:SetLocalTM(m)
  return node
end

-- A little solar system: the moon circles the planet, which circles the sun.
local sun = newNode("sun")
local planet = newNode("planet", 10, 0, 0)
local moon = newNode("moon", 2, 0, 0)
planet:SetParent(sun)
moon:SetParent(planet)
sun:SetParent(core:GetRoot(0))

local spin = Transform()
for frame = 1, 3 do
  spin:SetEulerAngle(Vec3(0, 0, frame * math.pi / 8))
  sun:SetLocalTM(spin:ToMatrix())
  core:GetRoot(0):Update(DC_CONTEXT(), 0)
  local m = moon:GetNodeTM()
  print(string.format("frame %d: moon at (%.2f, %.2f, %.2f)", frame, m._14, m._24, m._34))
end

local file = CFile()
file:Open("solar_system.bin", CFile.Create)
sun:Save(file)
file:Close()
local copy = newNode("")
file:Open("solar_system.bin", CFile.Read)
copy:Load(file)
file:Close()
print("loaded back: " .. copy:Name() .. " > " .. copy:GetChild("planet"):Name() .. " > " .. copy:GetChild("planet/moon"):Name())
copy:Release()
os.remove("solar_system.bin")

local camera = core:GetCamera(0)
camera:SetEye(Vec3(0, 5, 20), true)
local view = Mat4()
camera:GetViewMatrix(view)
print(string.format("camera looks from (0, 5, 20); the sun is %.2f units in front", -(Vec3(0, 0, 0) * view).z))

local memory = GetCurrentMemoryInfo()
print(string.format("working set: %.1f MiB (peak %.1f MiB)", memory.WorkingSetSize / 1048576,
  memory.PeakWorkingSetSize / 1048576))
print(string.format("ran for %.3f s", GetSystemTime()))

print("Shutting down")
Shutdown()
