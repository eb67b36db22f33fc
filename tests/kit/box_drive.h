// Drives a message box shown over the SDL window from an X connection of its
// own (XTest input), for the window check under an X server without a window
// manager: while the box is open, a window passes over the game window, a key
// goes to the game window and the game window is closed as a window manager's
// close box does it; then OK is clicked. A second box opens while Enter is
// held in the game window, repeating.
#pragma once

#include <atomic>

struct MessageBoxPicture;

struct BoxDrive {
    bool found = false;         // the box's window appeared (and was left open when the rest failed)
    bool centred = false;       // centred over the game window
    bool repainted = false;     // the game window shows its picture again where it was uncovered
    bool stayedOpen = false;    // still open after the game window's close, which it had taken
    bool closedByClick = false; // gone after the click on OK
};

// Waits for the top-level window titled `boxTitle`, showing `picture`;
// `gameTitle` names the game window. Meant for a thread of its own while the
// main thread is in MessageBoxA.
BoxDrive driveBox(const char* boxTitle, const char* gameTitle, const MessageBoxPicture& picture);

struct HeldKeyDrive {
    bool repeating = false;      // the X server's key repeat is on, at the rate set
    bool found = false;          // the box's window showed its picture while Enter was held
    bool stayedOpen = false;     // still open after Enter's release, which it had taken
    bool closedByEnter = false;  // gone after Enter pressed and released anew
    int presses = 0;             // how many such presses it took
};

// With the X server's key repeat on, presses Enter in the game window titled
// `gameTitle` and sets `held`; the main thread then opens the box titled
// `boxTitle`, showing `picture`. Enter is let go 0.7 s after the box has the
// focus and shows its picture, repeating meanwhile; then pressed and released
// again. The server's key repeat is put back as it was.
HeldKeyDrive driveHeldKey(const char* boxTitle, const char* gameTitle, const MessageBoxPicture& picture,
                          std::atomic<bool>* held);
