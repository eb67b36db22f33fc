// Where the game screen draws the pieces of a station's track diagram that
// a layout must keep clear: the car on each cell (as the car pictures are
// drawn: half size, turned by the cell's angle) and the number plates at
// both ends of each platform track. Shared by the asset generator, which
// draws the diagram and the cars to these sizes, and the layout check.
#pragma once
#include "stationkit/panel_geometry.h"

namespace diagramGeometry {

using panelGeometry::Rect;

// The car picture inside its 64 x 96 cell: this much, centred, pointing up;
// the game draws it at half size.
constexpr int carArtW = 20, carArtH = 26;
// The head-mark picture inside its 64 x 64 cell, centred, pointing up.
constexpr int markArtW = 22, markArtH = 26;
// A platform's number plate lies at each end of the platform track, beside
// the track rather than on it, so that no car or head mark ever covers it:
// centred this far beyond the end cell along the track, and this far off
// the track's line on its upper side (its left side for a track that runs
// up and down), in the room between two tracks 25 pixels apart.
constexpr int platformNumberAlong = 7;
constexpr int platformNumberAcross = 12;
constexpr int platformNumberW = 18, platformNumberH = 12;

// The pixels a car on the cell covers (the box round the turned car).
Rect carBox(int cell);
// The two number plates of a platform 1..11 (west or first end, then the
// other). False when the platform has no track cells.
bool platformNumberPlaces(int platform, Rect out[2]);
// The centre of the number plate at the end cell `cell` of a track whose
// other end cell is `other`.
void platformNumberCentre(int cell, int other, int* x, int* y);

}  // namespace diagramGeometry
