// The box's window and its modal loop.
#include "platform/backend/sdl/sdl_message_box.h"
#include "platform/backend/sdl/x11_keymap.h"

#include "platform/kit/backend.h"
#include "platform/kit/message_box_picture.h"

#include "platform/sys/termination_signals.h"
#include "platform/sys/text.h"

#include <SDL.h>

#include <iterator>
#include <memory>

namespace {

// The pause after the events run out; a termination signal is seen within one.
constexpr Uint32 idleStepMs = 10;

struct WindowDestroyer {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
using WindowPtr = std::unique_ptr<SDL_Window, WindowDestroyer>;

struct SurfaceFreer {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFreer>;

// The cursor shows while the box is open (the game may hide it over its
// window; SDL's cursor is one for every window) and is put back after.
class CursorShown {
public:
    CursorShown() : was(SDL_ShowCursor(SDL_QUERY)) { SDL_ShowCursor(SDL_ENABLE); }
    ~CursorShown() { SDL_ShowCursor(was); }
    CursorShown(const CursorShown&) = delete;
    CursorShown& operator=(const CursorShown&) = delete;

private:
    int was;
};

// The video driver's own events reach the box's loop while this lives (the
// X server's key map comes among them); SDL drops those left when it goes.
class DriverEventsOn {
public:
    DriverEventsOn() : was(SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE)) {}
    ~DriverEventsOn() { SDL_EventState(SDL_SYSWMEVENT, was); }
    DriverEventsOn(const DriverEventsOn&) = delete;
    DriverEventsOn& operator=(const DriverEventsOn&) = delete;

private:
    Uint8 was;
};

struct Box {
    SDL_Window* window;
    Uint32 id;
    Uint32 gameId;  // 0 without a game window
    const MessageBoxPicture& picture;
    const SdlGameWindow& game;
    unsigned held;  // the closing keys not known to be up, by bit
    SDL_Scancode pressedKey = SDL_SCANCODE_UNKNOWN;  // a closing key pressed in the box while it was up
    bool pressedOnButton = false;
    bool done = false;
};

void paint(const Box& box) {
    SDL_Surface* target = SDL_GetWindowSurface(box.window);  // the window's own
    if (!target) return;
    const MessageBoxPicture& p = box.picture;
    // SDL only reads the pixels it is given here.
    SurfacePtr source(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(p.argb.data()), p.w, p.h, 32,
                                                         p.w * 4, SDL_PIXELFORMAT_ARGB8888));
    if (!source) return;
    SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_NONE);
    SDL_BlitSurface(source.get(), nullptr, target, nullptr);
    SDL_UpdateWindowSurface(box.window);
}

bool onButton(const MessageBoxPicture& p, int x, int y) {
    return x >= p.buttonX && x < p.buttonX + p.buttonW && y >= p.buttonY && y < p.buttonY + p.buttonH;
}

constexpr SDL_Scancode closingKeys[] = {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_ESCAPE};

// The key's bit in Box::held; 0 for a key that does not close the box.
unsigned closingBit(SDL_Scancode k) {
    for (unsigned i = 0; i < std::size(closingKeys); ++i)
        if (closingKeys[i] == k) return 1u << i;
    return 0;
}

constexpr unsigned everyClosingKey = (1u << std::size(closingKeys)) - 1;

// The closing keys down in SDL's state: as the box opens, those held in the
// game window (its events pumped so far).
unsigned closingKeysDownInSdl() {
    const Uint8* state = SDL_GetKeyboardState(nullptr);
    unsigned down = 0;
    for (SDL_Scancode k : closingKeys)
        if (state[k]) down |= closingBit(k);
    return down;
}

// The X server's key map says which keys are down at that point among the
// events; it comes as the box gains the focus, before any key event that
// follows.
void onServerKeymap(Box& box, const SDL_SysWMmsg* msg) {
    for (SDL_Scancode k : closingKeys) {
        const int down = keyDownInServerKeymap(msg, k);
        if (down < 0) return;
        box.held = down ? box.held | closingBit(k) : box.held & ~closingBit(k);
    }
}

void onWindowEvent(Box& box, const SDL_WindowEvent& e) {
    if (e.windowID == box.id) {
        if (e.event == SDL_WINDOWEVENT_CLOSE) box.done = true;
        if (e.event == SDL_WINDOWEVENT_EXPOSED || e.event == SDL_WINDOWEVENT_SHOWN) paint(box);
        // Keys pressed elsewhere meanwhile may be down when it comes back.
        if (e.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            box.held = everyClosingKey;
            box.pressedKey = SDL_SCANCODE_UNKNOWN;
        }
    } else if (box.gameId != 0 && e.windowID == box.gameId) {
        // Its close is kept for the kit's next PumpMessages.
        if (e.event == SDL_WINDOWEVENT_CLOSE) kitWindowClosed();
        if (e.event == SDL_WINDOWEVENT_EXPOSED) box.game.repaint();
    }
}

