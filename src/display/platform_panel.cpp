// Platform and side-track panels.
#include "display/platform_panel.h"

#include <cstring>

#include "display/display_state.h"
#include "display/name_tables.h"
#include "display/sprite_cuts.h"
#include "display/text_fields.h"
#include "platform/sys/text.h"
#include "tables/global_data.h"

namespace {

// Status codes stored in PanelRecord::status. panelCells shows a status of 0 or above 30 as
// statusShownForOdd, and updatePlatformPanels rewrites platform records the same way.
constexpr unsigned char statusArriving = 5;
constexpr unsigned char statusShunting = 2;
constexpr unsigned char statusCoupling = 1;
constexpr unsigned char statusNight = 7;
constexpr unsigned char statusShownForOdd = 6;
constexpr int shuntingKind = 9;
constexpr int shuntingViewKind = 4;

// Locations 0..panelLocations-1 each own one PlatformPanel, holding front and back train indices,
// and two PanelRecords with the matching slot numbers.
bool validPanelLocation(int location) { return location >= 0 && location < panelLocations; }

// "%s%dﾚ", "%s%d%s", "%dﾚ" or "%d%s" by the kind of the identity.
void formatNumberText(char* out, std::size_t size, const ServiceIdentity& s) {
    // Each buffer is one byte longer than its fixed-width field, so that copyField has room to end
    // the text.
    char suffix[sizeof s.suffix + 1];
    char prefix[sizeof s.prefix + 1];
    copyField(suffix, sizeof suffix, s.suffix, sizeof s.suffix);
    copyField(prefix, sizeof prefix, s.prefix, sizeof s.prefix);
    const int n = s.number;
    // Kinds 4 through 7 and the shunting kind 9 put the prefix before the number; for example kind
    // 3 gives "%d%s". A suffix whose first byte is 0 is replaced by the fallback mark.
    const bool prefixed = (s.kind >= 4 && s.kind <= 7) || s.kind == shuntingKind;
    const char* tail = suffix[0] ? suffix : "ﾚ";
    if (prefixed)
        formatText(out, size, "%s%d%s", prefix, n, tail);
    else
        formatText(out, size, "%d%s", n, tail);
}

// Minutes become hours and minutes within one day. For example, m = 1505 gives 1505 / 60 = 25, and
// 25 % 24 = 1, with 1505 % 60 = 5, so the text is " 1:05". The %2d pads the hour to two places.
void formatTimeText(char* out, std::size_t size, int m) { formatText(out, size, "%2d:%02d", (m / 60) % 24, m % 60); }

void setNumberText(PanelRecord& r, const ServiceIdentity& s) { formatNumberText(r.numberText, sizeof r.numberText, s); }
void setNumberText(PanelRecord& r, const char* text) { formatText(r.numberText, sizeof r.numberText, "%s", text); }
void setTimeText(PanelRecord& r, int m) { formatTimeText(r.timeText, sizeof r.timeText, m); }

// Narrows findDestination's i16 to unsigned char. panelCells later drops any plate at or above
// destPlateEntries.
unsigned char plateOf(const ServiceIdentity& s) {
    return static_cast<unsigned char>(findDestination(s.destName, sizeof s.destName));
}

unsigned char kindOf(const ServiceIdentity& s) {
    return static_cast<unsigned char>(kindIndexOfPrefix(s.prefix, sizeof s.prefix));
}

// The itinerary slot the train is at now: viaTrack[trViaP - 1], or exitLine
// when trViaP is 0.
i16 currentViaSlot(const TrainRecord& t) {
    // A trViaP of 0 means the train is not yet on its itinerary, so the exit line stands in. A
    // trViaP of 3 reads viaTrackArea[2], and any value outside 1..itinerarySlots gives noLocation.
    if (t.trViaP == 0) return t.exitLine;
    if (t.trViaP < 1 || t.trViaP > itinerarySlots) return noLocation;
    return t.viaTrackArea[t.trViaP - 1];
}

// Planned minute of the current itinerary slot; 0 when there is none.
i16 currentViaTime(const TrainRecord& t) {
    if (t.trViaP < 1 || t.trViaP > itinerarySlots) return 0;
    return t.viaTime[t.trViaP - 1];
}

// The arrival view always sets statusArriving. A shunting kind only replaces the number text and
// keeps kind 9, whereas the departure view switches to shuntingViewKind.
void fillArrivalView(PanelRecord& r, const TrainRecord& t) {
    setNumberText(r, t.arrivalService);
    setTimeText(r, t.schedArrival);
    r.plate = plateOf(t.arrivalService);
    r.kind = kindOf(t.arrivalService);
    r.status = statusArriving;
    if (r.kind == shuntingKind) setNumberText(r, "入換列車");
}

void fillDepartureView(PanelRecord& r, const TrainRecord& t) {
    setNumberText(r, t.departureService);
    const i16 following = followingViaSlot(t);
    // Later assignments to status win. The order is: exit line, then the current via slot when a
    // following slot is a real location, then coupling when stabled, then shunting, then the
    // planned track for a negative via time, and finally night.
    r.status = static_cast<unsigned char>(t.exitLine);
    if (following != noLocation && following != processOnArrival) r.status = static_cast<unsigned char>(currentViaSlot(t));
    if (t.state == stateStabled) r.status = statusCoupling;
    const bool onSideTrack = t.location > platformCount && t.location < panelLocations;
    // On a side track, or while awaiting a shunt, a status of 0, a platform number, or a code
    // above 30 becomes statusShunting.
    if ((t.state == stateAwaitingShunt || onSideTrack) && (r.status <= platformCount || r.status > 30))
        r.status = statusShunting;
    setTimeText(r, t.schedDeparture);
    r.plate = plateOf(t.departureService);
    r.kind = kindOf(t.departureService);
    if (r.kind == shuntingKind) {
        setNumberText(r, "入換列車");
        setTimeText(r, t.schedDeparture);
        r.plate = plateBlank;
        r.kind = shuntingViewKind;
    }
    // This block also runs when following is processOnArrival, even though the status step above
    // skipped that case.
    if (following != noLocation) {
        // A further stop here: a shunting view with the time of that stop.
        setNumberText(r, "入換列車");
        const i16 m = currentViaTime(t);
        // A positive via time is shown. A time of 0, or no slot at all, falls back to nextTime. A
        // negative time also shows plannedTrack as the status.
        if (m > 0) {
            setTimeText(r, m);
        } else {
            setTimeText(r, t.nextTime);
            if (m < 0) r.status = static_cast<unsigned char>(t.plannedTrack);
        }
        r.kind = shuntingViewKind;
        r.plate = plateBlank;
    }
    // Checked last, so a night-stabled train shows statusNight whatever status was chosen above.
    if (t.state == stateNightStabled) r.status = statusNight;
}

// Zeroing leaves empty texts and status 0, which panelCells shows as statusShownForOdd.
void clearSlot(PanelRecord& r) { std::memset(&r, 0, sizeof r); }

// Clears the panels of every location whose occupancy entry is empty.
void clearEmptyLocations() {
    for (int l = 0; l < panelLocations; ++l) {
        // Only locations whose occupancy count is exactly 0 lose their trains and records.
        if (gD.zaisen[l].count != 0) continue;
        gD.platformPanels[l] = PlatformPanel{noTrain, noTrain};
        clearSlot(gD.panelRecords[l][0]);
        clearSlot(gD.panelRecords[l][1]);
    }
}

void setWaitingTrain(const TrainRecord& t, i16 value) {
    // A location outside 0..locationCount-1 leaves waitingTrain unchanged.
    if (t.location >= 0 && t.location < locationCount) gD.waitingTrain[t.location] = value;
}

}  // namespace

