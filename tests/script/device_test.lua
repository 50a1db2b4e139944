-- The device module as scripts reach it: the core's device loads textures
-- and materials, the core's window draws frames and tells its place.
require "Kestrune"
local t = require "testlib"

t.moduleList("Kestrune.so", "vexa_device.so")
local data = os.getenv("VEXA_TEST_DATA_DIR") .. "/device/"

Startup()
local core = GetCore()
local device = core:Get3Device()
local window = core:GetWindow()

t.case("the core hands out the device module's device and window", function()
  t.truthy(device ~= nil, "device")
  t.eq(device:ClassID(), 1000, "device class id")
  t.truthy(window ~= nil, "window")
end)

t.case("textures load by name and save to a file", function()
  local texture = device:LoadTexture(data .. "colors.png", 0)
  t.truthy(texture ~= nil, "texture")
  t.eq(texture:Name(), data .. "colors.png", "name")
  t.truthy(texture:SaveToFile("copy.tga"), "saved")
  texture:Release()
  t.eq(device:LoadTexture("missing.png", 0), nil, "a missing picture")
end)

t.case("materials load by name", function()
  local material = device:LoadMaterial("null@material")
  t.truthy(material ~= nil, "material")
  t.eq(material:Name(), "null@material", "name")
  material:Release()
  t.eq(device:LoadMaterial(data .. "broken.xml"), nil, "a broken document")
end)

t.case("the window draws a frame per update and saves the last one", function()
  t.eq(window:GetFrameCount(), 0, "no frame yet")
  window:Update()
  window:Update()
  t.eq(window:GetFrameCount(), 2, "frames")
  t.truthy(window:SaveScreenshot("shot.png"), "screenshot")
  local f = assert(io.open("shot.png", "rb"))
  t.eq(f:read(4), "\137PNG", "a PNG file")
  f:close()
end)

t.case("the window's place and size go through RECT and SIZE", function()
  local rect = RECT()
  rect.left, rect.top, rect.right, rect.bottom = 5, 6, 5 + 200, 6 + 100
  window:SetWindowPosition(rect)
  local back = RECT()
  window:GetWindowPosition(back)
  t.eq(back.left, 5, "left")
  t.eq(back.bottom, 106, "bottom")
  local size = SIZE()
  window:GetWindowSize(size)
  t.eq(size.cx, 200, "width")
  t.eq(size.cy, 100, "height")
  local point = POINT()
  point.x = 3
  t.eq(point.x, 3, "POINT field")
  window:SetCapture()
  window:ReleaseCapture()
end)

t.case("Exit stops the window", function()
  t.truthy(window:IsRunning(), "running")
  window:Exit()
  t.eq(window:IsRunning(), false, "stopped")
end)

Shutdown()
t.finish()
