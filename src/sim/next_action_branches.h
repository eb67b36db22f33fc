// The part of a train's next action after arrival that changes its shape or
// stance: stabling, meeting the train ahead, handing cars over, splitting,
// reversing, night stabling and the turnback split. The step decodes the
// action and advances the itinerary, then calls applyNextActionShape.
#pragma once
#include "tables/train_record.h"

// A nextAction code taken apart: the base code and its three flags.
struct NextActionCode {
    int base = 0;          // 0..3, 11..19, 21..29 (others: no action of their own)
    int reverseAfter = 0;  // 10000
    int stayStabled = 0;   // 1000
    int handOver = 0;      // 100
};

// Decodes a nextAction or viaAction code, highest flag first.
NextActionCode decodeNextAction(int code);

// Runs the next action's shape changes for train t after its itinerary has
// been advanced or ended, in this order: stabling (base 1, 17, 18; 17 and 18
// then split as 11 and 12), the met train ahead (metTrain: the arrival stopped
// against a train two cells ahead), handing all cars over (base 2), handing
// front cars over or splitting, reversal, night stabling (base 3), the
// turnback split, and the platform panel. When t has handed all its cars
// away and is deleted, nothing further is done to it.
void applyNextActionShape(i16 t, NextActionCode code, bool metTrain);