i16 findDestination(const char* text, int size) {
    const int row = findDestinationRow(text, size);
    // Maps the table's nameNotFound to plateNotFound and passes any found row through as the plate
    // index.
    return static_cast<i16>(row == nameNotFound ? plateNotFound : row);
}

int setPlatformPanel(i16 t, i16 location) {
    const TrainRecord* rec = trainAt(t);
    if (!validPanelLocation(location) || !rec) return outsideList;
    const TrainRecord& tr = *rec;
    // A train without a departure number is refused before any slot is touched.
    if (tr.departureService.number == 0) return -4;

    PlatformPanel& p = gD.platformPanels[location];
    int slot;
    // The front slot is taken first, and the back slot only when the front holds another train.
    // Entering a train that is already listed refreshes its record in place. A third train returns
    // -1 and changes nothing.
    if (p.front == noTrain || p.front == t)
        slot = 0;
    else if (p.back == noTrain || p.back == t)
        slot = 1;
    else
        return -1;
    (slot == 0 ? p.front : p.back) = t;
    PanelRecord& r = gD.panelRecords[location][slot];

    // The arrival view applies only before an actual arrival is recorded, when there is an arrival
    // number, and outside the stabled and awaiting-shunt states; every other case shows the
    // departure view.
    const bool arriving = tr.actualArrival == 0 && tr.arrivalService.number != 0 && tr.state != stateStabled &&
                          tr.state != stateAwaitingShunt && tr.state != stateAwaitingShuntFixed;
    if (arriving)
        fillArrivalView(r, tr);
    else
        fillDepartureView(r, tr);
    // Both end fields are reset after every fill, whichever view was used.
    r.numberEnd = 0;
    r.timeEnd = 0;
    return 0;
}

