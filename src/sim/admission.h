// Whether a train waiting for the player's choice may be sent to a track.
#pragma once
#include "tables/train_record.h"

// -1 refused, 0 allowed, 1 allowed only as a manual choice. Reads the train
// and the station tables only; changes nothing and takes no lock.
int canEnterTrack(i16 train, i16 track);

// The player's choice of arrival platform for a train waiting at an approach
// or side track: when canEnterTrack allows it (0 or 1), the train is to enter
// `platform` (destination and planned track), and a train waiting for the
// choice sets off (7, or 13 from a siding) with its wait count at 0. Returns
// canEnterTrack's answer; a refusal (-1) leaves the train as it was.
int assignArrivalPlatform(i16 train, i16 platform);
