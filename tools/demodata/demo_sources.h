// The demo's readable sources (station, names, timetable) turned into the
// station layout tables of gD and train records. Messages name the source
// file and the item at fault; text from the sources is converted from
// UTF-8 to code page 932 on the way in.
#pragma once
#include <string>
#include <vector>

#include "tables/train_record.h"

using Messages = std::vector<std::string>;

// Reads a whole text file. Returns false (with a message) when it cannot be read.
bool readTextFile(const std::string& path, std::string* text, Messages& messages);

// Builds the station of station.json into gD (through the station kit):
// cells, tracks, line ends, turnback sidings, routes, interlocks, candidate
// lists, panel and board boxes, car sounds and layout words. Returns the
// number of faults found in the source.
int buildStation(const std::string& jsonText, Messages& messages);

// Routes from a line end into a track long enough that an entering train
// has left the cells of the next appearing train when it frees its line end.
// Returns the number of breaches.
int checkEntryClearance(Messages& messages);

// Fills the destination and service names and the train kinds of gD from
// names.json. Returns the number of faults.
int loadNames(const std::string& jsonText, Messages& messages);

// The game screen of the station in gD: every panel, board, label, plate and
// instruction button on the 1920 x 1024 screen, none covering another's
// texts, plates or label, nor the clock, ticker, prompt panel, statistics
// board or the speed and volume buttons; no train on a cell hidden under
// any of them; no two cells whose cars would overlap unless one train holds
// both; every platform's number plates on the screen and clear of panels.
// Returns the number of breaches.
int checkScreenLayout(Messages& messages);

// Turns the timetable (CSV, one train a row, a header row naming the
// columns) into train records, in row order. Needs the names in gD (train
// kinds are looked up by prefix). Returns the number of faults.
int loadTimetable(const std::string& csvText, std::vector<TrainRecord>* trains, Messages& messages);

// UTF-8 text from a source in code page 932; false when it does not convert
// or does not fit `size` bytes with its terminator.
bool sourceText(const std::string& utf8, char* out, std::size_t size);
