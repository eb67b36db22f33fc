// The generated pictures: atlases cut by the table of cuts, and the
// full-screen pictures, menu sheets and results sheets of the menus.
#pragma once
#include "canvas.h"
#include "names.h"

#include "display/sprite_cuts.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

struct NamedPicture {
    std::string fileName;  // after the product code, or the whole name when `plainName`
    Canvas canvas;
    bool plainName = false;
};

// Every cut picture (atlases, menu sheets, results sheets), indexed by CutPicture.
std::map<int, Canvas> makeCutPictures(const StationNames& names);
// The atlases of the station displays: every cut of an atlas drawn at its
// place by drawAtlasCell.
void drawAtlases(std::map<int, Canvas>* out, const StationNames& names);
// One cut's picture at the cut's place in a canvas of its atlas's size.
void drawAtlasCell(Canvas& c, const SpriteCut& k, const StationNames& names);
// Full-screen pictures, backgrounds, layers, credits and the title backdrop.
std::vector<NamedPicture> makeScreenPictures(const StationNames& names);
// The ending's last slide among them (the movie ends on it).
inline const char endingLastSlide[] = "M93.png";
// The full-screen layers of the game screen, drawn at the station's boards
// and panels in gD.
void addGameLayers(std::vector<NamedPicture>* out);
// The station's track diagram from the station in gD, as the backgrounds show it.
void drawStationDiagram(Canvas& c, const StationNames& names);
// The platforms' numbers at both ends of their tracks: drawn in the layer
// that lies over the cell marks and under the cars.
void drawPlatformNumbers(Canvas& c);
// The blend mask: brightness decides when each pixel dissolves.
Canvas makeBlendMask();
// A picture of every cut picture with its cut boxes drawn.
Canvas makeContactSheet(const std::map<int, Canvas>& pictures);

// Helpers shared by the picture makers.
void forEachCut(int picture, int table, const std::function<void(const SpriteCut&)>& draw);
// The cell marks of the track diagram by mark (0 plain track, 1 route ahead
// of a train's last car, 2 route behind it still held, 3 route released).
Argb cellMarkColour(int mark);
// The head arrows by the train's state group (0 moving, 1 standing on its
// time or its partner, 2 standing for a route or its platform).
Argb headMarkColour(int group);
// A head arrow centred at (cx, cy), pointing up for `facing` +1, down for -1.
void drawHeadArrow(Canvas& c, double cx, double cy, int facing, Argb colour);
// A car seen from above, nose up, at (x0, y0) in the car art's size.
void drawCarArt(Canvas& c, int x0, int y0, Argb body, bool wagon);
// A seven-segment digit (0..9; 10 a colon, 11 blank) in the box, its ink
// wholly inside; the background is the caller's.
void ledDigit(Canvas& c, int x, int y, int w, int h, int digit, Argb lit);
