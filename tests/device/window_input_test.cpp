// Input through the window: events put on the window's queue (SDL's event
// queue, which the headless window reads too) reach the Lua callbacks that
// scripts register with the logic system, as the engine's input records
// with the right fields, when the window is updated.

#include <SDL2/SDL.h>

#include "device/device_fixture.h"
#include "script/logic_system.h"
#include "support/lua_state.h"
#include "vexa/factory_manager.h"

namespace Vexa {
namespace {

class WindowInputTest : public TestKit::DeviceTest {
protected:
    // The order matters: the base fixture comes first, then the startup events are drained, then
    // the logic system is registered, and only then does the script register its callbacks. This
    // way no leftover event can reach a callback.
    void SetUp() override {
        DeviceTest::SetUp();
        // Stops when the base set-up failed fatally, so the later steps don't run on a fixture
        // that was only half built.
        if (HasFatalFailure()) return;
        // A real window (VEXA_WINDOW=1 under Xvfb) first hears of its own
        // showing, focus and pointer: let those pass before the cases.
        for (int frame = 0; frame < 3; ++frame) {
            Window()->Update();
            SDL_Delay(20);
        }
        // Pumping first moves events still pending in the window system into SDL's queue, so the
        // flush below removes them too. Without it, a late focus or pointer event could show up in
        // the first case's "seen".
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // The logic system is added to the factory manager before the script below runs, because
        // that script calls GetLogicSystem straight away.
        m_logic = new CLogicSystem(m_core);
        m_core->GetFactoryManager()->AddFactory(m_logic);
        // Every callback writes what it saw into the global "seen".
        ASSERT_EQ(L.Run("seen = ''\n"
                        "local logic = GetLogicSystem()\n"
                        "local function add(text) seen = seen .. text; return 0 end\n"
                        "logic:AddInputCallback(2, function(m) return add(string.format('motion %g %g', m.x, m.y)) end)\n"
                        "for _, t in ipairs({1, 3, 4}) do\n"
                        "  logic:AddInputCallback(t, function(b)\n"
                        "    return add(string.format('button%d %d %d at %g %g', t, b.button, b.state, b.x, b.y)) end)\n"
                        "end\n"
                        "logic:AddInputCallback(5, function(w) return add('wheel ' .. w.zDelta) end)\n"
                        "logic:AddInputCallback(0, function(k)\n"
                        "  return add(string.format('key %d %d %d', k.key, k.code, k.state)) end)\n"
                        "logic:AddInputCallback(6, function(c) return add(string.format('cursor %d %d', c.hit, c.message)) end)\n"
                        "logic:AddInputCallback(10, function(r) return add(string.format('size %dx%d', r.nWidth, r.nHeight)) end)\n"),
                  "");
    }

    // Resets "seen", queues exactly one event and runs one window update, then returns everything
    // the callbacks appended. An empty result means no callback fired. SDL_PushEvent returns 1
    // when the event was queued.
    std::string Deliver(SDL_Event event) {
        EXPECT_EQ(L.Run("seen = ''"), "");
        EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        Window()->Update();
        return L.Global("seen");
    }

    // Run returns an empty string on success, which is why every script result is compared with
    // "".
    TestKit::LuaState L;
    CLogicSystem* m_logic = nullptr;
};

SDL_Event Motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event Button(bool down, int button, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = static_cast<Uint8>(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// With the normal direction SDL reports y unflipped. The cases expect 120 per notch, so 2 notches
// give 240 and -1 gives -120.
SDL_Event Wheel(int notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return e;
}

SDL_Event Key(bool down, SDL_Keycode key, SDL_Scancode code) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = code;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// SDL_strlcpy truncates to the event's text buffer and always terminates it.
SDL_Event Text(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
    return e;
}

// data1 and data2 carry the width and height for a size change; other window events ignore them.
SDL_Event WindowEvent(Uint8 what, int a = 0, int b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = a;
    e.window.data2 = b;
    return e;
}

// Deliver clears "seen" before each case, so the cases don't depend on each other. For buttons,
// the callback type differs from SDL's button number: the middle button (SDL 2) goes to type 4 and
// the right button (SDL 3) to type 3, while b.button keeps SDL's number. A text event arrives as a
// key record with code 0 and state 1. The pointer entering and leaving differ only in hit.
TEST_F(WindowInputTest, EventsReachTheScriptCallbacksAsInputRecords) {
    struct Case {
        const char* what;
        SDL_Event event;
        const char* seen;
    };
    const Case cases[] = {
        {"motion", Motion(12, 34), "motion 12 34"},
        {"left button down", Button(true, SDL_BUTTON_LEFT, 5, 6), "button1 1 1 at 5 6"},
        {"left button up", Button(false, SDL_BUTTON_LEFT, 7, 8), "button1 1 0 at 7 8"},
        {"right button", Button(true, SDL_BUTTON_RIGHT, 1, 2), "button3 3 1 at 1 2"},
        {"middle button", Button(true, SDL_BUTTON_MIDDLE, 3, 4), "button4 2 1 at 3 4"},
        {"other buttons are not told", Button(true, SDL_BUTTON_X1, 3, 4), ""},
        {"wheel up", Wheel(2), "wheel 240"},
        {"wheel down", Wheel(-1), "wheel -120"},
        {"key down", Key(true, SDLK_a, SDL_SCANCODE_A), "key 97 4 1"},
        {"key up", Key(false, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE), "key 27 41 0"},
        {"typed character", Text("\xc3\xa9"), "key 233 0 1"},
        {"pointer enters", WindowEvent(SDL_WINDOWEVENT_ENTER), "cursor 1 512"},
        {"pointer leaves", WindowEvent(SDL_WINDOWEVENT_LEAVE), "cursor 0 512"},
        {"resize", WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 320, 240), "size 320x240"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Deliver(c.event), c.seen);
    }
    // None of the events above stops the window.
    EXPECT_TRUE(Window()->IsRunning());
}

// The new size shows both in GetWindowSize and in the width of the next screenshot.
TEST_F(WindowInputTest, AResizeSizesTheNextFrames) {
    Deliver(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 200, 100));
    tagSIZE size;
    Window()->GetWindowSize(&size);
    EXPECT_EQ(size.cx, 200);
    EXPECT_EQ(size.cy, 100);
    ASSERT_TRUE(Window()->SaveScreenshot("resized.png"));
    EXPECT_EQ(TestKit::ReadPicture("resized.png").width, 200);
}

// Quitting only clears IsRunning. Update still runs afterwards and counts one more frame.
TEST_F(WindowInputTest, QuittingOrExitStopsTheWindowButUpdateStaysSafe) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Deliver(quit);
    EXPECT_FALSE(Window()->IsRunning());
    const int frames = Window()->GetFrameCount();
    Window()->Update();
    EXPECT_EQ(Window()->GetFrameCount(), frames + 1);
}

// A core whose factories have no logic system: the window still pumps.
using WindowWithoutLogicTest = TestKit::DeviceTest;

// With no logic system registered, Update still reads the queued event and drops it, even after
// Exit. Peeking with a null array and a count of 0 returns how many events remain.
TEST_F(WindowWithoutLogicTest, EventsAreReadAndDropped) {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event e = Motion(1, 1);
    SDL_PushEvent(&e);
    Window()->Exit();
    EXPECT_FALSE(Window()->IsRunning());
    Window()->Update();
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0) << "the queue was read";
}

}  // namespace
}  // namespace Vexa
