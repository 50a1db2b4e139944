-- Packages and archives from scripts, with the package module and the main
-- module in modules.win32: files by path, a zip package built by the
-- package tool and opened with and without its password, archives made by
-- class id and reached through ToArchive, and wrong arguments.
require "Kestrune"
local t = require "testlib"

local buildLib = assert(os.getenv("VEXA_BUILD_LIB"), "VEXA_BUILD_LIB is not set")
local tool = buildLib .. "/../bin/vexa_pack"
local password = "script-test-pass-19"

local binary = "head\0middle\0\0tail\r\n"
os.execute("rm -rf content && mkdir -p content/sub")
t.writeFile("content/readme.txt", "first line\r\nsecond line\n")
t.writeFile("content/sub/binary.bin", binary)
t.writeFile("plain.txt", "by path")
-- The tool takes its password from the setting, as for system.dat.
local status = os.execute(string.format("VEXA_SYSTEM_PASSWORD=%s %q content pack.zip > /dev/null", password, tool))
assert(status == 0, "vexa_pack failed")

t.moduleList("vexa_package.so", "Kestrune.so")
Startup()
local logic = assert(GetLogicSystem(), "logic system")

t.case("a package of kind 3 opens files by path, as IFile objects", function()
  local package = logic:CreatePackage(3, "", "")
  t.truthy(package ~= nil, "package")
  t.eq(package:ClassID(), 3, "class id")
  local file = package:Open("plain.txt", 1)
  t.eq(file:Length(), 7, "Length")
  t.eq(file:ReadLine(), "by path", "ReadLine")
  t.eq(file:IsEOF(), true, "IsEOF")
  t.eq(file:WriteByte(1), -1, "files of a package are read-only")
  t.eq(file:Release(), 0, "the script held the only reference")
  t.eq(package:Open("missing.txt", 1), nil, "missing file")
  t.eq(package:Release(), 0, "package released")
end)

t.case("a zip package opens with its password only", function()
  local package = logic:CreatePackage(1, "pack.zip", password)
  t.truthy(package ~= nil, "package")
  local file = package:Open("readme.txt", 1)
  t.eq(file:ReadLine(), "first line", "first line")
  t.eq(file:ReadLine(), "second line", "second line")
  t.eq(file:Seek(-5, 2), 0, "Seek from the end")
  t.eq(file:ReadLine(), "line", "after the seek")
  file:Release()
  local member = package:Open("sub\\binary.bin", 1)
  t.eq(member:Length(), #binary, "member by a name with backslashes")
  member:Release()
  package:Release()
  t.eq(logic:CreatePackage(1, "pack.zip", "script-test-pass-20"), nil, "wrong password")
  t.eq(logic:CreatePackage(1, "missing.zip", password), nil, "missing package")
  t.eq(logic:CreatePackage(9, "", ""), nil, "unknown kind")
end)

t.case("an archive made by id reads whole files, zero bytes included", function()
  local object = logic:CreateClass(30002)
  t.eq(object:ClassID(), 30002, "class id")
  local archive = ToArchive(object)
  t.truthy(archive ~= nil, "ToArchive")
  t.eq(archive:ToString("plain.txt"), "by path", "kind 3 by default")
  t.eq(archive:ToString("content/sub/binary.bin"), binary, "binary content")
  t.eq(archive:ToString("missing.txt"), "", "missing file")

  t.eq(archive:SetPackage("pack.zip", password, 1), true, "SetPackage")
  t.eq(archive:ToString("sub/binary.bin"), binary, "member content")
  local file = archive:Open("readme.txt")
  t.eq(file:ReadString(), "", "a length prefix past the end reads as empty")
  file:Release()

  t.eq(archive:SetPackage("pack.zip", "wrong", 1), false, "wrong password")
  t.eq(archive:Open("readme.txt"), nil, "no package, no file")
  t.eq(archive:ToString("readme.txt"), "", "no package, no content")
  t.eq(object:Release(), 0, "the script held the only reference")
end)

t.case("ToArchive answers nil for other objects", function()
  t.eq(ToArchive(logic), nil, "the logic system")
  t.eq(ToArchive(nil), nil, "nil")
  t.truthy(MyArchive ~= nil and IMyArchive ~= nil, "both classes are registered")
end)

t.case("nil gives an empty result, wrong types raise Lua errors", function()
  local archive = ToArchive(logic:CreateClass(30002))
  t.eq(archive:ToString(nil), "", "ToString(nil)")
  t.eq(archive:Open(nil), nil, "Open(nil)")
  local package = logic:CreatePackage(3, "", "")
  t.eq(package:Open(nil, 1), nil, "IPackage:Open(nil)")
  package:Release()
  t.eq(logic:CreatePackage(1, nil, nil), nil, "kind 1 without a name")
  t.eq(archive:SetPackage(nil, nil, 1), false, "SetPackage without a name")
  t.raises(function() archive:ToString(12) end, "No matching overload", "ToString with a number")
  t.raises(function() archive:ToString({}) end, "No matching overload", "ToString with a table")
  t.raises(function() archive:SetPackage("pack.zip", password) end, "No matching overload", "SetPackage without kind")
  t.raises(function() archive:SetPackage("pack.zip", password, "one") end, "No matching overload", "kind as text")
  t.raises(function() archive.Open(logic, "x") end, nil, "Open on the logic system")
  t.raises(function() MyArchive() end, nil, "no constructor")
  t.raises(function() ToArchive("archive") end, "No matching overload", "ToArchive with a string")
  t.raises(function() logic:CreatePackage("1", {}, nil) end, "No matching overload", "CreatePackage with a table")
  archive:Release()
end)

Shutdown()
t.finish()
