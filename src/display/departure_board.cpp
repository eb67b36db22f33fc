// Departure boards: rows, rolls and refresh.
#include "display/departure_board.h"

#include <cstring>

#include "data/log.h"
#include "tables/settings_record.h"
#include "display/display_state.h"
#include "display/name_tables.h"
#include "display/platform_panel.h"
#include "display/sprite_cuts.h"
#include "display/text_fields.h"
#include "platform/sys/text.h"
#include "tables/global_data.h"

namespace {

// Sits outside 0..9, so boardRowCells treats a time holding it as blank.
constexpr unsigned char cellBlankDigit = 10;
constexpr unsigned char plateFreight = 54;
constexpr unsigned char stripNone = 191;
// clampStrip resets any strip number above this to 0, which stripCell then takes as "use the
// kind's strip".
constexpr unsigned char stripLastShown = 124;
// These are the indexes into gD.boardRows[b].
constexpr int rowCurrent = 0, rowNext = 1, rowThird = 2;

bool rolling(const DepartureBoard& d) { return d.roll > 0; }

BoardRow& rowOf(int b, int r) { return gD.boardRows[b][r]; }
void zeroRow(int b, int r) { std::memset(&rowOf(b, r), 0, sizeof(BoardRow)); }

// Digits of a minute; a minute of 0 or less has no time and is blank.
void setTimeDigits(BoardRow& row, int m) {
    // Example: m 605 gives 10:05 as 1,0,0,5, and m 1500 wraps to 01:00 through the % 24.
    if (m <= 0) {
        std::memset(row.timeDigits, cellBlankDigit, sizeof row.timeDigits);
        return;
    }
    const int h = (m / 60) % 24, n = m % 60;
    row.timeDigits[0] = static_cast<unsigned char>(h / 10);
    row.timeDigits[1] = static_cast<unsigned char>(h % 10);
    row.timeDigits[2] = static_cast<unsigned char>(n / 10);
    row.timeDigits[3] = static_cast<unsigned char>(n % 10);
}

// An index out of range gives 0, which setTimeDigits shows as a blank time.
i16 viaTimeAt(const TrainRecord& t, int i) {
    if (i < 0 || i >= itinerarySlots) return 0;
    return t.viaTime[i];
}

// The departure suffix is read as its two bytes only.
bool suffixIsAttached(const ServiceIdentity& s) { return fieldEquals(s.suffix, "附"); }

// A train with a further stop here, or an attached portion, shows no service.
void fillSpecialRow(BoardRow& row, const TrainRecord& t) {
    row.plate = plateBlank;
    const i16 following = followingViaSlot(t);
    int m;
    // A train with a parent shows nextTime while it stands at the platform, or while it runs or
    // shunts towards a destination beyond platformCount; otherwise it shows its current via time.
    if (t.parentNumber > 0) {
        const bool nextTimeShown = t.state == stateAtPlatform || t.state == stateAwaitingShunt ||
                                   ((t.state == stateRunning || t.state == stateShunting) &&
                                    t.destination > platformCount);
        m = nextTimeShown ? t.nextTime : viaTimeAt(t, t.trViaP);
    } else if (following == noLocation) {
        m = 0;
    } else if ((t.state == stateAtPlatform || t.state == stateAwaitingShunt) && t.trViaP != 0) {
        m = viaTimeAt(t, t.trViaP - 1);
    } else {
        m = viaTimeAt(t, t.trViaP);
    }
    setTimeDigits(row, m);
    row.zero5 = 0;
    row.strip = stripNone;
    row.kind = row.seqHundreds = row.seqUnits = 0;
}

bool prefixIs(const ServiceIdentity& s, const char* text) { return fieldEquals(s.prefix, text); }

// The time is written first and blanked again when the destination has no plate.
void fillNormalRow(BoardRow& row, const TrainRecord& t) {
    const ServiceIdentity& s = t.departureService;
    setTimeDigits(row, t.schedDeparture);
    row.kind = row.seqHundreds = row.seqUnits = 0;
    const int d = findDestination(s.destName, sizeof s.destName);
    if (d < 0 || d == plateNotFound) {
        setTimeDigits(row, 0);
        row.plate = plateBlank;
    } else {
        row.plate = static_cast<unsigned char>(d);
    }
    // These prefixes blank the plate but keep the time that was set. The freight prefix then
    // overrides the plate with plateFreight.
    if (prefixIs(s, "回") || prefixIs(s, "単") || prefixIs(s, "試")) row.plate = plateBlank;
    if (prefixIs(s, "貨")) row.plate = plateFreight;
    row.kind = static_cast<unsigned char>(s.kind);
    row.strip = stripNone;
    // An empty service name, or one not in the table, leaves stripNone.
    if (fieldLength(s.serviceName, sizeof s.serviceName) != 0) {
        const int r = findServiceRow(s.serviceName, sizeof s.serviceName);
        if (r != nameNotFound) row.strip = static_cast<unsigned char>(r);
    }
    // Example: serviceSeq 1234 stores 12 and 34. boardRowCells rebuilds 1234, which is 1000 or
    // more, so no number is drawn.
    if (s.serviceSeq != 0) {
        row.seqHundreds = static_cast<unsigned char>(s.serviceSeq / 100);
        row.seqUnits = static_cast<unsigned char>(s.serviceSeq % 100);
    }
}

void fillRow(BoardRow& row, const TrainRecord& t) {
    // processOnArrival in the first via area forces the normal row even for an attached or
    // continuing train.
    const bool special = (followingViaSlot(t) != noLocation || suffixIsAttached(t.departureService)) &&
                         t.viaTrackArea[0] != processOnArrival;
    if (special)
        fillSpecialRow(row, t);
    else
        fillNormalRow(row, t);
}

// A roll already running keeps its count and is not restarted.
void startRollIfIdle(DepartureBoard& d) {
    if (!rolling(d)) d.roll = rollPasses;
}

void clampStrip(BoardRow& row) {
    if (row.strip > stripLastShown) row.strip = 0;
}

// The end of a roll: next becomes current, third becomes next.
void moveRowsUp(int b) {
    // When the third train moves up into next and current came out empty, a fresh roll starts so
    // that train reaches current too.
    DepartureBoard& d = gD.departureBoards[b];
    d.current = d.next;
    d.next = noTrain;
    rowOf(b, rowCurrent) = rowOf(b, rowNext);
    zeroRow(b, rowNext);
    if (d.third != noTrain) {
        d.next = d.third;
        d.third = noTrain;
        rowOf(b, rowNext) = rowOf(b, rowThird);
        zeroRow(b, rowThird);
        if (d.current == noTrain) d.roll = rollPasses;
    }
}

void logRollStart(int b, const DepartureBoard& d, const TrainRecord& t) {
    char text[256];
    formatText(text, sizeof text, "●●●●● 幕回し  %d  at F  %d(%d)", b, d.current, t.state);
    logTimedDebug(text);
}

}  // namespace

