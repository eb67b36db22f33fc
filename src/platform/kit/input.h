// Keyboard state and the mouse event queue. Keys are numbered by physical
// key in DirectInput scan codes (Esc 1, Enter 28, F1 59, Up 200, ...);
// positions are logical screen coordinates.
#pragma once

constexpr int mouseButtonLeft = 1;
constexpr int mouseButtonRight = 2;
constexpr int mouseButtonMiddle = 4;
constexpr int mouseEventPress = 0;
constexpr int mouseEventRelease = 1;

// Fills 256 bytes, 1 for each key held now or pressed since the previous
// call (a tap shorter than the time between two reads is not lost: it reads
// as held once). 0, or -1.
int GetAllKeyStates(char* keys);
// Takes the oldest button event: 0, or -1 when the queue is empty.
int PopMouseEvent(int* button, int* x, int* y, int* kind);
// The left button's click of one read: drains the whole queue (the other
// buttons' events are dropped) and reports the last left-button event, a
// press or a release, at (x, y). `whole` is 1 when that event is a release
// whose press came just before it in the same drain, at (pressX, pressY): a
// click given entirely between two reads. 0, or -1 when the queue held no
// left-button event.
// `whole` mends a fault: the last event alone makes such a click one report,
// and a menu that acts on a second report would keep it pending, so a quick
// click did nothing until the player clicked again. With `whole` the caller
// acts on it at once.
int DrainLeftClick(int* x, int* y, int* whole, int* pressX, int* pressY);
int GetMousePosition(int* x, int* y);
