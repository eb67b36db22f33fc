// The game-data block: station layout tables, run-time state, display lists,
// the game clock and the operation log. Loaded and saved whole, so its layout
// is a stored format; every region's offset is checked below.
#pragma once
#include <cstddef>

#include "sim/train_record.h"

constexpr int locationCount = 30;     // platforms 1..11, sidings 12..19, line ends 20..29
constexpr int candidateSlots = 14;
constexpr int interlockMax = 36;
constexpr int routeMax = 160;
// Cells per route and per train path; cells.cpp treats a path index at or past it as no cell.
constexpr int routeCellMax = 128;
constexpr int cellMax = 1200;
constexpr int standingMax = 100;
constexpr int carDrawMax = 200;
constexpr int opLogSlots = 4096;
constexpr int opLogMax = 4095;
constexpr int messageSlots = 10;
constexpr int approachQueueSlots = 10;
constexpr int platformPanelSlots = 20;
constexpr int departureBoardSlots = 12;
constexpr int destinationNameRows = 128;
constexpr int serviceNameRows = 256;
constexpr int nameRowBytes = 64;
constexpr int trainKindCount = 16;
// The train kinds share the serviceNames storage from this row on; their byte offset is checked
// below.
constexpr int trainKindFirstRow = 230;
constexpr int carSoundSlots = 200;

// Per-location station geometry, each array indexed by location 0..29; the two stop-cell tables
// hold 13 entries per location.
struct LocationTable {
    i16 platformLength[locationCount];
    i16 trackKeyCode[locationCount];
    i16 stopCellMinus[locationCount][13];
    i16 stopCellPlus[locationCount][13];
    i16 trackEndMinus[locationCount];
    i16 trackEndPlus[locationCount];
    i16 entryDirection[locationCount];
    i16 entryHeadCell[locationCount];
    i16 homeSignalCell[locationCount];
    i16 standDirection[locationCount];
    i16 exitCell[locationCount];
    i16 maxLength[locationCount];
};
// Ten 30-word arrays plus two 30x13 arrays: 10x60 + 2x780 = 2160 bytes.
static_assert(sizeof(LocationTable) == 2160);

// When interlockFrom[k] holds a car or mark, interlockTo[k] is locked; lockInterlockTargets caps
// interlockCount at interlockMax.
struct InterlockPairs {
    i16 interlockFrom[interlockMax];
    i16 interlockTo[interlockMax];
    i16 interlockCount;
};
// All members are i16, so 36 + 36 words plus the count give 146 bytes with no padding.
static_assert(sizeof(InterlockPairs) == 146);

struct RouteTable {
    i16 routeFrom[routeMax];
    i16 routeTo[routeMax];
    i16 reserved[routeMax];
    // Each route has 128 cell words and 128 attribute words, 40960 bytes per table; with the three
    // 160-word arrays and the count that makes 82882.
    i16 routeCells[routeMax][routeCellMax];
    i16 routeAttr[routeMax][routeCellMax];
    i16 routeCount;
};
static_assert(sizeof(RouteTable) == 82882);

// Per-cell position, angle, state, attribute, train index and train number for 1200 cells: 7x2400
// + 2 = 16802 bytes.
struct Zahyo {
    i16 cellX[cellMax];
    i16 cellY[cellMax];
    i16 cellAngle[cellMax];
    // Codes as in cells.h: 0 free, 1..199 cars, 201..206 head marks, labels from 241, 251..254
    // route and interlock marks, timed marks above 10000.
    i16 cellState[cellMax];
    i16 cellAttr[cellMax];
    i16 cellTrain[cellMax];
    i16 cellTrainNo[cellMax];
    i16 cellCount;
};
static_assert(sizeof(Zahyo) == 16802);

struct ZaisenPair {
    i16 train;
    i16 status;
};

// A count, a spare word and four train/status pairs: 2 + 2 + 4x4 = 20 bytes.
struct ZaisenEntry {
    i16 count;
    i16 spare;
    ZaisenPair pairs[4];
};
static_assert(sizeof(ZaisenEntry) == 20);

// Screen positions of painted cars and their trains; appendCarDraw overwrites the last of the 200
// slots once the list is full.
struct CarDrawList {
    i16 x[carDrawMax];
    i16 y[carDrawMax];
    i16 train[carDrawMax];
    i16 count;
};
static_assert(sizeof(CarDrawList) == 1202);

