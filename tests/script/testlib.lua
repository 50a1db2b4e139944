-- A small test harness for the engine's Lua script tests: named cases,
-- checks with readable failures, and a non-zero exit when any case fails.

local M = { failures = 0, cases = 0 }

local function describe(v)
  if type(v) == "string" then return string.format("%q", v) end
  return tostring(v)
end

function M.eq(actual, expected, what)
  if actual ~= expected then
    error((what or "value") .. ": expected " .. describe(expected) .. ", got " .. describe(actual), 2)
  end
end

function M.near(actual, expected, tolerance, what)
  tolerance = tolerance or 1e-5
  if type(actual) ~= "number" or math.abs(actual - expected) > tolerance then
    error((what or "value") .. ": expected " .. describe(expected) .. " +/- " .. tolerance .. ", got " .. describe(actual), 2)
  end
end

function M.truthy(v, what)
  if not v then error((what or "condition") .. " is not true", 2) end
end

-- Runs f and expects it to raise an error; returns the error message.
function M.raises(f, pattern, what)
  local ok, message = pcall(f)
  if ok then error((what or "call") .. " did not raise an error", 2) end
  if pattern and not string.find(tostring(message), pattern) then
    error((what or "call") .. ": error " .. describe(message) .. " does not match " .. describe(pattern), 2)
  end
  return message
end

function M.case(name, f)
  M.cases = M.cases + 1
  local ok, message = xpcall(f, debug.traceback)
  if ok then
    io.write("[ OK ] ", name, "\n")
  else
    M.failures = M.failures + 1
    io.write("[FAIL] ", name, "\n", tostring(message), "\n")
  end
end

-- The folder of the built modules.
M.buildLib = os.getenv("VEXA_BUILD_LIB")

function M.writeFile(path, bytes)
  local f = assert(io.open(path, "wb"))
  f:write(bytes)
  f:close()
end

-- The whole content of a file; an error when it cannot be opened.
function M.readFile(path)
  local f = assert(io.open(path, "rb"))
  local bytes = f:read("*a")
  f:close()
  return bytes
end

-- Writes modules.win32 listing the named modules of the build (for example
-- "Kestrune.so", "vexa_xml"), in the given order.
function M.moduleList(...)
  assert(M.buildLib, "VEXA_BUILD_LIB is not set")
  local lines = {}
  for _, name in ipairs({ ... }) do lines[#lines + 1] = M.buildLib .. "/" .. name .. "\n" end
  M.writeFile("modules.win32", table.concat(lines))
end

-- Ends the script: exit status 1 when a case failed. A passing script ends
-- normally, so that the interpreter closes its state and collects every
-- engine object a script still holds (the sanitizer build checks that
-- nothing leaks then).
function M.finish()
  io.write(string.format("%d cases, %d failed\n", M.cases, M.failures))
  if M.failures ~= 0 then os.exit(1) end
end

return M
