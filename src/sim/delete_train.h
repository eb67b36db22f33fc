// Deleting a train: off every list that names it, then its slot is freed.
#pragma once
#include "tables/train_record.h"

// Removes train t from the occupancy table, the approach queues, the panels
// and the departure boards, then sets its state to -1. Returns 0; an index
// outside the table changes nothing.
int deleteTrain(i16 t);