struct MessageEntry {
    i16 v[3];
};
struct ApproachQueue {
    i16 slot[2];
};
struct PlatformPanel {
    i16 slot[2];
};
struct DepartureBoard {
    i16 v[6];
};
struct PanelRecord {
    unsigned char bytes[256];
};
struct BoardRow {
    unsigned char bytes[256];
};
static_assert(sizeof(MessageEntry) == 6 && sizeof(ApproachQueue) == 4 && sizeof(PlatformPanel) == 4);
static_assert(sizeof(DepartureBoard) == 12 && sizeof(PanelRecord) == 256 && sizeof(BoardRow) == 256);

// Six bytes each, so opLog spans 4096x6 = 24576 bytes, from 155816 to 180392.
struct OperationLogEntry {
    i16 minute;
    i16 subTick;
    i16 code;
};
static_assert(sizeof(OperationLogEntry) == 6);

// Layout words at the end of the block.
struct LayoutWords {
    i32 clockBoxPos[2];
    i32 platePos[2];
    i32 promptPos[2];
    i32 tickerPanelPos[2];
    i32 packedButtonPos[10];
    i32 otherWords[10];
};
static_assert(sizeof(LayoutWords) == 112);

// The offsets checked below set the stored layout; moving, resizing or retyping any member shifts
// every later offset and breaks these checks.
struct GlobalData {
    // One word per train slot; trainCount at offset 2048 means the table has 1024 slots.
    i16 trainHandled[trainTableSlots];
    i16 trainCount;
    LocationTable loc;
    i16 candidateTracks[locationCount][candidateSlots];
    InterlockPairs interlocks;
    RouteTable routes;
    Zahyo zahyo;
    ZaisenEntry zaisen[locationCount];
    i16 pullOutCars[locationCount];
    i16 standingList[standingMax];
    i16 standingCount;
    i16 gameClock;
    i16 subTick;
    CarDrawList carDrawList;
    i16 trackPanelBoxes[locationCount][6];
    i16 boardBoxes[12][5];
    i16 promptErrorTimer;
    MessageEntry messageList[messageSlots];
    ApproachQueue approachQueues[approachQueueSlots];
    PlatformPanel platformPanels[platformPanelSlots];
    DepartureBoard departureBoards[departureBoardSlots];
    char promptErrorText[256];
    char messageTexts[messageSlots][256];
    // Two 256-byte records per panel and three rows per board: 20x2x256 = 10240 and 12x3x256 =
    // 9216 bytes.
    PanelRecord panelRecords[platformPanelSlots][2];
    BoardRow boardRows[departureBoardSlots][3];
    // 128 rows of 64 bytes, 8192 in all, ending at 138218 where destinationNameCount sits.
    char destinationNames[destinationNameRows][nameRowBytes];
    i16 destinationNameCount;
    // 256 rows of 64 bytes, 16384 in all; row 230, the first train kind, starts at 138220 + 230x64
    // = 152940.
    char serviceNames[serviceNameRows][nameRowBytes];
    i16 serviceNameCount;
    i16 waitingTrain[locationCount];
    i16 trackHighlight[locationCount];
    i16 selection;
    i32 delayStats[6][5];
    // 12x2x5x2 = 240 counters in 960 bytes; clearDailyStatistics zeroes these and delayStats at
    // 04:15.
    i32 trackStats[12][2][5][2];
    i32 onTimeStreak;
    // The minute the delay-recovery goal was reached; 0 while it has not been reached.
    i32 recoveryTime;
    OperationLogEntry opLog[opLogSlots];
    i16 opLogCount;
    i16 singleLineCount;
    i16 singleLineNextMinute;
    i16 singleLineDirection;
    i16 carSoundTable[carSoundSlots][2];
    LayoutWords layout;
    i32 reserved[3];
    i32 dataVersion;

