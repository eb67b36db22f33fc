// The named locks of the train table, the cell diagram and the occupancy
// table. Only the main thread takes them: sim's splits and turnbacks take
// TrainDB while they fill a new train slot, and data's merge of the deferred
// records takes it at the loop's poll; route setting and the painting of
// cells take Zahyo; the occupancy table's register, remove, query and sweep
// take Zaisen, route setting inside Zahyo. No worker takes one (each works
// on buffers of its own), and the step reads and edits the tables without
// them, so they shut out no other thread. What they give is one discipline
// for the steps that change these tables: each is marked, and they nest in
// one order, TrainDB or Zahyo before Zaisen (Zaisen ranks above the other
// two), which debug builds check.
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
