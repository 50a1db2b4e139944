-- Bounding boxes and cameras from scripts: constructors, the by-value box
-- queries, camera placement, movement, rotation and matrices filled into
-- script objects, and wrong arguments that must raise a Lua error.
require "Kestrune"
local t = require "testlib"

local function vecNear(v, x, y, z, what)
  t.near(v.x, x, 1e-5, what .. ".x")
  t.near(v.y, y, 1e-5, what .. ".y")
  t.near(v.z, z, 1e-5, what .. ".z")
end

t.case("CAABB(min, max, tm) is a class 17 box with its transformed bounds", function()
  local tm = Mat4()
  tm._11 = 2
  tm._14 = 10
  local box = CAABB(Vec3(0, 0, 0), Vec3(1, 2, 3), tm)
  t.eq(box:ClassID(), 17, "ClassID")
  vecNear(box:GetMinAfterTM(), 10, 0, 0, "min after TM")
  vecNear(box:GetMaxAfterTM(), 12, 2, 3, "max after TM")
  vecNear(box:GetSizeAfterTM(), 2, 2, 3, "size after TM")
  t.eq(box:GetLocalTM() == tm, true, "local TM")
end)

t.case("CAABB() is the zero box with the identity transform", function()
  local box = CAABB()
  t.eq(box:GetLocalTM() == Mat4(), true, "identity")
  vecNear(box:GetMaxAfterTM(), 0, 0, 0, "max after TM")
end)

t.case("CAABB needs values for min, max and tm", function()
  t.raises(function() return CAABB(nil, Vec3(1), Mat4()) end, nil, "nil min")
  t.raises(function() return CAABB(Vec3(0), Vec3(1), nil) end, nil, "nil tm")
  t.raises(function() return CAABB(Vec3(0), Vec3(1)) end, nil, "missing tm")
  t.raises(function() return CAABB(1, 2, 3) end, nil, "numbers")
end)

t.case("a script box belongs to the script", function()
  local box = CAABB()
  t.raises(function() box:Release() end, "Release of an object the script constructed")
  box = nil
  collectgarbage("collect")
end)

t.case("Camera() looks down -z and fills the objects it is given", function()
  local camera = Camera()
  t.eq(camera:ClassID(), 16, "ClassID")
  local eye, view, up = Vec3(9), Vec3(9), Vec3(9)
  camera:GetEye(eye)
  camera:GetView(view)
  camera:GetUp(up)
  vecNear(eye, 0, 0, 0, "eye")
  vecNear(view, 0, 0, -1, "view")
  vecNear(up, 0, 1, 0, "up")
  t.eq(camera:IsPerspective(), true, "perspective")
  t.near(camera:GetFOV(), 90, 0, "fov")
  t.near(camera:GetNear(), 1, 0, "near")
  t.near(camera:GetFar(), 2000, 0, "far")
  t.near(camera:GetAspect(), 1, 0, "aspect")
  local m = Mat4() * 3
  camera:GetViewMatrix(m)
  t.eq(m == Mat4(), true, "view matrix of the default camera")
end)

t.case("Camera setters, movement and rotation", function()
  local camera = Camera()
  t.eq(camera:Create(Vec3(0, 0, 5), Vec3(0, 0, 0), Vec3(0, 1, 0)), true, "Create")
  camera:Perspective(false)
  t.eq(camera:IsPerspective(), false, "orthographic")
  camera:SetWidth(3)
  t.near(camera:GetWidth(), 3, 0, "width")
  camera:SetAspect(1.5)
  camera:SetFOV(60)
  camera:SetNear(0.5)
  camera:SetFar(50)
  t.near(camera:GetAspect(), 1.5, 0, "aspect")
  t.near(camera:GetFOV(), 60, 0, "fov")
  t.near(camera:GetNear(), 0.5, 0, "near")
  t.near(camera:GetFar(), 50, 0, "far")

  local v = Vec3()
  camera:GetViewVector(v)
  vecNear(v, 0, 0, -1, "view vector")
  camera:GetRightward(v)
  vecNear(v, 1, 0, 0, "rightward")

  t.near(camera:Forward(2), 2, 0, "Forward result")
  t.near(camera:Shift(1), 1, 0, "Shift result")
  t.near(camera:Updown(-1), -1, 0, "Updown result")
  t.near(camera:Offset(Vec3(0, 0, 1), 4), 4, 0, "Offset result")
  camera:GetEye(v)
  vecNear(v, 1, -1, 7, "eye after moving")

  camera:SetEye(Vec3(0, 0, 0), false)
  camera:SetView(Vec3(0, 0, -1))
  camera:SetUp(Vec3(0, 1, 0))
  t.near(camera:Rotate(1, 90), 90, 0, "Rotate result")
  camera:GetView(v)
  vecNear(v, -1, 0, 0, "view after a yaw to the left")

  local model = Mat4()
  camera:GetModelMatrix(model)
  t.near(model._13, 1, 1e-6, "the camera's back axis is +x")
end)

t.case("a camera is an ICamera for the engine", function()
  local camera = Camera()
  t.eq(ToINode3D(camera), nil, "not a node")
  t.raises(function() camera:Release() end, "Release of an object the script constructed")
end)

t.case("wrong camera arguments raise", function()
  local camera = Camera()
  t.raises(function() camera:GetEye(nil) end, nil, "nil out vector")
  t.raises(function() camera:GetViewMatrix(nil) end, nil, "nil out matrix")
  t.raises(function() camera:SetEye(nil, true) end, nil, "nil eye")
  t.raises(function() camera:Offset(nil, 1) end, nil, "nil direction")
  t.raises(function() camera:Create(Vec3(), nil, Vec3()) end, nil, "nil target")
  t.raises(function() camera:SetFOV("wide") end, nil, "a string angle")
  t.raises(function() camera:GetEye(Mat4()) end, nil, "a matrix for a vector")
  t.raises(function() camera.GetEye(CAABB(), Vec3()) end, nil, "a box for a camera")
end)

t.finish()
