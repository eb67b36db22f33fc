// Train creation, coupling and splitting.
#include "sim/train_creation.h"

i16 allocateTrainSlot() { return -1; }
void commitTrainSlot(i16) {}
i16 deadheadNumber(i16 v, i16, i16) { return v; }
i16 findPartnerTrain(i16) { return -1; }
int coupleOnto(i16, i16, i16) { return -1; }
int absorbStabledTrain(i16, i16) { return -1; }
int createTrain(i16, i16, i16, i16) { return -1; }
int createTrainEx(i16) { return -1; }
