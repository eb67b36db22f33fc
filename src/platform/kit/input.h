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
int GetMousePosition(int* x, int* y);
