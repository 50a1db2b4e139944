-- Scripts calling the engine wrongly: a walk over the whole script interface.
-- Every class the engine registers (found through luabind's introspection,
-- "Kestrune.classinfo") and every global function it adds (found by
-- comparing the global table before and after loading the engine) is called
-- with wrong arguments: nil, numbers where objects belong, objects of
-- unrelated classes, strings where numbers belong, degenerate values (NaN,
-- infinities, huge numbers, empty and long texts, a folder for a file name),
-- too few and too many arguments, and nil or foreign selves. Each call runs in
-- a protected call and must end in a Lua error or a result; a crash, a
-- sanitizer report or a hang fails the test. The walk runs three times:
-- before Startup, with a started core and its real sibling modules, and after
-- Shutdown (with the core object a script kept from the session).
--
-- The argument lists come from the engine itself: a call that matches no
-- overload makes luabind list every candidate signature, and the walk builds
-- its calls from those, so classes and functions added later are walked too.
-- The objects come from every constructor, every class id the started core
-- answers, its resources, documents, textures and files, and what their
-- getters hand out; each callable gets a fresh set of them.
--
-- Calls handled deliberately, each for its reason:
-- - Startup and Shutdown: their matching call (no argument) is the walk's
--   change of phase, made between the walks; every other argument list is
--   walked.
-- - AddRef and Release: a matching call on an object comes in a balanced
--   pair (AddRef before Release, Release after AddRef), so that the walk's
--   own reference stays right.
-- - Sleep: short waits only; waiting as long as asked is its defined result.
-- - SetCurrentDirectory: walked in full; the walk goes back to its folder
--   after every call.
-- - The creators' results (Create..., Open, LoadTexture, LoadMaterial,
--   XMLFromFile) carry a reference for the caller: the walk releases them.
-- - After Shutdown the objects of the ended session, but for the core, are
--   not called: scripts hold them as borrowed pointers that ended with it.
-- - The input event records (KeyCharArg, MouseButtonArg, MouseCursorArg,
--   MouseMotionArg, MouseWheelArg, WindowResizeArg) are made only by the
--   window module for input callbacks, and class_info_data only by
--   Kestrune.classinfo: their methods and properties get nil and foreign
--   selves only.
local globalsBefore = {}
for name in pairs(_G) do globalsBefore[name] = true end

require "Kestrune"
local introspection = require "Kestrune.classinfo"
local t = require "testlib"

local data = assert(os.getenv("VEXA_TEST_DATA_DIR"), "VEXA_TEST_DATA_DIR is not set")
local buildLib = assert(t.buildLib, "VEXA_BUILD_LIB is not set")

-- The walk writes files under names of its own only: the fixtures it reads
-- are copies in this scratch folder, never the originals.
-- The walk's own calls may truncate them (a file opened with Truncate), so
-- every set of objects starts from fresh copies.
os.execute("rm -rf walk_dir walk.bin scene arm && mkdir -p media scene")
assert(os.execute(buildLib .. "/../bin/vexa_mesh box media/box.mesh 1 2 3 --material=null@material > /dev/null") == 0,
  "vexa_mesh made no mesh")
-- The skinned arm: a skeleton scene with its mesh, skin and two clips.
assert(os.execute(buildLib .. "/../bin/vexa_mesh arm arm/arm.bin > /dev/null") == 0, "vexa_mesh made no arm")
local fixtures = {
  ["arm/arm.bin"] = t.readFile("arm/arm.bin"),
  ["arm/arm.bin.xml"] = t.readFile("arm/arm.bin.xml"),
  ["arm/media/arm.mesh"] = t.readFile("arm/media/arm.mesh"),
  ["arm/media/arm.skin"] = t.readFile("arm/media/arm.skin"),
  ["arm/media/arm.animation/bend.arm.animation"] = t.readFile("arm/media/arm.animation/bend.arm.animation"),
  ["arm/media/arm.animation/twist.arm.animation"] = t.readFile("arm/media/arm.animation/twist.arm.animation"),
  ["colors.png"] = t.readFile(data .. "/device/colors.png"),
  ["stone_material.xml"] = t.readFile(data .. "/xml/stone_material.xml"),
  ["media/box.mesh"] = t.readFile("media/box.mesh"),
  ["empty.bin"] = "",
}
local function restoreFixtures()
  for path, bytes in pairs(fixtures) do t.writeFile(path, bytes) end
