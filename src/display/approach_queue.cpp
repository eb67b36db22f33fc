// Approach queues and the state kept by their panels.
#include "display/approach_queue.h"

#include "display/display_state.h"
#include "tables/global_data.h"

namespace {

// Maps a track to its queue by its offset from firstApproachTrack; for example firstApproachTrack
// + 3 gives queue 3. Tracks outside the approachTracks range give nullptr, which the callers turn
// into outsideList.
ApproachQueue* queueOf(int track) {
    const int i = track - firstApproachTrack;
    if (i < 0 || i >= approachTracks) return nullptr;
    return &gD.approachQueues[i];
}

// The back train moves up to the front. When back was already noTrain, the queue ends up empty.
void popFront(ApproachQueue& q) {
    q.front = q.back;
    q.back = noTrain;
}

}  // namespace

// The front slot fills first. A train already in either slot returns 0 and stays where it is, so
// adding it twice never takes both slots.
int addApproach(i16 t, i16 track) {
    ApproachQueue* q = queueOf(track);
    if (!q || !trainAt(t)) return outsideList;
    if (q->front == noTrain || q->front == t) {
        q->front = t;
        return 0;
    }
    if (q->back == noTrain || q->back == t) {
        q->back = t;
        return 0;
    }
    return -1;
}

// At or above everyLocationFrom, t is cleared from every queue; a front match lets that queue's
// back train move up.
int removeApproach(i16 t, i16 track) {
    if (track >= everyLocationFrom) {
        for (ApproachQueue& q : gD.approachQueues) {
            if (q.front == t) popFront(q);
            if (q.back == t) q.back = noTrain;
        }
        return 0;
    }
    ApproachQueue* q = queueOf(track);
    if (!q) return outsideList;
    // A negative number drops the front train; train 0 is a train like any other.
    if (t < 0 || q->front == t) {
        popFront(*q);
        return 0;
    }
    if (q->back == t) {
        q->back = noTrain;
        return 0;
    }
    return -1;
}

// Skips tracks whose panel box has x 0. For a front train at a valid location, waitingTrain holds
// that train while its plannedTrack is notYetGiven and noTrain otherwise. With schedArrival 600, a
// clock of 602 resets onTimeStreak and 601 does not.
void updateApproachPanels() {
    for (int i = 0; i < approachTracks; ++i) {
        const int track = firstApproachTrack + i;
        if (gD.trackPanelBoxes[track].x == 0) continue;
        const ApproachQueue& q = gD.approachQueues[i];
        if (q.front == noTrain) continue;
        const TrainRecord* t = trainAt(q.front);
        if (!t) continue;
        if (t->location >= 0 && t->location < locationCount)
            gD.waitingTrain[t->location] = t->plannedTrack == notYetGiven ? q.front : noTrain;
        if (gD.gameClock - t->schedArrival > 1) gD.onTimeStreak = 0;
    }
}

// Only queues with a placed panel box move up.
void promoteApproachQueues() {
    for (int i = 0; i < approachTracks; ++i) {
        ApproachQueue& q = gD.approachQueues[i];
        if (gD.trackPanelBoxes[firstApproachTrack + i].x != 0 && q.front == noTrain && q.back != noTrain) popFront(q);
    }
}
