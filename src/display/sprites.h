// The picture atlases of the station displays and the sprite tables cut from
// them, loaded once per game pass and released when the pass ends.
#pragma once
#include "display/sprite_cuts.h"

// Full-screen layers loaded beside the atlases.
enum DisplayLayer : int { layerAfter, layerLast, layerBefore, displayLayerCount };

// Room for the largest table (trainImage).
constexpr int spriteTableEntries = 160;

// Atlas handles by CutPicture (only the display atlases are loaded here;
// the others stay -1), the three layers, and every sprite table by
// SpriteTable and entry. An entry that is never cut holds 0; a cut from a
// missing atlas holds -1.
extern int atlasHandles[cutPictureCount];
extern int layerHandles[displayLayerCount];
extern int spriteHandles[spriteTableCount][spriteTableEntries];

// The handle of a sprite table entry; 0 outside the table.
int sprite(int table, int entry);

// The picture a cut describes, derived from `sheet` (the loaded picture of
// its CutPicture); by table and entry, -1 when the cut table has no such
// entry. The screens cut their own pieces through these too.
int cutSprite(const SpriteCut& cut, int sheet);
int cutSprite(int table, int entry, int sheet);

// Deletes a picture the screens hold and marks its handle -1; a handle that
// holds none (-1, or 0 never given) is only marked.
void releasePicture(int* handle);

// Whether loadSprites makes this cut: cuts from the display atlases, except
// the tables that the pause menu and the results screen cut for themselves.
bool cutBySpriteLoading(const SpriteCut& cut);

// Loads every atlas and layer (the user file under "user\" first where there
// is one) and cuts every sprite of the cut table in its order. Returns 0.
int loadSprites();
// Deletes every handle loadSprites made: tables back to 0, atlases to -1.
void releaseSprites();
