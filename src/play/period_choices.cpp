/*
 * Picks, by the game clock's minute, the next background change and the period music's slot.
 * stepMusic advances a MusicState once per full pass: it fades a slot out over 45 passes, starting
 * one minute before its change time, and then starts the next slot.
 */
#include "play/period_choices.h"

#include "display/train_sounds.h"

const i16 backgroundTimes[8] = {0, 277, 360, 1060, 1086, 1112, 1717, 9999};
const i16 musicChangeTimes[9] = {0, 0, 0, 480, 720, 960, 1140, 1320, 9999};

// Counts the entries 1..6 already reached. Minute 400 has passed 277 and 360, so the next change
// is index 3.
int initialBackgroundIndex(int minute) {
    int index = 1;
    for (int k = 1; k <= 6; ++k)
        if (backgroundTimes[k] <= minute) ++index;
    return index;
}

bool backgroundChangeDue(int backgroundIndex, int minute) {
    return backgroundIndex >= 1 && backgroundIndex <= 7 && backgroundTimes[backgroundIndex] <= minute;
}

// 30 levels for each minute late, capped at 250: a change due at 360 and seen at minute 363 starts
// at 90.
int fadeStartLevel(int changeMinute, int minute) {
    if (changeMinute >= minute) return 0;
    const int level = 30 * (minute - changeMinute);
    return level < 250 ? level : 250;
}

int initialMusicSlot(int minute) {
    int slot = 3;
    for (int k = 3; k <= 7; ++k)
        if (musicChangeTimes[k] <= minute) ++slot;
    return slot;
}

MusicActions stepMusic(MusicState& m, int minute, int musicVolume, bool muted) {
    MusicActions a;
    if (m.slot < 3 || m.slot > 8) m.slot = initialMusicSlot(minute);
    if (m.fade == 0 && minute >= musicChangeTimes[m.slot] - 1) m.fade = 45;
    if (m.fade > 0) {
        a.volumeSlot = m.slot;
        a.volume = musicFadeLevel(m.fade, musicVolume, muted);
        if (--m.fade == 0) a.stopSlot = m.slot;
    }
    if (m.fade == 0 && musicChangeTimes[m.slot] <= minute && m.slot < 8) {
        a.playSlot = m.slot + 1;
        a.playVolume = musicLevel(musicVolume, muted);
        ++m.slot;
    }
    return a;
}
