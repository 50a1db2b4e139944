-- Script timers: firing, replacing and killing events, changes made by
-- callbacks during an update, and errors raised by callbacks.
require "Kestrune"
local t = require "testlib"

local timer = GetTimer(0)

local function reset()
  for id = -5, 20 do timer:KillEvent(id) end
end

t.case("three timers, the same object on every call", function()
  t.truthy(GetTimer(0) ~= nil and GetTimer(1) ~= nil and GetTimer(2) ~= nil, "timers 0 to 2")
  t.eq(GetTimer(3), nil, "timer 3")
  t.eq(GetTimer(-1), nil, "timer -1")
  t.eq(GetTimer(1), GetTimer(1), "same timer")
end)

t.case("an event fires once its interval has passed, with the time it accumulated", function()
  reset()
  local fired = {}
  timer:AddEvent(1, 0.5, function(elapsed) fired[#fired + 1] = elapsed end)
  t.eq(timer:UpdateEvent(0.2), true, "update result")
  timer:UpdateEvent(0.2)
  t.eq(#fired, 0, "not yet")
  timer:UpdateEvent(0.2)
  t.eq(#fired, 1, "fired on the third update")
  t.near(fired[1], 0.6, 1e-6, "argument")
  timer:UpdateEvent(0.2)
  timer:UpdateEvent(0.2)
  t.eq(#fired, 1, "elapsed time started again from zero")
end)

t.case("events fire in id order and AddEvent with an existing id replaces it", function()
  reset()
  local order = {}
  t.eq(timer:AddEvent(7, 0, function() order[#order + 1] = "seven" end), 1, "count")
  t.eq(timer:AddEvent(3, 0, function() order[#order + 1] = "three" end), 2, "count")
  timer:AddEvent(5, 1, function() order[#order + 1] = "old five" end)
  timer:UpdateEvent(0.6)
  t.eq(timer:AddEvent(5, 1, function() order[#order + 1] = "new five" end), 3, "replacing keeps the count")
  timer:UpdateEvent(0.6) -- the replaced event starts again from zero
  timer:UpdateEvent(0.6)
  t.eq(table.concat(order, ","), "three,seven,three,seven,three,new five,seven", "order")
end)

t.case("a callback that kills a later event stops it in the same update", function()
  reset()
  local fired = {}
  timer:AddEvent(1, 0, function() fired[#fired + 1] = 1; timer:KillEvent(2) end)
  timer:AddEvent(2, 0, function() fired[#fired + 1] = 2 end)
  timer:UpdateEvent(1)
  t.eq(table.concat(fired, ","), "1", "event 2 killed before its turn")
end)

t.case("an event added by a callback fires from the next update", function()
  reset()
  local fired = {}
  timer:AddEvent(1, 0, function()
    fired[#fired + 1] = "a"
    if #fired == 1 then timer:AddEvent(2, 0, function() fired[#fired + 1] = "b" end) end
  end)
  timer:UpdateEvent(1)
  t.eq(table.concat(fired, ","), "a", "first update")
  timer:UpdateEvent(1)
  t.eq(table.concat(fired, ","), "a,a,b", "second update")
end)

t.case("a callback may kill its own event", function()
  reset()
  local count = 0
  timer:AddEvent(4, 0, function() count = count + 1; timer:KillEvent(4) end)
  timer:UpdateEvent(1)
  timer:UpdateEvent(1)
  t.eq(count, 1, "fired once")
end)

t.case("a failing callback ends the update with a script error and fires again next time", function()
  reset()
  local attempts, later = 0, 0
  local handled
  setDefaultPCallErrorHandler(function(message) handled = message end)
  timer:AddEvent(1, 0.5, function(elapsed)
    attempts = attempts + 1
    if attempts == 1 then error("timer broke", 0) end
  end)
  timer:AddEvent(2, 0, function() later = later + 1 end)
  local message = t.raises(function() timer:UpdateEvent(0.5) end, "timer broke")
  t.truthy(handled ~= nil and handled:find("timer broke"), "the error handler saw it")
  t.eq(later, 0, "the update ended at the failing event")
  timer:UpdateEvent(0.0)
  t.eq(attempts, 2, "fired again with its kept time")
  t.eq(later, 1, "the later event ran this time")
  setDefaultPCallErrorHandler(nil)
end)

t.case("wrong arguments raise script errors", function()
  t.raises(function() timer:AddEvent("one", 1, print) end)
  t.raises(function() timer.UpdateEvent(nil, 1) end)
  t.raises(function() GetTimer("zero") end)
end)

reset()
t.finish()
