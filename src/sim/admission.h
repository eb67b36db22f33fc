// Whether a train waiting for the player's choice may be sent to a track.
#pragma once
#include "tables/train_record.h"

// -1 refused, 0 allowed, 1 allowed only as a manual choice. Reads the train
// and the station tables only; changes nothing and takes no lock.
int canEnterTrack(i16 train, i16 track);
