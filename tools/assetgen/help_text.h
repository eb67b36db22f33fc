// The help of the information page, made from the keyboard decoder's own key
// tables and the station's track keys: every key that the game screen, the
// title menu, the pause menu and the ending act on, asked of the decoder
// one key at a time, with what it does there.
#pragma once
#include "names.h"

#include <string>
#include <vector>

// One line of the help: the keys and what they do.
struct HelpLine {
    std::string keys;
    std::string text;
};
struct HelpSection {
    std::string heading;
    std::vector<HelpLine> lines;
};

// Keeps the station's names for the help; the track keys are those of the
// station loaded in gD.
void setHelpNames(const StationNames& names);
// The help of the game screen, the title menu, the pause menu and the
// ending, in that order. Empty, with a message on stderr, when a key that
// the decoder reports has no name or no meaning given for a screen.
std::vector<HelpSection> makeHelp();
