// Keyboard decoding: precedence of the keys held together, the digits, "-"
// and 0 by program phase, track keys by edition, and the menu letters.
#include <gtest/gtest.h>

#include <initializer_list>

#include "operation_fixture.h"
#include "play/input_keys.h"
#include "play/input_pairing.h"
#include "play/operation_poll.h"
#include "play/operation_codes.h"

namespace {

using KeyDecodingTest = OperationTest;

struct KeyCase {
    std::initializer_list<int> down;
    int mode;
    int phase;
    int want;
};

int decode(std::initializer_list<int> down, int mode, int phase, int edition = 2022) {
    char keys[256] = {};
    for (int k : down) keys[k] = 1;
    return decodeKeys(keys, mode, phase, edition);
}

TEST_F(KeyDecodingTest, PrecedenceOfKeysHeldTogether) {
    const KeyCase cases[] = {
        {{}, keyModeGame, phaseGame, -1},
        {{1, 28, 59, 2}, keyModeGame, phaseGame, opEscape},       // Esc with anything
        {{28, 88}, keyModeGame, phaseGame, opSaveLog},            // F12 over Enter
        {{59, 156}, keyModeGame, phaseGame, opToggleManual},      // F1 over keypad Enter
        {{156}, keyModeGame, phaseGame, opEnter},
        {{15, 50}, keyModeGame, phaseGame, opNextItem},           // Tab over M
        {{205, 203}, keyModeGame, phaseGame, opEffectsUp},        // Right over Left
        {{203, 49}, keyModeGame, phaseGame, opEffectsDown},       // Left over N
        {{49, 21}, keyModeGame, phaseGame, opNo},                 // N over Y
        {{21, 208}, keyModeGame, phaseGame, opYes},
        {{208, 200}, keyModeGame, phaseGame, opMusicDown},        // Down over Up
        {{200, 38}, keyModeGame, phaseGame, opMusicUp},
        {{38, 35}, keyModeGame, phaseGame, opSpeedDown},          // L over H
        {{35, 2}, keyModeGame, phaseGame, opSpeedUp},             // H over a digit
        {{12, 11}, keyModeGame, phaseGame, 11},                   // "-" over 0 in the game
        {{74}, keyModeTitle, phaseMenu, 10},                      // keypad "-" in the title menu
        {{12}, keyModeEnding, phaseEnding, 11},
        {{11}, keyModeGame, phaseGame, 0},                        // 0 alone
        {{82, 5}, keyModeGame, phaseGame, 0},                     // keypad 0 over a digit
        {{10, 2}, keyModeGame, phaseGame, 9},                     // 9 with 1
        {{79, 81}, keyModeGame, phaseGame, 3},                    // keypad 1 and 3
        {{73}, keyModeGame, phaseGame, 9},                        // keypad 9
        {{71, 3}, keyModeGame, phaseGame, 7},                     // keypad 7 over 2
        {{18, 44, 30, 16}, keyModeTitle, phaseMenu, 23},          // E first
        {{44, 30, 16}, keyModeEnding, phaseEnding, 12},           // then Z
        {{30, 16}, keyModeTitle, phaseMenu, 11},                  // then A
        {{16}, keyModeTitle, phaseMenu, 21},                      // then Q
        {{18}, keyModeGame, phaseGame, -1},                       // no letters in the game
    };
    for (const KeyCase& c : cases) {
        std::string keys;
        for (int k : c.down) keys += std::to_string(k) + " ";
        EXPECT_EQ(decode(c.down, c.mode, c.phase), c.want) << "keys " << keys << "mode " << c.mode;
    }
}

TEST_F(KeyDecodingTest, TrackKeysFollowTheStationAndTheEdition) {
    gD.loc.trackKeyCode[16] = 31;  // S
    gD.loc.trackKeyCode[20] = 32;  // D
    gD.loc.trackKeyCode[23] = 31;  // the same key: the first track wins
    EXPECT_EQ(decode({31}, keyModeGame, phaseGame, 2022), 16);
    EXPECT_EQ(decode({31}, keyModeGame, phaseGame, 2016), 16);
    EXPECT_EQ(decode({31}, keyModeGame, phaseGame, 2015), 23);  // track 16 skipped in 1988..2015
    EXPECT_EQ(decode({31}, keyModeGame, phaseGame, 1988), 23);
    EXPECT_EQ(decode({31}, keyModeGame, phaseGame, 1987), 16);
    EXPECT_EQ(decode({32}, keyModeGame, phaseGame), 20);
    EXPECT_EQ(decode({32}, keyModeTitle, phaseMenu), -1);       // track keys only in the game
    EXPECT_EQ(decode({32, 2}, keyModeGame, phaseGame), 1);     // digits first
    gD.loc.trackKeyCode[12] = 300;                               // out of the array: ignored
    EXPECT_EQ(decode({44}, keyModeGame, phaseGame), -1);
}

// The key that picks a platform (daysim's scripted player presses it) is
// decoded as that platform once the stroke ends: 0 stands for 10.
TEST_F(KeyDecodingTest, EachPlatformsKeyPicksThatPlatform) {
    for (int p = 1; p <= 11; ++p) {
        resetInputPairing();
        EXPECT_EQ(pairKey(decode({platformKeyScan(p)}, keyModeGame, phaseGame)), -1) << p;
        EXPECT_EQ(pairKey(decode({}, keyModeGame, phaseGame)), p) << "released: platform " << p;
    }
    EXPECT_EQ(platformKeyScan(0), -1);
    EXPECT_EQ(platformKeyScan(12), -1);
}

}  // namespace
