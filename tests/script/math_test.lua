-- The math value classes and global math functions as scripts use them:
-- constructors, properties, operators, conversions, random numbers, bit
-- operations, and wrong arguments, which must raise errors.
require "Kestrune"
local t = require "testlib"

local pi = math.pi
local nan = 0 / 0
local negZero = -1 / math.huge -- computed: a -0.0 literal would share the constant 0

local function vec3Near(v, x, y, z, tolerance, what)
  t.near(v.x, x, tolerance, (what or "v") .. ".x")
  t.near(v.y, y, tolerance, (what or "v") .. ".y")
  t.near(v.z, z, tolerance, (what or "v") .. ".z")
end

local matrixNames = {
  [2] = { "_11", "_21", "_12", "_22" },
  [3] = { "_11", "_21", "_31", "_12", "_22", "_32", "_13", "_23", "_33" },
  [4] = { "_11", "_21", "_31", "_41", "_12", "_22", "_32", "_42",
          "_13", "_23", "_33", "_43", "_14", "_24", "_34", "_44" },
}

local function matrixNear(a, b, n, tolerance, what)
  for _, name in ipairs(matrixNames[n]) do
    t.near(a[name], b[name], tolerance, (what or "matrix") .. "." .. name)
  end
end

t.case("vector constructors fill components", function()
  local cases = {
    { Vec2(), { 0, 0 } }, { Vec2(3), { 3, 3 } }, { Vec2(1, 2), { 1, 2 } },
    { Vec3(), { 0, 0, 0 } }, { Vec3(3), { 3, 3, 3 } }, { Vec3(1, 2, 3), { 1, 2, 3 } },
    { Vec4(), { 0, 0, 0, 0 } }, { Vec4(3), { 3, 3, 3, 3 } }, { Vec4(1, 2, 3, 4), { 1, 2, 3, 4 } },
    { Quat(), { 0, 0, 0, 1 } }, { Quat(1, 2, 3, 4), { 1, 2, 3, 4 } },
  }
  local names = { "x", "y", "z", "w" }
  for i, case in ipairs(cases) do
    for k, expected in ipairs(case[2]) do
      t.eq(case[1][names[k]], expected, "case " .. i .. " " .. names[k])
    end
  end
end)

t.case("matrix constructors give the identity or take columns", function()
  for n = 2, 4 do
    local m = ({ Mat2, Mat3, Mat4 })[n - 1]()
    for _, name in ipairs(matrixNames[n]) do
      local diagonal = name:sub(2, 2) == name:sub(3, 3)
      t.eq(m[name], diagonal and 1 or 0, "identity " .. n .. " " .. name)
    end
  end
  local m4 = Mat4(Vec4(1, 2, 3, 4), Vec4(5, 6, 7, 8), Vec4(9, 10, 11, 12), Vec4(13, 14, 15, 16))
  for i, name in ipairs(matrixNames[4]) do t.eq(m4[name], i, "Mat4 " .. name) end
  local m3 = Mat3(Vec3(1, 2, 3), Vec3(4, 5, 6), Vec3(7, 8, 9))
  for i, name in ipairs(matrixNames[3]) do t.eq(m3[name], i, "Mat3 " .. name) end
  local m2 = Mat2(Vec2(1, 2), Vec2(3, 4))
  for i, name in ipairs(matrixNames[2]) do t.eq(m2[name], i, "Mat2 " .. name) end
end)

t.case("properties are writable", function()
  local v = Vec4()
  v.x, v.y, v.z, v.w = 1.5, -2, 3, 4
  t.eq(v.x + v.y + v.z + v.w, 6.5, "Vec4 sum")
  local q = Quat()
  q.w = 0.5
  t.eq(q.w, 0.5, "Quat.w")
  local m = Mat4()
  for i, name in ipairs(matrixNames[4]) do m[name] = i * 10 end
  for i, name in ipairs(matrixNames[4]) do t.eq(m[name], i * 10, "Mat4 " .. name) end
  v.x = 0.1
  t.near(v.x, 0.1, 1e-7, "stored as float")
  t.truthy(v.x ~= 0.1, "rounded to float")
end)

