/*
 * Provides the range checks for locations, cells and train slots, and one log line for an index
 * out of range. Also holds tests on a service's prefix and name, and reads of a train's next stop
 * and the station's candidate lists. nextTargetReachable combines nextStop with a scan of the
 * first 13 candidates.
 */
#include "sim/track_rules.h"

#include "data/log.h"
#include "platform/sys/text.h"

#include <cstring>

bool validLocation(int location) { return location >= 0 && location < locationCount; }
bool validCell(int cell) { return cell >= 0 && cell < cellMax; }
bool validTrain(int train) { return train >= 0 && train < trainTableSlots; }

void logBadIndex(const char* what, int value) {
    char line[256];
    formatText(line, sizeof line, "■■■ 範囲外の番号 %s=%d【ＤＢ異常】■■■", what, value);
    logAlways(line);
}

bool prefixIs(const ServiceIdentity& service, const char* text) {
    char prefix[sizeof service.prefix + 1];
    // The prefix is copied into a buffer one byte larger than its field before strcmp.
    copyField(prefix, sizeof prefix, service.prefix, sizeof service.prefix);
    return std::strcmp(prefix, text) == 0;
}

bool serviceNameEmpty(const ServiceIdentity& service) { return service.serviceName[0] == '\0'; }

i16 nextStop(const TrainRecord& train) {
    const int p = train.trViaP;
    // A trViaP equal to viaTrackCount means every stop is used up: it returns noLocation without a
    // log line.
    if (p >= 0 && p < TrainRecord::viaTrackCount) return train.viaTrackArea[p];
    // Every stop used up leaves trViaP at the end of the list; anything else is bad data.
    if (p != TrainRecord::viaTrackCount) logBadIndex("trViaP", p);
    return noLocation;
}

bool hasFurtherStop(const TrainRecord& train) { return nextStop(train) != noLocation; }

// An invalid `from` gives false. The first noLocation entry ends the list with false.
bool inCandidateList(int from, int track) {
    if (!validLocation(from)) return false;
    for (int k = 0; k < candidateSlots; ++k) {
        const i16 c = gD.candidateTracks[from][k];
        if (c == noLocation) return false;
        if (c == track) return true;
    }
    return false;
}

namespace {

// `target` is among the first 13 entries of candidateTracks[track].
bool listedAmongFirst13(int track, int target) {
    if (!validLocation(track)) return false;
    for (int k = 0; k < 13; ++k)
        if (gD.candidateTracks[track][k] == target) return true;
    return false;
}

}  // namespace

bool nextTargetReachable(const TrainRecord& train, int track) {
    i16 target = nextStop(train);
    // With no next stop, or one at or past locationCount, the exit line becomes the target. An
    // exit line out of range gives noLocation, which skips the check.
    if (target == noLocation || target >= locationCount) target = train.exitLine < locationCount ? train.exitLine : noLocation;
    if (target >= 0 && target < locationCount && !listedAmongFirst13(track, target)) return false;
    const i16 split = train.splitTrack[0];
    // A negative or out-of-range first split track passes.
    if (split >= 0 && split < locationCount && !listedAmongFirst13(track, split)) return false;
    return true;
}
