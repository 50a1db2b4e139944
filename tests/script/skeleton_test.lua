-- Skeletons from scripts: the arm the mesh tool writes loads as a scene,
-- finds its clips beside it, plays one by name and mixes the other in with
-- a request; the skinned mesh binds and shows; callback bones take their
-- matrix from a script table; names that match nothing and bad arguments.
require "Kestrune"
local t = require "testlib"

os.execute("rm -rf scene && mkdir -p scene")
assert(os.execute(t.buildLib .. "/../bin/vexa_mesh arm scene/arm.bin 3 1 0.25 --material=null@material > /dev/null") == 0)

t.moduleList("Kestrune.so", "vexa_xml.so", "vexa_package.so", "vexa_resources.so", "vexa_device.so")
Startup()
local core = GetCore()
local logic = assert(GetLogicSystem(), "logic system")
local window = assert(core:GetWindow(), "window")

local function step(seconds)
  local dc = DC_CONTEXT()
  dc.fElapsed = seconds
  core:GetRoot(0):Update(dc, 0)
  window:Update()
end

-- Frames without time until done() holds: the resource manager loads files
-- with the frames, as many as the frame's loading time allows.
local function settle(done)
  for _ = 1, 200 do
    if done() then return true end
    step(0)
  end
  return done()
end

t.case("the arm plays a clip by name, mixes another in and its skin binds", function()
  local archive = assert(logic:CreateArchive("scene/arm.bin"), "archive")
  local skeleton = ToISkeletonNode(archive:GetNode())
  t.truthy(skeleton ~= nil, "the scene's top is a skeleton")
  skeleton:SetParent(core:GetRoot(0))
  t.eq(skeleton:PlayAnimation("walk"), false, "no such clip")
  t.eq(#skeleton:GetAnimation(), 0, "nothing loaded")
  -- The clip file is read with a later frame; the mix happens then. The
  -- mesh and skin files likewise, and the skin binds with the next update.
  skeleton:PlayAnimation("bend")
  local skin = ToIMeshNode(skeleton:GetChild("arm_skin"))
  t.eq(settle(function() return #skeleton:GetAnimation() == 1 and skin:IsVisible() end), true, "loaded and bound")
  local lower = ToIBoneNode(skeleton:GetChild("bone2"))
  t.truthy(lower ~= nil, "bone2 is a bone")
  local running = lower:GetRuntimeAnimation()
  t.eq(#running, 1, "bend runs on bone2")
  t.eq(running[1]:GetCycles(), -1, "played for ever")
  t.near(running[1]:GetData():GetDistance(), 0, 1e-6, "the bone turns in place")

  t.truthy(skin:GetMesh() ~= nil, "the mesh arrived")
  step(0.5)
  local tip = skeleton:GetChild("bone2"):GetNodeTM()
  t.truthy(tip._14 < -0.3, "half-way through the bend the tip leans to -x: " .. tip._14)

  local desc = RuntimeAnimationDesc()
  desc.nFlags = 2 + 16 + 1
  desc.fRate = 2
  desc.fWeight = 0.5
  desc.nCycles = 1
  local adapter = logic:CreateClass(30000)
  local updates, ended = 0, 0
  ToAnimationCallback(adapter):Set({
    OnUpdate = function(self, time) updates = updates + 1; return 0 end,
    OnExit = function(self) ended = ended + 1 end,
  })
  desc.pCallback = ToIAnimationCallback(adapter)
  skeleton:MixAnimation("twist", desc)
  adapter:Release() -- the request's copy and the runtime animations hold it
  t.eq(settle(function() return #skeleton:GetAnimation() == 2 end), true, "twist loaded")
  step(0.05)
  running = lower:GetRuntimeAnimation()
  t.eq(#running, 2, "twist mixed in beside bend")
  t.eq(running[1]:GetState(), 1, "bend blends out")
  t.near(running[2]:GetRate(), 2, 1e-6, "twist at the requested rate")
  t.near(running[2]:GetWeight(), 0.5, 1e-6, "and weight")
  for _ = 1, 40 do step(0.05) end
  t.eq(#lower:GetRuntimeAnimation(), 0, "bend blended out and twist played its one cycle")
  t.truthy(updates > 40, "the request's callback heard every update of every bone: " .. updates)
  t.eq(ended, 1, "and ended with the last runtime animation that held it")
  t.eq(skeleton:MixAnimation("nothing", desc), false, "a name that is neither loaded nor indexed")

  skeleton:SetParent(nil)
  archive:Release()
end)

t.case("a callback bone takes its matrix from a script table", function()
  local bone = ToCallbackBone(logic:CreateClass(229))
  t.truthy(bone ~= nil, "cast")
  local adapter = logic:CreateClass(30004)
  local seen = 0
  ToCallbackBoneCBE(adapter):Set({
    OnCalculateNodeTM = function(self, parent, pose, localTM, node)
      seen = seen + 1
      local m = Mat4()
      m._24 = 5
      return m
    end,
    OnUpdate = function(self, elapsed) return true end,
  })
  bone:SetCallback(ToCallbackBoneCBE(adapter))
  adapter:Release()
  bone:Update(DC_CONTEXT(), 0)
  bone:Update(DC_CONTEXT(), 0)
  t.eq(bone:GetNodeTM()._24, 5, "the script's matrix")
  t.truthy(seen >= 2, "asked on every update")
  t.eq(ToIBoneNode(bone):GetRuntimeAnimation()[1], nil, "nothing plays")
  t.eq(ToISkeletonNode(bone), nil, "a bone is no skeleton")
  t.raises(function() bone:SetCallback(bone) end, nil, "a bone is no callback")
  local skeleton = ToISkeletonNode(logic:CreateClass(215))
  local nilSelf = {
    { ToIBoneNode(bone), "GetRuntimeAnimation" }, { skeleton, "GetAnimation" },
    { skeleton, "MixAnimation", "walk", RuntimeAnimationDesc() },
  }
  for _, c in ipairs(nilSelf) do
    t.raises(function() return c[1][c[2]](nil, c[3], c[4]) end, "No matching overload", c[2] .. " with a nil self")
  end
  skeleton:Release()
  bone:Release()
end)

Shutdown()
t.finish()
