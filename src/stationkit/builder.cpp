/*
 * Writes a station layout into the global block gD and the train table TrainDB. beginStation
 * clears everything and sets the -1 sentinels that list readers stop at. layCells, addRoute,
 * addInterlock and addTrain append at their table's count and return the new index, while the set
 * functions overwrite one location's row. candidatesFromRoutes reads the route table, so it
 * belongs after the last addRoute. setStopCell overrides belong after setTrack, which resets every
 * stop cell.
 */
#include "stationkit/builder.h"

#include "display/display_state.h"
#include "platform/sys/text.h"
#include "tables/global_data.h"
#include "sim/train_table.h"

#include <cmath>
#include <cstring>

namespace stationkit {

namespace {

bool locationOk(int location) { return location >= 0 && location < locationCount; }

}  // namespace

void beginStation() {
    // Zeroing comes first; the loops below then set -1 in the cell and occupancy tables and
    // wherever a list ends at its first -1 (candidate rows, route cells).
    std::memset(&gD, 0, sizeof gD);
    for (auto& row : gD.candidateTracks)
        for (i16& c : row) c = -1;
    for (auto& route : gD.routes.routeCells)
        for (i16& c : route) c = -1;
    for (i16& t : gD.zahyo.cellTrain) t = -1;
    for (ZaisenEntry& e : gD.zaisen)
        for (ZaisenPair& p : e.pairs) p = {-1, 0};
    resetDisplayState();
    resetTrainTable();
    gD.trainCount = 0;
}

int directionAngle(int dx, int dy) {
    if (dx == 0 && dy == 0) return 0;
    // atan2(dx, -dy) measures clockwise from screen up because y grows downwards: (1, 0) gives 90,
    // (1, 1) gives 135, and (-1, 0) gives -90, which is lifted to 270 below.
    const double degrees = std::atan2(static_cast<double>(dx), static_cast<double>(-dy)) * 180.0 / 3.14159265358979323846;
    const int a = static_cast<int>(std::lround(degrees));
    return a < 0 ? a + 360 : a;
}

int layCells(int count, int x, int y, int dx, int dy, int angle) {
    Zahyo& z = gD.zahyo;
    // Cells are appended after the last laid cell, and a run that would pass cellMax is refused
    // whole, leaving cellCount unchanged. For example, with 10 cells laid, count 5 fills cells
    // 10..14 and returns 10.
    if (count < 1 || z.cellCount < 0 || z.cellCount + count > cellMax) return -1;
    const int first = z.cellCount;
    if (angle == alongRun) angle = directionAngle(dx, dy);
    for (int k = 0; k < count; ++k) {
        z.cellX[first + k] = static_cast<i16>(x + k * dx);
        z.cellY[first + k] = static_cast<i16>(y + k * dy);
        z.cellAngle[first + k] = static_cast<i16>(angle);
    }
    z.cellCount = static_cast<i16>(first + count);
    return first;
}

std::vector<i16> cellRun(int a, int b) {
    std::vector<i16> cells;
    // Both ends are included and a == b yields one cell: cellRun(7, 4) is 7, 6, 5, 4.
    const int step = a <= b ? 1 : -1;
    for (int c = a;; c += step) {
        cells.push_back(static_cast<i16>(c));
        if (c == b) break;
    }
    return cells;
}

std::vector<i16> joinRuns(std::initializer_list<std::vector<i16>> runs) {
    std::vector<i16> cells;
    // This is plain concatenation, so a cell shared by two runs appears twice: cellRun(0, 2) and
    // cellRun(2, 4) give 0, 1, 2, 2, 3, 4.
    for (const auto& run : runs) cells.insert(cells.end(), run.begin(), run.end());
    return cells;
}

void setTrack(int location, int first, int last, int platformLength, int maxLength, int standDirection) {
    if (!locationOk(location)) return;
    LocationTable& loc = gD.loc;
    loc.trackEndMinus[location] = static_cast<i16>(first);
    loc.trackEndPlus[location] = static_cast<i16>(last);
    loc.platformLength[location] = static_cast<i16>(platformLength);
    // The default is half the cell span: cells 10..31 give (31 - 10) / 2 = 10.
    loc.maxLength[location] = static_cast<i16>(maxLength > 0 ? maxLength : (last - first) / 2);
    loc.standDirection[location] = static_cast<i16>(standDirection);
    // Every stop entry (n = -1) is reset here: heads facing +1 stop two cells before the plus end,
    // and heads facing -1 stop two cells after the minus end.
    setStopCell(location, 1, -1, last - 2);
    setStopCell(location, -1, -1, first + 2);
}

void setStopCell(int location, int direction, int n, int cell) {
    if (!locationOk(location) || n < -1 || n > 12) return;
    i16* row = direction > 0 ? gD.loc.stopCellPlus[location] : gD.loc.stopCellMinus[location];
    for (int k = 0; k <= 12; ++k)
        if (n == -1 || n == k) row[k] = static_cast<i16>(cell);
}

void setLineEnd(int location, int entryDirection, int entryHeadCell, int homeSignalCell, int exitCell,
                int maxLength) {
    if (!locationOk(location)) return;
    LocationTable& loc = gD.loc;
    loc.entryDirection[location] = static_cast<i16>(entryDirection);
    loc.entryHeadCell[location] = static_cast<i16>(entryHeadCell);
    loc.homeSignalCell[location] = static_cast<i16>(homeSignalCell);
    loc.exitCell[location] = static_cast<i16>(exitCell);
    loc.maxLength[location] = static_cast<i16>(maxLength);
}

int addRoute(int from, int to, const std::vector<i16>& cells, i16 attr) {
    RouteTable& rt = gD.routes;
    const int r = rt.routeCount;
    if (r < 0 || r >= routeMax || cells.size() > static_cast<std::size_t>(routeCellMax)) return -1;
    rt.routeFrom[r] = static_cast<i16>(from);
    rt.routeTo[r] = static_cast<i16>(to);
    // Slots past the route's end get -1 and attribute 0, so readers of the route stop at its first
    // -1.
    for (int j = 0; j < routeCellMax; ++j) {
        const bool used = j < static_cast<int>(cells.size());
        rt.routeCells[r][j] = used ? cells[j] : -1;
        rt.routeAttr[r][j] = used ? attr : 0;
    }
    rt.routeCount = static_cast<i16>(r + 1);
    return r;
}

namespace {

// Unit vector of a cell's drawing angle, scaled by 1024.
void pointing(int cell, long* ux, long* uy) {
    // Angle 0 gives (0, -1024), pointing up the screen; angle 90 gives (1024, 0).
    const double a = gD.zahyo.cellAngle[cell] * 3.14159265358979323846 / 180.0;
    *ux = std::lround(std::sin(a) * 1024.0);
    *uy = std::lround(-std::cos(a) * 1024.0);
}

}  // namespace

void orientRoute(int r) {
    RouteTable& rt = gD.routes;
    if (r < 0 || r >= rt.routeCount || r >= routeMax) return;
    const Zahyo& z = gD.zahyo;
    const i16* cells = rt.routeCells[r];
    int n = 0;
    while (n < routeCellMax && cells[n] >= 0 && cells[n] < z.cellCount) ++n;
    if (n < 2) return;
    const long wayX = z.cellX[cells[n - 1]] - z.cellX[cells[0]], wayY = z.cellY[cells[n - 1]] - z.cellY[cells[0]];
    for (int j = 0; j < n; ++j) {
        const int a = cells[j > 0 ? j - 1 : 0], b = cells[j > 0 ? j : 1];
        long ux = 0, uy = 0;
        pointing(cells[j], &ux, &uy);
        // This is the dot product of the step into cell j with the cell's pointing; cell 0 borrows
        // the step from cell 0 to cell 1. For a cell at 90 degrees, a step with dx +1 gives 1024
        // and attribute 0, while dx -1 gives -1024 and attribute 180. A step across the cell gives
        // 0 and falls back to the whole route's way.
        long along = (z.cellX[b] - z.cellX[a]) * ux + (z.cellY[b] - z.cellY[a]) * uy;
        if (along == 0) along = wayX * ux + wayY * uy;
        rt.routeAttr[r][j] = static_cast<i16>(along < 0 ? 180 : 0);
    }
}

int addInterlock(int from, int to) {
    InterlockPairs& ip = gD.interlocks;
    const int k = ip.interlockCount;
    if (k < 0 || k >= interlockMax) return -1;
    ip.interlockFrom[k] = static_cast<i16>(from);
    ip.interlockTo[k] = static_cast<i16>(to);
    ip.interlockCount = static_cast<i16>(k + 1);
    return k;
}

void setCandidates(int location, std::initializer_list<int> tracks) {
    if (!locationOk(location)) return;
    i16* row = gD.candidateTracks[location];
    int k = 0;
    for (int t : tracks)
        if (k < candidateSlots) row[k++] = static_cast<i16>(t);
    for (; k < candidateSlots; ++k) row[k] = -1;
}

void candidatesFromRoutes() {
    // Every row is cleared first, so any lists set earlier by setCandidates are lost.
    for (auto& row : gD.candidateTracks)
        for (i16& c : row) c = -1;
    const RouteTable& rt = gD.routes;
    for (int r = 0; r < rt.routeCount && r < routeMax; ++r) {
        const int from = rt.routeFrom[r];
        if (!locationOk(from)) continue;
        i16* row = gD.candidateTracks[from];
        // Each destination is listed once per origin, in the order its first route appears; once
        // the row is full, later destinations are dropped.
        for (int k = 0; k < candidateSlots; ++k) {
            if (row[k] == rt.routeTo[r]) break;
            if (row[k] == -1) {
                row[k] = rt.routeTo[r];
                break;
            }
        }
    }
}

int addTrain(const TrainSpec& spec) {
    const int t = gD.trainCount;
    if (t < 0 || t >= trainCountMax) return -1;
    TrainRecord& r = TrainDB[t];
    // The new record starts as a copy of the table's last slot, so every field not set below keeps
    // that slot's value.
    r = TrainDB[trainTableSlots - 1];
    r.state = spec.state;
    r.location = spec.location;
    r.destination = spec.destination;
    r.plannedTrack = spec.destination;
    r.trainNo = spec.trainNo;
    r.direction = spec.direction;
    r.exitLine = spec.exitLine;
    // Cars are clamped to 0..16, so 20 gives 16 and -3 gives 0. Only that many entries of cars are
    // set to code 1; later entries keep the copied values.
    const int cars = spec.cars < 0 ? 0 : (spec.cars > 16 ? 16 : spec.cars);
    for (int k = 0; k < cars; ++k) r.cars[k] = 1;
    r.carCount = static_cast<i16>(cars);
    r.effectiveLength = static_cast<i16>(cars);
    copyText(r.arrivalService.prefix, sizeof r.arrivalService.prefix, spec.arrivalPrefix);
    copyText(r.departureService.prefix, sizeof r.departureService.prefix, spec.departurePrefix);
    copyText(r.arrivalService.serviceName, sizeof r.arrivalService.serviceName, spec.arrivalName);
    r.arrivalService.number = spec.trainNo;
    r.departureService.number = spec.trainNo;
    gD.trainCount = static_cast<i16>(t + 1);
    return t;
}

void placeTrain(int train, const std::vector<i16>& path, int headCell) {
    if (train < 0 || train >= trainTableSlots) return;
    TrainRecord& r = TrainDB[train];
    r.pathPos = 0;
    // A path longer than routeCellMax is cut. When headCell is not on the path, pathPos stays 0,
    // the path's first cell.
    for (int j = 0; j < routeCellMax; ++j) {
        const bool used = j < static_cast<int>(path.size());
        r.path[j] = used ? path[j] : -1;
        r.pathAttr[j] = 0;
        if (used && path[j] == headCell && r.pathPos == 0) r.pathPos = static_cast<i16>(j);
    }
    updateEndCells(r);
}

void placeTrainOnRoute(int train, int route, int headCell) {
    if (route < 0 || route >= routeMax) return;
    std::vector<i16> cells;
    // Cells are copied up to the first -1. A route slot never filled by addRoute holds only -1
    // after beginStation and so gives an empty path.
    for (int j = 0; j < routeCellMax && gD.routes.routeCells[route][j] != -1; ++j)
        cells.push_back(gD.routes.routeCells[route][j]);
    placeTrain(train, cells, headCell);
}

void setItinerary(int train, std::initializer_list<int> stops) {
    if (train < 0 || train >= trainTableSlots) return;
    TrainRecord& r = TrainDB[train];
    int k = 0;
    for (int s : stops)
        if (k < TrainRecord::viaTrackCount) r.viaTrackArea[k++] = static_cast<i16>(s);
    // Stops beyond viaTrackCount are dropped, and trViaP 0 points the train at its first stop.
    for (; k < TrainRecord::viaTrackCount; ++k) r.viaTrackArea[k] = -1;
    r.trViaP = 0;
}

}  // namespace stationkit
