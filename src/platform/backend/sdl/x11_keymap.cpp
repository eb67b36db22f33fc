/*
 * Tells from an X11 KeymapNotify event that SDL passes on whether Enter, keypad Enter or Escape is
 * down.
 */
#include "platform/backend/sdl/x11_keymap.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/keysym.h>

namespace {

// The X key of each SDL scan code asked about.
struct ServerKey {
    SDL_Scancode scancode;
    KeySym keysym;
};
constexpr ServerKey serverKeys[] = {
    {SDL_SCANCODE_RETURN, XK_Return},
    {SDL_SCANCODE_KP_ENTER, XK_KP_Enter},
    {SDL_SCANCODE_ESCAPE, XK_Escape},
};

}  // namespace

int keyDownInServerKeymap(const SDL_SysWMmsg* msg, SDL_Scancode key) {
    if (!msg || msg->subsystem != SDL_SYSWM_X11 || msg->msg.x11.event.type != KeymapNotify) return -1;
    const XKeymapEvent& map = msg->msg.x11.event.xkeymap;
    for (const ServerKey& k : serverKeys) {
        if (k.scancode != key) continue;
        const KeyCode code = XKeysymToKeycode(map.display, k.keysym);
        // One bit per key code, eight to a byte: code 36 is bit 4 of byte 4. Code 0 (a key this
        // keyboard lacks) reads as down.
        return code == 0 || (map.key_vector[code / 8] & (1 << (code % 8))) != 0 ? 1 : 0;
    }
    // A key not in the table also reads as down.
    return 1;
}

#else

int keyDownInServerKeymap(const SDL_SysWMmsg*, SDL_Scancode) { return -1; }

#endif
