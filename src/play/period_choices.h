// Loop-side choices by the clock: which background picture shows and which
// period music plays. A loop with a window draws and plays what they decide;
// the volume commands read the music state.
#pragma once
#include "tables/train_record.h"

// Background pictures by the clock: entry k of backgroundTimes is shown from
// that minute on. backgroundIndex is the index of the next change.
extern const i16 backgroundTimes[8];
int initialBackgroundIndex(int minute);
// True when the change at backgroundIndex is due; the caller advances it.
bool backgroundChangeDue(int backgroundIndex, int minute);
// Border level at which a cross-fade starts: later when the change minute passed.
int fadeStartLevel(int changeMinute, int minute);

// Period music: slot k plays until musicChangeTimes[k], then slot k + 1.
extern const i16 musicChangeTimes[9];
int initialMusicSlot(int minute);
struct MusicState {
    int slot = 3;
    int fade = 0;
};
// What the period music does in one full pass.
struct MusicActions {
    int volumeSlot = 0;  // set the volume of this slot (0 none) ...
    int volume = 0;      // ... to this
    int stopSlot = 0;    // stop this slot (0 none)
    int playSlot = 0;    // play this slot once from its start (0 none) ...
    int playVolume = 0;  // ... at this volume
};
MusicActions stepMusic(MusicState& m, int minute, int musicVolume, bool muted);
