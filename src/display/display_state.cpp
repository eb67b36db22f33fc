// State of the station displays kept outside the game-data block.
#include "display/display_state.h"

int lastEventMinute;
int soundWorkerBusy = 1;
