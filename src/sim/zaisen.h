// The occupancy table: per location, the trains that stand there, are
// leaving or are expected. Every operation that changes or searches the
// table holds the Zaisen lock; the count of overdue trains takes none.
#pragma once
#include "tables/global_data.h"

// Removes train t from the entry of location 0..29 (everyLocation: all of them),
// keeping the other trains in order, then takes t off the platform panels.
// 0 done; -1 any other location value.
int zaisenRemove(i16 location, i16 t);

// Statuses of an occupancy pair, and the request value that takes over a reservation.
constexpr i16 zaisenPresent = 1;
constexpr i16 zaisenPassive = 2;    // present without blocking
constexpr i16 zaisenTakeOver = 3;   // request only: stored as present
constexpr i16 zaisenLeaving = 7;
constexpr i16 zaisenReserved = 9;

// Registers train t at a location with a status. -1 refused (also when the
// entry's four pairs are in use), 0 done, 1 done at track 12 or 13 behind
// another train.
int zaisenRegister(i16 location, i16 t, i16 status);

// -1 busy or closed, 0 empty, 1 a stabled train stands there, 2 only
// reservations, 101..109 track 12 or 13 with one train (100 + free places of 9).
int zaisenQuery(i16 location);

// The first train registered present whose state is 5, 6 or 11, else noTrain.
i16 zaisenStandingTrain(i16 location);

// Minus the number of trains standing at platforms past their departure
// time. Takes no lock.
int countOverdueTrains();

// Brings every status in line with its train's state and drops the pairs of
// freed train slots. Returns 0.
int zaisenSweep();
