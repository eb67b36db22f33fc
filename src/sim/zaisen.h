// The occupancy table: per location, the trains that stand there, are
// leaving or are expected. Every operation holds the Zaisen lock.
#pragma once
#include "sim/train_record.h"

constexpr i16 zaisenEveryLocation = 99;

// Removes train t from the entry of location 0..29 (99: every location),
// keeping the other trains in order, then takes t off the platform panels.
// 0 done; -1 any other location value.
int zaisenRemove(i16 location, i16 t);