// A closing key counts when it is pressed in the box while up and let go
// there. A key held down as the box opens does not count, however long it was
// held and however it repeats: SDL forgets the keys down when the game window
// loses the focus and reads back only modifier keys when the box gains it, so
// such a key reaches the box as a fresh press at its next repeat. So a key is
// taken as held (Box::held) until the box learns it is up: from the X
// server's key map, or from its release in the box. Without a key map (a
// video driver other than X11) SDL's state as the box opens is all there is,
// and after the box has lost the focus a key counts only once let go in it.
void onKey(Box& box, const SDL_KeyboardEvent& e) {
    const SDL_Scancode k = e.keysym.scancode;
    const unsigned bit = closingBit(k);
    if (e.windowID != box.id || bit == 0) return;
    if (e.type == SDL_KEYDOWN) {
        if (!e.repeat && (box.held & bit) == 0) box.pressedKey = k;
        box.held |= bit;
        return;
    }
    // SDL releases every key when a window loses the focus; that is not the
    // player's release.
    if (SDL_GetKeyboardFocus() != box.window) return;
    box.held &= ~bit;
    if (k == box.pressedKey) box.done = true;
}

void onButtonEvent(Box& box, const SDL_MouseButtonEvent& e) {
    if (e.windowID != box.id || e.button != SDL_BUTTON_LEFT) return;
    const bool on = onButton(box.picture, e.x, e.y);
    if (e.type == SDL_MOUSEBUTTONDOWN) box.pressedOnButton = on;
    else if (box.pressedOnButton && on) box.done = true;
    else box.pressedOnButton = false;
}

// Anything else, the game window's input among it, is dropped.
void handle(Box& box, const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            // The last window was closed, or the desktop asks the program to quit.
            if (box.gameId != 0) kitWindowClosed();
            box.done = true;
            break;
        case SDL_WINDOWEVENT: onWindowEvent(box, e.window); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: onKey(box, e.key); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: onButtonEvent(box, e.button); break;
        case SDL_SYSWMEVENT: onServerKeymap(box, e.syswm.msg); break;
        default: break;
    }
}

// The loop polls rather than waits: while a thread waits for events, SDL's
// X11 driver wakes it by sending an event to the newest window over a
// connection of its own, which the X server may take after the box's window
// is gone, and the program then dies of the X error at its next box.
void run(Box& box) {
    while (!box.done && terminationSignal() == 0) {
        SDL_Event e;
        if (SDL_PollEvent(&e)) handle(box, e);
        else SDL_Delay(idleStepMs);
    }
}

// Centred over the game's window, else on the screen.
void placeOf(const MessageBoxPicture& p, SDL_Window* game, int* x, int* y) {
    *x = *y = static_cast<int>(SDL_WINDOWPOS_CENTERED);
    if (!game) return;
    int gx = 0, gy = 0, gw = 0, gh = 0;
    SDL_GetWindowPosition(game, &gx, &gy);
    SDL_GetWindowSize(game, &gw, &gh);
    *x = gx + (gw - p.w) / 2;
    *y = gy + (gh - p.h) / 2;
}

}  // namespace

void showSdlMessageBox(const char* textCp932, const char* captionCp932, unsigned type, const SdlGameWindow& game) {
    MessageBoxPicture picture;
    if (!drawMessageBoxPicture(textCp932, type, &picture)) return;
    // Read while the game window still has the focus, if it has it.
    const unsigned heldAsItOpens = closingKeysDownInSdl();
    const DriverEventsOn driverEvents;
    char title[512];
    cp932ToUtf8(captionCp932, title, sizeof title);
    int x = 0, y = 0;
    placeOf(picture, game.window, &x, &y);
    WindowPtr window(SDL_CreateWindow(title, x, y, picture.w, picture.h, SDL_WINDOW_HIDDEN));
    if (!window) return;
    // The window's surface is made before anything else: making it may have
    // SDL replace the window (for an accelerated one), which would drop what
    // was set on it and make a shown box flicker.
    if (!SDL_GetWindowSurface(window.get())) return;
    if (game.window) {
        SDL_SetWindowModalFor(window.get(), game.window);
        // Their releases go to the box, or nowhere.
        kitReleaseAllKeys();
    }
    const CursorShown cursor;
    SDL_ShowWindow(window.get());
    SDL_RaiseWindow(window.get());
    Box box{window.get(), SDL_GetWindowID(window.get()), game.window ? SDL_GetWindowID(game.window) : 0,
            picture, game, heldAsItOpens};
    paint(box);
    run(box);
    window.reset();
    // Closing the only window asks SDL to quit; that is not the game's close.
    if (!game.window) SDL_FlushEvent(SDL_QUIT);
}
