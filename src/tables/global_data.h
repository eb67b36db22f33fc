// The game-data block: station layout tables, run-time state, display lists,
// the game clock and the operation log. Loaded and saved whole, so its layout
// is a stored format; every region's offset is checked below.
#pragma once
#include <cstddef>

#include "tables/button_words.h"
#include "tables/train_record.h"

constexpr int locationCount = 30;     // platforms 1..11, sidings 12..19, line ends 20..29
// The location number that the remove operations (occupancy, queues, panels,
// boards) take for every location at once.
constexpr i16 everyLocation = 99;
constexpr int candidateSlots = 14;
constexpr int interlockMax = 36;
constexpr int routeMax = 160;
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
constexpr int trainKindFirstRow = 230;
constexpr int carSoundSlots = 200;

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
static_assert(sizeof(LocationTable) == 2160);

struct InterlockPairs {
    i16 interlockFrom[interlockMax];
    i16 interlockTo[interlockMax];
    i16 interlockCount;
};
static_assert(sizeof(InterlockPairs) == 146);

struct RouteTable {
    i16 routeFrom[routeMax];
    i16 routeTo[routeMax];
    i16 reserved[routeMax];
    i16 routeCells[routeMax][routeCellMax];
    i16 routeAttr[routeMax][routeCellMax];
    i16 routeCount;
};
static_assert(sizeof(RouteTable) == 82882);

struct Zahyo {
    i16 cellX[cellMax];
    i16 cellY[cellMax];
    i16 cellAngle[cellMax];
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

struct ZaisenEntry {
    i16 count;
    i16 spare;
    ZaisenPair pairs[4];
};
static_assert(sizeof(ZaisenEntry) == 20);

struct CarDrawList {
    i16 x[carDrawMax];
    i16 y[carDrawMax];
    i16 train[carDrawMax];
    i16 count;
};
static_assert(sizeof(CarDrawList) == 1202);

// One line of the announcement ticker; its text is in messageTexts.
struct MessageEntry {
    i16 train;  // -1 none
    i16 life;   // passes left to live, 0 = free
    i16 kind;   // 1 arrival, 0 departure
};
static_assert(sizeof(MessageEntry) == 6);
static_assert(offsetof(MessageEntry, life) == 2);
static_assert(offsetof(MessageEntry, kind) == 4);

// The trains queued at one approach track (20..29); -1 is an empty slot.
struct ApproachQueue {
    i16 front;  // the train shown
    i16 back;   // the train behind it
};
static_assert(sizeof(ApproachQueue) == 4);
static_assert(offsetof(ApproachQueue, back) == 2);

// The trains of one platform or side-track panel (0..19); -1 is an empty slot.
struct PlatformPanel {
    i16 front;
    i16 back;
};
static_assert(sizeof(PlatformPanel) == 4);
static_assert(offsetof(PlatformPanel, back) == 2);

// One departure board: the train shown, the next and a third, with the roll
// countdown and the departure flash.
struct DepartureBoard {
    i16 current;  // -1 none
    i16 roll;     // 0 idle, 30..1 rolling
    i16 next;     // -1 none
    i16 flash;    // 0 off, 1 steady, 2..30 counting, -1 held
    i16 third;    // -1 none
    i16 spare;
};
static_assert(sizeof(DepartureBoard) == 12);
static_assert(offsetof(DepartureBoard, roll) == 2);
static_assert(offsetof(DepartureBoard, next) == 4);
static_assert(offsetof(DepartureBoard, flash) == 6);
static_assert(offsetof(DepartureBoard, third) == 8);
static_assert(offsetof(DepartureBoard, spare) == 10);

// The prepared view of a train on a platform panel.
struct PanelRecord {
    unsigned char plate;     // destination plate index, 53 none shown
    unsigned char kind;      // kind index, 4 for a shunting view
    unsigned char status;    // status plate code
    char numberText[124];
    char numberEnd;          // always 0
    char timeText[127];
    char timeEnd;            // always 0
};
static_assert(sizeof(PanelRecord) == 256);
static_assert(offsetof(PanelRecord, kind) == 1);
static_assert(offsetof(PanelRecord, status) == 2);
static_assert(offsetof(PanelRecord, numberText) == 3);
static_assert(offsetof(PanelRecord, numberEnd) == 127);
static_assert(offsetof(PanelRecord, timeText) == 128);
static_assert(offsetof(PanelRecord, timeEnd) == 255);

// One row of a departure board: cell indexes of the pictures it shows.
struct BoardRow {
    unsigned char plate;           // destination plate, 53 blank, 54 freight
    unsigned char timeDigits[4];   // hour tens, hour units, minute tens, minute units; 10 blank
    unsigned char zero5;
    unsigned char strip;           // service strip, 191 none
    unsigned char unused[246];
    unsigned char kind;            // departure kind
    unsigned char seqHundreds;     // service sequence number / 100
    unsigned char seqUnits;        // service sequence number mod 100
};
static_assert(sizeof(BoardRow) == 256);
static_assert(offsetof(BoardRow, timeDigits) == 1);
static_assert(offsetof(BoardRow, zero5) == 5);
static_assert(offsetof(BoardRow, strip) == 6);
static_assert(offsetof(BoardRow, unused) == 7);
static_assert(offsetof(BoardRow, kind) == 253);
static_assert(offsetof(BoardRow, seqHundreds) == 254);
static_assert(offsetof(BoardRow, seqUnits) == 255);

// Panel box of one location: position, track plate and mouse hit area.
struct TrackPanelBox {
    i16 x, y;            // top-left of the panel; x 0 = no panel
    i16 plateX, plateY;  // track plate; 0 = no plate
    i16 w, h;            // hit area x..x + w, y..y + h
};
static_assert(sizeof(TrackPanelBox) == 12);
static_assert(offsetof(TrackPanelBox, y) == 2);
static_assert(offsetof(TrackPanelBox, plateX) == 4);
static_assert(offsetof(TrackPanelBox, plateY) == 6);
static_assert(offsetof(TrackPanelBox, w) == 8);
static_assert(offsetof(TrackPanelBox, h) == 10);

// Box of one departure board: reference point and mouse hit area.
struct BoardBox {
    i16 x, y;  // x 0 = no board
    i16 w, h;
    i16 top;   // hit area x..x + w, y + top..y + h
};
static_assert(sizeof(BoardBox) == 10);
static_assert(offsetof(BoardBox, y) == 2);
static_assert(offsetof(BoardBox, w) == 4);
static_assert(offsetof(BoardBox, h) == 6);
static_assert(offsetof(BoardBox, top) == 8);

// Sounds of one car code.
struct CarSound {
    i16 soundSlot;    // departure sound slot
    i16 secondValue;  // compared with soundSlot by the arrival chime
};
static_assert(sizeof(CarSound) == 4);
static_assert(offsetof(CarSound, secondValue) == 2);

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
    i32 packedButtonPos[instructionButtonRows];  // tables/button_words.h
    i32 otherWords[10];
};
static_assert(sizeof(LayoutWords) == 112);

