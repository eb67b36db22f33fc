// Input through the headless backend's script, the SDL key mapping, and the
// monitor and window calls.
#include "kit_fixture.h"

#include "platform/backend/headless/headless.h"
#include "platform/backend/sdl/scancode_map.h"
#include "platform/kit/backend.h"
#include "platform/kit/input.h"
#include "platform/kit/window.h"
#include "platform/kit/windows_api.h"

#include "platform/sys/clock.h"
#include "platform/sys/message_box.h"
#include "platform/sys/termination_signals.h"

#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using InputTest = KitTest;

TEST_F(InputTest, ScriptedKeysAndClicksArriveWhenTheirTimeComes) {
    // Events are scheduled relative to the virtual clock's current time.
    const int t = headlessNow();
    // Key 28 goes down at t+10 and up at t+30. The left button is pressed at (100, 200) at t+10
    // and released at (101, 201) at t+20.
    headlessKey(t + 10, 28, 1);
    headlessMouseButton(t + 10, mouseButtonLeft, 100, 200, 0);
    headlessMouseButton(t + 20, mouseButtonLeft, 101, 201, 1);
    headlessKey(t + 30, 28, 0);
    char keys[256];
    // At time t nothing is due yet, so the key is up and the mouse queue is empty.
    ASSERT_EQ(PumpMessages(), 0);
    GetAllKeyStates(keys);
    EXPECT_EQ(keys[28], 0);
    EXPECT_EQ(PopMouseEvent(nullptr, nullptr, nullptr, nullptr), -1);
    // After 25 ms the events at t+10 and t+20 are due but the key-up at t+30 is not, so the key
    // reads held and two mouse events are queued.
    WaitMilliseconds(25);
    ASSERT_EQ(PumpMessages(), 0);
    GetAllKeyStates(keys);
    EXPECT_EQ(keys[28], 1);
    int b, x, y, kind;
    ASSERT_EQ(PopMouseEvent(&b, &x, &y, &kind), 0);  // oldest first
    EXPECT_EQ(b, mouseButtonLeft);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 200);
    EXPECT_EQ(kind, mouseEventPress);
    ASSERT_EQ(PopMouseEvent(&b, &x, &y, &kind), 0);
    EXPECT_EQ(kind, mouseEventRelease);
    EXPECT_EQ(PopMouseEvent(&b, &x, &y, &kind), -1);
    // The position follows the last delivered mouse event, the release.
    GetMousePosition(&x, &y);
    EXPECT_EQ(x, 101);
    EXPECT_EQ(y, 201);
    // This reaches t+35, past the key-up at t+30.
    WaitMilliseconds(10);
    PumpMessages();
    GetAllKeyStates(keys);
    EXPECT_EQ(keys[28], 0);
}

// A key pressed and released between two reads reads as held in the next
// read, once; a key held over reads is read as before.
TEST_F(InputTest, ATapBetweenTwoReadsIsReadOnce) {
    // Each case feeds key events directly, then checks Esc (scan code 1) over three reads.
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> events;  // (scan code, down) before the first read
        std::vector<int> esc;                      // Esc in the reads that follow
    } cases[] = {
        {"a tap", {{1, 1}, {1, 0}}, {1, 0, 0}},
        {"two taps", {{1, 1}, {1, 0}, {1, 1}, {1, 0}}, {1, 0, 0}},
        {"held", {{1, 1}}, {1, 1, 1}},
        {"released and pressed again", {{1, 1}, {1, 0}, {1, 1}}, {1, 1, 1}},
        {"a tap forgotten with every key", {{1, 1}, {1, 0}, {0, -1}}, {0, 0, 0}},
        {"another key's tap", {{28, 1}, {28, 0}}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [scan, down] : c.events) {
            // A down value of -1 marks a call to kitReleaseAllKeys, not a key event.
            if (down < 0) kitReleaseAllKeys();
            else kitKeyEvent(scan, down);
        }
        char keys[256];
        for (int want : c.esc) {
            ASSERT_EQ(GetAllKeyStates(keys), 0);
            EXPECT_EQ(keys[1], want);
        }
        // Releasing every key between cases keeps one case's held key out of the next.
        kitReleaseAllKeys();
    }
}

