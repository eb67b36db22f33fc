// Storage of the train table and the game-data block.
#include "tables/global_data.h"
#include "tables/train_record.h"

TrainRecord TrainDB[trainTableSlots];
GlobalData gD;
int platformCount = defaultPlatformCount;
