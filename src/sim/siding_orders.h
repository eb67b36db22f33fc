// Siding orders: a train standing at a platform is sent to a siding, waits
// there, and comes back to a platform the player chooses later.
#pragma once
#include "tables/train_record.h"

// Results of addViaPathEx.
constexpr int sidingOrderDone = 0;
constexpr int sidingOrderBadSiding = -1;    // not one of the sidings (or no train)
constexpr int sidingOrderFull = -2;         // viaTrack[7] already in use
constexpr int sidingOrderNoShunting = -3;   // shuntPermit shuntForbidden

constexpr i16 turnAfterArrival = 10000;     // viaAction / nextAction: turn at the siding

// Puts siding s and then "any platform the player chooses" (256) in front of
// the train's remaining stops and makes it a shunting train waiting for its
// route (state 12). A turnback siding also gets its continuing service. On
// a refusal nothing changes.
int addViaPathEx(i16 train, i16 siding);

// Siding orders carried out (addViaPathEx's sidingOrderDone) since the program
// started; what a stretch of play carried out is the difference over it.
long sidingOrdersCarriedOut();
