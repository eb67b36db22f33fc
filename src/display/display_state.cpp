// State of the station displays kept outside the game-data block.
#include "display/display_state.h"

#include <cstring>

#include "tables/global_data.h"

int lastEventMinute;
std::atomic<int> soundWorkerBusy{1};

// Empties every display list. Train fields become noTrain, panel records and board rows are zeroed
// byte by byte, and no selection (-1) or track highlight remains. Always returns 0.
int resetDisplayState() {
    for (int i = 0; i < messageSlots; ++i) gD.messageList[i] = MessageEntry{noTrain, 0, 0};
    for (ApproachQueue& q : gD.approachQueues) q = ApproachQueue{noTrain, noTrain};
    for (PlatformPanel& p : gD.platformPanels) p = PlatformPanel{noTrain, noTrain};
    std::memset(gD.panelRecords, 0, sizeof gD.panelRecords);
    for (DepartureBoard& b : gD.departureBoards) b = DepartureBoard{noTrain, 0, noTrain, 0, noTrain, 0};
    std::memset(gD.boardRows, 0, sizeof gD.boardRows);
    gD.selection = -1;
    for (i16& w : gD.waitingTrain) w = noTrain;
    for (i16& h : gD.trackHighlight) h = 0;
    return 0;
}

TrainRecord* trainAt(int t) {
    // The bounds check comes first, so any negative value yields nullptr rather than an index
    // outside TrainDB.
    if (t < 0 || t >= trainTableSlots) return nullptr;
    return &TrainDB[t];
}

int lastPlatform() {
    // A negative platformCount gives 0, and a count of 20 or more gives 19: 25 gives 19, while 8
    // stays 8.
    if (platformCount < 0) return 0;
    return platformCount < panelLocations ? platformCount : panelLocations - 1;
}

i16 followingViaSlot(const TrainRecord& t) {
    // trViaP is checked against itinerarySlots before viaTrackArea is indexed.
    if (t.trViaP < 0 || t.trViaP >= itinerarySlots) return noLocation;
    return t.viaTrackArea[t.trViaP];
}
