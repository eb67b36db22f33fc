// Platform and side-track panels: one panel slot pair per location 0..19 with
// the prepared record of each train, entered and removed by the simulation.
#pragma once
#include "display/display_state.h"

// Enters train t in the panel of location 0..19 and fills its record.
// 0 done; -1 both slots hold other trains; -4 the train's departure number is
// 0; outsideList: location outside 0..19 or t no train index.
int setPlatformPanel(i16 t, i16 location);

// Takes train t off the panel of location (everyLocationFrom and above: every
// panel; t negative: both slots). Panels of locations whose occupancy is
// empty are cleared first. 0 done; -1 t in neither slot; outsideList:
// location 20 up to below everyLocationFrom, or negative.
int removePlatformPanel(i16 t, i16 location);

// Plate index of a destination text: the user rows first, then the station's
// rows; plateNotFound (name_tables.h) when no row is equal. `size` bounds
// the text.
i16 findDestination(const char* text, int size);

// Model half of the panel drawing, once per full pass: side-track panels
// enter the train waiting for a platform choice in waitingTrain, and platform
// records get their status code normalised.
void updatePlatformPanels();

// The pictures a platform panel record shows, each a sprite entry or -1 for
// nothing when the record's cell is outside its table.
struct PanelCells {
    int kindIcon;     // 0..15
    int destPlate;    // 0..115
    int statusPlate;  // 1..29; 0 and codes above 30 show 6
};
PanelCells panelCells(const PanelRecord& r);