// board is a platform number, turned into a board index by boardOfPlatform. The current train only
// has its row refreshed and its roll stopped. A different train in next refuses with -1. During a
// roll of 1..25 passes with next empty, the train waits in third. Otherwise it takes next,
// refilling that row if it is already there, and starts a roll when the board has no current
// train.
int setDepartureBoard(i16 t, i16 board) {
    const int b = boardOfPlatform(board);
    const TrainRecord* rec = trainAt(t);
    if (b < 0 || b >= boardCount || !rec) return outsideList;
    DepartureBoard& d = gD.departureBoards[b];
    int row;
    if (d.current == t) {
        d.roll = 0;
        row = rowCurrent;
    } else if (d.next != noTrain && d.next != t) {
        return -1;
    } else if (d.roll >= 1 && d.roll <= 25 && d.next == noTrain) {
        d.third = t;
        row = rowThird;
    } else {
        d.next = t;
        if (d.current == noTrain && !rolling(d)) d.roll = rollPasses;
        row = rowNext;
    }
    fillRow(rowOf(b, row), *rec);
    return 0;
}

int removeDepartureBoard(i16 t, i16 board) {
    const int b = boardOfPlatform(board);
    // boardNextOnly clears only the next slot; no roll starts.
    if (t == boardNextOnly) {
        if (b < 0 || b >= boardCount) return outsideList;
        gD.departureBoards[b].next = noTrain;
        zeroRow(b, rowNext);
        return 0;
    }
    // Every board is cleared of t here. A current t is dropped at once and a roll is started; its
    // rows are left as they are.
    if (b >= everyLocationFrom) {
        for (int i = 0; i < boardCount; ++i) {
            DepartureBoard& d = gD.departureBoards[i];
            if (d.current == t) {
                d.current = noTrain;
                startRollIfIdle(d);
            }
            if (d.next == t) d.next = noTrain;
            if (d.third == t) d.third = noTrain;
        }
        return 0;
    }
    if (b < 0 || b >= boardCount) return outsideList;
    DepartureBoard& d = gD.departureBoards[b];
    // After next and third are cleared, the roll that ends moves an empty next into current, which
    // blanks the board.
    if (t < 0) {
        d.next = noTrain;
        d.third = noTrain;
        startRollIfIdle(d);
        zeroRow(b, rowNext);
        zeroRow(b, rowThird);
        return 0;
    }
    // The current train is not cleared here. The roll that ends puts next over it in moveRowsUp.
    if (d.current == t) startRollIfIdle(d);
    if (d.next == t) {
        d.next = noTrain;
        zeroRow(b, rowNext);
    }
    if (d.third == t) {
        d.third = noTrain;
        zeroRow(b, rowThird);
    }
    return 0;
}

