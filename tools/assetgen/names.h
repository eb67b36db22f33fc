// The demo station's names as the plates show them (code page 932), read
// from the demo's names.json (UTF-8): destinations, service names, train
// kinds, statistics categories, line ends and side tracks, and the game's
// own plates.
#pragma once
#include <string>

struct StationNames {
    std::string destination[128];  // plate rows
    std::string service[128];      // board strip rows
    std::string kind[16];          // train kinds
    std::string location[30];      // line ends 20..29 and side tracks 12..19
    std::string category[4];       // statistics categories 0..3 of the kinds
};

// Reads names.json. 0, or -1 with a message on stderr.
int loadStationNames(const char* path, StationNames* out);
