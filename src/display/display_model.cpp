#include "display/display_model.h"

#include "display/approach_queue.h"
#include "display/departure_board.h"
#include "display/platform_panel.h"
#include "display/ticker.h"
#include "tables/global_data.h"

void runDisplayModel() {
    // A train that no longer waits must not be chosen through a stale entry.
    for (i16& w : gD.waitingTrain) w = noTrain;
    updatePlatformPanels();
    if (gD.subTick % 30 == 25) refreshDepartureBoards();
    ageMessageList();
    updateApproachPanels();
    clampBoardStrips();
}

void advanceDisplayModel() {
    promoteApproachQueues();
    advanceDepartureBoards();
}