t.case("vector operators", function()
  local function check(v, expected, what)
    local names = { "x", "y", "z", "w" }
    for i, e in ipairs(expected) do t.near(v[names[i]], e, 1e-6, what .. " " .. names[i]) end
  end
  local m3 = Mat3(Vec3(0, 1, 0), Vec3(-1, 0, 0), Vec3(3, 4, 1))
  local m4 = Mat4()
  m4._14 = 5
  local cases = {
    { "Vec3 * Vec3", Vec3(1, 2, 3) * Vec3(2, 2, 2), { 2, 4, 6 } },
    { "Vec3 / number", Vec3(2, 4, 6) / 2, { 1, 2, 3 } },
    { "Vec3 + Vec3", Vec3(1, 2, 3) + Vec3(1), { 2, 3, 4 } },
    { "Vec3 - number", Vec3(1, 2, 3) - 1, { 0, 1, 2 } },
    { "Vec3 / Vec3", Vec3(1, 2, 3) / Vec3(2), { 0.5, 1, 1.5 } },
    { "Vec3 * Mat4", Vec3(1, 0, 0) * m4, { 6, 0, 0 } },
    { "Vec2 + number", Vec2(1, 2) + 1, { 2, 3 } },
    { "Vec2 * Vec2", Vec2(1, 2) * Vec2(3, 4), { 3, 8 } },
    { "Vec2 * Mat3", Vec2(1, 0) * m3, { 3, 5 } },
    { "Vec4 - Vec4", Vec4(1, 2, 3, 4) - Vec4(1), { 0, 1, 2, 3 } },
    { "Vec4 * number", Vec4(1, 2, 3, 4) * 2, { 2, 4, 6, 8 } },
    { "Vec4 * Mat4", Vec4(1, 0, 0, 1) * m4, { 6, 0, 0, 1 } },
  }
  for _, case in ipairs(cases) do check(case[2], case[3], case[1]) end
end)

t.case("vector operators on every vector class, with a vector or a number", function()
  local names = { "x", "y", "z", "w" }
  local classes = {
    { "Vec2", Vec2, { 1, 2 }, { 4, 8 } },
    { "Vec3", Vec3, { 1, 2, 3 }, { 4, 8, 16 } },
    { "Vec4", Vec4, { 1, 2, 3, 4 }, { 4, 8, 16, 32 } },
  }
  local operators = {
    { "+", function(a, b) return a + b end },
    { "-", function(a, b) return a - b end },
    { "*", function(a, b) return a * b end },
    { "/", function(a, b) return a / b end },
  }
  for _, class in ipairs(classes) do
    local name, new, left, right = class[1], class[2], class[3], class[4]
    local a, b = new(unpack(left)), new(unpack(right))
    for _, op in ipairs(operators) do
      local byVector, byNumber = op[2](a, b), op[2](a, 4)
      for i, component in ipairs(left) do
        local field = names[i]
        t.eq(byVector[field], op[2](component, right[i]), name .. " " .. op[1] .. " " .. name .. " " .. field)
        t.eq(byNumber[field], op[2](component, 4), name .. " " .. op[1] .. " number " .. field)
      end
      t.eq(a == new(unpack(left)), true, name .. " " .. op[1] .. " leaves its operand")
    end
  end
end)

