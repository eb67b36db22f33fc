// Where the menu screens' items and buttons lie: fixed tables read by the
// menus' mouse decoding and drawing and by the tools that click them.
#pragma once
#include "tables/screen_point.h"
#include "tables/train_record.h"

// One item of the title menu and its list pages: where its mark sits and the
// box the pointer must be in (hit x -1: not clickable).
struct MenuItemBox {
    i16 markX, markY, markW, markH;
    i16 hitX, hitY, hitW, hitH;
    i16 id;
};
constexpr int menuItemRows = 114;
extern const MenuItemBox menuItemBoxes[menuItemRows];

// The origins of the list pages (the save and operation-log lists, which
// the pause menu and the ending use too) and of the information page; their
// rows are relative to them.
constexpr int listPageX = 640;
constexpr int listPageY = 192;
constexpr int infoPageX = 336;
constexpr int infoPageY = 32;

// A menu page: its rows of menuItemBoxes and the origin they are relative to.
struct MenuPage {
    int page;
    int firstRow, lastRow;
    int offsetX, offsetY;
};
constexpr int menuPageCount = 4;
extern const MenuPage menuPages[menuPageCount];

// The page of that number, or nullptr.
const MenuPage* findMenuPage(int page);

// Where a player clicks a row of a page: the middle of its hit box, moved by
// the page's origin. false when the page does not hold the row or the row
// cannot be clicked.
bool menuItemClickPoint(int page, int row, ScreenPoint* at);

// A button's box on the screen; both edges belong to it.
struct ButtonBox {
    int x, y, w, h;
};
// The pause menu's buttons 1..3 (rows 0..2).
constexpr int choiceBoxCount = 3;
extern const ButtonBox choiceBoxes[choiceBoxCount];
// The results' buttons: save the log, back, quit.
constexpr int resultButtonCount = 3;
constexpr int resultSaveLogRow = 0;
constexpr int resultBackRow = 1;
constexpr int resultQuitRow = 2;
extern const ButtonBox resultButtonBoxes[resultButtonCount];

// Where a player clicks a button: the middle of its box.
ScreenPoint buttonClickPoint(const ButtonBox& b);