int removePlatformPanel(i16 t, i16 location) {
    // Runs on every call, including calls that then return outsideList.
    clearEmptyLocations();
    // Sweeps every location and clears each slot that holds t. It returns 0 even when t was in
    // none of them.
    if (location >= everyLocationFrom) {
        for (int l = 0; l < panelLocations; ++l) {
            PlatformPanel& p = gD.platformPanels[l];
            if (p.front == t) {
                p.front = noTrain;
                clearSlot(gD.panelRecords[l][0]);
            }
            if (p.back == t) {
                p.back = noTrain;
                clearSlot(gD.panelRecords[l][1]);
            }
        }
        return 0;
    }
    if (!validPanelLocation(location)) return outsideList;
    PlatformPanel& p = gD.platformPanels[location];
    PanelRecord* r = gD.panelRecords[location];
    if (t < 0) {
        p = PlatformPanel{noTrain, noTrain};
        clearSlot(r[0]);
        clearSlot(r[1]);
        return 0;
    }
    // After the shift, r[1] is cleared. If the back slot was empty, the front also ends up empty,
    // and its copied record is cleared too.
    if (p.front == t) {
        // The train behind moves up with its record.
        p.front = p.back;
        r[0] = r[1];
        p.back = noTrain;
        clearSlot(r[1]);
        if (p.front == noTrain) clearSlot(r[0]);
        return 0;
    }
    if (p.back == t) {
        p.back = noTrain;
        clearSlot(r[1]);
        return 0;
    }
    return -1;
}

void updatePlatformPanels() {
    for (int l = 0; l <= lastPlatform(); ++l) {
        // Only platforms with a drawn box (x not 0) and a front train are normalised, using the
        // same mapping panelCells applies.
        if (gD.trackPanelBoxes[l].x == 0 || gD.platformPanels[l].front == noTrain) continue;
        PanelRecord& r = gD.panelRecords[l][0];
        if (r.status == 0 || r.status > 30) r.status = statusShownForOdd;
    }
    for (int s = lastPlatform() + 1; s < panelLocations; ++s) {
        const PlatformPanel& p = gD.platformPanels[s];
        if (gD.trackPanelBoxes[s].x == 0 || p.front == noTrain) continue;
        i16 t = p.front;
        // At locations 12 and 13 the back train is used when both slots are filled.
        if ((s == 12 || s == 13) && p.back != noTrain) t = p.back;
        const TrainRecord* rec = trainAt(t);
        if (!rec) continue;
        const bool turnback = isTurnbackSiding(s);
        // A turnback siding, or a train whose track is already given, clears waitingTrain at the
        // train's location. Otherwise the train is entered there.
        if (turnback || rec->plannedTrack != notYetGiven)
            setWaitingTrain(*rec, noTrain);
        else
            setWaitingTrain(*rec, t);
    }
}

PanelCells panelCells(const PanelRecord& r) {
    // Each cell stays -1 when the record's value lies outside its table. For example, status 40
    // becomes 6, and statusPlate is 6 when the status table has more than 6 entries.
    PanelCells c{-1, -1, -1};
    if (r.kind < trainKindCount) c.kindIcon = r.kind;
    if (r.plate < destPlateEntries) c.destPlate = r.plate;
    const int status = (r.status == 0 || r.status > 30) ? statusShownForOdd : r.status;
    if (status < statusPlateTableEntries) c.statusPlate = status;
    return c;
}