t.case("operator results are script values like any other", function()
  local a, b = Vec3(1, 2, 3), Vec3(4, 5, 6)
  local sum = a + b
  t.truthy(not rawequal(sum, a) and not rawequal(sum, b), "a new value")
  t.eq(sum == Vec3(5, 7, 9), true, "equal to a constructed value")
  t.eq(Vec3(5, 7, 9) == sum, true, "equal the other way round")
  t.eq(sum == Vec4(5, 7, 9, 0), false, "unequal to another class")
  t.eq(sum == a + b, true, "equal to another result")
  t.truthy(tostring(sum):find("^Vec3 object"), "tostring " .. tostring(sum))
  sum.x = 10
  t.eq(sum.x, 10, "property written")
  sum.tag = "kept"
  t.eq(sum.tag, "kept", "a value kept on the instance")
  vec3Near(sum * Mat4(), 10, 7, 9, 0, "luabind's Vec3 * Mat4")
  t.eq(Mat3(sum, a - b, b / 2)._11, 10, "luabind's Mat3 constructor")
  local out = Vec3()
  t.truthy(rawequal(Vec3Normalize(out, sum - sum + Vec3(0, 2, 0)), out), "Vec3Normalize")
  t.eq(out.y, 1, "normalised")
  local tr = Transform()
  tr:SetPosition(a + 1)
  tr:SetScale((a + b) * 2)
  t.eq(tr:GetPosition() == Vec3(2, 3, 4), true, "SetPosition")
  t.eq(tr:GetScale() == Vec3(10, 14, 18), true, "SetScale")
  local kept = {}
  for i = 1, 300 do kept[i] = Vec2(i) * 2 + Vec2(1) end
  collectgarbage("collect")
  for i = 1, 300 do t.eq(kept[i].y, 2 * i + 1, "kept result " .. i) end
end)

t.case("Transform instances keep values of their own", function()
  local tr, other = Transform(), Transform()
  tr.name = "root"
  t.eq(tr.name, "root", "value kept")
  t.eq(other.name, nil, "not on another instance")
  t.eq(tr.Missing, nil, "a name nothing defines")
  tr:SetPosition(Vec3(1, 2, 3))
  t.eq(tr:GetPosition() == Vec3(1, 2, 3), true, "methods still found")
  other.GetPosition = function() return "own" end
  t.eq(other:GetPosition(), "own", "an instance's own function comes first")
  t.eq(Transform():GetPosition() == Vec3(), true, "the class keeps its method")
  t.eq(tr == tr, true, "a Transform is itself")
  t.eq(tr == other, false, "two Transforms")
  t.truthy(tostring(tr):find("^Transform object"), "tostring " .. tostring(tr))
end)

t.case("operators make new values", function()
  local a = Vec3(1, 2, 3)
  local b = a + 0
  t.truthy(not rawequal(a, b), "a new value")
  b.x = 9
  t.eq(a.x, 1, "the operand is unchanged")
end)

t.case("matrix operators", function()
  local a = Mat2(Vec2(1, 2), Vec2(3, 4))
  local b = Mat2(Vec2(5, 6), Vec2(7, 8))
  matrixNear(a * b, Mat2(Vec2(23, 34), Vec2(31, 46)), 2, 0, "Mat2 product")
  matrixNear(a + b, Mat2(Vec2(6, 8), Vec2(10, 12)), 2, 0, "Mat2 sum")
  matrixNear(a - 1, Mat2(Vec2(0, 1), Vec2(2, 3)), 2, 0, "Mat2 - number")
  matrixNear(a / a, Mat2(), 2, 1e-6, "Mat2 / itself")

  local translate = Mat4()
  translate._14 = 5
  local scale = Mat4() * 2
  scale._44 = 1
  local p = Vec3(1, 0, 0) * (translate * scale)
  t.eq(p.x, 7, "the right factor applies first")
  matrixNear(translate / translate, Mat4(), 4, 1e-6, "Mat4 / itself")
  local singular = Mat4() * 0
  matrixNear(translate / singular, translate, 4, 0, "dividing by a singular matrix")
  matrixNear(Mat4() / 4, Mat4() * 0.25, 4, 0, "Mat4 / number")

  local m3 = Mat3() + Mat3()
  t.eq(m3._22, 2, "Mat3 sum")
  t.eq((Mat3() - 1)._12, -1, "Mat3 - number")
  t.eq((Mat3() * Mat3(Vec3(1, 2, 3), Vec3(4, 5, 6), Vec3(7, 8, 9)))._32, 6, "Mat3 product")
end)

