// The demo-data compiler: reads data/demo, checks the station, and writes a
// game folder's start data file and key file.
#pragma once
#include <string>
#include <vector>

#include "demo_sources.h"

// The train records of each block of the start data file: at most this many
// in either block, so that splits and turnbacks find free slots.
constexpr int demoBlockRecordMax = 895;

struct DemoData {
    std::vector<TrainRecord> tdA;  // placed at once (the morning)
    std::vector<TrainRecord> tdB;  // merged later by the deferred-data worker
};

// Reads the sources of `sourceDir` (station.json, names.json, timetable.csv)
// into gD and `out`, runs the station validator over the station and its
// trains and checks the screen layout. Returns the number of faults; each
// has its message.
int loadDemoSources(const std::string& sourceDir, DemoData* out, Messages& messages);

// Trains whose arrival lies before this minute go into tdA, the rest into tdB.
constexpr int demoTdBFromMinute = 12 * 60;

// Writes "Re2022b-u.bin" (with the keys of the source's key file) and a copy
// of the key file into `outDir`. Returns 0, or -1 with a message.
int writeStartDataFolder(const std::string& sourceDir, const std::string& outDir, const DemoData& data,
                         Messages& messages);
