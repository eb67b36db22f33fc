// The train record and the train table. The record's layout is also the
// record format of the stored train blocks, so every offset is checked.
#pragma once
#include <cstddef>
#include <cstdint>

using i8 = std::int8_t;
using i16 = std::int16_t;
using u16 = std::uint16_t;
using i32 = std::int32_t;

constexpr int trainTableSlots = 1024;   // trainCapacity
constexpr int trainCountMax = 1023;     // slot 1023 is the blank template
constexpr int itinerarySlots = 24;      // viaTrack/viaTime/viaAction area

// Indexes of trains, locations and cells are signed 16-bit; -1 stands for none.
constexpr i16 noTrain = -1;
constexpr i16 noLocation = -1;  // also ends the itinerary and split lists
constexpr i16 noCell = -1;      // also fills the path past its last cell

// Identity under which a train arrives or departs (104 bytes).
struct ServiceIdentity {
    i16 kind;          // index into trainKinds
    i16 serviceSeq;    // sequence number shown with "号", 0 none
    u16 number;
    char suffix[2];
    char prefix[8];
    char serviceName[44];
    char destName[44];
};
static_assert(sizeof(ServiceIdentity) == 104);
static_assert(offsetof(ServiceIdentity, serviceSeq) == 2);
static_assert(offsetof(ServiceIdentity, number) == 4);
static_assert(offsetof(ServiceIdentity, suffix) == 6);
static_assert(offsetof(ServiceIdentity, prefix) == 8);
static_assert(offsetof(ServiceIdentity, serviceName) == 16);
static_assert(offsetof(ServiceIdentity, destName) == 60);

// Identity of the part to split off: a ServiceIdentity without its kind (102 bytes).
struct SplitIdentity {
    i16 serviceSeq;
    u16 number;
    char suffix[2];
    char prefix[8];
    char serviceName[44];
    char destName[44];
};
static_assert(sizeof(SplitIdentity) == 102);
static_assert(offsetof(SplitIdentity, number) == 2);
static_assert(offsetof(SplitIdentity, suffix) == 4);
static_assert(offsetof(SplitIdentity, prefix) == 6);
static_assert(offsetof(SplitIdentity, serviceName) == 14);
static_assert(offsetof(SplitIdentity, destName) == 58);

// Train states.
enum TrainState : i16 {
    stateFree = -1,
    stateScheduled = 0,
    stateRunning = 1,
    stateShunting = 2,
    stateEntryReady = 3,
    stateAwaitingChoice = 5,
    stateStabled = 6,
    stateAtHomeSignal = 7,
    stateEntering = 8,
    // Advanced by the movement pass like 1, 2 and 8, but set by no rule and
    // not a known state of a stored record.
    stateMovingUnlisted = 9,
    stateAwaitingPartner = 10,
    stateAtPlatform = 11,
    stateAwaitingShunt = 12,
    stateAwaitingShuntFixed = 13,
    stateNightStabled = 21,
};

// A stored record whose state lies outside -1..256 is damaged: the loaders
// free its slot.
constexpr bool damagedTrainState(int state) { return state < stateFree || state > 256; }

// The states in which a train advances one cell per step.
constexpr bool isMovingState(int state) {
    return state == stateRunning || state == stateShunting || state == stateEntering || state == stateMovingUnlisted;
}

// Track codes that destinations, planned tracks and itineraries hold
// besides a location.
constexpr i16 processOnArrival = 253;  // the train is processed again when it arrives
constexpr i16 couplingPoint = 254;
constexpr i16 anyFreePlatform = 255;   // route setting chooses a free platform
constexpr i16 notYetGiven = 256;       // the player chooses the platform
constexpr i16 partnerBase = 10000;     // above it: the partner's train number + partnerBase

// cars: 0 no car, 1..199 a car's kind, carPlaceholder a place kept for a car.
constexpr unsigned char carPlaceholder = 255;

// shuntPermit: shunting moves allowed, or forbidden.
constexpr i16 shuntAllowed = 51;
constexpr i16 shuntForbidden = -1;

// nextTime values that are no minute of the day.
constexpr int nextTimeHeld = 7200;    // the player holds the train's departure
constexpr int nextTimeNever = 14400;  // the record never acts again

struct TrainRecord {
    i16 state;
    i16 location;
    i16 destination;
    u16 trainNo;
    i16 headCell;
    i16 tailCell;
    i16 direction;
    i16 pS;
    i16 pE;
    i16 progress;
    i16 nextTime;
    i16 entryLocation;
    i16 exitLine;
    // Itinerary: viaTrack[0..21], then shuntPermit (slot 22) and linkedTrain (slot 23).
    i16 viaTrackArea[itinerarySlots];
    i16 viaTime[itinerarySlots];
    // viaAction[0..22], then turnbackTrack (slot 23).
    i16 viaActionArea[itinerarySlots];
    i16 trViaP;
    i16 plannedTrack;
    i16 schedArrival;
    i16 schedDeparture;
    i16 actualArrival;
    i16 actualDeparture;
    i16 carriedDelay;
    i16 fixedTrack;
    i16 partnerTrain;
    i16 fixedKind;
    char originName[44];
    ServiceIdentity arrivalService;
    ServiceIdentity departureService;
    i16 parentNumber;
    i16 carCount;
    unsigned char cars[16];
    i16 frontCorrection;
    i16 effectiveLength;
    i16 path[128];
    i16 pathAttr[128];
    i16 pathPos;
    i16 homeCell;
    i16 stopCell;
    i16 nextAction;
    i16 splitTrack[8];
    i16 splitTime[8];
    i16 splitAction[8];
    SplitIdentity splitService;
    i32 extraClass;
    i32 waitTicks;