t.case("equality: float for vectors and Mat2, bytes for Mat3 and Mat4", function()
  t.eq(Vec3(1, 2, 3) == Vec3(1, 2, 3), true, "equal Vec3")
  t.eq(Vec3(1, 2, 3) == Vec3(1, 2, 4), false, "different Vec3")
  t.eq(Vec2(0, 1) == Vec2(negZero, 1), true, "Vec2 0 and -0")
  t.eq(Vec4(nan) == Vec4(nan), false, "Vec4 NaN")
  local m2 = Mat2()
  m2._12 = negZero
  t.eq(m2 == Mat2(), true, "Mat2 0 and -0")
  local m3 = Mat3()
  m3._12 = negZero
  t.eq(m3 == Mat3(), false, "Mat3 0 and -0")
  local m4, n4 = Mat4(), Mat4()
  m4._44, n4._44 = nan, nan
  t.eq(m4 == n4, true, "Mat4 with the same NaN")
  m4._44 = 1
  m4._41 = negZero
  t.eq(m4 == Mat4(), false, "Mat4 0 and -0")
end)

t.case("comparing values of different classes answers false", function()
  t.eq(Vec3(1) == Mat4(), false, "Vec3 == Mat4")
  t.eq(Mat4() == Vec3(1), false, "Mat4 == Vec3")
  t.eq(Quat() == Vec4(0, 0, 0, 1), false, "Quat == Vec4")
  t.eq(Vec4(0, 0, 0, 1) == Quat(), false, "Vec4 == Quat")
  t.eq(Transform() == Mat4(), false, "Transform == Mat4")
  t.eq(Vec3(1) == 1, false, "Vec3 == number")
  local q = Quat()
  t.eq(q == q, true, "a Quat is itself")
end)

t.case("Vec3Normalize returns the out value itself, or nil for the zero vector", function()
  local out = Vec3()
  local result = Vec3Normalize(out, Vec3(3, 0, 4))
  t.truthy(rawequal(result, out), "returns out")
  vec3Near(out, 0.6, 0, 0.8, 1e-6, "out")
  local untouched = Vec3(7, 8, 9)
  t.eq(Vec3Normalize(untouched, Vec3(0)), nil, "zero vector")
  t.eq(untouched == Vec3(7, 8, 9), true, "out unchanged")
  local v = Vec3(0, 0, -5)
  Vec3Normalize(v, v)
  t.eq(v.z, -1, "in place")
end)