// One read takes the whole queue: the last left-button event counts, and a
// release right after its press (in the same drain) is a whole click.
TEST_F(InputTest, ALeftClickIsReadWithTheWholeQueue) {
    // released is 0 for a press and 1 for a release.
    struct Event {
        int button, x, y, released;
    };
    const int left = mouseButtonLeft, right = mouseButtonRight;
    const struct {
        const char* what;
        std::vector<Event> events;
        int result, x, y, whole, pressX, pressY;
    } cases[] = {
        {"nothing queued", {}, -1, 0, 0, 0, 0, 0},
        {"the right button only", {{right, 5, 5, 0}, {right, 5, 5, 1}}, -1, 0, 0, 0, 0, 0},
        {"a press", {{left, 10, 20, 0}}, 0, 10, 20, 0, 0, 0},
        {"a release alone", {{left, 10, 20, 1}}, 0, 10, 20, 0, 0, 0},
        {"press and release", {{left, 10, 20, 0}, {right, 1, 1, 0}, {left, 30, 40, 1}}, 0, 30, 40, 1, 10, 20},
        {"a double click", {{left, 1, 2, 0}, {left, 1, 2, 1}, {left, 3, 4, 0}, {left, 5, 6, 1}}, 0, 5, 6, 1, 3, 4},
        {"a click, then a press", {{left, 1, 2, 0}, {left, 1, 2, 1}, {left, 7, 8, 0}}, 0, 7, 8, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Queues every event of the case before the single drain below.
        for (const Event& e : c.events) kitMouseButton(e.button, e.x, e.y, e.released);
        int x = 0, y = 0, whole = 0, pressX = 0, pressY = 0;
        // Returns -1 when the queue holds no left-button event. In the double click, the last left
        // event is the release at (5, 6), and the event just before it among the left events is
        // its press at (3, 4), so whole is 1. The right-button press in "press and release" does
        // not break the pair.
        EXPECT_EQ(DrainLeftClick(&x, &y, &whole, &pressX, &pressY), c.result);
        // Whatever the result, the drain leaves no event behind, right-button ones included.
        EXPECT_EQ(PopMouseEvent(nullptr, nullptr, nullptr, nullptr), -1) << "the queue is empty";
        if (c.result != 0) continue;
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(whole, c.whole);
        // The press coordinates are only checked when the click is whole.
        if (whole) {
            EXPECT_EQ(pressX, c.pressX);
            EXPECT_EQ(pressY, c.pressY);
        }
    }
}

TEST_F(InputTest, ScriptFileAndWindowClose) {
    TempDir dir;
    // Lines starting with # are skipped. A click yields two queued events, a press and a release,
    // and close shuts the window at 100 ms.
    dir.write("script.txt", "# a comment\n0 key 1 1\n0 click 5 6\n100 close\n");
    int line = -1;
    // Loaded by its relative name, which reaches the file written through dir.
    ASSERT_EQ(headlessLoadScript("script.txt", &line), 0);
    EXPECT_EQ(PumpMessages(), 0);
    char keys[256];
    GetAllKeyStates(keys);
    EXPECT_EQ(keys[1], 1);
    EXPECT_EQ(PopMouseEvent(nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(PopMouseEvent(nullptr, nullptr, nullptr, nullptr), 0);
    WaitMilliseconds(100);
    EXPECT_EQ(PumpMessages(), -1);
    EXPECT_EQ(PumpMessages(), -1);  // and it stays closed
    // The second line does not start with a number, so loading fails and line reports 2.
    dir.write("bad.txt", "0 key 1 1\nten key 1\n");
    EXPECT_EQ(headlessLoadScript("bad.txt", &line), -1);
    EXPECT_EQ(line, 2);
}

// A termination signal (here raised by the script) is reported as the
// window's close, in every backend: PumpMessages says -1 from then on. The
// child catches the signals whatever the runner was started to ignore.
TEST_F(InputTest, ATerminationSignalClosesTheWindow) {
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        TempDir dir;
        dir.write("script.txt", "50 signal " + std::to_string(signal) + "\n");
        // EXPECT_EXIT runs the body in a child process, so the signal and its handlers never touch
        // the runner. The child exits 0 only when every step held.
        EXPECT_EXIT(
            {
                defaultTerminationSignals();
                catchTerminationSignals();
                int line = -1;
                const bool loaded = headlessLoadScript("script.txt", &line) == 0;
                const bool open = PumpMessages() == 0;
                WaitMilliseconds(50);
                const bool closed = PumpMessages() == -1 && PumpMessages() == -1;
                std::exit(loaded && open && closed && terminationSignal() == signal ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    TempDir dir;
    dir.write("bad.txt", "0 signal 9\n");  // only the three are raised
    int line = 0;
    EXPECT_EQ(headlessLoadScript("bad.txt", &line), -1);
    EXPECT_EQ(line, 1);
}

TEST_F(InputTest, TheMouseQueueKeepsItsNewestEventsWhenFull) {
    // 300 presses go into a queue of 256, so the oldest 44 are dropped: the first one read has x
    // 44 and the last has x 299.
    for (int i = 0; i < 300; ++i) kitMouseButton(mouseButtonLeft, i, 0, 0);
    int x = -1, n = 0, first = -1;
    while (PopMouseEvent(nullptr, &x, nullptr, nullptr) == 0) {
        if (n == 0) first = x;
        ++n;
    }
    EXPECT_EQ(n, 256);
    EXPECT_EQ(first, 44);
    EXPECT_EQ(x, 299);
}

TEST(ScancodeMap, PhysicalKeysGetDirectInputNumbers) {
    const struct {
        int sdl, dik;
    } cases[] = {{SDL_SCANCODE_ESCAPE, 1},    {SDL_SCANCODE_F12, 88},   {SDL_SCANCODE_F1, 59},
                 {SDL_SCANCODE_RETURN, 28},   {SDL_SCANCODE_KP_ENTER, 156}, {SDL_SCANCODE_TAB, 15},
                 {SDL_SCANCODE_M, 50},        {SDL_SCANCODE_RIGHT, 205}, {SDL_SCANCODE_LEFT, 203},
                 {SDL_SCANCODE_N, 49},        {SDL_SCANCODE_Y, 21},     {SDL_SCANCODE_DOWN, 208},
                 {SDL_SCANCODE_UP, 200},      {SDL_SCANCODE_L, 38},     {SDL_SCANCODE_H, 35},
                 {SDL_SCANCODE_MINUS, 12},    {SDL_SCANCODE_KP_MINUS, 74}, {SDL_SCANCODE_0, 11},
                 {SDL_SCANCODE_KP_0, 82},     {SDL_SCANCODE_1, 2},      {SDL_SCANCODE_9, 10},
                 {SDL_SCANCODE_KP_1, 79},     {SDL_SCANCODE_KP_5, 76},  {SDL_SCANCODE_KP_9, 73},
                 {SDL_SCANCODE_E, 18},        {SDL_SCANCODE_Z, 44},     {SDL_SCANCODE_A, 30},
                 {SDL_SCANCODE_Q, 16},        {SDL_SCANCODE_UNKNOWN, 0}, {SDL_SCANCODE_F13, 0}};
    // Keys with no mapping, such as F13 or an unknown scancode, give 0; a failure reports the SDL
    // value.
    for (const auto& c : cases) EXPECT_EQ(directInputKeyFromSdl(c.sdl), c.dik) << c.sdl;
}

// The vector's address travels through the long long parameter. Returning 1 lets the enumeration
// go on to both monitors.
int countMonitors(HMONITOR, HDC, RECT* r, long long param) {
    auto* seen = reinterpret_cast<std::vector<RECT>*>(param);
    seen->push_back(*r);
    return 1;
}

TEST_F(InputTest, MonitorsWorkAreasAndTheCursor) {
    // B's work-area bottom of 1080, flag 0 and name "B" come back through GetMonitorInfoA, while
    // A's work-area bottom of 1040 is what SPI_GETWORKAREA returns below.
    const KitMonitor two[2] = {{0, 0, 1920, 1080, 0, 0, 1920, 1040, 1, "A"},
                               {1920, 0, 3840, 1080, 1920, 0, 3840, 1080, 0, "B"}};
    headlessSetMonitors(two, 2);
    headlessSetCursor(2000, 500);
    EXPECT_EQ(GetMonitorCount(), 2);
    std::vector<RECT> seen;
    EnumDisplayMonitors(nullptr, nullptr, countMonitors, reinterpret_cast<long long>(&seen));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].left, 1920);
    POINT p{};
    ASSERT_EQ(GetCursorPos(&p), 1);
    EXPECT_EQ(p.x, 2000);
    MONITORINFOEXA info{};
    info.cbSize = sizeof info;
    // Handles count from 1: handle 2 is the second monitor, and 3 is past the end and fails.
    ASSERT_EQ(GetMonitorInfoA(reinterpret_cast<HMONITOR>(2), &info), 1);
    EXPECT_EQ(info.rcWork.bottom, 1080);
    EXPECT_EQ(info.dwFlags, 0u);
    EXPECT_STREQ(info.szDevice, "B");
    EXPECT_EQ(GetMonitorInfoA(reinterpret_cast<HMONITOR>(3), &info), 0);
    RECT work{};
    ASSERT_EQ(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0), 1);
    EXPECT_EQ(work.bottom, 1040);
    // SelectMonitor counts from 0, so with two monitors index 1 is accepted and 2 is refused.
    EXPECT_EQ(SelectMonitor(1), 0);
    EXPECT_EQ(SelectMonitor(2), -1);
    RECT w{};
    EXPECT_EQ(GetWindowRect(GetMainWindow(), &w), 1);
    EXPECT_EQ(SetWindowPos(GetMainWindow(), HWND_TOP, 10, 20, 0, 0, 0), 1);
    // The backend keeps the monitors and the cursor beyond this test, so one monitor and the
    // origin cursor are set back.
    const KitMonitor one[1] = {{0, 0, 1920, 1080, 0, 0, 1920, 1040, 1, "HEADLESS1"}};
    headlessSetMonitors(one, 1);
    headlessSetCursor(0, 0);
}

TEST_F(InputTest, MessageBoxesAreRecorded) {
    const std::size_t before = headlessMessages().size();
    // The text is converted by cp932 for the A call. The recorded message is searched in its utf8
    // form.
    MessageBoxA(nullptr, cp932(u8"回復不能なエラーが発生しました。").c_str(), "Re2022", MB_ICONERROR);
    const auto all = headlessMessages();
    ASSERT_EQ(all.size(), before + 1);
    EXPECT_NE(all.back().find(utf8(u8"回復不能")), std::string::npos);
}

// No fixture is used here, so the headless backend is chosen through the environment. Ending
// before init fails, a second init fails while running, and once ended, PumpMessages and
// FlipScreen both fail.
TEST(KitLifecycle, InitTwiceAndEndWithoutInit) {
    const ScopedEnv backend("KH_BACKEND", "headless");
    EXPECT_EQ(EndKit(), -1);
    ASSERT_EQ(DxLib_Init(), 0);
    EXPECT_EQ(DxLib_Init(), -1);
    EXPECT_TRUE(kitRunning());
    EXPECT_EQ(EndKit(), 0);
    EXPECT_FALSE(kitRunning());
    EXPECT_EQ(PumpMessages(), -1);
    EXPECT_EQ(FlipScreen(), -1);
}

}  // namespace
