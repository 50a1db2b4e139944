-- The engine's demo: start the core with the modules listed in
-- modules.win32, show what came up, and shut down again.
require "Kestrune"

print("Starting the engine")
Startup()
local core = GetCore()
print("core:", core)

local memory = GetCurrentMemoryInfo()
print(string.format("working set: %.1f MiB (peak %.1f MiB), page faults: %d",
  memory.WorkingSetSize / 1048576, memory.PeakWorkingSetSize / 1048576, memory.PageFaultCount))
print(string.format("started in %.3f s", GetSystemTime()))

print("Shutting down")
Shutdown()
