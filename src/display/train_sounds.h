// Train-event sounds: which slot plays, at what volume and pan, for a train
// entering, waiting, arriving, leaving or coupling; and the movie volume curve.
#pragma once
#include "tables/train_record.h"

constexpr int soundSlotLast = 32;
constexpr int soundSlotEnter = 9;
constexpr int soundSlotRefused = 11;
constexpr int soundSlotWaiting = 12;
constexpr int soundSlotChimePassenger = 19;
constexpr int soundSlotChimeOther = 20;
constexpr int soundSlotChimeMixed = 21;
constexpr int soundSlotCoupling = 26;

// Kit sound handles by slot 1..32 (entry 0 unused); -1 for a sound not loaded.
extern int soundHandle[soundSlotLast + 1];

// Volume of the train effects: effectsVolume x 255 / 10, 0 when muted.
int effectVolume();

// Volume of the music at a volume setting: musicVolume x 255 / 9 (settingMax),
// 0 when muted; during a fade-out of `fadeLeft` passes (45 down to 1):
// fadeLeft x musicVolume x 255 / 450.
int musicLevel(int musicVolume, bool muted);
int musicFadeLevel(int fadeLeft, int musicVolume, bool muted);
// The same at the settings of gC.
int musicVolumeLevel();
int musicFadeVolume(int fadeLeft);

// Plays effect slot 9..32 for train t, hard right at locations 13 and 24..27,
// else hard left. Other slots play nothing.
void playSoundPanned(i16 slot, i16 t);
// Departure of train t from a platform: the sound of its first car.
void playDepartureSound(i16 t);
// Departure of a shunting move of train t.
void playSidingDepartureSound(i16 t);
// Arrival chime of train t at a platform.
void playArrivalChime(i16 t);

// The kit's movie volume for a linear volume 0..10000 (100 gives 0).
int movieVolumeFromLinear(int v);
