/*
 * Judges whether a waiting train may be routed to a track, and records the player's pick.
 * canEnterTrack checks, in order, the indices and candidate list, the track's maximum and platform
 * lengths, whether the next target can be reached, and the service kind. Manual-only answers then
 * go to confirmManualChoice; assignArrivalPlatform acts only on a 0 or 1.
 */
#include "sim/admission.h"

#include "platform/sys/text.h"
#include "tables/run_mode.h"
#include "tables/global_data.h"
#include "sim/track_rules.h"

#include <cstring>

namespace {

constexpr const char* terminatingHere = "当駅止まり";

// Copies the fixed-width destName into a buffer one byte longer, so strcmp always meets a
// terminator even when the field is full.
bool destNameIs(const ServiceIdentity& s, const char* text) {
    char name[sizeof s.destName + 1];
    copyField(name, sizeof name, s.destName, sizeof s.destName);
    return std::strcmp(name, text) == 0;
}

// Light, freight and trial runs, and empty stock on its way on, need no
// platform of their length.
bool skipsPlatformLength(const TrainRecord& t) {
    const ServiceIdentity& a = t.arrivalService;
    const ServiceIdentity& d = t.departureService;
    if (prefixIs(a, prefixLight) || prefixIs(a, prefixFreight)) return true;
    if (prefixIs(a, prefixTrial) && prefixIs(d, prefixTrial)) return true;
    if (prefixIs(a, prefixDeadhead) && (prefixIs(d, prefixDeadhead) || hasFurtherStop(t))) return true;
    return false;
}

bool unnamedDeadhead(const TrainRecord& t) {
    return prefixIs(t.arrivalService, prefixDeadhead) && serviceNameEmpty(t.arrivalService);
}

// The two last tests of a manual-only answer.
int confirmManualChoice(const TrainRecord& t, int location, int track) {
    const ServiceIdentity& a = t.arrivalService;
    if (location > 20 && !prefixIs(a, prefixLight) && !prefixIs(a, prefixFreight) && !prefixIs(a, prefixTrial) &&
        !prefixIs(a, prefixAttached) && !prefixIs(a, prefixDeadhead) && !destNameIs(a, terminatingHere))
        return -1;
    // Without the shunt permit, the manual choice stands only when the next stop is 12, or 13 on a
    // track other than 1; anything else is refused.
    if (t.shuntPermit() != shuntAllowed) {
        const i16 next = nextStop(t);
        if (next == 12 || (next == 13 && track != 1)) return 1;
        return -1;
    }
    return 1;
}

}  // namespace

int canEnterTrack(i16 train, i16 track) {
    if (!validTrain(train)) {
        logBadIndex("train", train);
        return -1;
    }
    const TrainRecord& t = TrainDB[train];
    const int location = t.location;
    if (!validLocation(location)) {
        logBadIndex("location", location);
        return -1;
    }
    if (!validLocation(track) || !inCandidateList(location, track)) return -1;
    const int n = t.effectiveLength;
    const LocationTable& loc = gD.loc;
    if (loc.maxLength[track] < n) return -1;

    const bool manual = manualRun();
    // Platform length counts only when a train from a line end (location above 20) enters a
    // platform track (below 20). For example, a 10-car train on a track of length 8 is refused
    // unless excused.
    if (location > 20 && track < 20 && loc.platformLength[track] < n) {
        const bool excused =
            skipsPlatformLength(t) || (manual && loc.platformLength[track] <= 0 && unnamedDeadhead(t));
        if (!excused) return -1;
    }

    // Any later path that cannot give a plain 0 yields this: 1 in a manual run, which then goes on
    // to confirmManualChoice, and -1 otherwise.
    const int fallback = manual ? 1 : -1;
    int result;
    if (location > platformCount && !nextTargetReachable(t, track)) {
        result = fallback;
    } else {
        const ServiceIdentity& a = t.arrivalService;
        const bool anyTrack = prefixIs(a, prefixLight) || prefixIs(a, prefixFreight) ||
                              prefixIs(a, prefixAttached) ||
                              (prefixIs(a, prefixTrial) && prefixIs(t.departureService, prefixTrial)) ||
                              (prefixIs(a, prefixDeadhead) &&
                               (prefixIs(t.departureService, prefixDeadhead) || hasFurtherStop(t)));
        if (anyTrack) return 0;
        if (loc.platformLength[track] < 1 && location > 20) result = unnamedDeadhead(t) ? fallback : -1;
        else return 0;
    }
    if (result != 1) return result;
    return confirmManualChoice(t, location, track);
}

int assignArrivalPlatform(i16 train, i16 platform) {
    const int allowed = canEnterTrack(train, platform);
    if (allowed != 0 && allowed != 1) return -1;
    TrainRecord& r = TrainDB[train];
    r.destination = platform;
    r.plannedTrack = platform;
    if (r.state == stateAwaitingChoice) {
        // A train at a location below 20 waits for a fixed shunt; one from a line end goes to the
        // home signal. Either way its wait count restarts at 0.
        r.state = r.location < 20 ? stateAwaitingShuntFixed : stateAtHomeSignal;
        r.waitTicks = 0;
    }
    return allowed;
}