t.case("quaternion functions", function()
  local q = Quat()
  t.eq(QuatFromAxisAngle(q, Vec3(0, 0, 1), pi / 2), true, "QuatFromAxisAngle")
  t.near(q.z, math.sin(pi / 4), 1e-7, "q.z")
  t.near(q.w, math.cos(pi / 4), 1e-7, "q.w")

  local axis = Vec3()
  local ok, angle = QuatToAxisAngle(axis, q)
  t.eq(ok, true, "QuatToAxisAngle")
  t.near(angle, pi / 2, 1e-6, "angle")
  vec3Near(axis, 0, 0, 1, 1e-6, "axis")
  local keep = Vec3(5)
  ok, angle = QuatToAxisAngle(keep, Quat(0, 0, 0, 1))
  t.eq(ok, false, "no rotation")
  t.eq(angle, 0, "angle of a failed call")
  t.eq(keep.x, 5, "axis unchanged")

  local m = Mat4() * 3
  t.eq(QuatToMatrix(m, q), nil, "quaternion to matrix")
  t.near(m._21, 1, 1e-6, "_21")
  t.near(m._12, -1, 1e-6, "_12")
  t.eq(m._44, 1, "_44")
  t.eq(m._14, 0, "_14")
  local back = Quat(9, 9, 9, 9)
  t.eq(QuatToMatrix(back, m), true, "matrix to quaternion")
  t.near(back.z, q.z, 1e-6, "back.z")
  t.near(back.w, q.w, 1e-6, "back.w")

  local unnormalised = Quat(0, 3, 0, 4)
  t.near(QuatNormalize(unnormalised, unnormalised), 5, 1e-6, "QuatNormalize length")
  t.near(unnormalised.y, 0.6, 1e-6, "normalised y")
  local kept = Quat(1, 2, 3, 4)
  t.eq(QuatNormalize(kept, Quat(0, 0, 0, 0)), 0, "zero quaternion")
  t.eq(kept.x, 1, "out unchanged")

  local mid = Quat()
  t.eq(QuatSlerp(mid, Quat(), q, 0.5), nil, "QuatSlerp")
  t.near(mid.z, math.sin(pi / 8), 1e-6, "halfway z")
  t.near(mid.w, math.cos(pi / 8), 1e-6, "halfway w")
  local negated = Quat()
  QuatSlerp(negated, Quat(1, 0, 0, 0), Quat(0.0005, 1, 0, 0), 1)
  t.near(negated.y, -1, 1e-6, "target negated below a dot of 0.001")
end)

t.case("Transform parts, Euler angles and matrices", function()
  local tr = Transform()
  t.eq(tr:ToMatrix() == Mat4(), true, "identity")
  t.eq(tr:SetEulerAngle(Vec3(0, 0, pi / 2)), true, "SetEulerAngle")
  vec3Near(tr:GetEulerAngle(), 0, 0, pi / 2, 1e-6, "GetEulerAngle")
  tr:SetPosition(Vec3(10, 0, 0))
  tr:SetScale(Vec3(2, 3, 4))
  local position = tr:GetPosition()
  position.x = 99
  t.eq(tr:GetPosition().x, 10, "GetPosition returns a copy")
  t.eq(tr:GetScale() == Vec3(2, 3, 4), true, "GetScale")
  local m = tr:ToMatrix()
  vec3Near(Vec3(1, 0, 0) * m, 10, 2, 0, 1e-6, "scale, rotate, translate")

  local copy = Transform()
  t.eq(copy:FromMatrix(m), true, "FromMatrix")
  matrixNear(copy:ToMatrix(), m, 4, 1e-5, "round trip")
  local mirrored = Mat4()
  mirrored._33 = -2
  t.eq(copy:FromMatrix(mirrored), true, "FromMatrix of a mirror")
  matrixNear(copy:ToMatrix(), mirrored, 4, 1e-6, "mirror round trip")

  local q = Quat(0, 0, 0.6, 0.8)
  tr:SetQuaternion(q)
  local got = tr:GetQuaternion()
  t.eq(got.z, q.z, "GetQuaternion")
end)

t.case("Transform Slerp returns a blend, or stores one with three arguments", function()
  local a, b = Transform(), Transform()
  b:SetPosition(Vec3(10, 0, -4))
  b:SetScale(Vec3(3))
  b:SetEulerAngle(Vec3(0, 0, pi / 2))
  local mid = a:Slerp(b, 0.5)
  vec3Near(mid:GetPosition(), 5, 0, -2, 1e-6, "position")
  vec3Near(mid:GetScale(), 2, 2, 2, 1e-6, "scale")
  vec3Near(mid:GetEulerAngle(), 0, 0, pi / 4, 1e-6, "rotation")
  vec3Near(a:GetPosition(), 0, 0, 0, 0, "a unchanged")

  local target = Transform()
  t.eq(target:Slerp(a, b, 0.25), nil, "in-place form")
  vec3Near(target:GetPosition(), 2.5, 0, -1, 1e-6, "stored position")
end)

