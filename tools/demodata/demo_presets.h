// The start presets of the demo, one for each of the title menu's start
// choices (startChoices): Un holds the day as the automatic run mode leaves
// it at the minute of choice n. They are made by running the compiled day
// headless, as the game runs it, and saving at each start minute.
#pragma once
#include <string>

#include "demo_sources.h"
#include "play/day_run.h"
#include "tables/menu_items.h"
#include "tables/names.h"

// "Un", the name of start preset n.
std::string presetName(int preset);

// The editions the game folder serves, by year: the game's own first, then
// edition 2019, which the link Hx2019 beside the game runs. An edition's
// presets are named by the file prefix in force while its day runs
// ("user\<prefix>U1.bin"), which opening the game folder in that edition
// sets (useEditionNames: Re2022User, Hx2019User), and its year sets the
// ticks of a game minute, so each edition's presets hold its own day.
constexpr int presetEditions[2] = {editionYearDefault, 2019};

// The game folder's day through the game's set-up: key file and start data
// from the working folder, then the preset `preset` ("U0".."U6", or null for
// the start data alone at 03:00), with run mode and extra-train level set;
// the deferred-data worker runs inline. The edition (the game's own unless
// given) names the preset files and sets the year. Returns 0, or -1 with a
// message.
int loadGameFolderDay(const char* preset, int runFlg, int rinjiOpt, ClockLoopState* loop, Messages& messages,
                      int edition = editionYearDefault);

// In the game folder `outDir` (which holds the start data and the key file):
// for each edition, runs the day from 03:00 in that edition in run mode 0
// with every extra train and writes user\ with its presets U0..U6. The
// edition year is the game's own again afterwards. Returns 0, or -1 with a
// message.
int writePresets(const std::string& outDir, Messages& messages);
