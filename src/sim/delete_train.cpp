#include "sim/delete_train.h"

#include "display/approach_queue.h"
#include "display/departure_board.h"
#include "display/platform_panel.h"
#include "sim/zaisen.h"

namespace {
constexpr i16 everyList = 99;
}

int deleteTrain(i16 t) {
    // A negative index would match the empty slots of every list.
    if (t < 0 || t >= trainTableSlots) return 0;
    zaisenRemove(everyList, t);
    removeApproach(t, everyList);
    removePlatformPanel(t, everyList);
    removeDepartureBoard(t, everyList);
    TrainDB[t].state = stateFree;
    return 0;
}