// trackHighlight values: the selected track and the platforms its train may
// enter; a platform it may enter only as a manual choice; the platform of the
// train chosen for an instruction; and a short highlight (1..99 fade by one
// per full pass) as set.
constexpr i16 highlightSelected = 200;
constexpr i16 highlightManualOnly = 210;
constexpr i16 highlightInstruction = 300;
constexpr i16 highlightShort = 5;

struct GlobalData {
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
    TrackPanelBox trackPanelBoxes[locationCount];
    BoardBox boardBoxes[12];
    i16 promptErrorTimer;
    MessageEntry messageList[messageSlots];
    ApproachQueue approachQueues[approachQueueSlots];
    PlatformPanel platformPanels[platformPanelSlots];
    DepartureBoard departureBoards[departureBoardSlots];
    char promptErrorText[256];
    char messageTexts[messageSlots][256];
    PanelRecord panelRecords[platformPanelSlots][2];
    BoardRow boardRows[departureBoardSlots][3];
    char destinationNames[destinationNameRows][nameRowBytes];
    i16 destinationNameCount;
    char serviceNames[serviceNameRows][nameRowBytes];
    i16 serviceNameCount;
    i16 waitingTrain[locationCount];
    i16 trackHighlight[locationCount];
    i16 selection;
    i32 delayStats[6][5];
    i32 trackStats[12][2][5][2];
    i32 onTimeStreak;
    i32 recoveryTime;
    OperationLogEntry opLog[opLogSlots];
    i16 opLogCount;
    i16 singleLineCount;
    i16 singleLineNextMinute;
    i16 singleLineDirection;
    CarSound carSoundTable[carSoundSlots];
    LayoutWords layout;
    i32 reserved[3];
    i32 dataVersion;

    // The 16 train kinds stored in serviceNames rows 230..245.
    TrainKind* trainKinds() { return reinterpret_cast<TrainKind*>(serviceNames[trainKindFirstRow]); }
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
static_assert(offsetof(GlobalData, carSoundTable) == 180400);
static_assert(offsetof(GlobalData, layout) == 181200);
static_assert(offsetof(GlobalData, layout) + offsetof(LayoutWords, platePos) == 181208);
static_assert(offsetof(GlobalData, layout) + offsetof(LayoutWords, promptPos) == 181216);
static_assert(offsetof(GlobalData, layout) + offsetof(LayoutWords, tickerPanelPos) == 181224);
static_assert(offsetof(GlobalData, layout) + offsetof(LayoutWords, packedButtonPos) == 181232);
static_assert(offsetof(GlobalData, reserved) == 181312);
static_assert(offsetof(GlobalData, dataVersion) == 181324);

extern GlobalData gD;

// A location whose platformLength lies below -1 is a turnback siding.
inline bool isTurnbackSiding(int location) {
    return location >= 0 && location < locationCount && gD.loc.platformLength[location] < -1;
}
// A platform exists when the station gives it a maxLength above 0: the
// menus, the summary and the results leave the others out, and they are
// never closed.
inline bool platformExists(int p) { return p >= 0 && p < locationCount && gD.loc.maxLength[p] > 0; }
// Number of platforms (1..platformCount); set once per game pass, to
// defaultPlatformCount.
extern int platformCount;
constexpr int defaultPlatformCount = 11;
// The sidings follow the platforms: platformCount + 1 .. platformCount + sidingCount.
constexpr int sidingCount = 8;
inline bool isSiding(int location) { return location > platformCount && location <= platformCount + sidingCount; }
static_assert(sidingCount == sidingButtonRows, "every siding has its instruction button row");
