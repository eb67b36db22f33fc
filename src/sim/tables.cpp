// Storage of the train table and the game-data block.
#include "sim/global_data.h"
#include "sim/train_record.h"

TrainRecord TrainDB[trainTableSlots];
GlobalData gD;
int platformCount = 11;
