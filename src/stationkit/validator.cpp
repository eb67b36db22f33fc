/*
 * Checks the station in gD and TrainDB against the rules the game relies on, changing nothing, and
 * returns the number of breaches found. validateStation runs fixed passes in order: counts, each
 * route's ends and cells, the locations those routes use, and the candidate lists against the
 * routes in both directions. It then checks the routes from each entry line end, each route's run
 * into and out of its tracks or line ends, the trains and the instruction buttons. Every pass
 * reports through one Check, which counts each breach and, when given a message list, appends its
 * text.
 */
#include "stationkit/validator.h"

#include "stationkit/panel_geometry.h"
#include "tables/button_words.h"
#include "tables/global_data.h"
#include "tables/sidings.h"
#include "tables/train_record.h"

#include <cstdarg>
#include <cstdio>

namespace stationkit {

namespace {

// messages may be null, in which case breaches are only counted; a text longer than the 300-byte
// buffer is cut by vsnprintf.
struct Check {
    std::vector<std::string>* messages;
    int breaches = 0;
    int cellCount = 0;
    int routeCount = 0;

    void fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        ++breaches;
        if (!messages) return;
        char text[300];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        messages->emplace_back(text);
    }
    bool cellOk(int c) const { return c >= 0 && c < cellCount; }
};

// Locations 0..19 are tracks and 20 up to locationCount are line ends. A turnback is a track whose
// platformLength is below -1.
bool isTrack(int location) { return location >= 0 && location < 20; }
bool isLineEnd(int location) { return location >= 20 && location < locationCount; }
bool isTurnback(int location) { return isTrack(location) && gD.loc.platformLength[location] < -1; }

int routeLength(int r) {
    int n = 0;
    while (n < routeCellMax && gD.routes.routeCells[r][n] != -1) ++n;
    return n;
}

// Returns the first index of the cell in route r, or -1 when the cell is absent.
int indexInRoute(int r, int cell) {
    for (int j = 0; j < routeLength(r); ++j)
        if (gD.routes.routeCells[r][j] == cell) return j;
    return -1;
}

// Car positions whose stop cells a track uses: 1..min(12, maxLength), and
// entry 0 for longer trains and at the two-train sidings 12 and 13.
bool stopEntryInUse(int location, int n) {
    const int longest = gD.loc.maxLength[location];
    // For example, maxLength 8 uses entries 1..8 and not entry 0 (except at 12 and 13), while
    // maxLength 14 uses entries 0 and 1..12.
    if (n == 0) return longest > 12 || location == 12 || location == 13;
    return n <= longest;
}

i16 stopCell(int location, int direction, int n) {
    return direction > 0 ? gD.loc.stopCellPlus[location][n] : gD.loc.stopCellMinus[location][n];
}

// Direction in which route r runs through the cells of track `location`:
// +1 or -1, 0 when it touches fewer than two of them, 2 when those cells are
// not one run of consecutive numbers.
int directionThrough(int r, int location) {
    const int lo = gD.loc.trackEndMinus[location], hi = gD.loc.trackEndPlus[location];
    // Cells belong to the track by number alone. For track 10..20, route 5, 8, 10, 11, 12, 13
    // gives first 2, last 5, count 4 and d +1. A route that leaves the track and comes back leaves
    // a gap between first and last, so it gives 2.
    int first = -1, last = -1, count = 0;
    for (int j = 0; j < routeLength(r); ++j) {
        const int c = gD.routes.routeCells[r][j];
        if (c < lo || c > hi) continue;
        if (first < 0) first = j;
        last = j;
        ++count;
    }
    if (count < 2) return 0;
    if (last - first + 1 != count) return 2;
    const int d = gD.routes.routeCells[r][first + 1] - gD.routes.routeCells[r][first];
    if (d != 1 && d != -1) return 2;
    for (int j = first + 1; j <= last; ++j)
        if (gD.routes.routeCells[r][j] - gD.routes.routeCells[r][j - 1] != d) return 2;
    return d;
}

void checkCounts(Check& ck) {
    ck.cellCount = gD.zahyo.cellCount;
    if (ck.cellCount < 0 || ck.cellCount > cellMax) {
        ck.fail("cellCount %d is outside 0..%d", ck.cellCount, cellMax);
        // The clamped copies keep every later loop over cells and routes inside the tables: a
        // routeCount above routeMax checks only routeMax routes. Interlock and train counts are
        // bounded at their own loops instead.
        ck.cellCount = ck.cellCount < 0 ? 0 : cellMax;
    }
    ck.routeCount = gD.routes.routeCount;
    if (ck.routeCount < 0 || ck.routeCount > routeMax) {
        ck.fail("routeCount %d is outside 0..%d", ck.routeCount, routeMax);
        ck.routeCount = ck.routeCount < 0 ? 0 : routeMax;
    }
    const int interlocks = gD.interlocks.interlockCount;
    if (interlocks < 0 || interlocks > interlockMax)
        ck.fail("interlockCount %d is outside 0..%d", interlocks, interlockMax);
    for (int k = 0; k < interlocks && k < interlockMax; ++k) {
        if (!ck.cellOk(gD.interlocks.interlockFrom[k]))
            ck.fail("interlock %d: trigger cell %d is no cell", k, gD.interlocks.interlockFrom[k]);
        if (!ck.cellOk(gD.interlocks.interlockTo[k]))
            ck.fail("interlock %d: locked cell %d is no cell", k, gD.interlocks.interlockTo[k]);
    }
    if (gD.trainCount < 0 || gD.trainCount > trainCountMax)
        ck.fail("trainCount %d is outside 0..%d", gD.trainCount, trainCountMax);
}

// Routes with valid ends and cells; returns false for a route not worth
// checking further.
bool checkRouteCells(Check& ck, int r) {
    const int from = gD.routes.routeFrom[r], to = gD.routes.routeTo[r];
    bool ok = true;
    if (from < 0 || from >= locationCount || to < 0 || to >= locationCount) {
        ck.fail("route %d: locations %d->%d are outside 0..29", r, from, to);
        // Bad ends are reported but the cells are still checked. Returning false keeps the route
        // out of valid[], so validateStation never indexes used[] with these ends.
        ok = false;
    }
    const int n = routeLength(r);
    if (n == 0) {
        ck.fail("route %d (%d->%d) has no cells", r, from, to);
        return false;
    }
    for (int j = 0; j < n; ++j)
        if (!ck.cellOk(gD.routes.routeCells[r][j])) {
            ck.fail("route %d (%d->%d): cell %d at index %d is no cell", r, from, to, gD.routes.routeCells[r][j], j);
            ok = false;
        }
    return ok;
}

void checkLocationCells(Check& ck, const bool used[]) {
    const LocationTable& loc = gD.loc;
    for (int l = 0; l < locationCount; ++l) {
        // Only locations touched by some valid route are checked; unused rows may hold anything.
        if (!used[l]) continue;
        if (isTrack(l)) {
            const int lo = loc.trackEndMinus[l], hi = loc.trackEndPlus[l];
            if (!ck.cellOk(lo) || !ck.cellOk(hi)) ck.fail("track %d: track end %d or %d is no cell", l, lo, hi);
            else if (lo >= hi)
                ck.fail("track %d: cells %d..%d are not numbered in the +1 direction", l, lo, hi);
            if (loc.maxLength[l] < 1 || loc.maxLength[l] > 16)
                ck.fail("track %d: maxLength %d is outside 1..16", l, loc.maxLength[l]);
            if (loc.standDirection[l] < -1 || loc.standDirection[l] > 1)
                ck.fail("track %d: standDirection %d is not -1, 0 or 1", l, loc.standDirection[l]);
            // Only the stop entries that the track's length uses must lie between its end cells,
            // in both directions.
            for (int d = -1; d <= 1; d += 2)
                for (int n = 0; n <= 12; ++n) {
                    if (!stopEntryInUse(l, n)) continue;
                    const int s = stopCell(l, d, n);
                    if (s < lo || s > hi)
                        ck.fail("track %d: stop cell %d for length %d facing %+d lies outside the track %d..%d", l, s,
                                n, d, lo, hi);
                }
            // Tracks 1..11 within platformCount keep a closed-platform label's first cell in
            // stopCellMinus entry 6, and both that cell and the cell 10 after it must exist.
            if (l >= 1 && l <= platformCount && l < 12) {
                const int label = loc.stopCellMinus[l][6];
                if (!ck.cellOk(label) || !ck.cellOk(label + 10))
                    ck.fail("platform %d: closed-platform label cells %d..%d are not all cells", l, label, label + 10);
            }
            // A turnback siding's line-end fields hold other values: entryHeadCell holds a
            // location, homeSignalCell a row below destinationNameRows, and exitCell a location.
            // They are therefore range-checked rather than checked as cells.
            if (isTurnback(l)) {
                if (!isLineEnd(loc.entryHeadCell[l]) && !isTrack(loc.entryHeadCell[l]))
                    ck.fail("turnback siding %d: entry location %d is outside 0..29", l, loc.entryHeadCell[l]);
                if (loc.homeSignalCell[l] < 0 || loc.homeSignalCell[l] >= destinationNameRows)
                    ck.fail("turnback siding %d: destination row %d is outside 0..127", l, loc.homeSignalCell[l]);
                if (loc.exitCell[l] < 0 || loc.exitCell[l] >= locationCount)
                    ck.fail("turnback siding %d: exit track %d is outside 0..29", l, loc.exitCell[l]);
            }
        } else {
            // A line end's entry head cell is checked together with its routes in
            // checkEntryRoutes.
            if (!ck.cellOk(loc.homeSignalCell[l])) ck.fail("line end %d: home signal %d is no cell", l, loc.homeSignalCell[l]);
            if (!ck.cellOk(loc.exitCell[l])) ck.fail("line end %d: exit cell %d is no cell", l, loc.exitCell[l]);
        }
    }
}

void checkCandidates(Check& ck) {
    for (int l = 0; l < locationCount; ++l) {
        // Each row is read up to its first -1, for every location whether used or not, so entries
        // after a -1 go unchecked.
        for (int k = 0; k < candidateSlots; ++k) {
            const int c = gD.candidateTracks[l][k];
            if (c == -1) break;
            if (c < 0 || c >= locationCount) {
                ck.fail("candidateTracks[%d][%d] = %d is no location", l, k, c);
                continue;
            }
            // A turnback siding lies beyond the line ends: no route leads into
            // it, yet it is listed so that the automatic choice accepts the
            // platforms from which trains turn back through it.
            if (isTurnback(c)) continue;
            bool joined = false;
            for (int r = 0; r < ck.routeCount && !joined; ++r)
                joined = gD.routes.routeFrom[r] == l && gD.routes.routeTo[r] == c;
            if (!joined) ck.fail("candidateTracks[%d] lists %d but no route joins %d->%d", l, c, l, c);
        }
    }
    // This is the reverse check: every route, valid or not, must have its destination listed in
    // its origin's row. Routes with a bad origin are skipped.
    for (int r = 0; r < ck.routeCount; ++r) {
        const int from = gD.routes.routeFrom[r], to = gD.routes.routeTo[r];
        if (from < 0 || from >= locationCount) continue;
        bool listed = false;
        for (int k = 0; k < candidateSlots && gD.candidateTracks[from][k] != -1; ++k)
            listed = listed || gD.candidateTracks[from][k] == to;
        if (!listed) ck.fail("route %d joins %d->%d but candidateTracks[%d] does not list %d", r, from, to, from, to);
    }
}

// The first route from an entry line end sets the cells every route from it must share.
void checkEntryRoutes(Check& ck, int l, const bool valid[]) {
    const LocationTable& loc = gD.loc;
    const int head = loc.entryHeadCell[l], home = loc.homeSignalCell[l];
    bool first = true;
    for (int r = 0; r < ck.routeCount; ++r) {
        if (!valid[r] || gD.routes.routeFrom[r] != l) continue;
        const int ih = indexInRoute(r, head), is = indexInRoute(r, home), n = routeLength(r);
        if (first) {
            first = false;
            // The entry head needs room behind it for the longest train: maxLength 8 gives room
            // 14, so a head cell at index 10 fails and one at 14 passes. The home signal needs is
            // + 2 < n, which in a 20-cell route means index 17 at most.
            const int room = 2 * (loc.maxLength[l] - 1);
            if (ih < 0) ck.fail("route %d, first from line end %d, lacks its entry head cell %d", r, l, head);
            else if (ih < room)
                ck.fail("route %d, first from line end %d: entry head cell %d has %d cells before it, a train of %d "
                        "needs %d", r, l, head, ih, loc.maxLength[l], room);
            if (is < 0) ck.fail("route %d, first from line end %d, lacks its home signal cell %d", r, l, home);
            else if (is + 2 >= n)
                ck.fail("route %d, first from line end %d: home signal cell %d is not followed by two cells", r, l,
                        home);
        } else {
            // Later routes from the same line end need only contain both cells, at any index.
            if (ih < 0 || is < 0)
                ck.fail("route %d from line end %d does not share the entry head cell %d and home signal cell %d", r,
                        l, head, home);
        }
    }
}

void checkRouteIntoTrack(Check& ck, int r, int to) {
    const LocationTable& loc = gD.loc;
    const int from = gD.routes.routeFrom[r], n = routeLength(r);
    const int d = directionThrough(r, to);
    // A route that does not run straight along the track gets no further checks here.
    if (d == 2) {
        ck.fail("route %d (%d->%d): the cells inside track %d are not numbered consecutively", r, from, to, to);
        return;
    }
    if (d == 0) {
        ck.fail("route %d (%d->%d) does not run along track %d", r, from, to, to);
        return;
    }
    // A route running +1 enters by the minus end, and one running -1 enters by the plus end.
    const int end = d > 0 ? loc.trackEndMinus[to] : loc.trackEndPlus[to];
    if (indexInRoute(r, end) < 0) ck.fail("route %d (%d->%d) lacks the track end %d", r, from, to, end);
    // A train from a line end into a siding takes the stop cell of the other direction.
    const int stopDirection = from > 20 && to > platformCount ? -d : d;
    for (int k = 0; k <= 12; ++k) {
        if (!stopEntryInUse(to, k)) continue;
        const int s = stopCell(to, stopDirection, k);
        const int j = indexInRoute(r, s);
        // Each used stop cell must be on the route with at least two cells after it, the same
        // margin required after the home signal and exit cells.
        if (j < 0 || j + 2 >= n)
            ck.fail("route %d (%d->%d): stop cell %d (length %d) is not followed by two cells", r, from, to, s, k);
    }
    // A standDirection of 0 accepts a route running either way.
    if (loc.standDirection[to] != 0 && loc.standDirection[to] != d)
        ck.fail("route %d (%d->%d) runs %+d along track %d whose stand direction is %+d", r, from, to, d, to,
                loc.standDirection[to]);
}

void checkRouteOutOfTrack(Check& ck, int r, int from) {
    const LocationTable& loc = gD.loc;
    const int to = gD.routes.routeTo[r];
    const int d = directionThrough(r, from);
    if (d == 2) {
        ck.fail("route %d (%d->%d): the cells inside track %d are not numbered consecutively", r, from, to, from);
        return;
    }
    if (d == 0) {
        ck.fail("route %d (%d->%d) does not start along track %d", r, from, to, from);
        return;
    }
    // Leaving in the +1 direction, the train runs out by the plus end.
    const int end = d > 0 ? loc.trackEndPlus[from] : loc.trackEndMinus[from];
    if (indexInRoute(r, end) < 0) ck.fail("route %d (%d->%d) lacks the track end %d", r, from, to, end);
    int rearmost = -1;
    for (int k = 0; k <= 12; ++k) {
        if (!stopEntryInUse(from, k)) continue;
        const int length = k == 0 ? loc.maxLength[from] : k;
        // The tail lies 2 * (length - 1) cells behind the stop cell, and entry 0 uses maxLength.
        // Facing +1, stop cell 40 at length 8 gives tail 26. The smallest tail is kept when facing
        // +1, and the largest when facing -1.
        const int tail = stopCell(from, d, k) - d * 2 * (length - 1);
        if (rearmost < 0 || (d > 0 ? tail < rearmost : tail > rearmost)) rearmost = tail;
    }
    // The route must contain that rearmost tail; a rearmost below 0 (no entry in use, or a
    // negative tail) skips the check.
    if (rearmost >= 0 && indexInRoute(r, rearmost) < 0)
        ck.fail("route %d (%d->%d) starts after the rearmost tail cell %d", r, from, to, rearmost);
}

void checkRouteIntoLineEnd(Check& ck, int r, int to) {
    const int from = gD.routes.routeFrom[r], n = routeLength(r);
    const int home = gD.loc.homeSignalCell[to], exit = gD.loc.exitCell[to];
    if (indexInRoute(r, home) < 0) ck.fail("route %d (%d->%d) lacks the home signal cell %d", r, from, to, home);
    const int j = indexInRoute(r, exit);
    // The line end's exit cell needs the same two-cell margin after it.
    if (j < 0 || j + 2 >= n)
        ck.fail("route %d (%d->%d): exit cell %d of line end %d is not followed by two cells", r, from, to, exit, to);
}

void checkTrains(Check& ck) {
    // trainCount is clamped here, because checkCounts only reports it.
    const int count = gD.trainCount < 0 ? 0 : (gD.trainCount > trainCountMax ? trainCountMax : gD.trainCount);
    for (int t = 0; t < count; ++t) {
        const TrainRecord& tr = TrainDB[t];
        if (tr.state == stateFree) continue;
        if (tr.location < 0 || tr.location >= locationCount)
            ck.fail("train %d: location %d is outside 0..29", t, tr.location);
        if (tr.pathPos < 0 || tr.pathPos >= routeCellMax) ck.fail("train %d: pathPos %d is outside path", t, tr.pathPos);
        if (tr.effectiveLength < 0 || tr.effectiveLength > 16 || tr.carCount < 0 || tr.carCount > 16)
            ck.fail("train %d: car counts %d/%d are outside 0..16", t, tr.carCount, tr.effectiveLength);
        for (int j = 0; j < routeCellMax; ++j)
            if (tr.path[j] != -1 && !ck.cellOk(tr.path[j])) {
                ck.fail("train %d: path[%d] = %d is no cell", t, j, tr.path[j]);
                // Only the first bad path cell of each train is reported; -1 entries are allowed.
                break;
            }
        // Scheduled trains are exempt from the head and tail check.
        if (tr.state != stateScheduled && (!ck.cellOk(tr.headCell) || !ck.cellOk(tr.tailCell)))
            ck.fail("train %d: head %d or tail %d is no cell", t, tr.headCell, tr.tailCell);
    }
}

// The station's instruction buttons (the rows its layout words pack) lie
// inside the instruction panel's frame at the prompt panel's place, so that
// none stands over the screen beside the panel. Without any word the game
// keeps its built-in buttons, which are no part of the station.
void checkInstructionButtons(Check& ck) {
    const LayoutWords& l = gD.layout;
    const long long px = l.promptPos[0], py = l.promptPos[1];
    // The frame as offsets from the panel, added in 64 bits: the positions are the data's.
    const panelGeometry::Rect f = panelGeometry::instructionFrameInside(0, 0);
    const long long left = px + f.x, top = py + f.y, right = left + f.w, bottom = top + f.h;
    for (int row = 0; row < instructionButtonRows; ++row) {
        // A zero word marks an unset row, which is skipped.
        if (l.packedButtonPos[row] == 0) continue;
        const ButtonOffset d = unpackButtonWord(l.packedButtonPos[row]);
        const long long x = px + d.dx, y = py + d.dy;
        if (x >= left && y >= top && x + instructionButtonW <= right && y + instructionButtonH <= bottom) continue;
        char name[32];
        // Rows below sidingButtonRows are named by their siding, and the remaining rows are yes or
        // no.
        if (row < sidingButtonRows) std::snprintf(name, sizeof name, "button of siding %d", buttonRowSiding(row));
        else std::snprintf(name, sizeof name, "%s button", row == yesButtonRow ? "yes" : "no");
        ck.fail("instruction panel: the %s at (%lld, %lld) reaches outside the panel's frame (x %lld..%lld, y %lld..%lld)",
                name, x, y, left, right - 1, top, bottom - 1);
    }
}

}  // namespace

