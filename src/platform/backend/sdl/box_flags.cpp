#include "platform/backend/sdl/box_flags.h"

#include "platform/sys/message_box.h"

#include <SDL.h>

std::uint32_t messageBoxFlags(unsigned type) {
    // The icon is a value in bits 4..7, not a set of flags: the warning
    // (0x30) shares a bit with the error (0x10).
    switch (type & MB_ICONMASK) {
        case MB_ICONERROR: return SDL_MESSAGEBOX_ERROR;
        case MB_ICONWARNING: return SDL_MESSAGEBOX_WARNING;
        default: return SDL_MESSAGEBOX_INFORMATION;
    }
}
