// Station builder: lays out a station in the game-data block in a few calls
// (cells, tracks, line ends, routes, interlocks, candidate lists) and places
// trains on it. Used by the tests and by the demo-data compiler.
#pragma once
#include <initializer_list>
#include <vector>

#include "tables/train_record.h"

namespace stationkit {

// Empties the layout tables, the cell diagram, the occupancy table, the
// display lists and the train table (trainCount 0).
void beginStation();

// An angle for layCells: the cells point the way the run is laid.
constexpr int alongRun = 9999;

// Degrees, clockwise from up, of the direction (dx, dy) on the screen
// (y downwards): (0, -1) is 0, (1, 0) is 90, (0, 1) is 180, (-1, 0) is 270.
// A car or head mark drawn for angle 0 pointing up points along (dx, dy)
// when turned by it. 0 for (0, 0).
int directionAngle(int dx, int dy);

// Lays `count` consecutive cells, the first at (x, y), each next one moved by
// (dx, dy), all drawn at `angle` degrees (alongRun: the direction of (dx, dy)).
// Returns the first cell's number, or -1 when the diagram has no room.
int layCells(int count, int x, int y, int dx, int dy, int angle = alongRun);

// Cells a..b inclusive, counting up or down.
std::vector<i16> cellRun(int a, int b);
// The runs one after another.
std::vector<i16> joinRuns(std::initializer_list<std::vector<i16>> runs);

// A platform (platformLength above 0) or siding over cells first..last
// (numbered in the +1 direction). Stop cells default to two cells short of
// the far end for each direction; maxLength 0 takes the room of the track.
void setTrack(int location, int first, int last, int platformLength, int maxLength = 0, int standDirection = 0);
// Stop cell of the head of a train of effective length n (0..12) facing
// `direction`; n = -1 sets every entry.
void setStopCell(int location, int direction, int n, int cell);
// A line end: direction and head cell of an appearing train, home signal,
// exit cell of a train leaving by this line, and the longest train it takes.
void setLineEnd(int location, int entryDirection, int entryHeadCell, int homeSignalCell, int exitCell,
                int maxLength);

// A route from -> to over `cells` in running order, every cell with `attr`.
// Returns its index, or -1 when the table or the route is full.
int addRoute(int from, int to, const std::vector<i16>& cells, i16 attr = 0);
// Sets the drawing attribute of every cell of route r from the way the route
// runs over it: 0 when it runs the way the cell points, 180 against it. Where
// it runs across the cell (a ladder of cells drawn at an angle of their own),
// the route's way from its first to its last cell decides.
void orientRoute(int r);
// A car on `from` locks `to`.
int addInterlock(int from, int to);
// candidateTracks of a location, in order of preference.
void setCandidates(int location, std::initializer_list<int> tracks);
// candidateTracks of every location from the route table, in route order.
void candidatesFromRoutes();

struct TrainSpec {
    i16 state = stateAtPlatform;
    i16 location = 1;
    i16 destination = 0;
    u16 trainNo = 1;
    i16 direction = 1;
    int cars = 4;                  // cars of code 1
    const char* arrivalPrefix = "";
    const char* departurePrefix = "";
    const char* arrivalName = "";  // arrival serviceName
    i16 exitLine = -1;
};

// Adds a train in the next free slot and raises trainCount. Returns its index.
int addTrain(const TrainSpec& spec);
// Gives the train `path` (cells in running order) with its head on headCell,
// and sets its tail from its length.
void placeTrain(int train, const std::vector<i16>& path, int headCell);
// Places the train on route r with its head on headCell.
void placeTrainOnRoute(int train, int route, int headCell);
// Sets the itinerary viaTrack[0..] and trViaP 0.
void setItinerary(int train, std::initializer_list<int> stops);

}  // namespace stationkit
