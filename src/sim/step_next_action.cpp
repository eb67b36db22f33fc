// The next action of a train right after its arrival: its itinerary, new
// state and departure time, and the coupling, splitting, reversing, night
// stabling and turnback that its action code asks for.
#include "data/log.h"
#include "tables/run_mode.h"
#include "tables/settings_record.h"
#include "display/platform_panel.h"
#include "display/train_sounds.h"
#include "platform/sys/text.h"
#include "tables/global_data.h"
#include "sim/route_setting.h"
#include "sim/step_passes.h"
#include "sim/step_shared.h"
#include "sim/track_rules.h"
#include "sim/next_action_branches.h"
#include "sim/train_creation.h"

namespace step {

namespace {

// nextTime no earlier than the coming minute.
void notInThePast(TrainRecord& r) {
    // If nextTime has passed, it becomes the next minute when subTick is below 5, and otherwise
    // the minute after. At clock 600, subTick 7, a nextTime of 590 becomes 602.
    if (r.nextTime < gD.gameClock) r.nextTime = static_cast<i16>(gD.gameClock + (gD.subTick < 5 ? 1 : 2));
}

bool destinationFixed(const TrainRecord& r) { return r.fixedKind != 0 && r.fixedTrack == r.destination; }

// Coupling points in the itinerary become the current location, fixed with kind 3. The stop at p,
// the one just reached in the itinerary, is then taken as the target and action, and trViaP
// advances last.
void continueItinerary(i16 t, bool reprocess) {
    TrainRecord& r = TrainDB[t];
    const int p = r.trViaP;  // nextStop() has checked it lies within the itinerary
    for (int i = 0; i < TrainRecord::viaTrackCount && r.viaTrackArea[i] >= 0; ++i) {
        if (r.viaTrackArea[i] != couplingPoint) continue;
        r.viaTrackArea[i] = r.location;
        r.fixedTrack = r.location;
        r.partnerTrain = t;
        r.fixedKind = 3;
    }
    notInThePast(r);
    if (r.viaTime[p] != 0) {
        // From location 12 or 13 the train leaves 2 minutes before the itinerary time.
        r.nextTime = static_cast<i16>(r.viaTime[p] - ((r.location == 12 || r.location == 13) ? 2 : 0));
        notInThePast(r);
    }
    r.plannedTrack = r.destination = r.viaTrackArea[p];
    const bool platformTarget = r.destination >= 0 && r.destination <= platformCount;
    const i16 following = p + 1 < TrainRecord::viaTrackCount ? r.viaTrackArea[p + 1] : noLocation;
    // Automatic run 2 frees an unfixed platform target only when another stop follows it. Manual
    // run always leaves an unfixed platform target to the player.
    if (automatic2Run() && platformTarget && following >= 0 && !destinationFixed(r))
        r.destination = r.plannedTrack = anyFreePlatform;
    if (manualRun() && platformTarget && !destinationFixed(r)) r.destination = r.plannedTrack = notYetGiven;
    r.nextAction = r.viaActionArea[p];
    if (!reprocess) {
        r.state = stateAwaitingShunt;
        r.waitTicks = 0;
        // Kind 9 keeps the coming shunting arrival from being announced or counted in arrive.
        r.arrivalService.kind = 9;
    }
    if (r.plannedTrack == processOnArrival) debugLine(t, "到着再処理へ");
    // A partner target is resolved to the partner's location and fixed with kind 1. If no partner
    // is found, the train waits for one.
    if (r.plannedTrack > partnerBase) {
        const i16 p2 = findPartnerTrain(t);
        if (!validTrain(p2)) {
            r.state = stateAwaitingPartner;
        } else {
            r.plannedTrack = r.destination = r.fixedTrack = TrainDB[p2].location;
            r.fixedKind = 1;
            r.state = stateAwaitingShuntFixed;
            r.waitTicks = 0;
            debugLine(t, "相手列車発見");
        }
    }
    if (r.plannedTrack == notYetGiven) {
        r.state = stateAwaitingChoice;
        playSoundPanned(soundSlotWaiting, t);
    }
    ++r.trViaP;
}

// Copies the departure number and text fields into the arrival identity through a buffer one byte
// longer than serviceName. A deadhead train's number is raised by 10000.
void takeDepartureIdentity(TrainRecord& r) {
    ServiceIdentity& a = r.arrivalService;
    const ServiceIdentity& d = r.departureService;
    r.trainNo = a.number = d.number;
    char text[sizeof d.serviceName + 1];
    copyField(text, sizeof text, d.prefix, sizeof d.prefix);
    copyText(a.prefix, sizeof a.prefix, text);
    copyField(text, sizeof text, d.suffix, sizeof d.suffix);
    copyText(a.suffix, sizeof a.suffix, text);
    copyField(text, sizeof text, d.destName, sizeof d.destName);
    copyText(a.destName, sizeof a.destName, text);
    copyField(text, sizeof text, d.serviceName, sizeof d.serviceName);
    copyText(a.serviceName, sizeof a.serviceName, text);
    if (prefixIs(a, prefixDeadhead)) r.trainNo = static_cast<u16>(r.trainNo + 10000);
}

// The departure time starts from the schedule. Light, freight, trial and deadhead-to-deadhead
// trains keep it. Any other overdue time becomes clock + k + 1 (subTick below 10) or + 2, where k
// is 0 when the same service continues. At clock 600, subTick 12, a new service gives 603.
void finalStop(i16 t, bool reprocess) {
    TrainRecord& r = TrainDB[t];
    if (r.viaTrackArea[0] != noLocation) playArrivalChime(t);
    r.nextTime = r.schedDeparture;
    const ServiceIdentity& a = r.arrivalService;
    const ServiceIdentity& d = r.departureService;
    const bool keepsTime = prefixIs(a, prefixLight) || prefixIs(a, prefixFreight) || prefixIs(a, prefixTrial) ||
                           (prefixIs(a, prefixDeadhead) && prefixIs(d, prefixDeadhead));
    if (!keepsTime && r.nextTime <= gD.gameClock) {
        char depPrefix[sizeof d.prefix + 1];
        copyField(depPrefix, sizeof depPrefix, d.prefix, sizeof d.prefix);
        const int k = (prefixIs(a, depPrefix) && d.number == a.number) ? 0 : 1;
        r.nextTime = static_cast<i16>(gD.gameClock + k + (gD.subTick < 10 ? 1 : 2));
    }
    r.plannedTrack = r.destination = r.exitLine;
    if (d.number != 0) takeDepartureIdentity(r);
    if (!reprocess) {
        r.state = stateAtPlatform;
        r.waitTicks = 0;
    }
}

}  // namespace

void advanceItinerary(i16 t, bool reprocess) {
    if (nextStop(TrainDB[t]) >= 0)
        continueItinerary(t, reprocess);
    else
        finalStop(t, reprocess);
}

void nextAction(i16 t, bool reprocess, bool metFlag, i16 met) {
    (void)met;  // the shape changes read the train ahead from the cells again
    TrainRecord& r = TrainDB[t];
    const NextActionCode code = decodeNextAction(r.nextAction);
    const int P = code.base;
    // Only these action bases move the itinerary on before the shape change is applied.
    if (P == 0 || P == 1 || P == 3 || (P >= 11 && P <= 29)) advanceItinerary(t, reprocess);
    applyNextActionShape(t, code, metFlag);
    // An action that leaves the train moving with nowhere to go is a plain stop.
    if (r.state != stateFree && isMovingState(r.state)) {
        char line[128];
        formatText(line, sizeof line, "■■■ 列車 %d(%d) 次動作 %d で停止のみ ■■■", t, static_cast<int>(r.trainNo),
                   P);
        logAlways(line);
        advanceItinerary(t, false);
        if (isMovingState(r.state)) r.state = stateAwaitingShunt;
        setPlatformPanel(t, r.location);
    }
}

}  // namespace step