    // Named views of the shared itinerary area.
    static constexpr int viaTrackCount = 22;
    static constexpr int viaActionCount = 23;
    i16& shuntPermit() { return viaTrackArea[22]; }
    i16& linkedTrain() { return viaTrackArea[23]; }
    i16& turnbackTrack() { return viaActionArea[23]; }
    i16 shuntPermit() const { return viaTrackArea[22]; }
    i16 linkedTrain() const { return viaTrackArea[23]; }
    i16 turnbackTrack() const { return viaActionArea[23]; }
};
static_assert(sizeof(TrainRecord) == 1144);
static_assert(offsetof(TrainRecord, location) == 2);
static_assert(offsetof(TrainRecord, destination) == 4);
static_assert(offsetof(TrainRecord, trainNo) == 6);
static_assert(offsetof(TrainRecord, headCell) == 8);
static_assert(offsetof(TrainRecord, tailCell) == 10);
static_assert(offsetof(TrainRecord, direction) == 12);
static_assert(offsetof(TrainRecord, pS) == 14);
static_assert(offsetof(TrainRecord, pE) == 16);
static_assert(offsetof(TrainRecord, progress) == 18);
static_assert(offsetof(TrainRecord, nextTime) == 20);
static_assert(offsetof(TrainRecord, entryLocation) == 22);
static_assert(offsetof(TrainRecord, exitLine) == 24);
static_assert(offsetof(TrainRecord, viaTrackArea) == 26);
static_assert(offsetof(TrainRecord, viaTrackArea) + 22 * 2 == 70);  // shuntPermit
static_assert(offsetof(TrainRecord, viaTrackArea) + 23 * 2 == 72);  // linkedTrain
static_assert(offsetof(TrainRecord, viaTime) == 74);
static_assert(offsetof(TrainRecord, viaActionArea) == 122);
static_assert(offsetof(TrainRecord, viaActionArea) + 23 * 2 == 168);  // turnbackTrack
static_assert(offsetof(TrainRecord, trViaP) == 170);
static_assert(offsetof(TrainRecord, plannedTrack) == 172);
static_assert(offsetof(TrainRecord, schedArrival) == 174);
static_assert(offsetof(TrainRecord, schedDeparture) == 176);
static_assert(offsetof(TrainRecord, actualArrival) == 178);
static_assert(offsetof(TrainRecord, actualDeparture) == 180);
static_assert(offsetof(TrainRecord, carriedDelay) == 182);
static_assert(offsetof(TrainRecord, fixedTrack) == 184);
static_assert(offsetof(TrainRecord, partnerTrain) == 186);
static_assert(offsetof(TrainRecord, fixedKind) == 188);
static_assert(offsetof(TrainRecord, originName) == 190);
static_assert(offsetof(TrainRecord, arrivalService) == 234);
static_assert(offsetof(TrainRecord, departureService) == 338);
static_assert(offsetof(TrainRecord, parentNumber) == 442);
static_assert(offsetof(TrainRecord, carCount) == 444);
static_assert(offsetof(TrainRecord, cars) == 446);
static_assert(offsetof(TrainRecord, frontCorrection) == 462);
static_assert(offsetof(TrainRecord, effectiveLength) == 464);
static_assert(offsetof(TrainRecord, path) == 466);
static_assert(offsetof(TrainRecord, pathAttr) == 722);
static_assert(offsetof(TrainRecord, pathPos) == 978);
static_assert(offsetof(TrainRecord, homeCell) == 980);
static_assert(offsetof(TrainRecord, stopCell) == 982);
static_assert(offsetof(TrainRecord, nextAction) == 984);
static_assert(offsetof(TrainRecord, splitTrack) == 986);
static_assert(offsetof(TrainRecord, splitTime) == 1002);
static_assert(offsetof(TrainRecord, splitAction) == 1018);
static_assert(offsetof(TrainRecord, splitService) == 1034);
static_assert(offsetof(TrainRecord, extraClass) == 1136);
static_assert(offsetof(TrainRecord, waitTicks) == 1140);

// Train kind (64 bytes); 16 of them live inside serviceNames rows 230..245.
struct TrainKind {
    char name[32];
    char prefix[28];
    i8 category;      // statistics column 0..3; -1 not counted; below -1 empty
    i8 numberColour;  // 0, 1, 2
    i8 boardStrip;
    i8 reserved;
};
static_assert(sizeof(TrainKind) == 64);
static_assert(offsetof(TrainKind, prefix) == 32);
static_assert(offsetof(TrainKind, category) == 60);
static_assert(offsetof(TrainKind, numberColour) == 61);
static_assert(offsetof(TrainKind, boardStrip) == 62);

// The train table.
extern TrainRecord TrainDB[trainTableSlots];
