// Route selection by track codes: the player picks a train waiting at an
// approach or side track, then the platform it is to enter; in the manual
// run modes a click on a platform picks its standing train for an instruction.
#pragma once

// Carries out track code c (0..30) of a full pass, after it was recorded.
// Returns c when it is a siding code for the dispatch (a train is picked for
// an instruction in a manual run), else 0.
int routeTrackCode(int c);

// Selects waiting track k: its highlight 200 and the platforms its train may
// enter 200 (210 when only as a manual choice).
void selectWaitingTrack(int k);

// The refusal sound, effect slot 11 at the effects volume.
void playRefusalSound();

// The siding codes: those with an instruction row (sidingButtonRow).
bool isSidingCode(int c);
