// Slot allocation for new train records, deadhead numbers, the coupling
// partner search, and the helpers shared by coupling and splitting.
#include "sim/train_creation.h"

#include <cstdarg>

#include "data/log.h"
#include "display/sound_sink.h"
#include "display/train_sounds.h"
#include "platform/sys/text.h"
#include "tables/global_data.h"
#include "sim/train_creation_internal.h"

namespace creation {

// Example: clock 50, subTick 12 and limit 10 give 52.
i16 nextMinute(int tickLimit) {
    return static_cast<i16>(gD.gameClock + (gD.subTick < tickLimit ? 1 : 2));
}

void raiseNextTimeAfterCoupling(TrainRecord& p) {
    // Only raises the time: a nextTime already at gameClock + 1 or later stays.
    if (p.nextTime < gD.gameClock + 1) p.nextTime = nextMinute(10);
}

void playCouplingSound() {
    SoundSink& sink = soundSink();
    sink.setVolumeNextPlay(soundSlotCoupling, effectVolume());
    sink.play(soundSlotCoupling);
}

void logTrain(int t, const char* format, ...) {
    char message[256];
    va_list args;
    va_start(args, format);
    formatTextV(message, sizeof message, format, args);
    va_end(args);
    logTrainLine(t, message);
}

}  // namespace creation

using namespace creation;

i16 allocateTrainSlot() {
    // A negative trainCount counts as 0. An appended slot does not raise trainCount;
    // commitTrainSlot does that once the record is filled.
    const int count = gD.trainCount < 0 ? 0 : gD.trainCount;
    int slot = noTrain;
    if (count < trainCountFillLimit) {
        slot = count;
    } else {
        // A full high-water mark: reuse a freed slot in place. trainCount is
        // not lowered, so every record above the slot stays in every loop.
        for (int s = trainReuseFirst; s <= trainReuseLast; ++s) {
            // Only the free slots 11..199 are searched, and the first one found is taken.
            if (TrainDB[s].state == stateFree) {
                slot = s;
                break;
            }
        }
    }
    if (slot < 0) return noTrain;
    TrainDB[slot] = TrainDB[trainTemplateSlot];
    return static_cast<i16>(slot);
}

void commitTrainSlot(i16 slot) {
    // A reused slot below trainCount changes nothing. An appended slot raises trainCount to slot +
    // 1, capped at trainCountMax.
    if (slot < gD.trainCount) return;
    const int raised = slot + 1;
    gD.trainCount = static_cast<i16>(raised > trainCountMax ? trainCountMax : raised);
}

i16 deadheadNumber(i16 v, i16 d, i16 m) {
    // Service numbers are 16-bit unsigned in the records.
    const int value = static_cast<u16>(v);
    int thousands = value / 1000 % 10;
    int hundreds = value / 100 % 10;
    const int tens = value / 10 % 10;
    const int units = value % 10;
    // Example: v 123, d -1, m 1. Hundreds is 1, so thousands rises to 5 and gives 5123; the odd
    // value then drops to 5122. Example: v 7, d 1 gives 5107.
    if (hundreds != 0) {
        if (thousands < 5) thousands = 5;
    } else {
        if (thousands == 0) thousands = value <= 30 ? 5 : 4;
        hundreds = d == -1 ? 2 : (d == 1 ? 1 : 0);
    }
    int number = thousands * 1000 + hundreds * 100 + tens * 10 + units;
    const bool odd = value % 2 != 0;
    if (d == -1) {
        if (odd) number -= 1;
        if (m == 2) number += 1;
    } else {
        if (!odd) number += 1;
        if (m == 2) number -= 1;
    }
    return static_cast<i16>(number);
}

i16 findPartnerTrain(i16 train) {
    if (!isTrainIndex(train)) return noTrain;
    // The wanted number is plannedTrack - partnerBase taken as 16-bit unsigned. Locations
    // 0..platformCount are scanned, capped below locationCount.
    const u16 wanted = static_cast<u16>(TrainDB[train].plannedTrack - partnerBase);
    const int last = platformCount < locationCount ? platformCount : locationCount - 1;
    for (int l = 0; l <= last; ++l) {
        const ZaisenEntry& e = gD.zaisen[l];
        // Up to 4 registered pairs per location are read, and slots that are not train indexes are
        // skipped.
        const int used = e.count < 0 ? 0 : (e.count > 4 ? 4 : e.count);
        for (int i = 0; i < used; ++i) {
            const int p = e.pairs[i].train;
            if (!isTrainIndex(p)) continue;
            if (TrainDB[p].state == stateStabled && TrainDB[p].trainNo == wanted) return static_cast<i16>(p);
        }
    }
    return noTrain;
}
