// Drives a message box shown over the SDL window from an X connection of its
// own (XTest input), for the window check under an X server without a window
// manager: while the box is open, a window passes over the game window, a key
// goes to the game window and the game window is closed as a window manager's
// close box does it; then OK is clicked.
#pragma once

struct BoxDrive {
    bool found = false;         // the box's window appeared (and was left open when the rest failed)
    bool centred = false;       // centred over the game window
    bool repainted = false;     // the game window shows its picture again where it was uncovered
    bool stayedOpen = false;    // still open after the game window's close
    bool closedByClick = false; // gone after the click on OK
};

// Waits for the top-level window titled `boxTitle`; `gameTitle` names the
// game window; (buttonX, buttonY) is a point of the OK button within the box.
// Meant for a thread of its own while the main thread is in MessageBoxA.
BoxDrive driveBox(const char* boxTitle, const char* gameTitle, int buttonX, int buttonY);
