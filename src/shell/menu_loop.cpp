/*
 * Runs a menu screen frame by frame, and a key or pointer hook can end the screen before the frame
 * is presented. MenuInput carries the focus, the hover, the pending click and the held key between
 * frames, and FramePacer carries the time mark the wait is measured from. Only the screen's hooks
 * decide the outcomes.
 */
#include "shell/menu_loop.h"

#include "platform/kit/window.h"
#include "platform/sys/clock.h"
#include "play/operation_codes.h"
#include "input/kit_input.h"

int passResult(ScreenOutcome outcome) {
    switch (outcome) {
        case ScreenOutcome::backToTitle: return 1;
        case ScreenOutcome::quit: return 0;
        // Any other outcome, windowClosed included, gives -1.
        default: return -1;
    }
}

FramePacer menuFramePacer(MenuPacing pacing, int period) { return FramePacer{pacing, period, GetMillisecondCount()}; }

void beginMenuFrame(FramePacer* p) {
    if (p->pacing == MenuPacing::sinceFrameStart) p->mark = GetMillisecondCount();
}

// With period 16, elapsed 10 gives a wait of 6, and elapsed 20 gives 0.
int menuFrameWait(int period, int elapsed) { return elapsed < period ? period - elapsed : 0; }

bool presentMenuFrame(FramePacer* p) {
    FlipScreen();
    switch (p->pacing) {
        case MenuPacing::sinceFrameStart: {
            const int elapsed = GetMillisecondCount() - p->mark;
            WaitMilliseconds(1);
            WaitMilliseconds(menuFrameWait(p->period, elapsed));
            break;
        }
        case MenuPacing::fixed:
            WaitMilliseconds(p->period);
            break;
        case MenuPacing::sincePresent: {
            WaitMilliseconds(1);
            const int now = GetMillisecondCount();
            const int elapsed = now - p->mark;
            // The mark moves to this present, so the next frame's own work counts into its wait.
            p->mark = now;
            WaitMilliseconds(menuFrameWait(p->period, elapsed));
            break;
        }
    }
    // A nonzero result from PumpMessages counts as a closed window.
    return PumpMessages() != 0;
}

void applyMenuFocus(MenuInput* m) {
    // With hoverOffset 1000, a shown focus of 3 and no hover gives hoveredItem 1003, while a hover
    // on 1005 switches the keyboard focus off.
    if (m->focusShown == 0) m->menuFocus = -1;
    else if (m->hoveredItem == -1) m->hoveredItem = m->menuFocus + hoverOffset;
    else if (m->hoveredItem != m->menuFocus + hoverOffset) m->focusShown = 0;
}

int pairMenuReport(MenuInput* m, int report) {
    // A whole-click report (item + 2000) is kept as the bare item, but the pairing gets the raw
    // report.
    m->hoveredItem = report >= wholeClickOffset ? report - wholeClickOffset : report;
    return pairClickReport(&m->menuPendingItem, report);
}

namespace {

// The keys and the pointer of a frame. Returns what the screen's hooks
// decide.
ScreenOutcome frameInput(const MenuScreen& s) {
    MenuInput& m = *s.input;
    const int code = latchKey(&m.menuHeldKey, getKeyOperation(s.keyMode), s.latch);
    // Enter with no focus falls through to the pointer read.
    if (code == opEnter) {
        if (m.menuFocus != -1) {
            m.focusShown = 0;
            return s.act(m.menuFocus);
        }
    } else if (code != opNone) {
        const ScreenOutcome o = s.key(code);
        if (o != ScreenOutcome::goesOn) return o;
    }
    // When the hook declines, the pointer's events stay queued and the click pairing does not
    // advance this frame.
    if (s.readsPointer && !s.readsPointer()) return ScreenOutcome::goesOn;
    const int clicked = pairMenuReport(&m, s.pointer());
    return clicked >= 0 ? s.act(clicked) : ScreenOutcome::goesOn;
}

}  // namespace

ScreenOutcome menuFrame(const MenuScreen& s) {
    beginMenuFrame(s.pacer);
    applyMenuFocus(s.input);
    s.draw();
    const ScreenOutcome o = frameInput(s);
    if (o != ScreenOutcome::goesOn) return o;
    if (s.beforePresent) s.beforePresent();
    if (presentMenuFrame(s.pacer)) return s.closed();
    return s.presented();
}

ScreenOutcome runMenuScreen(const MenuScreen& s) {
    for (;;) {
        const ScreenOutcome o = menuFrame(s);
        if (o != ScreenOutcome::goesOn) return o;
    }
}