end

local home = GetCurrentDirectory()
local getCurrentDirectory, setCurrentDirectory = GetCurrentDirectory, SetCurrentDirectory
local classInfo = introspection.class_info
-- VEXA_WALK_TRACE=1 names each call on standard error before making it.
local trace = os.getenv("VEXA_WALK_TRACE")
-- VEXA_WALK_ONLY=name walks only that class or function (and the methods of
-- that name), to look into one finding.
local only = os.getenv("VEXA_WALK_ONLY")

------------------------------------------------------------------------------
-- Discovery

local classes = {}      -- sorted by name: { name, class, methods = {{name, f}}, attributes }
local classByName = {}
for _, name in ipairs(introspection.class_names()) do
  local class = rawget(_G, name) or introspection[name]
  if class ~= nil then
    local info = classInfo(class)
    local entry = { name = name, class = class, methods = {}, attributes = {} }
    for methodName, f in pairs(info.methods) do
      entry.methods[#entry.methods + 1] = { name = methodName, f = f }
    end
    table.sort(entry.methods, function(a, b) return a.name < b.name end)
    for _, attribute in pairs(info.attributes) do entry.attributes[#entry.attributes + 1] = attribute end
    table.sort(entry.attributes)
    classes[#classes + 1] = entry
    classByName[name] = entry
  end
end
table.sort(classes, function(a, b) return a.name < b.name end)

local functions = {}    -- sorted by name: { name, f }
for name, value in pairs(_G) do
  if not globalsBefore[name] and type(value) == "function" then
    functions[#functions + 1] = { name = name, f = value }
  end
end
table.sort(functions, function(a, b) return a.name < b.name end)

-- The class name of a script value, nil for anything not an engine object.
local function className(value)
  if type(value) ~= "userdata" then return nil end
  local name = classInfo(value).name
  if classByName[name] then return name end
  return nil
end

-- Whether an object of class `name` is also an `expected`: luabind copies a
-- base class's methods into each derived class (a derived class may bind a
-- name again), so a derived class has every method name of its base, most
-- of them as the very same functions.
local function isA(name, expected)
  if name == expected then return true end
  local derived, base = classByName[name], classByName[expected]
  if not derived or not base then return false end
  local own = {}
  for _, m in ipairs(derived.methods) do own[m.name] = m.f end
  local shared, rebound = 0, 0
  for _, m in ipairs(base.methods) do
    if not m.name:match("^__") then
      if own[m.name] == nil then return false end
      if own[m.name] == m.f then shared = shared + 1 else rebound = rebound + 1 end
    end
  end
  return shared > rebound
end

-- The parameter lists luabind reports for f, or nil when f is not a luabind
-- function (the hand-written fast paths). Nine arguments match no overload:
-- the engine binds at most eight. Operators get the state as a parameter and
-- constructors the new object: neither is a script argument.
local function signatures(f)
  local ok, message = pcall(f, 1, 2, 3, 4, 5, 6, 7, 8, 9)
  if ok or type(message) ~= "string" or not message:find("candidates:", 1, true) then return nil end
  local list = {}
  for line in message:gmatch("[^\n]+") do
    local params = line:match("^.-%((.*)%)$")
    if params and not line:find("candidates:", 1, true) then
      local parameters = {}
      for param in (params .. ","):gmatch("([^,]*),") do
        if param ~= "" and param ~= "lua_State*" and param ~= "luabind::argument const&" then
          parameters[#parameters + 1] = param
        end
      end
      list[#list + 1] = parameters
    end
  end
  return list
end

------------------------------------------------------------------------------
-- Values

local numberTypes = {
  int = true, long = true, short = true, char = true, float = true, double = true,
  ["unsigned int"] = true, ["unsigned long"] = true, ["unsigned short"] = true,
  ["unsigned char"] = true, ["signed char"] = true, ["long long"] = true,
}

-- What a parameter takes: "number", "bool", "string", "any", a class name,
-- or "opaque" (a type scripts cannot make: only nil reaches it).
local function kindOf(param)
  local base = param:gsub("^custom %[(.-)%]", "%1"):gsub(" const", ""):gsub("[&*]+$", "")
  local pointer = param:find("*", 1, true) ~= nil
  if param:match("^custom %[float%]$") then return "number" end
  if (base == "char" and pointer) or base == "std::string" or base:match("basic_string") then return "string" end
  if numberTypes[base] then return pointer and "opaque" or "number" end
  if base == "bool" then return "bool" end
  if base == "luabind::object" or base == "luabind::argument" then return "any" end
  if classByName[base] then return base end
  return "opaque"
end

local numbers = { 0, 1, -1, 0.5, 3, 7010, 100001, 2^31, -2^31, 2^32, 1e30, -1e30, 1/0, -1/0, 0/0 }
-- Sleep waits as long as asked: that is its defined result, so it gets short
-- waits only (wrong types still reach it through the other palettes).
local shortNumbers = { 0, 1, -1, 0.5, 0/0, -1/0 }
local strings = { "", "walk.bin", ".", "walk_dir", "missing/none.xml", "colors.png", "stone_material.xml",
                  "null@material", "media/box.mesh", "%s%s%n", "12", string.rep("w", 5000) }
local function failing() error("raised by a walk callback") end
local function quiet() end
local misfits = { false, true, {}, failing, quiet, 7, "walk" }

------------------------------------------------------------------------------
-- The objects the walk calls with: every class with a constructor, the
-- engine's objects of a started core, and what their getters hand out.

local logicModules = { "Kestrune.so", "vexa_xml.so", "vexa_package.so", "vexa_resources.so", "vexa_spline.so",
                      "vexa_space.so", "vexa_device.so" }

-- Objects the pool holds a reference to, released when it is dropped.
local function newPool()
  return { objects = {}, byClass = {}, counted = {} }
end

local function method(value, name)
  local class = classByName[className(value) or ""]
  if not class then return nil end
  for _, m in ipairs(class.methods) do
    if m.name == name then return m.f end
  end
end

-- The engine hands out many objects as IUnknow: the cast functions (the
-- globals named To...) find the most derived class a script can see, the
-- one with the most methods. The choice is kept per class id.
local casts = {}
for _, entry in ipairs(functions) do
  if entry.name:match("^To") then casts[#casts + 1] = entry.f end
end
local bestCast = {}

local function refine(value)
  local name = className(value)
  local classId = method(value, "ClassID")
  if not classId then return value end
  local key = name .. ":" .. classId(value)
  if bestCast[key] == nil then
    bestCast[key] = false
    local most = #classByName[name].methods
    for _, cast in ipairs(casts) do
      local ok, result = pcall(cast, value)
      local resultClass = ok and className(result)
      if resultClass and #classByName[resultClass].methods > most then
        most = #classByName[resultClass].methods
        bestCast[key] = cast
      end
    end
  end
  return bestCast[key] and bestCast[key](value) or value
end

local function add(pool, value, counted)
  if not className(value) then return end
  value = refine(value)
  local name = className(value)
  for _, held in ipairs(pool.objects) do
    if rawequal(held.value, value) then return end
  end
  local addRef = counted and method(value, "AddRef")
  if addRef then
    -- A borrowed object stays alive while the pool holds a reference.
    addRef(value)
    pool.counted[#pool.counted + 1] = value
  end
  if trace then io.stderr:write("pool ", name, counted and " (counted)" or "", "\n") end
  local held = { value = value, class = name }
  if isA(name, "INode3D") then held.parent = method(value, "GetParent")(value) end
  pool.objects[#pool.objects + 1] = held
  pool.byClass[name] = pool.byClass[name] or {}
  table.insert(pool.byClass[name], value)
end

-- Adds an object that came with a reference of its own (the pool releases it).
local function adopt(pool, value)
  if not className(value) then return end
  if method(value, "Release") then pool.counted[#pool.counted + 1] = value end
  add(pool, value, false)
end

-- A node tree holds the reference its creator gave to each child: SetParent
-- moves a reference, it does not add one. A walk may have hung the pool's
-- nodes under each other (or under the core's roots), so each node goes
-- back under the parent it had when the pool took it (none for the nodes the
-- pool made), which gives each reference back to its owner.
local function dropPool(pool)
  for _, held in ipairs(pool.objects) do
    if isA(held.class, "INode3D") then method(held.value, "SetParent")(held.value, held.parent) end
  end
  for i = #pool.counted, 1, -1 do
    local release = method(pool.counted[i], "Release")
    if trace then io.stderr:write("drop ", className(pool.counted[i]), "\n") end
    release(pool.counted[i])
  end
  pool.counted = {}
end

-- Getters whose results the pool keeps: names that read, never change.
local function isGetter(name)
  return name:match("^Get") or name == "Handle" or name == "Name"
end

-- Keeps what a getter handed out: an object, or the objects of a list.
local function keep(pool, result)
  if type(result) == "table" then
    for i = 1, math.min(#result, 3) do keep(pool, result[i]) end
  elseif className(result) and not pool.byClass[className(result)] then
    add(pool, result, true)
  end
end

local function harvest(pool)
  for round = 1, 2 do
    for i = 1, #pool.objects do
      local held = pool.objects[i]
      for _, m in ipairs(classByName[held.class].methods) do
        if isGetter(m.name) then
          for _, args in ipairs({ {}, { 0 }, { "Property" }, { "ID" } }) do
            if trace then io.stderr:write("harvest ", held.class, ":", m.name, "\n") end
            local ok, result = pcall(m.f, held.value, unpack(args))
            if ok then keep(pool, result) end
          end
        end
      end
    end
  end
  -- The global getters that take no argument.
  for _, entry in ipairs(functions) do
    if isGetter(entry.name) then
      local ok, result = pcall(entry.f)
      if ok then keep(pool, result) end
    end
  end
end

-- A right-typed value for a parameter, the first the pool has.
local function fitting(kind, pool)
  if kind == "number" then return 1 end
  if kind == "bool" then return true end
  if kind == "string" then return "walk.bin" end
  if kind == "any" then return quiet end
  for _, held in ipairs(pool.objects) do
    if isA(held.class, kind) then return held.value end
  end
  return nil
end

-- Every class a script can construct: with no argument where it can, else
-- with right-typed arguments of the first constructor luabind lists (file
-- names, numbers, objects already in the pool).
local function construct(pool, class)
  local ok, value = pcall(class.class)
  if not ok then
    local lists = signatures(class.class)
    if lists and lists[1] then
      local args = {}
      for i, param in ipairs(lists[1]) do args[i] = fitting(kindOf(param), pool) end
      ok, value = pcall(class.class, unpack(args, 1, #lists[1]))
    end
  end
  if ok then add(pool, value, false) end
end

-- Values made of NaN, infinity or a huge number, for every class whose
-- constructor takes numbers (and then for those taking such values).
local function constructDegenerate(pool)
  for _, bad in ipairs({ 0/0, 1/0, 1e30 }) do
    local made = {}
    for _ = 1, 2 do
    for _, class in ipairs(classes) do
      for _, parameters in ipairs(not made[class.name] and signatures(class.class) or {}) do
        local args, usable = {}, #parameters > 0
        for i, param in ipairs(parameters) do
          local kind = kindOf(param)
          if kind == "number" then args[i] = bad
          elseif made[kind] then args[i] = made[kind]
          else usable = false end
        end
        if usable then
          local ok, value = pcall(class.class, unpack(args, 1, #parameters))
          if ok and className(value) then
            made[class.name] = value
            add(pool, value, false)
          end
        end
      end
    end
    end
  end
end

-- Records with text fields, one per text of the palette in every field
-- that takes text (a resource query naming a folder, for one).
local function constructTexts(pool)
  for _, class in ipairs(classes) do
    if #class.attributes > 0 then
      for _, text in ipairs(strings) do
        local ok, value = pcall(class.class)
        local taken = false
        for _, attribute in ipairs(ok and class.attributes or {}) do
          taken = pcall(function() value[attribute] = text end) and type(value[attribute]) == "string" or taken
        end
        if taken then add(pool, value, false) end
      end
    end
  end
end

local function constructAll(pool)
  for _, class in ipairs(classes) do
    if not pool.byClass[class.name] then construct(pool, class) end
  end
end

local made -- what the started core makes, found once

local function buildPool(phase, keptCore)
  restoreFixtures()
  local pool = newPool()
  constructAll(pool)
  for index = 0, 2 do add(pool, GetTimer(index), false) end
  if keptCore then add(pool, keptCore, false) end
  if phase == "started" then
    local logic = GetLogicSystem()
    add(pool, GetCore(), false)
    add(pool, logic, true)
    -- Every class id and resource request the engine answers, found on the
    -- first build from the ranges of its class table.
    if not made then
      made = { classes = {}, resources = {} }
      for _, range in ipairs({ { 0, 260 }, { 1000, 1030 }, { 7000, 7012 }, { 30000, 30010 }, { 65535, 65535 } }) do
        for id = range[1], range[2] do
          local object = logic:CreateClass(id)
          if object ~= nil then
            made.classes[#made.classes + 1] = id
            object:Release()
          end
        end
      end
      for _, name in ipairs({ "media/box.mesh", "colors.png", "stone_material.xml" }) do
        for id = 20, 40 do
          local query = QueryResourceArg()
          query.sName = name
          local object = logic:CreateResource(id, query)
          if object ~= nil then
            made.resources[#made.resources + 1] = { id = id, query = query }
            object:Release()
          end
        end
      end
      -- A scene file for the archives: a node with a mesh node below it.
      do
        local top = ToINode3D(logic:CreateClass(211))
        local node = ToIMeshNode(logic:CreateClass(210))
        node:LoadMesh("media/box.mesh")
        node:SetParent(top)
        made.scene = SaveScene(top, "scene/walk.bin") and "scene/walk.bin"
        top:Release()
        fixtures["scene/walk.bin"] = made.scene and t.readFile("scene/walk.bin")
      end
    end
    for _, id in ipairs(made.classes) do adopt(pool, logic:CreateClass(id)) end
    for _, resource in ipairs(made.resources) do adopt(pool, logic:CreateResource(resource.id, resource.query)) end
    local document = XMLFromFile("stone_material.xml")
    if document then
      adopt(pool, document)
      -- An element's attribute and a text node: the XML views that are no
      -- counted objects, borrowed from the document the pool holds.
      local property = document:GetRoot():GetChild("Property")
      add(pool, property, true)
      add(pool, property:GetAttribute("ID"), false)
      add(pool, document:GetRoot():AddChildText("Note", "walk"), false)
    end
    local device = GetCore():Get3Device()
    if device then
      adopt(pool, device:LoadTexture("colors.png", 0))
      adopt(pool, device:LoadMaterial("null@material"))
    end
    do
      -- A spline of a few points and a spline node drawing it.
      local spline = ToISpline(logic:CreateClass(32))
      if spline then
        for x = 0, 2 do spline:AddPoint(Vec3(x, 0, x)) end
        local node = ToISplineNode(logic:CreateClass(220))
        node:SetSpline(spline)
        adopt(pool, spline)
        adopt(pool, node)
      end
    end
    do
      local node = ToIMeshNode(logic:CreateClass(210))
      node:LoadMesh("media/box.mesh")
      GetCore():GetWindow():Update()
      adopt(pool, node)
    end
    do
      -- The arm's skeleton playing a clip: its bones hand out runtime
      -- animations, and those their clip data.
      local archive = logic:CreateArchive("arm/arm.bin")
      local skeleton = archive and ToISkeletonNode(archive:GetNode())
      if skeleton then
        -- Loaded at once: the clip must be there before the walk starts.
        local manager = GetCore():GetResourceManager()
        local was = manager:SetSynchronous(1)
        skeleton:PlayAnimation("bend")
        manager:SetSynchronous(was)
        for _ = 1, 20 do
          GetCore():GetResourceManager():Update()
          skeleton:Update(DC_CONTEXT(), 0)
          if #skeleton:GetAnimation() > 0 then break end
        end
        -- The skeleton, its clips and its first bone by name: the pool may
        -- hold objects of those classes already, which harvesting keeps.
        add(pool, skeleton, true)
        for _, clip in ipairs(skeleton:GetAnimation()) do add(pool, clip, true) end
        for _, child in ipairs(skeleton:GetChildren()) do
          if ToIBoneNode(child) then
            add(pool, child, true)
            break
          end
        end
      end
      adopt(pool, archive)
    end
    adopt(pool, logic:CreateArchive(made.scene or "walk.bin"))
    adopt(pool, logic:CreatePackage(3, "", ""))
  end
  -- Objects given their parts (a light node its light, a mesh node its
  -- mesh): each setter of one object that is no node gets the first object
  -- of its class, so that what the parts make (a run-time light) is there.
  for i = 1, #pool.objects do
    local held = pool.objects[i]
    for _, m in ipairs(classByName[held.class].methods) do
      local lists = m.name:match("^Set") and signatures(m.f)
      local kind = lists and #lists == 1 and #lists[1] == 2 and kindOf(lists[1][2])
      if kind and classByName[kind] and not isA(kind, "INode3D") then
        local part = fitting(kind, pool)
        if part ~= nil then pcall(m.f, held.value, part) end
      end
    end
  end
  harvest(pool)
  -- Files open for reading on every kind of data the walk has, so that each
  -- Load reads data of another kind (or none).
  for _, path in ipairs({ "media/box.mesh", "colors.png", "stone_material.xml", "scene/walk.bin", "empty.bin" }) do
    local file = CFile()
    if file:Open(path, CFile.Read) then add(pool, file, false) end
  end
  -- Script adapters answer every engine call with a function that raises.
  for _, held in ipairs(pool.objects) do
    local set = method(held.value, "Set")
    local lists = set and signatures(set)
    if lists and #lists == 1 and #lists[1] == 2 and kindOf(lists[1][2]) == "any" then set(held.value, failing) end
  end
  -- Constructors that take objects, given what the pool holds by now.
  constructAll(pool)
  constructDegenerate(pool)
  constructTexts(pool)
  return pool
end

------------------------------------------------------------------------------
-- Calls

local stats = { calls = 0, answered = 0, methods = 0, functions = 0, constructors = 0, properties = 0 }

-- The classes whose objects scripts cannot make (see the list at the top).
local madeElsewhere = {
  KeyCharArg = true, MouseButtonArg = true, MouseCursorArg = true, MouseMotionArg = true,
  MouseWheelArg = true, WindowResizeArg = true, class_info_data = true,
}

-- The functions whose matching call is the walk's change of phase (see the
-- list at the top).
local phaseCalls = { Startup = true, Shutdown = true }

-- Results that carry a reference for the caller: the creators, by the
-- engine's naming (Open of packages and archives hands out a file object
-- with a reference; CFile's Open answers a bool). The walk releases them (anything else it leaves, and the
-- leak check of the sanitizer build tells when a new creator is missing here).
local function isCreator(name)
  return name:match("^Create") or name == "Open" or name == "LoadTexture" or name == "LoadMaterial"
      or name == "XMLFromFile"
end

local function restore()
  if getCurrentDirectory() ~= home then setCurrentDirectory(home) end
end

local function call(label, f, args, n)
  stats.calls = stats.calls + 1
  if trace then
    local shown = {}
    for i = 1, n do shown[i] = className(args[i]) or tostring(args[i]):sub(1, 40) end
    io.stderr:write(label, "(", table.concat(shown, ", "), ")\n")
  end
  local ok, result = pcall(f, unpack(args, 1, n))
  if ok then stats.answered = stats.answered + 1 end
  restore()
  return ok, result
end

-- Calls f with args (n of them) unless that is the matching call of a
-- phase change; balances reference counts and releases created results.
local function walkCall(name, f, args, n, self)
  if phaseCalls[name] and n == 0 then return end
  if name == "Release" and n == 1 and className(self) then
    local addRef = method(self, "AddRef")
    if addRef then addRef(self) end
  end
  local ok, result = call(name, f, args, n)
  if ok and name == "AddRef" and n == 1 and className(self) then
    method(self, "Release")(self)
  end
  if ok and isCreator(name) and className(result) then
    local release = method(result, "Release")
    if release then release(result) end
  end
end

-- The values tried for one parameter: right-typed ones (degenerate ones
-- included), misfits, and objects of every class in the pool.
-- The right-typed values for a parameter, degenerate ones included: the
-- numbers with the class ids the started core answers, the texts, both
-- booleans, the pool's objects of the class (and nil where a pointer may be
-- null).
local function typed(kind, pool, name)
  local list = {}
  local function push(v) list[#list + 1] = { v } end
  if kind == "number" then
    for _, v in ipairs(name == "Sleep" and shortNumbers or numbers) do push(v) end
    if made and name ~= "Sleep" then
      for _, id in ipairs(made.classes) do push(id) end
      for _, resource in ipairs(made.resources) do push(resource.id) end
    end
  elseif kind == "bool" then
    push(true); push(false)
  elseif kind == "string" then
    for _, v in ipairs(strings) do push(v) end
  elseif kind == "any" then
    push(failing); push(quiet)
  elseif kind ~= "opaque" then
    push(nil)
    for _, held in ipairs(pool.objects) do
      if isA(held.class, kind) then push(held.value) end
    end
  else
    push(nil)
  end
  return list
end

-- Every value tried for a parameter alone: the right-typed ones, misfits
-- (nil, booleans, tables, functions, numbers for texts and texts for
-- numbers) and objects of every class in the pool.
local function candidates(kind, pool, name)
  local list = typed(kind, pool, name)
  local function push(v) list[#list + 1] = { v } end
  push(nil)
  if kind == "number" then push("12") end
  if kind == "string" then push(5) end
  if kind == "bool" then push(0) end
  if kind == "any" then push({}); push(1) end
  for _, v in ipairs(misfits) do push(v) end
  for _, held in ipairs(pool.objects) do push(held.value) end
  return list
end

-- Walks one callable: each reported signature is called with right-typed
-- arguments, then with each position in turn given every candidate value,
-- then with one argument too few and one too many.
local function walkCallable(name, f, pool)
  local lists = signatures(f)
  if not lists then
    -- A hand-written function: no signature to read, so every arity up to
    -- five with every candidate value in each place.
    lists = {}
    for n = 0, 5 do
      local parameters = {}
      for i = 1, n do parameters[i] = "luabind::object const&" end
      lists[#lists + 1] = parameters
    end
  end
  for _, parameters in ipairs(lists) do
    local kinds, base = {}, {}
    local n = #parameters
    for i, param in ipairs(parameters) do
      kinds[i] = kindOf(param)
      base[i] = fitting(kinds[i], pool)
    end
    walkCall(name, f, base, n, base[1])
    for i = 1, n do
      for _, value in ipairs(candidates(kinds[i], pool, name)) do
        local args = { unpack(base, 1, n) }
        args[i] = value[1]
        walkCall(name, f, args, n, args[1])
      end
    end
    -- Every two places together, each with its right-typed values: the
    -- combinations a script gets wrong while passing the checks of luabind
    -- (a resource id with a query naming a folder, a NaN point on a node).
    for i = 1, n - 1 do
      for j = i + 1, n do
        local first, second = typed(kinds[i], pool, name), typed(kinds[j], pool, name)
        for _, a in ipairs(first) do
          for _, b in ipairs(second) do
            local args = { unpack(base, 1, n) }
            args[i], args[j] = a[1], b[1]
            walkCall(name, f, args, n, args[1])
          end
        end
      end
    end
    if n > 0 then walkCall(name, f, base, n - 1, base[1]) end
    local more = { unpack(base, 1, n) }
    more[n + 1] = "extra"
    more[n + 2] = 1
    walkCall(name, f, more, n + 2, more[1])
  end
end

-- Reads and writes every property of every object of the class.
local function walkProperties(class, pool)
  for _, attribute in ipairs(class.attributes) do
    stats.properties = stats.properties + 1
    for _, held in ipairs(pool.objects) do
      if isA(held.class, class.name) then
        stats.calls = stats.calls + 1
        pcall(function() return held.value[attribute] end)
        local values = candidates("number", pool, attribute)
        for _, text in ipairs(strings) do values[#values + 1] = { text } end
        for _, value in ipairs(values) do
          stats.calls = stats.calls + 1
          pcall(function() held.value[attribute] = value[1] end)
        end
      end
    end
  end
end

-- Each callable gets a pool of its own, so that what one call changes (a
-- file closed, a node moved, an object released) stays out of the next
-- callable's walk. A method a class inherits is the base class's function:
-- it is walked once, with objects of every class as its self.
-- Which classes the walk has objects of (for a real self), and which not.
local function poolCoverage(phase, keptCore)
  local pool = buildPool(phase, keptCore)
  local missing = {}
  for _, class in ipairs(classes) do
    local found = false
    for _, held in ipairs(pool.objects) do
      if isA(held.class, class.name) then found = true end
    end
    if not found then missing[#missing + 1] = class.name end
  end
  dropPool(pool)
  return #classes - #missing, missing
end

local function walk(phase, keptCore)
  for key in pairs(stats) do stats[key] = 0 end
  local covered, missing = poolCoverage(phase, keptCore)
  io.write(string.format("%s: objects of %d classes; none of %s\n", phase, covered, table.concat(missing, " ")))
  if phase == "started" then
    for _, name in ipairs(missing) do t.truthy(madeElsewhere[name], "an object of " .. name .. " to walk with") end
  end
  local walked = {}
  local function selected(...)
    if not only then return true end
    for _, name in ipairs({ ... }) do
      if name == only then return true end
    end
    return false
  end
  local function walkOne(kind, name, f)
    if walked[f] then return end
    walked[f] = true
    stats[kind] = stats[kind] + 1
    local pool = buildPool(phase, keptCore)
    walkCallable(name, f, pool)
    dropPool(pool)
    collectgarbage()
  end
  for _, class in ipairs(classes) do
    if selected(class.name) then walkOne("constructors", class.name, class.class) end
    for _, m in ipairs(class.methods) do
      if selected(class.name, m.name) then walkOne("methods", m.name, m.f) end
    end
    if #class.attributes > 0 and selected(class.name) then
      local pool = buildPool(phase, keptCore)
      walkProperties(class, pool)
      dropPool(pool)
    end
  end
  for _, entry in ipairs(functions) do
    if selected(entry.name) then walkOne("functions", entry.name, entry.f) end
  end
  setDefaultPCallErrorHandler(nil)
  collectgarbage()
  local registered = 0
  for _, class in ipairs(classes) do registered = registered + #class.methods end
  io.write(string.format("%s: %d classes (%d constructors, %d methods of classes, %d distinct method functions, "
    .. "%d properties), %d functions: %d calls, %d of them answered with a result\n", phase, #classes,
    stats.constructors, registered, stats.methods, stats.properties, stats.functions, stats.calls, stats.answered))
end

------------------------------------------------------------------------------

t.case("the walk finds the engine's classes and functions", function()
  t.truthy(#classes >= 70, "classes found: " .. #classes)
  t.truthy(#functions >= 50, "functions found: " .. #functions)
  t.truthy(classByName.INode3D and classByName.Vec3 and classByName.ILogicSystem, "known classes among them")
  local names = {}
  for _, entry in ipairs(functions) do names[entry.name] = true end
  t.truthy(names.Startup and names.GetCore and names.ToINode3D, "known functions among them")
  t.truthy(isA("IMeshNode", "INode3D") and not isA("INode3D", "IMeshNode"), "class tree")
end)

t.case("before Startup every call ends in an error or a result", function()
  t.eq(GetCore(), nil, "no core yet")
  walk("before")
end)

t.moduleList(unpack(logicModules))
Startup()
local core = GetCore()

t.case("with a started core every call ends in an error or a result", function()
  t.truthy(GetLogicSystem() ~= nil, "logic system")
  walk("started")
  t.truthy(GetCore() == core, "the same core after the walk")
end)

Shutdown()

t.case("after Shutdown every call ends in an error or a result, the kept core included", function()
  t.eq(GetCore(), nil, "no core")
  t.eq(core:GetRoot(0), nil, "the kept core is empty")
  t.eq(core:Get3Device(), nil, "no device")
  walk("after", core)
end)

t.finish()
