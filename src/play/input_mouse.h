// Mouse decoding of the game screen: departure boards, track panels, the
// screen buttons and the prompt's instruction buttons, with the hover flags
// the displays read.
#pragma once
#include "play/operation_codes.h"
#include "tables/button_words.h"
#include "tables/global_data.h"
#include "tables/screen_point.h"

// A fixed button of the game screen (top-left corner, size, code).
struct ScreenButton {
    i16 x, y, w, h;
    i16 code;
};
constexpr int screenButtonRows = 10;
extern const ScreenButton screenButtons[screenButtonRows];

// 1 while the pointer is over the board or panel of a track / an instruction button row.
extern int trackHover[locationCount];
extern int instructionButtonHover[instructionButtonRows];

// Both edges belong to the box.
inline bool insideBox(int px, int py, int x, int y, int w, int h) {
    return px >= x && px <= x + w && py >= y && py <= y + h;
}

// The left-button events of one read, the whole queue drained (the kit's
// DrainLeftClick, through the input library): the last one, a press or a
// release, counts. `whole` when it is a release whose press came just
// before it in the same drain: a click given entirely between two reads.
struct LeftClick {
    bool seen = false;
    int x = 0;
    int y = 0;
    bool whole = false;
    int pressX = 0;
    int pressY = 0;
};

// A decoder's click report: the element `at` finds under the last
// left-button event (-1 none), + wholeClickOffset when the click is whole and
// its press lay on the same element.
template <class ElementAt>
int clickReport(const LeftClick& click, ElementAt at) {
    if (!click.seen) return opNone;
    const int element = at(click.x, click.y);
    if (element >= 0 && click.whole && at(click.pressX, click.pressY) == element) return element + wholeClickOffset;
    return element;
}

// Sets the hover flags for the pointer (px, py) and decodes the click, when
// there is one: the platform of a board (board 0 is 11), a track panel, a
// screen button's code, 205/206 for the yes and no rows, else the siding of
// an instruction row; as clickReport reports it. -1 without a click or a hit.
int decodeGameMouse(int px, int py, const LeftClick& click);

// Where a player clicks an element of the game screen: the middle of the
// area the decoder above finds it in. false when the element has none: a
// platform 1..11 without a board, a side track or line end without a panel,
// an instruction row 0..9 without a button.
bool boardClickPoint(int platform, ScreenPoint* at);
bool trackPanelClickPoint(int track, ScreenPoint* at);
bool instructionClickPoint(int row, ScreenPoint* at);
