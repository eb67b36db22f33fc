// Train-event sound decisions, reported to the sound sink.
#include "display/train_sounds.h"

#include <cmath>

#include "tables/settings_record.h"
#include "display/display_state.h"
#include "display/sound_sink.h"
#include "tables/global_data.h"

// One entry per slot from 0 to soundSlotLast, 33 in all, so a slot number indexes it directly;
// every entry starts as -1.
int soundHandle[soundSlotLast + 1] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                      -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

namespace {

constexpr int panHardRight = 128;
constexpr int panHardLeft = -128;
constexpr int panRight = 64;
constexpr int panLeft = -64;
// Slots below 9 are never played here: isEffectSlot turns them down, and firstCarSlot maps such a
// table value to 0.
constexpr int firstEffectSlot = 9;
// playArrivalChime looks at cars[0..12] and reads two places past a hit, so it reads up to
// cars[14].
constexpr int chimeCarPositions = 13;

// Only codes 1..199 index gD.carSoundTable.
bool isCarCode(int code) { return code >= 1 && code <= 199; }
bool isEffectSlot(int slot) { return slot >= firstEffectSlot && slot <= soundSlotLast; }

// The departure slot of the train's first car; 0 when the car code or the
// table's slot is out of range.
int firstCarSlot(const TrainRecord& t) {
    const int code = t.cars[0];
    if (!isCarCode(code)) return 0;
    const int slot = gD.carSoundTable[code].soundSlot;
    return isEffectSlot(slot) ? slot : 0;
}

void playWith(int slot, int pan) {
    SoundSink& sink = soundSink();
    sink.setVolumeNextPlay(slot, effectVolume());
    sink.setPanNextPlay(slot, pan);
    sink.play(slot);
}

// Kinds 4..7 and 9 are not passenger kinds; every kind of 10 or more is.
bool isPassengerKind(int k) { return (k >= 0 && k <= 3) || k == 8 || k >= 10; }

bool isPlatform(int location) { return location >= 0 && location <= lastPlatform(); }

// A platform too short for trains to stop at (length 0 or less).
bool isNoStopPlatform(int location) { return isPlatform(location) && gD.loc.platformLength[location] <= 0; }

}  // namespace

// Integer scale of the 0..10 setting: 10 gives 255, 4 gives 1020 / 10 = 102.
int effectVolume() { return gC.muted ? 0 : gC.effectsVolume * 255 / 10; }

int musicLevel(int musicVolume, bool muted) { return muted ? 0 : musicVolume * 255 / settingMax; }

int musicFadeLevel(int fadeLeft, int musicVolume, bool muted) {
    // Truncates: fadeLeft 45 at musicVolume 9 gives 45 x 9 x 255 / 450 = 229.
    return muted ? 0 : fadeLeft * musicVolume * 255 / 450;
}

int musicVolumeLevel() { return musicLevel(gC.musicVolume, gC.muted != 0); }

int musicFadeVolume(int fadeLeft) { return musicFadeLevel(fadeLeft, gC.musicVolume, gC.muted != 0); }

void playSoundPanned(i16 slot, i16 t) {
    const TrainRecord* rec = trainAt(t);
    if (!isEffectSlot(slot) || !rec) return;
    const int l = rec->location;
    const bool right = l == 13 || (l >= 24 && l <= 27);
    SoundSink& sink = soundSink();
    // Sets the slot's volume itself, where playWith sets only the volume of its next play.
    sink.setVolume(slot, effectVolume());
    sink.setPanNextPlay(slot, right ? panHardRight : panHardLeft);
    sink.play(slot);
}

void playDepartureSound(i16 t) {
    const TrainRecord* rec = trainAt(t);
    if (!rec) return;
    const int slot = firstCarSlot(*rec);
    if (slot == 0) return;
    playWith(slot, rec->direction == 1 ? panRight : panLeft);
}

void playSidingDepartureSound(i16 t) {
    const TrainRecord* rec = trainAt(t);
    if (!rec) return;
    const int slot = firstCarSlot(*rec);
    if (slot == 0) return;
    int pan;
    // Locations up to platformCount pan half way by direction (1 is right); beyond them only
    // location 13 pans hard right.
    if (rec->location <= platformCount)
        pan = rec->direction == 1 ? panRight : panLeft;
    else
        pan = rec->location == 13 ? panHardRight : panHardLeft;
    playWith(slot, pan);
}

void playArrivalChime(i16 t) {
    const TrainRecord* rec = trainAt(t);
    if (!rec) return;
    const TrainRecord& tr = *rec;
    // Stays -1 when no car code is found, which isCarCode rejects, so the train then counts as not
    // mixed.
    int c2 = -1;
    for (int i = 0; i < chimeCarPositions; ++i) {
        if (isCarCode(tr.cars[i])) {
            c2 = tr.cars[i + 2];
            break;
        }
    }
    bool passenger = isPassengerKind(tr.arrivalService.kind);
    // A train arriving with a non-passenger kind still chimes as passenger when it has no
    // following via slot and departs as a passenger service within 60 of gD.gameClock.
    if (!passenger && followingViaSlot(tr) == noLocation && isPassengerKind(tr.departureService.kind) &&
        tr.schedDeparture < gD.gameClock + 60)
        passenger = true;
    // A no-stop platform at either the location or the destination overrides both tests above.
    if (isNoStopPlatform(tr.location) || isNoStopPlatform(tr.destination)) passenger = false;
    int slot = soundSlotChimeOther;
    if (passenger) {
        // Mixed when the car two places after the first real car has a soundSlot different from
        // its secondValue.
        const bool mixed = isCarCode(c2) && gD.carSoundTable[c2].soundSlot != gD.carSoundTable[c2].secondValue;
        slot = mixed ? soundSlotChimeMixed : soundSlotChimePassenger;
    }
    SoundSink& sink = soundSink();
    sink.setVolume(slot, effectVolume());
    sink.play(slot);
}

int movieVolumeFromLinear(int v) {
    // Volumes of 0 or less are silence; the logarithm has no value there.
    if (v <= 0) return -10000;
    const float linear = static_cast<float>(v);
    const float lg = static_cast<float>(std::log10(static_cast<double>(linear)));
    const float product = -5000.0f * lg;
    // Example: v = 100 gives lg 2, product -10000 and a result of 0; v = 10 gives -5000; v = 10000
    // gives 10000.
    return -10000 - static_cast<int>(product);
}
