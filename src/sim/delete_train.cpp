#include "sim/delete_train.h"

#include "display/approach_queue.h"
#include "display/departure_board.h"
#include "display/platform_panel.h"
#include "sim/zaisen.h"

int deleteTrain(i16 t) {
    // A negative index would match the empty slots of every list.
    if (t < 0 || t >= trainTableSlots) return 0;
    zaisenRemove(everyLocation, t);
    removeApproach(t, everyLocation);
    removePlatformPanel(t, everyLocation);
    removeDepartureBoard(t, everyLocation);
    TrainDB[t].state = stateFree;
    return 0;
}
