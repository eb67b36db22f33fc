/*
 * Puts a detour to a siding at the head of a train's itinerary. addViaPathEx saves the stops from
 * trViaP onward, then writes the siding at entry 0, a return entry with an open track at entry 1,
 * and the saved stops after them, ending the list with noLocation. returnMinute and returnAction
 * decide when the train comes back and whether it turns. The train is left awaiting a shunt toward
 * the siding, and each order carried out is counted.
 */
#include "sim/siding_orders.h"

#include "data/log.h"
#include "display/departure_board.h"
#include "display/platform_panel.h"
#include "platform/sys/text.h"
#include "tables/global_data.h"
#include "sim/route_setting.h"
#include "sim/track_rules.h"
#include "sim/train_creation.h"

namespace {

// Stops are copied from trViaP up to entry 9.
constexpr int savedStopsMax = 10;  // entries trViaP..9 at most
// An itinerary with entry 7 in use is refused. Otherwise at most 7 stops are saved; they are
// rewritten at entries 2..8, and the terminator lands at 9.
constexpr int fullCheckEntry = 7;
constexpr int movedItineraryFirst = 10;
// Entries 10..19 are scanned by returnMinute for a siding whose following stop gives the return
// minute.
constexpr int movedItineraryLast = 19;

long ordersCarriedOut = 0;

struct SavedStops {
    int count = 0;
    i16 track[savedStopsMax];
    i16 time[savedStopsMax];
    i16 action[savedStopsMax];
};

SavedStops saveRemainingStops(const TrainRecord& t) {
    SavedStops s;
    if (t.trViaP < 0) return s;
    for (int i = t.trViaP; i < savedStopsMax && t.viaTrackArea[i] != noLocation; ++i) {
        s.track[s.count] = t.viaTrackArea[i];
        s.time[s.count] = t.viaTime[i];
        s.action[s.count] = t.viaActionArea[i];
        ++s.count;
    }
    return s;
}

// True for arrival kinds 0, 1, 2, 3, 8, 10 and 11 that arrived within the last 3 minutes. The
// siding minute is then actualArrival + 4; otherwise it is the clock + 1.
bool arrivedJustNow(const TrainRecord& t) {
    switch (t.arrivalService.kind) {
        case 0: case 1: case 2: case 3: case 8: case 10: case 11: break;
        default: return false;
    }
    return t.actualArrival > 0 && gD.gameClock < t.actualArrival + 3;
}

// The minute of the return to a platform.
int returnMinute(const TrainRecord& t, const SavedStops& saved, int siding, int sidingMinute, bool turnback) {
    const int length = gD.loc.platformLength[siding];
    int minute = t.schedDeparture - 10;
    if (saved.count > 0) {
        if (saved.time[0] > 0) minute = saved.time[0] - 10;
        else minute = turnback ? sidingMinute - length : gD.gameClock + 2;
    }
    // A siding in the itinerary the step moved up for the manual run: its
    // following stop's minute.
    for (int j = movedItineraryFirst; j <= movedItineraryLast; ++j) {
        const i16 track = t.viaTrackArea[j];
        if (track == noLocation || t.viaTrackArea[j + 1] == noLocation) break;
        if (isSiding(track) && t.viaTime[j + 1] != 0) minute = t.viaTime[j + 1];
    }
    if (minute < sidingMinute + 2) minute = sidingMinute + 2;
    if (turnback && minute < sidingMinute - length) minute = sidingMinute - length;
    return minute;
}

// An invalid location gives -9999 instead of a table read.
i16 standDirectionAt(int location) { return validLocation(location) ? gD.loc.standDirection[location] : i16{-9999}; }

i16 returnAction(const TrainRecord& t, const SavedStops& saved, int siding) {
    const i16 here = gD.loc.standDirection[siding];
    // The train turns after reaching the siding when the siding stands the same way as the exit
    // line or the first saved stop.
    if (validLocation(t.exitLine) && here == standDirectionAt(t.exitLine)) return turnAfterArrival;
    if (saved.count > 0 && saved.track[0] >= 0 && saved.track[0] < 30 && here == standDirectionAt(saved.track[0]))
        return turnAfterArrival;
    return 0;
}

}  // namespace

int addViaPathEx(i16 train, i16 siding) {
    // An invalid train gives the same code as a bad siding.
    if (!isSiding(siding) || !validLocation(siding)) return sidingOrderBadSiding;
    if (!validTrain(train)) {
        logBadIndex("train", train);
        return sidingOrderBadSiding;
    }
    TrainRecord& t = TrainDB[train];
    if (t.viaTrackArea[fullCheckEntry] != noLocation) return sidingOrderFull;
    if (t.shuntPermit() == shuntForbidden) return sidingOrderNoShunting;

    const SavedStops saved = saveRemainingStops(t);
    const bool turnback = isTurnbackSiding(siding);
    const int sidingMinute = arrivedJustNow(t) ? t.actualArrival + 4 : gD.gameClock + 1;
    const int backMinute = returnMinute(t, saved, siding, sidingMinute, turnback);
    const i16 backAction = returnAction(t, saved, siding);

    t.viaTrackArea[0] = siding;
    t.viaTime[0] = static_cast<i16>(sidingMinute);
    t.viaActionArea[0] = turnAfterArrival;
    t.nextAction = turnAfterArrival;
    t.viaTrackArea[1] = notYetGiven;
    t.viaTime[1] = static_cast<i16>(backMinute);
    t.viaActionArea[1] = backAction;
    for (int i = 0; i < saved.count; ++i) {
        t.viaTrackArea[2 + i] = saved.track[i];
        t.viaTime[2 + i] = saved.time[i];
        t.viaActionArea[2 + i] = saved.action[i];
    }
    const int end = 2 + saved.count;
    t.viaTrackArea[end] = noLocation;
    t.viaTime[end] = 0;
    t.viaActionArea[end] = 0;

    // Entry 0 is carried by destination, so the pointer is already on the return entry. nextTime
    // takes the siding minute.
    t.trViaP = 1;
    t.destination = siding;
    t.plannedTrack = siding;
    t.state = stateAwaitingShunt;
    t.nextTime = t.viaTime[0];
    // A turnback siding also runs createTrainEx for the train.
    if (turnback) createTrainEx(train);

    setPlatformPanel(train, t.location);
    setDepartureBoard(train, t.location);
    char line[160];
    formatText(line, sizeof line, "addViaPathEx ＊＊＊＊＊ %d 経由任意ホームへの転線パス追加 ＊＊＊＊＊", siding);
    logTrainLine(train, line);
    // Read by sidingOrdersCarriedOut; only successful orders are counted.
    ++ordersCarriedOut;
    return sidingOrderDone;
}

long sidingOrdersCarriedOut() { return ordersCarriedOut; }
