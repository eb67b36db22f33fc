// The settings record gC: stored in the settings file and in every save.
#pragma once
#include <cstddef>

#include "tables/train_record.h"

// The game speed and both volumes run 1..9.
constexpr int settingMin = 1;
constexpr int settingMax = 9;

struct SettingsRecord {
    i32 musicVolume;     // settingMin..settingMax
    i32 effectsVolume;   // settingMin..settingMax
    i16 muted;
    i16 chimeOff;
    unsigned char reserved[26];
    i16 speedSetting;    // settingMin..settingMax
    i16 logLevel;        // 0..3
    i16 runFlg;          // run mode 0..4
    i16 amaiFlg;         // minutes of delay still counted as on time
    i16 platformClosed[12];
    i16 rinjiOpt;        // extra-train level 0..3
    char summaryCopy[128];
    i16 sdataFlg;
    i16 chienTime;
    i16 runFlgCopy;
    i16 spare;
};
static_assert(sizeof(SettingsRecord) == 208);
static_assert(offsetof(SettingsRecord, effectsVolume) == 4);
static_assert(offsetof(SettingsRecord, muted) == 8);
static_assert(offsetof(SettingsRecord, chimeOff) == 10);
static_assert(offsetof(SettingsRecord, reserved) == 12);
static_assert(offsetof(SettingsRecord, speedSetting) == 38);
static_assert(offsetof(SettingsRecord, logLevel) == 40);
static_assert(offsetof(SettingsRecord, runFlg) == 42);
static_assert(offsetof(SettingsRecord, amaiFlg) == 44);
static_assert(offsetof(SettingsRecord, platformClosed) == 46);
static_assert(offsetof(SettingsRecord, rinjiOpt) == 70);
static_assert(offsetof(SettingsRecord, summaryCopy) == 72);
static_assert(offsetof(SettingsRecord, sdataFlg) == 200);
static_assert(offsetof(SettingsRecord, chienTime) == 202);
static_assert(offsetof(SettingsRecord, runFlgCopy) == 204);
static_assert(offsetof(SettingsRecord, spare) == 206);

extern SettingsRecord gC;

// The start minute of a delay-recovery run (chienTime) until one is chosen: 15:00.
constexpr int defaultChienTime = 900;
