/*
 * Holds keyboard and mouse state written by the platform's event callbacks and read by the game,
 * all under one mutex. Key events set a held flag and a sticky pressed flag per scan code, which
 * GetAllKeyStates merges and then clears. Button events go into a 256-slot ring whose oldest entry
 * is at queueHead; DrainLeftClick empties it through PopMouseEvent.
 */
#include "platform/kit/input.h"

#include "platform/kit/backend.h"

#include <mutex>

namespace {

constexpr int queueCapacity = 256;

struct MouseEvent {
    int button, x, y, kind;
};

std::mutex inputLock;
// Indexed by scan code 1 to 255; slot 0 is never set.
char keyState[256];
// Keys pressed since the last read: a tap that is over before the next read
// still shows in that read.
char keyPressed[256];
MouseEvent queue[queueCapacity];
int queueHead = 0;
int queueCount = 0;
int mouseX = 0;
int mouseY = 0;

}  // namespace

void resetInputState() {
    std::lock_guard<std::mutex> g(inputLock);
    for (char& k : keyState) k = 0;
    for (char& k : keyPressed) k = 0;
    queueHead = 0;
    // Clears the keys and the queue but keeps the mouse position; kitReleaseAllKeys clears only
    // the keys.
    queueCount = 0;
}

void kitReleaseAllKeys() {
    std::lock_guard<std::mutex> g(inputLock);
    for (char& k : keyState) k = 0;
    for (char& k : keyPressed) k = 0;
}

void kitKeyEvent(int scanCode, int down) {
    if (scanCode <= 0 || scanCode > 255) return;
    std::lock_guard<std::mutex> g(inputLock);
    keyState[scanCode] = down ? 1 : 0;
    if (down) keyPressed[scanCode] = 1;
}

void kitMouseMove(int x, int y) {
    std::lock_guard<std::mutex> g(inputLock);
    mouseX = x;
    mouseY = y;
}

void kitMouseButton(int buttonMask, int x, int y, int released) {
    std::lock_guard<std::mutex> g(inputLock);
    mouseX = x;
    mouseY = y;
    // A full queue drops its oldest event.
    if (queueCount == queueCapacity) {
        queueHead = (queueHead + 1) % queueCapacity;
        --queueCount;
    }
    queue[(queueHead + queueCount) % queueCapacity] = {buttonMask, x, y, released ? mouseEventRelease : mouseEventPress};
    ++queueCount;
}

int GetAllKeyStates(char* keys) {
    if (!keys) return -1;
    std::lock_guard<std::mutex> g(inputLock);
    for (int i = 0; i < 256; ++i) {
        // A key pressed and released between two reads has state 0 and pressed 1, so it reads 1
        // once and 0 on the next read.
        keys[i] = keyState[i] | keyPressed[i];
        keyPressed[i] = 0;
    }
    return 0;
}

int PopMouseEvent(int* button, int* x, int* y, int* kind) {
    std::lock_guard<std::mutex> g(inputLock);
    if (queueCount == 0) return -1;
    const MouseEvent& e = queue[queueHead];
    if (button) *button = e.button;
    if (x) *x = e.x;
    if (y) *y = e.y;
    if (kind) *kind = e.kind;
    queueHead = (queueHead + 1) % queueCapacity;
    --queueCount;
    return 0;
}

int GetMousePosition(int* x, int* y) {
    std::lock_guard<std::mutex> g(inputLock);
    if (x) *x = mouseX;
    if (y) *y = mouseY;
    return 0;
}

int DrainLeftClick(int* x, int* y, int* whole, int* pressX, int* pressY) {
    bool seen = false, pressLast = false, isWhole = false;
    int lastX = 0, lastY = 0, fromX = 0, fromY = 0;
    int button = 0, ex = 0, ey = 0, kind = 0;
    // Each pop takes the lock on its own, so events added during the drain are drained too.
    while (PopMouseEvent(&button, &ex, &ey, &kind) == 0) {
        if ((button & mouseButtonLeft) == 0) continue;
        const bool release = kind == mouseEventRelease;
        // Press at (10,20) then release at (12,22) gives whole 1 with the press at (10,20); a
        // later press in the same drain sets whole back to 0.
        isWhole = release && pressLast;
        if (isWhole) {
            fromX = lastX;
            fromY = lastY;
        }
        seen = true;
        lastX = ex;
        lastY = ey;
        pressLast = !release;
    }
    if (x) *x = lastX;
    if (y) *y = lastY;
    if (whole) *whole = isWhole ? 1 : 0;
    if (pressX) *pressX = fromX;
    if (pressY) *pressY = fromY;
    return seen ? 0 : -1;
}
