// The X server's key map, which SDL passes on among the video driver's own
// events: the server sends it right after a window gains the focus (and the
// pointer enters one), before any key event that follows. SDL's key state
// cannot stand in for it: SDL forgets every key when one of its windows loses
// the focus and, when another gains it, reads back only the modifier keys.
#pragma once
#include <SDL_scancode.h>

struct SDL_SysWMmsg;

// 1 when `key` is down in the key map that `msg` carries, 0 when it is up,
// -1 when `msg` carries none (another event, or a video driver other than
// X11). A key this keyboard lacks reads as down: it cannot be known up.
int keyDownInServerKeymap(const SDL_SysWMmsg* msg, SDL_Scancode key);