t.case("random numbers stay in their ranges", function()
  local sawZero = false
  for _ = 1, 20000 do
    local r01, r55, r11 = Random01(), Random55(), Random11()
    t.truthy(r01 >= 0 and r01 <= 1, "Random01 " .. r01)
    t.truthy(r55 >= -0.5 and r55 <= 0.5, "Random55 " .. r55)
    t.truthy(r11 >= -1 and r11 <= 1, "Random11 " .. r11)
    local r0x = Random0x(6)
    t.truthy(r0x >= 0 and r0x < 6 and r0x == math.floor(r0x), "Random0x " .. r0x)
    local sign = RandomSign()
    t.truthy(sign >= -16383 and sign <= 16383 and sign == math.floor(sign), "RandomSign " .. sign)
    sawZero = sawZero or sign == 0
  end
  t.truthy(sawZero, "RandomSign returns 0 at times")
  t.eq(Random0x(0), 0, "empty range")
  t.eq(Random0x(-3), 0, "negative range")
end)

t.case("bit operations work on 32-bit integers", function()
  t.eq(BitOR(1, 2), 3, "BitOR")
  t.eq(BitAND(0xFF, 0x0F), 0x0F, "BitAND")
  t.eq(BitXOR(0xFF, 0x0F), 0xF0, "BitXOR")
  t.eq(BitAND(-1, 5), 5, "negative operand")
  t.eq(BitAND(0xFFFFFFFF, 1), 1, "all 32 bits")
  t.eq(BitOR(0x80000000, 0), -2147483648, "results are signed")
end)

t.case("a constructor builds only a new object", function()
  -- Every object finds its class's __init: called on anything but the new
  -- object luabind hands it, it must not write into that value.
  local kept = Vec3(1, 2, 3)
  for _, make in ipairs({ Vec2, Vec3, Vec4, Quat, Mat2, Mat3, Mat4, Transform, CFile, Camera }) do
    local object = make()
    t.raises(function() object.__init(5) end, "not a new object")
    t.raises(function() object.__init(nil, 1, 2, 3) end, "not a new object")
    t.raises(function() object.__init(object) end, "not a new object")
    t.raises(function() object.__init(kept) end, "not a new object")
  end
  t.eq(kept, Vec3(1, 2, 3), "an object given as the new one keeps its value")
end)

