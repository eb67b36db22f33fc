// A player who picks, for every train waiting at an approach or side track,
// the first platform it may enter, and sends standing trains to the sidings
// their timetable lists. Every choice is a key stroke or a click, each
// pressed in one pass and released in the next.
#include "scripted_player.h"

#include "input/kit_input.h"
#include "platform/kit/backend.h"
#include "platform/kit/input.h"
#include "platform/kit/key_codes.h"
#include "play/input_keys.h"
#include "play/input_mouse.h"
#include "play/input_pairing.h"
#include "play/play_state.h"
#include "sim/admission.h"
#include "sim/track_rules.h"
#include "sim/zaisen.h"
#include "tables/global_data.h"
#include "tables/settings_record.h"
#include "tables/sidings.h"

namespace {

// One operation: a key (scan code) or a point to click.
struct Stroke {
    int scan = -1;
    int x = 0, y = 0;
    bool clicks = false;
};

constexpr int planMax = 2;
Stroke plan[planMax];
int planCount = 0;
int strokePhase = 0;  // 0 none running, 1 pressed (first pass done)
bool orderGiven[trainTableSlots];

Stroke clickAt(const ScreenPoint& p) { return Stroke{-1, p.x, p.y, true}; }
Stroke keyStroke(int scan) { return Stroke{scan, 0, 0, false}; }

// How the player reaches track c: its board or panel, else its key.
bool strokeFor(int c, Stroke* s) {
    ScreenPoint p;
    if (c >= 1 && c <= platformCount) {
        *s = boardClickPoint(c, &p) ? clickAt(p) : keyStroke(platformKeyScan(c));
        return true;
    }
    if (c <= platformCount || c >= locationCount) return false;
    if (trackPanelClickPoint(c, &p)) {
        *s = clickAt(p);
        return true;
    }
    if (gD.loc.trackKeyCode[c] > 0 && gD.loc.trackKeyCode[c] < 256) {
        *s = keyStroke(gD.loc.trackKeyCode[c]);
        return true;
    }
    return false;
}

// A siding order: the siding's instruction button, else the siding's own way.
bool sidingStroke(int siding, Stroke* s) {
    ScreenPoint p;
    if (instructionClickPoint(sidingButtonRow(siding), &p)) {
        *s = clickAt(p);
        return true;
    }
    return strokeFor(siding, s);
}

// A stroke is pressed in one pass and released in the next: a key fires on
// its release, a click on its second report (the release's).
void press(const Stroke& s) {
    if (s.clicks) kitMouseButton(mouseButtonLeft, s.x, s.y, mouseEventPress);
    else kitKeyEvent(s.scan, 1);
}

void release(const Stroke& s) {
    if (s.clicks) kitMouseButton(mouseButtonLeft, s.x, s.y, mouseEventRelease);
    else kitKeyEvent(s.scan, 0);
}

void planOne(const Stroke& s) {
    plan[0] = s;
    planCount = 1;
}

// The first platform the selected waiting train may enter.
bool planPlatformChoice() {
    const int k = gD.selection;
    const i16 t = gD.waitingTrain[k];
    if (t < 0) return false;
    for (int p = 1; p <= platformCount; ++p) {
        if (gC.platformClosed[p] || canEnterTrack(t, static_cast<i16>(p)) < 0) continue;
        Stroke s;
        if (!strokeFor(p, &s)) continue;
        planOne(s);
        return true;
    }
    return false;
}

bool planWaitingTrack() {
    for (int k = platformCount + 1; k < locationCount; ++k) {
        if (gD.waitingTrain[k] < 0 || k == gD.selection) continue;
        const i16 t = gD.waitingTrain[k];
        bool anyPlatform = false;
        for (int p = 1; p <= platformCount && !anyPlatform; ++p)
            anyPlatform = !gC.platformClosed[p] && canEnterTrack(t, static_cast<i16>(p)) >= 0;
        Stroke s;
        if (!anyPlatform || !strokeFor(k, &s)) continue;
        planOne(s);
        return true;
    }
    return false;
}

// The first siding among the entries the step moved up for the manual run.
int listedSiding(const TrainRecord& r) {
    for (int j = 10; j < 20 && r.viaTrackArea[j] != -1; ++j) {
        const int v = r.viaTrackArea[j];
        if (isSiding(v)) return v;
    }
    return -1;
}

bool planSidingOrder() {
    for (int p = 1; p <= platformCount; ++p) {
        if (gD.trackHighlight[p] != 0 || gC.platformClosed[p]) continue;
        const i16 t = zaisenStandingTrain(static_cast<i16>(p));
        if (t < 0 || orderGiven[t]) continue;
        const TrainRecord& r = TrainDB[t];
        if (r.state != stateAtPlatform || r.shuntPermit() != shuntAllowed || r.nextTime == nextTimeHeld) continue;
        const int siding = listedSiding(r);
        if (siding < 0 || canEnterTrack(t, static_cast<i16>(siding)) != 0) continue;
        if (r.nextTime <= gD.gameClock + 1) continue;  // about to leave
        Stroke pick, order;
        if (!strokeFor(p, &pick) || !sidingStroke(siding, &order)) continue;
        plan[0] = pick;
        plan[1] = order;
        planCount = 2;
        orderGiven[t] = true;
        return true;
    }
    return false;
}

void planNext() {
    if (gD.selection <= -100) {
        // A pick left over (its train moved on): cancel it.
        planOne(keyStroke(scanN));
        return;
    }
    if (gD.selection >= 0 && gD.selection < locationCount && planPlatformChoice()) return;
    if (planWaitingTrack()) return;
    planSidingOrder();
}

// One step of the running stroke, or the start of the next one.
void playerInput() {
    if (strokePhase == 1) {
        release(plan[0]);
        strokePhase = 0;
        for (int i = 1; i < planCount; ++i) plan[i - 1] = plan[i];
        --planCount;
        return;
    }
    if (planCount == 0) planNext();
    if (planCount == 0) return;
    press(plan[0]);
    strokePhase = 1;
}

}  // namespace

void resetScriptedPlayer() {
    planCount = 0;
    strokePhase = 0;
    for (bool& g : orderGiven) g = false;
    kitReleaseAllKeys();
    dropQueuedClicks();
    resetInputPairing();
}

void scriptedPlayerInput(void*) { playerInput(); }