    // The 16 train kinds stored in serviceNames rows 230..245.
    TrainKind* trainKinds() { return reinterpret_cast<TrainKind*>(serviceNames[trainKindFirstRow]); }
    // Both overloads view the bytes from row 230 onward as TrainKind records in place, with no
    // copy.
    const TrainKind* trainKinds() const {
        return reinterpret_cast<const TrainKind*>(serviceNames[trainKindFirstRow]);
    }
};
static_assert(sizeof(GlobalData) == 181328);
static_assert(offsetof(GlobalData, trainCount) == 2048);
static_assert(offsetof(GlobalData, loc) == 2050);
static_assert(offsetof(GlobalData, loc) + offsetof(LocationTable, trackKeyCode) == 2110);
static_assert(offsetof(GlobalData, loc) + offsetof(LocationTable, stopCellMinus) == 2170);
static_assert(offsetof(GlobalData, loc) + offsetof(LocationTable, stopCellPlus) == 2950);
static_assert(offsetof(GlobalData, loc) + offsetof(LocationTable, trackEndMinus) == 3730);
static_assert(offsetof(GlobalData, loc) + offsetof(LocationTable, trackEndPlus) == 3790);
static_assert(offsetof(GlobalData, loc) + offsetof(LocationTable, entryDirection) == 3850);
static_assert(offsetof(GlobalData, loc) + offsetof(LocationTable, entryHeadCell) == 3910);
static_assert(offsetof(GlobalData, loc) + offsetof(LocationTable, homeSignalCell) == 3970);
static_assert(offsetof(GlobalData, loc) + offsetof(LocationTable, standDirection) == 4030);
static_assert(offsetof(GlobalData, loc) + offsetof(LocationTable, exitCell) == 4090);
static_assert(offsetof(GlobalData, loc) + offsetof(LocationTable, maxLength) == 4150);
static_assert(offsetof(GlobalData, candidateTracks) == 4210);
static_assert(offsetof(GlobalData, interlocks) == 5050);
static_assert(offsetof(GlobalData, routes) == 5196);
static_assert(offsetof(GlobalData, zahyo) == 88078);
static_assert(offsetof(GlobalData, zaisen) == 104880);
static_assert(offsetof(GlobalData, pullOutCars) == 105480);
static_assert(offsetof(GlobalData, standingList) == 105540);
static_assert(offsetof(GlobalData, standingCount) == 105740);
static_assert(offsetof(GlobalData, gameClock) == 105742);
static_assert(offsetof(GlobalData, subTick) == 105744);
static_assert(offsetof(GlobalData, carDrawList) == 105746);
static_assert(offsetof(GlobalData, trackPanelBoxes) == 106948);
static_assert(offsetof(GlobalData, boardBoxes) == 107308);
static_assert(offsetof(GlobalData, promptErrorTimer) == 107428);
static_assert(offsetof(GlobalData, messageList) == 107430);
static_assert(offsetof(GlobalData, approachQueues) == 107490);
static_assert(offsetof(GlobalData, platformPanels) == 107530);
static_assert(offsetof(GlobalData, departureBoards) == 107610);
static_assert(offsetof(GlobalData, promptErrorText) == 107754);
static_assert(offsetof(GlobalData, messageTexts) == 108010);
static_assert(offsetof(GlobalData, panelRecords) == 110570);
static_assert(offsetof(GlobalData, boardRows) == 120810);
static_assert(offsetof(GlobalData, destinationNames) == 130026);
static_assert(offsetof(GlobalData, destinationNameCount) == 138218);
static_assert(offsetof(GlobalData, serviceNames) == 138220);
static_assert(offsetof(GlobalData, serviceNames) + trainKindFirstRow * nameRowBytes == 152940);
static_assert(offsetof(GlobalData, serviceNameCount) == 154604);
static_assert(offsetof(GlobalData, waitingTrain) == 154606);
static_assert(offsetof(GlobalData, trackHighlight) == 154666);
static_assert(offsetof(GlobalData, selection) == 154726);
static_assert(offsetof(GlobalData, delayStats) == 154728);
static_assert(offsetof(GlobalData, trackStats) == 154848);
static_assert(offsetof(GlobalData, onTimeStreak) == 155808);
static_assert(offsetof(GlobalData, recoveryTime) == 155812);
static_assert(offsetof(GlobalData, opLog) == 155816);
static_assert(offsetof(GlobalData, opLogCount) == 180392);
static_assert(offsetof(GlobalData, singleLineCount) == 180394);
// singleLineNextMinute and singleLineDirection fill the 4 bytes before this; 200x2x2 = 800 bytes
// reach layout at 181200.
static_assert(offsetof(GlobalData, carSoundTable) == 180400);
static_assert(offsetof(GlobalData, layout) == 181200);
static_assert(offsetof(GlobalData, layout) + offsetof(LayoutWords, platePos) == 181208);
static_assert(offsetof(GlobalData, layout) + offsetof(LayoutWords, promptPos) == 181216);
static_assert(offsetof(GlobalData, layout) + offsetof(LayoutWords, tickerPanelPos) == 181224);
static_assert(offsetof(GlobalData, layout) + offsetof(LayoutWords, packedButtonPos) == 181232);
// layout ends at 181200 + 112 = 181312; the three reserved words end at 181324, where dataVersion
// starts.
static_assert(offsetof(GlobalData, reserved) == 181312);
static_assert(offsetof(GlobalData, dataVersion) == 181324);

// The shared game-data block; cell painting changes gD.zahyo under the Zahyo lock.
extern GlobalData gD;
// Number of platforms (1..platformCount); set once per game pass.
extern int platformCount;