// Runs in two passes. The first starts a roll on idle boards whose platform is empty but that
// still show a train that is not entering; its end moves next, often empty, into current. The
// second puts the first train of an occupied platform on its idle, empty board and panel. A board
// that began rolling in the first pass is skipped by the second, because it is rolling.
void refreshDepartureBoards() {
    for (int b = 0; b < boardCount; ++b) {
        DepartureBoard& d = gD.departureBoards[b];
        const int l = platformOfBoard(b);
        if (gD.zaisen[l].count != 0 || rolling(d) || d.current == noTrain) continue;
        const TrainRecord* t = trainAt(d.current);
        if (!t || t->state == stateEntryReady || t->state == stateEntering) continue;
        d.roll = rollPasses;
        logRollStart(b, d, *t);
    }
    for (int b = 0; b < boardCount; ++b) {
        const DepartureBoard& d = gD.departureBoards[b];
        const int l = platformOfBoard(b);
        if (gD.zaisen[l].count == 0 || rolling(d) || d.current != noTrain) continue;
        const i16 t = gD.zaisen[l].pairs[0].train;
        setDepartureBoard(t, static_cast<i16>(l));
        setPlatformPanel(t, static_cast<i16>(l));
    }
}

namespace {

// This is the same test as boardShown in board_draw.cpp. Boards that are not drawn neither clamp
// nor advance.
bool boardDrawn(int b) { return gD.boardBoxes[b].x != 0 && gC.platformClosed[platformOfBoard(b)] == 0; }

}  // namespace

void clampBoardStrips() {
    for (int b = 0; b < boardCount; ++b) {
        if (!boardDrawn(b)) continue;
        clampStrip(rowOf(b, rowCurrent));
        clampStrip(rowOf(b, rowNext));
    }
}

bool boardShowsNextRow(const DepartureBoard& d) {
    // A counting flash that runs out in this pass starts the roll before the cells are drawn.
    return rolling(d) || d.flash >= rollPasses;
}

// A flash above 1 counts up once a pass and, past rollPasses, starts a roll. Flashes of 1 and -1
// stay as they are. The roll is decremented in the same pass, so it ends after rollPasses passes
// in all. While rolling, flash is zeroed, and a roll reaching 0 moves the rows up.
void advanceDepartureBoards() {
    for (int b = 0; b < boardCount; ++b) {
        if (!boardDrawn(b)) continue;
        DepartureBoard& d = gD.departureBoards[b];
        if (d.flash > 1 && ++d.flash > rollPasses) {
            d.flash = 0;
            startRollIfIdle(d);
        }
        if (!rolling(d)) continue;
        d.flash = 0;
        if (--d.roll == 0) moveRowsUp(b);
    }
}

namespace {

constexpr int deadheadKind = 4;
constexpr int stripBlankService = 52;
constexpr int stripOfKindBase = 48;

// Used for strips as well as plates: anything outside 0..destPlateEntries-1 becomes -1 and is not
// drawn.
int plateCell(int index) { return index >= 0 && index < destPlateEntries ? index : -1; }

// A blank plate always takes the strip of kind deadheadKind, or stripBlankService when that kind
// has none. A non-zero strip is used as it stands. Otherwise the kind's boardStrip applies, or
// stripOfKindBase plus the kind: with boardStrip 0, kind 2 gives 50.
int stripCell(const BoardRow& row) {
    if (row.plate == plateBlank) {
        const TrainKind* k = kindAt(deadheadKind);
        return plateCell(k && k->boardStrip > 0 ? k->boardStrip : stripBlankService);
    }
    if (row.strip != 0) return plateCell(row.strip);
    const TrainKind* k = kindAt(row.kind);
    if (!k) return -1;
    return plateCell(k->boardStrip > 0 ? k->boardStrip : stripOfKindBase + row.kind);
}

}  // namespace

// The number shows only for 1..999 with a kind colour of 0..2, without leading zeros: 42 gives
// -1,4,2 and 105 gives 1,0,5. The time shows only when all four digits are 0..9. Example: 09:05
// gives -1,9,0,5.
BoardRowCells boardRowCells(const BoardRow& row) {
    BoardRowCells c{plateCell(row.plate), stripCell(row), -1, {-1, -1, -1}, {-1, -1, -1, -1}};
    const int n = row.seqHundreds * 100 + row.seqUnits;
    const TrainKind* k = kindAt(row.kind);
    if (n != 0 && n < 1000 && k && k->numberColour >= 0 && k->numberColour <= 2) {
        c.numberColour = k->numberColour;
        if (n >= 100) c.numberDigits[0] = n / 100;
        if (n >= 10) c.numberDigits[1] = (n % 100) / 10;
        c.numberDigits[2] = n % 10;
    }
    bool timeShown = row.timeDigits[3] != cellBlankDigit;
    for (unsigned char d : row.timeDigits) timeShown = timeShown && d <= 9;
    if (timeShown) {
        for (int i = 0; i < 4; ++i) c.timeDigits[i] = row.timeDigits[i];
        if (row.timeDigits[0] == 0) c.timeDigits[0] = -1;  // no leading zero
    }
    return c;
}
