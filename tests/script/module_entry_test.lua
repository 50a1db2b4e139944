-- The module entry: require, and opening the engine a second time.
local t = require "testlib"

local path = os.getenv("VEXA_BUILD_LIB") .. "/Kestrune.so"

t.case("require registers the engine into the global table", function()
  require "Kestrune"
  t.eq(type(Startup), "function", "Startup")
  t.truthy(Vec3 ~= nil and CFile ~= nil and ILogicSystem ~= nil, "classes")
end)

t.case("opening again on the main thread keeps one registration", function()
  local open = assert(package.loadlib(path, "luaopen_Kestrune"))
  open()
  t.eq(Startup(), true, "Startup")
  Shutdown()
end)

t.finish()