int validateStation(std::vector<std::string>* messages) {
    Check ck{messages};
    // checkCounts must run first, because it sets the clamped counts that cellOk and every route
    // loop use.
    checkCounts(ck);
    bool valid[routeMax] = {};
    bool used[locationCount] = {};
    for (int r = 0; r < ck.routeCount; ++r) {
        valid[r] = checkRouteCells(ck, r);
        if (!valid[r]) continue;
        // Only valid routes mark locations, so these indexes always lie inside 0..locationCount-1.
        used[gD.routes.routeFrom[r]] = true;
        used[gD.routes.routeTo[r]] = true;
    }
    checkLocationCells(ck, used);
    checkCandidates(ck);
    for (int l = 20; l < locationCount; ++l)
        if (used[l]) checkEntryRoutes(ck, l, valid);
    for (int r = 0; r < ck.routeCount; ++r) {
        if (!valid[r]) continue;
        const int from = gD.routes.routeFrom[r], to = gD.routes.routeTo[r];
        // A valid route ends in either a track or a line end and is checked by one of the two;
        // only routes from a track get the out-of-track check.
        if (isTrack(to)) checkRouteIntoTrack(ck, r, to);
        else checkRouteIntoLineEnd(ck, r, to);
        if (isTrack(from)) checkRouteOutOfTrack(ck, r, from);
    }
    checkTrains(ck);
    checkInstructionButtons(ck);
    // A return of 0 means no breach was found.
    return ck.breaches;
}

}  // namespace stationkit
