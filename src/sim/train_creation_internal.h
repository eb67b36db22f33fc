// Helpers shared by the train creation, coupling and splitting sources.
#pragma once
#include <cstring>

#include "tables/train_record.h"

namespace creation {

constexpr int pathSlots = 128;
constexpr int carSlots = 16;

// A train index that may name a record (the template slot never does).
inline bool isTrainIndex(int t) { return t >= 0 && t < trainTableSlots - 1; }
inline bool isRealCar(unsigned char c) { return c >= 1 && c <= 199; }
inline bool isPathIndex(int i) { return i >= 0 && i < pathSlots; }

// The train's real cars front to back; returns their number.
inline int realCars(const TrainRecord& t, unsigned char out[carSlots]) {
    int n = 0;
    for (int j = 0; j < carSlots; ++j)
        if (isRealCar(t.cars[j])) out[n++] = t.cars[j];
    return n;
}

// Writes `n` cars into the slots and zero-fills the rest.
inline void setCars(TrainRecord& t, const unsigned char* cars, int n) {
    std::memset(t.cars, 0, sizeof t.cars);
    std::memcpy(t.cars, cars, static_cast<std::size_t>(n));
}

// Whether a fixed text field holds exactly `text`.
inline bool fieldIs(const char* field, std::size_t size, const char* text) {
    const std::size_t len = std::strlen(text);
    return len < size ? std::strncmp(field, text, size) == 0 : false;
}

// The next minute for a train whose time has passed: gameClock + 1 before
// tick `tickLimit` of the minute, else gameClock + 2.
i16 nextMinute(int tickLimit);

// The partner's nextTime after cars joined it (at least the next minute).
void raiseNextTimeAfterCoupling(TrainRecord& p);

// The coupling sound: effect slot 26 at the effect volume.
void playCouplingSound();

// Per-train debug line with a formatted message.
void logTrain(int t, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace creation
