-- Global functions of the engine module: the core's life, time, directories,
-- memory counters and float limits, and wrong arguments from scripts.
require "Kestrune"
local t = require "testlib"

t.case("GetCore is nil before Startup and after Shutdown", function()
  t.eq(GetCore(), nil, "core before Startup")
  t.eq(Startup(), true, "Startup")
  local core = GetCore()
  t.truthy(core ~= nil, "core after Startup")
  t.eq(GetCore(), core, "same core on every call")
  Shutdown()
  t.eq(GetCore(), nil, "core after Shutdown")
  Shutdown() -- nothing to do
end)

t.case("the main module may list itself", function()
  t.moduleList("Kestrune")
  Startup()
  t.truthy(GetCore() ~= nil, "core")
  Shutdown()
  os.remove("modules.win32")
end)

t.case("GetSystemTime starts at zero and grows", function()
  t.eq(GetSystemTime(), 0, "first call")
  Sleep(30)
  local later = GetSystemTime()
  t.truthy(later >= 0.02 and later < 5, "elapsed after 30 ms: " .. later)
  Sleep(-5) -- a negative wait returns at once
end)

t.case("float limits", function()
  t.eq(FLT_MAX(), 3.4028234663852886e38, "FLT_MAX")
  t.eq(FLT_MIN(), 1.1754943508222875e-38, "FLT_MIN")
end)

t.case("directories", function()
  local home = GetCurrentDirectory()
  t.truthy(#home > 0, "current directory")
  os.execute("rm -rf made_by_test")
  t.eq(CreateDirectory("made_by_test"), true, "create")
  t.eq(CreateDirectory("made_by_test"), false, "create again")
  t.eq(SetCurrentDirectory("made_by_test"), true, "enter")
  t.eq(GetCurrentDirectory(), home .. "/made_by_test", "inside")
  t.eq(SetCurrentDirectory(".."), true, "leave")
  t.eq(SetCurrentDirectory("no/such/folder"), false, "missing folder")
  t.eq(GetCurrentDirectory(), home, "back home")
end)

t.case("memory counters are a script-owned record", function()
  local info = GetCurrentMemoryInfo()
  t.truthy(info.WorkingSetSize > 0, "working set")
  t.truthy(info.PeakWorkingSetSize >= info.WorkingSetSize, "peak working set")
  t.truthy(info.PageFaultCount > 0, "page faults")
  t.truthy(info.PagefileUsage > 0, "page file usage")
  info.WorkingSetSize = 7
  t.eq(info.WorkingSetSize, 7, "writable")
  t.truthy(GetCurrentMemoryInfo().WorkingSetSize ~= 7, "a fresh copy each call")
end)

t.case("wrong arguments raise script errors", function()
  t.eq(CreateDirectory(nil), false, "nil path")
  t.eq(SetCurrentDirectory(nil), false, "nil path")
  t.raises(function() CreateDirectory({}) end)
  t.raises(function() Sleep("soon") end)
  t.raises(function() local core = nil; core:GetRoot(0) end)
end)

t.finish()
