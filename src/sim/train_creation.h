// Train creation, coupling and splitting: new records for split-off parts and
// turnback services, cars handed from one train to another, and the numbering
// of deadhead movements.
#pragma once
#include "tables/train_record.h"
#include "tables/table_locks.h"

// Allocation limits of the train table.
constexpr int trainCountFillLimit = trainTableSlots - 4;  // 1020: below it new records append
constexpr int trainReuseFirst = 11;                       // slots reused once the table is full
constexpr int trainReuseLast = 199;
constexpr int trainTemplateSlot = trainTableSlots - 1;   // the blank record copied into new slots
constexpr int trainMaxCars = 15;                          // longest train coupling may make

// A slot taken for a new record. Must be called while holding mutexTrainDB.
// Below trainCountFillLimit the slot is trainCount; beyond it the first free
// slot among 11..199 (a reuse). The template is copied into the slot, and
// trainCount is raised by commitTrainSlot once the record is filled. Returns
// the slot, or noTrain when the table is full (nothing changes).
i16 allocateTrainSlot();
// Raises trainCount past a slot that allocateTrainSlot appended (a reused
// slot lies below the high-water mark and leaves it alone). Holds mutexTrainDB.
void commitTrainSlot(i16 slot);

// Deadhead number of service number v, direction d (-1, 1, or other) and mode
// m (1 or 2).
i16 deadheadNumber(i16 v, i16 d, i16 m);

// The first stabled train (state 6) registered at a platform 0..platformCount
// whose trainNo equals the train's plannedTrack - partnerBase; noTrain when none.
i16 findPartnerTrain(i16 train);

// The giver's first n real cars join the partner standing ahead of it; the
// giver keeps the rest or is deleted. 0 done; -1 refused (a total above 15
// cars, a path position outside the path, bad indexes or n): nothing changes.
int coupleOnto(i16 giver, i16 n, i16 partner);

// The train runs onto a stabled train and takes its cars in front of its own;
// the stabled record is deleted. 0 done; -1 the other record is not stabled,
// the joined train would have more than 15 cars or its head would leave the
// path: nothing changes. The train's state is left to the caller.
int absorbStabledTrain(i16 train, i16 stabled);

// Cars that leave with split code 11..19 (front) or 21..29 (rear) of a train
// of `carCount` cars (not bounded by the cars it has).
int splitLeavingCount(int code, int carCount);

// Splits off the part that `code` names (11..19 front cars, 21..29 rear cars)
// into a new record. stableFlag 1 leaves the new record stabled; reverseFlag
// turns a rear part. 0 done; -1 no car splits off, or the train table is full
// (the train keeps its cars).
int createTrain(i16 train, i16 code, i16 stableFlag, i16 reverseFlag);

// Turnback split of a train bound for a turnback siding: the train becomes a
// deadhead to the siding and a new record takes over the continuing service.
// 0 done; -1 its plannedTrack is no turnback siding, or the train table is
// full; -2 it has no further stop. A refusal changes nothing.
int createTrainEx(i16 train);
