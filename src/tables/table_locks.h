// The named locks of the train table, the cell diagram and the occupancy
// table. Where two are held, TrainDB or Zahyo is taken before Zaisen:
// Zaisen ranks above the other two.
#pragma once
#include "platform/sys/named_mutex.h"

inline constexpr const char* mutexTrainDB = "ZO1980TrainDB";
inline constexpr const char* mutexZahyo = "ZO1980Zahyo";
inline constexpr const char* mutexZaisen = "ZO1980Zaisen";

// Creates the three locks with their ranks. 0, or -1.
inline int createTableLocks() {
    const int a = createNamedMutex(mutexTrainDB, 0);
    const int b = createNamedMutex(mutexZahyo, 0);
    const int c = createNamedMutex(mutexZaisen, 1);
    return a == 0 && b == 0 && c == 0 ? 0 : -1;
}