t.case("wrong arguments raise errors", function()
  local v = Vec3(1, 2, 3)
  local cases = {
    { "Vec3 * string", function() return v * "x" end },
    { "Vec3 + nil", function() return v + nil end },
    { "number * Vec3", function() return 2 * v end },
    { "Vec3 + Vec2", function() return v + Vec2(1) end },
    { "Vec2 - nil", function() return Vec2(1) - nil end },
    { "Vec2 / Vec3", function() return Vec2(1) / v end },
    { "Vec4 + a numeric string", function() return Vec4(1) + "2" end },
    { "number - Vec4", function() return 1 - Vec4(1) end },
    { "Vec4 / Quat", function() return Vec4(1) / Quat() end },
    { "Vec3 - Transform", function() return v - Transform() end },
    { "Vec2 * Mat4", function() return Vec2(1) * Mat4() end },
    { "Mat4 + Vec3", function() return Mat4() + v end },
    { "Mat3 * Mat4", function() return Mat3() * Mat4() end },
    { "Quat + Quat", function() return Quat() + Quat() end, "no __add operator" },
    { "Vec3 from a string", function() return Vec3("a") end },
    { "Vec3 with two numbers", function() return Vec3(1, 2) end },
    { "Vec3 from nil", function() return Vec3(nil) end },
    { "Vec2 with three numbers", function() return Vec2(1, 2, 3) end },
    { "Vec4 from a numeric string", function() return Vec4("1") end },
    { "Quat from one number", function() return Quat(1) end },
    { "Quat with a nil component", function() return Quat(1, 2, nil, 4) end },
    { "Mat4 from Vec3 columns", function() return Mat4(v, v, v, v) end },
    { "Mat2 from nil columns", function() return Mat2(nil, nil) end },
    { "property set to a string", function() v.x = "abc" end },
    { "Vec3Normalize into nil", function() return Vec3Normalize(nil, v) end },
    { "Vec3Normalize of nil", function() return Vec3Normalize(Vec3(), nil) end },
    { "QuatNormalize of a Vec4", function() return QuatNormalize(Quat(), Vec4(1)) end },
    { "QuatNormalize into nil", function() return QuatNormalize(nil, Quat()) end },
    { "QuatNormalize of nothing", function() return QuatNormalize(Quat()) end },
    { "Vec3Normalize of nothing", function() return Vec3Normalize(Vec3()) end },
    { "Vec3Normalize into a number", function() return Vec3Normalize(1, v) end },
    { "Vec3Normalize into a Vec4", function() return Vec3Normalize(Vec4(), v) end },
    { "Vec3Normalize with three values", function() return Vec3Normalize(Vec3(), v, v) end },
    { "QuatFromAxisAngle without angle", function() return QuatFromAxisAngle(Quat(), v) end },
    { "QuatToAxisAngle into nil", function() return QuatToAxisAngle(nil, Quat()) end },
    { "QuatToMatrix of nil", function() return QuatToMatrix(nil, Quat()) end },
    { "QuatToMatrix of two Quats", function() return QuatToMatrix(Quat(), Quat()) end },
    { "QuatSlerp with nil", function() return QuatSlerp(Quat(), nil, Quat(), 0.5) end },
    { "Random0x of a string", function() return Random0x("x") end },
    { "BitOR with one argument", function() return BitOR(1) end },
    { "method called on nil", function() return Transform.ToMatrix(nil) end, "ToMatrix" },
    { "method with nil self", function() local tr = Transform(); return tr.ToMatrix(nil) end },
    { "method of a nil value", function() local tr; return tr:ToMatrix() end, "attempt to index" },
    { "method with another class as self", function() local tr = Transform(); return tr.ToMatrix(v) end },
    { "SetPosition(nil)", function() Transform():SetPosition(nil) end },
    { "SetPosition()", function() Transform():SetPosition() end },
    { "SetPosition of a number", function() Transform():SetPosition(3) end },
    { "SetPosition of a Vec4", function() Transform():SetPosition(Vec4(1)) end },
    { "SetPosition with two values", function() Transform():SetPosition(v, v) end },
    { "SetPosition with nil self", function() local tr = Transform(); tr.SetPosition(nil, v) end },
    { "SetPosition with a Vec3 as self", function() local tr = Transform(); tr.SetPosition(v, v) end },
    { "SetScale(nil)", function() Transform():SetScale(nil) end },
    { "SetScale of a Quat", function() Transform():SetScale(Quat()) end },
    { "SetQuaternion of a Vec4", function() Transform():SetQuaternion(Vec4()) end },
    { "SetQuaternion()", function() Transform():SetQuaternion() end },
    { "FromMatrix of a Mat3", function() return Transform():FromMatrix(Mat3()) end },
    { "Slerp without t", function() return Transform():Slerp(Transform()) end },
  }
  for _, case in ipairs(cases) do t.raises(case[2], case[3] or "No matching overload", case[1]) end
  t.eq(v == Vec3(1, 2, 3), true, "the value survives")
end)

t.case("values outlive the values they came from", function()
  local kept = {}
  for i = 1, 200 do
    local out = Vec3()
    kept[i] = Vec3Normalize(out, Vec3(i, 0, 0))
    local tr = Transform()
    tr:SetPosition(Vec3(i))
    kept[i + 200] = tr:GetPosition()
  end
  collectgarbage("collect")
  for i = 1, 200 do
    t.eq(kept[i].x, 1, "normalised " .. i)
    t.eq(kept[i + 200].y, i, "position " .. i)
  end
end)

t.finish()
