// State of the station displays: the values kept outside the game-data block,
// the reset of the display lists, and small helpers shared by the lists.
#pragma once
#include <atomic>

#include "tables/global_data.h"

// Latest arrival or departure minute announced in the day.
extern int lastEventMinute;
// 1 until the sound-loading worker of the pass has finished.
extern std::atomic<int> soundWorkerBusy;

// Platforms are locations 1..platformCount; sidings up to 19; line ends 20..29.
constexpr int panelLocations = 20;        // platform and side-track panels 0..19
constexpr int firstApproachTrack = 20;
constexpr int approachTracks = 10;
constexpr int boardCount = 11;            // boards 0..10 in use
// Board b is the board of platform b, but platform 11, the last, uses board 0;
// so board number 11, passed for platform 11, means board 0 as well.
constexpr int boardOfPlatform(int platform) { return platform == boardCount ? 0 : platform; }
constexpr int platformOfBoard(int board) { return board == 0 ? boardCount : board; }
// The remove operations of the display lists take every number from 91 up as
// every location; callers pass everyLocation.
constexpr int everyLocationFrom = 91;
static_assert(everyLocation >= everyLocationFrom);
// What the add, set and remove operations of the queues, panels and boards
// return for a track, location or board outside their list, or a train
// number that is no index of the table.
constexpr int outsideList = -8;

// Empties the display lists of the game-data block. Returns 0.
int resetDisplayState();

// The train record of index t, or nullptr when t is no slot of the table.
TrainRecord* trainAt(int t);

// The number of platforms, held inside the panel locations so that every
// table indexed by a platform stays in range.
int lastPlatform();

// The itinerary slot after the current one (viaTrack[trViaP]); noLocation when
// trViaP lies outside the itinerary area.
i16 followingViaSlot(const TrainRecord& t);
