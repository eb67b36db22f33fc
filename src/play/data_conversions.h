// Conversions of game data written by older versions, applied when a day is
// set up: default station data for data without a version, the terminating
// destination name and the default train kinds for data before 1320.
#pragma once

// Data from this version on holds its own train kinds.
constexpr int kindDefaultsVersion = 1320;

// Writes the 16 default rows of trainKinds.
void applyKindDefaults();

// Converts gD by its dataVersion, logs what was done and stamps the current
// version (programDataVersion).
void convertDayData();
