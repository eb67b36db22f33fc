// The keys of the kit's key array by name: the numbers it gives them
// (DirectInput scan codes, by physical key whatever the layout) and the names
// scripts write them by ("F1", "Esc", "A", "Pad7", "Up", ...). Constants
// only: the decoders and the tools read them without opening anything.
#pragma once

// Gaps such as 13, 14, 26, 27 and 29 are keys with no constant here; the key array still reports
// them by number.
constexpr int scanEsc = 1;
constexpr int scan1 = 2;
constexpr int scan2 = 3;
constexpr int scan3 = 4;
constexpr int scan4 = 5;
constexpr int scan5 = 6;
constexpr int scan6 = 7;
constexpr int scan7 = 8;
constexpr int scan8 = 9;
constexpr int scan9 = 10;
constexpr int scan0 = 11;
constexpr int scanMinus = 12;
constexpr int scanTab = 15;
constexpr int scanQ = 16;
constexpr int scanW = 17;
constexpr int scanE = 18;
constexpr int scanR = 19;
constexpr int scanT = 20;
constexpr int scanY = 21;
constexpr int scanU = 22;
constexpr int scanI = 23;
constexpr int scanO = 24;
constexpr int scanP = 25;
constexpr int scanEnter = 28;
constexpr int scanA = 30;
constexpr int scanS = 31;
constexpr int scanD = 32;
constexpr int scanF = 33;
constexpr int scanG = 34;
constexpr int scanH = 35;
constexpr int scanJ = 36;
constexpr int scanK = 37;
constexpr int scanL = 38;
constexpr int scanZ = 44;
constexpr int scanX = 45;
constexpr int scanC = 46;
constexpr int scanV = 47;
constexpr int scanB = 48;
constexpr int scanN = 49;
constexpr int scanM = 50;
constexpr int scanSpace = 57;
constexpr int scanF1 = 59;
constexpr int scanF2 = 60;
constexpr int scanF3 = 61;
constexpr int scanF4 = 62;
constexpr int scanF5 = 63;
constexpr int scanF6 = 64;
constexpr int scanF7 = 65;
constexpr int scanF8 = 66;
constexpr int scanF9 = 67;
constexpr int scanF10 = 68;
// F11 and F12 sit at 87 and 88, not right after F10 at 68.
constexpr int scanF11 = 87;
constexpr int scanF12 = 88;
constexpr int scanPad7 = 71;
constexpr int scanPad8 = 72;
constexpr int scanPad9 = 73;
constexpr int scanPadMinus = 74;
constexpr int scanPad4 = 75;
constexpr int scanPad5 = 76;
constexpr int scanPad6 = 77;
constexpr int scanPad1 = 79;
constexpr int scanPad2 = 80;
constexpr int scanPad3 = 81;
constexpr int scanPad0 = 82;
// Extended keys have 128 added: the pad's Enter is 156 beside the main Enter at 28, and the arrows
// at 200 to 208 match the pad's 8, 4, 6 and 2 at 72 to 80.
constexpr int scanPadEnter = 156;
constexpr int scanUp = 200;
constexpr int scanLeft = 203;
constexpr int scanRight = 205;
constexpr int scanDown = 208;

// Pairs a script's name for a key with its scan code.
struct KeyName {
    const char* name;
    int scan;
};
// Every name appears once, so lookup order does not matter; inline constexpr gives one table
// across all files that include it.
inline constexpr KeyName keyNames[] = {
    {"Esc", scanEsc}, {"1", scan1}, {"2", scan2}, {"3", scan3}, {"4", scan4}, {"5", scan5}, {"6", scan6},
    {"7", scan7}, {"8", scan8}, {"9", scan9}, {"0", scan0}, {"Minus", scanMinus}, {"Tab", scanTab}, {"Q", scanQ},
    {"W", scanW}, {"E", scanE}, {"R", scanR}, {"T", scanT}, {"Y", scanY}, {"U", scanU}, {"I", scanI}, {"O", scanO},
    {"P", scanP}, {"Enter", scanEnter}, {"A", scanA}, {"S", scanS}, {"D", scanD}, {"F", scanF}, {"G", scanG},
    {"H", scanH}, {"J", scanJ}, {"K", scanK}, {"L", scanL}, {"Z", scanZ}, {"X", scanX}, {"C", scanC}, {"V", scanV},
    {"B", scanB}, {"N", scanN}, {"M", scanM}, {"Space", scanSpace}, {"F1", scanF1}, {"F2", scanF2}, {"F3", scanF3},
    {"F4", scanF4}, {"F5", scanF5}, {"F6", scanF6}, {"F7", scanF7}, {"F8", scanF8}, {"F9", scanF9},
    {"F10", scanF10}, {"F11", scanF11}, {"F12", scanF12}, {"Pad7", scanPad7}, {"Pad8", scanPad8},
    {"Pad9", scanPad9}, {"PadMinus", scanPadMinus}, {"Pad4", scanPad4}, {"Pad5", scanPad5}, {"Pad6", scanPad6},
    {"Pad1", scanPad1}, {"Pad2", scanPad2}, {"Pad3", scanPad3}, {"Pad0", scanPad0}, {"PadEnter", scanPadEnter},
    {"Up", scanUp}, {"Left", scanLeft}, {"Right", scanRight}, {"Down", scanDown},
};

// The scan code of a key's name, or -1 for no key of that name.
constexpr int scanCodeOfKey(const char* name) {
    // Compares byte by byte and case-sensitively, so "esc" finds nothing; being constexpr, a
    // constant name can be looked up at compile time.
    for (const KeyName& k : keyNames) {
        int i = 0;
        while (k.name[i] != 0 && k.name[i] == name[i]) ++i;
        // A match needs both strings to end together: for "F10", the entry "F1" stops at i = 2
        // where name still has '1', so the scan goes on until it reaches "F10".
        if (k.name[i] == 0 && name[i] == 0) return k.scan;
    }
    // name must point to a zero-terminated string.
    return -1;
}
