// Shape changes of the next action after arrival: stabling, coupling with the
// train ahead, splitting, reversing, night stabling and the turnback split.
#include "sim/next_action_branches.h"

#include "data/log.h"
#include "display/platform_panel.h"
#include "tables/global_data.h"
#include "sim/train_creation.h"
#include "sim/train_creation_internal.h"
#include "sim/train_table.h"

using namespace creation;

// Flags are stripped from highest to lowest by subtraction. For example, 11112 sets reverseAfter,
// stayStabled and handOver and leaves base 12. A code below 100 is all base.
NextActionCode decodeNextAction(int code) {
    NextActionCode a;
    if (code >= 10000) {
        a.reverseAfter = 1;
        code -= 10000;
    }
    if (code >= 1000) {
        a.stayStabled = 1;
        code -= 1000;
    }
    if (code >= 100) {
        a.handOver = 1;
        code -= 100;
    }
    a.base = code;
    return a;
}

namespace {

// The train standing two cells ahead of t's head, noTrain when none.
i16 trainAhead(const TrainRecord& r, i16 t) {
    // Looks two cells ahead on the side given by the sign of direction. Off-diagram cells give
    // noTrain.
    const int cell = r.headCell + 2 * r.direction;
    if (cell < 0 || cell >= cellMax) return noTrain;
    const i16 p = gD.zahyo.cellTrain[cell];
    // Rejects non-train indices, t itself and records whose state is negative.
    if (!isTrainIndex(p) || p == t || TrainDB[p].state < 0) return noTrain;
    return p;
}

bool isAttachment(const TrainRecord& r) {
    return fieldIs(r.arrivalService.prefix, sizeof r.arrivalService.prefix, "附");
}

bool gone(i16 t) { return TrainDB[t].state == stateFree; }

// Meeting the train ahead, handing cars over and splitting.
void coupleOrSplit(i16 t, int P, NextActionCode& code, bool metTrain) {
    TrainRecord& r = TrainDB[t];
    // Bases 0, 1 and 3 couple only when the arrival stopped against a train. An attachment meeting
    // a non-attachment couples all its cars onto it and cancels reversal. Otherwise t absorbs the
    // train ahead, and a failure is only logged.
    if ((P == 0 || P == 1 || P == 3) && metTrain) {
        const i16 p = trainAhead(r, t);
        if (p >= 0) {
            if (isAttachment(r) && !isAttachment(TrainDB[p])) {
                coupleOnto(t, r.carCount, p);
                code.reverseAfter = 0;
            } else if (absorbStabledTrain(t, p) < 0) {
                logTrainLine(t, "列車衝突 連結不可");
            }
        }
    }
    // Base 2 hands all cars to the train ahead whether or not metTrain is set.
    if (P == 2) {
        const i16 p = trainAhead(r, t);
        if (p >= 0) {
            coupleOnto(t, r.carCount, p);
            code.reverseAfter = 0;
        }
    }
    if (P >= 11 && P <= 19 && code.handOver) {
        const i16 p = trainAhead(r, t);
        // Base 13 hands 3 front cars; base 19 hands all but one car.
        if (p >= 0) coupleOnto(t, static_cast<i16>(P == 19 ? r.carCount - 1 : P - 10), p);
    }
    // Without handOver, bases 11..19 split through createTrain, as do 21..29 always, passing the
    // base and both remaining flags.
    if ((P >= 11 && P <= 19 && !code.handOver) || (P >= 21 && P <= 29)) {
        if (createTrain(t, static_cast<i16>(P), static_cast<i16>(code.stayStabled),
                        static_cast<i16>(code.reverseAfter)) < 0)
            logTrainLine(t, "createTrain 切り離し失敗");
    }
}

void reverseAfterAction(i16 t) {
    TrainRecord& r = TrainDB[t];
    reverseTrain(t);
    // A departure due within 3 minutes of the reversal is pushed later. The minute becomes the
    // clock, plus 0 for the "単" prefix or 1 otherwise, plus 2 if subTick is below 15 or 3
    // otherwise. At clock 600 and subTick 20 without that prefix, nextTime becomes 604.
    if (r.nextTime < gD.gameClock + 3) {
        const int k = fieldIs(r.arrivalService.prefix, sizeof r.arrivalService.prefix, "単") ? 0 : 1;
        r.nextTime = static_cast<i16>(gD.gameClock + k + (gD.subTick < 15 ? 2 : 3));
    }
}

}  // namespace

void applyNextActionShape(i16 t, NextActionCode code, bool metTrain) {
    if (!isTrainIndex(t) || gone(t)) return;
    TrainRecord& r = TrainDB[t];
    int P = code.base;
    // Stabling is set before coupling. 17 and 18 then continue as splits 11 and 12 of the stabled
    // train.
    if (P == 1 || P == 17 || P == 18) {
        r.state = stateStabled;
        r.waitTicks = 0;
        if (P == 17) P = 11;
        if (P == 18) P = 12;
    }
    coupleOrSplit(t, P, code, metTrain);
    // A train that gave all its cars away is gone: nothing more is done to it.
    if (gone(t)) return;
    // reverseAfter may have been cleared above when t coupled onto the train ahead.
    if (code.reverseAfter) reverseAfterAction(t);
    if (P == 3) r.state = stateNightStabled;
    const int planned = r.plannedTrack;
    if (isTurnbackSiding(planned)) createTrainEx(t);
    setPlatformPanel(t, r.location);
}
