#include "shell/menu_loop.h"

#include "platform/kit/window.h"
#include "platform/sys/clock.h"
#include "play/operation_codes.h"

FramePacer menuFramePacer(MenuPacing pacing, int period) { return FramePacer{pacing, period, GetMillisecondCount()}; }

void beginMenuFrame(FramePacer* p) {
    if (p->pacing == MenuPacing::sinceFrameStart) p->mark = GetMillisecondCount();
}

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
            p->mark = now;
            WaitMilliseconds(menuFrameWait(p->period, elapsed));
            break;
        }
    }
    return PumpMessages() != 0;
}

int keyActsAfterRelease(MenuInput* m, int code) {
    if (m->menuHeldKey == -1) {
        if (code != -1) m->menuHeldKey = code;
        return -1;
    }
    if (code == m->menuHeldKey) return -1;
    const int acting = m->menuHeldKey;
    m->menuHeldKey = -1;
    return acting;
}

int keyActsOnChange(MenuInput* m, int code) {
    if (code == m->menuHeldKey) return -1;
    const int acting = m->menuHeldKey;
    m->menuHeldKey = code;
    return acting;
}

void applyMenuFocus(MenuInput* m) {
    if (m->focusShown == 0) m->menuFocus = -1;
    else if (m->hoveredItem == -1) m->hoveredItem = m->menuFocus + hoverOffset;
    else if (m->hoveredItem != m->menuFocus + hoverOffset) m->focusShown = 0;
}

int pairMenuReport(MenuInput* m, int report) {
    if (report >= wholeClickOffset) {
        m->hoveredItem = report - wholeClickOffset;
        m->menuPendingItem = -1;
        return report - wholeClickOffset;
    }
    m->hoveredItem = report;
    if (report >= hoverOffset) {
        if (m->menuPendingItem != report - hoverOffset) m->menuPendingItem = -1;
        return -1;
    }
    if (report < 0) return -1;
    if (m->menuPendingItem != report) {
        m->menuPendingItem = report;
        return -1;
    }
    m->menuPendingItem = -1;
    return report;
}
