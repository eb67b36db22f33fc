// SDL scancodes (USB HID usages, so physical keys) to the kit's key numbers
// in DirectInput scan-code numbering.
#pragma once

// 0 for a key the kit does not know.
int directInputKeyFromSdl(int sdlScancode);
