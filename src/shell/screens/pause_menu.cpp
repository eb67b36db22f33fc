#include "shell/screens/pause_menu.h"

#include "data/game_file.h"
#include "data/log.h"
#include "data/operation_log_file.h"
#include "data/settings_file.h"
#include "data/slot_lists.h"
#include "display/display_fonts.h"
#include "display/sprite_cuts.h"
#include "display/sprites.h"
#include "display/train_sounds.h"
#include "platform/kit/image.h"
#include "platform/kit/sound.h"
#include "platform/kit/text_draw.h"
#include "platform/sys/text.h"
#include "play/operation_codes.h"
#include "play/play_state.h"
#include "input/kit_input.h"
#include "shell/input_menu.h"
#include "shell/pass_state.h"
#include "shell/screens/menu_colours.h"
#include "shell/screens/menu_resources.h"
#include "shell/screens/music_fade.h"
#include "shell/screens/pass_exits.h"
#include "shell/screens/slot_pages.h"
#include "tables/global_data.h"
#include "tables/settings_record.h"

#include <algorithm>
#include <cstring>

PauseMenuState pauseMenu;

namespace {

// Save slots 1..10 and logs 1..10 (slot 11 is the automatic save).
constexpr int slotsShown = 10;
constexpr int headingX = 125;

const unsigned buttonColour = 0xCDE2E9;  // (205, 226, 233)
// The light strip under the line of words, translucent over the overlay:
// (240, 244, 250), alpha 210.
const unsigned stripPixel = 0xD2F0F4FA;

// The menu's pictures, loaded at each opening and released on every way out.
struct PausePictures {
    int overlay = -1;
    int strip = -1;  // stretched under the line of words
    int sheet5 = -1;
    int sheet6 = -1;
    int buttons[4] = {-1, -1, -1, -1};  // heading, save and quit, quit, back
    int pieces[pausePageCount] = {-1, -1, -1, -1, -1, -1, -1, -1};

    void load();
    void release();
    ~PausePictures() { release(); }
};

PausePictures pictures;
ClockLoopState* dayLoop = nullptr;
// About 33 ms a frame.
FramePacer pacer = {MenuPacing::fixed, 33, 0};

void PausePictures::load() {
    release();
    overlay = loadArchivePicture("M98.png");
    strip = createImageFromPixels(&stripPixel, 1, 1, 1);
    sheet5 = loadArchivePicture("MenuData5.png");
    sheet6 = loadArchivePicture("MenuData6.png");
    for (int i = 0; i < 4; ++i) buttons[i] = cutSprite(tablePauseMenu, i, atlasHandles[pictureAtlasC]);
    for (int i = 0; i < pausePageCount; ++i) {
        const SpriteCut* c = findSpriteCut(tablePausePages, i);
        if (c) pieces[i] = cutSprite(*c, c->picture == pictureMenuData6 ? sheet6 : sheet5);
    }
}

void PausePictures::release() {
    releasePicture(&overlay);
    releasePicture(&strip);
    releasePicture(&sheet5);
    releasePicture(&sheet6);
    for (int& h : buttons) releasePicture(&h);
    for (int& h : pieces) releasePicture(&h);
}

bool live() { return replayState == 0; }

// Button 1..3 in the box it is clicked in.
void drawButton(int i, unsigned colour) {
    const ButtonBox& b = choiceBoxes[i - choiceSaveAndQuit];
    DrawRect(b.x, b.y, b.x + b.w, b.y + b.h, colour, 1);
    DrawImage(b.x, b.y, pictures.buttons[i], 1);
}

// The line under the buttons: the F12 hint, the saved notice or a failed
// save's words, each on a strip of its own as wide as its words.
constexpr int lineY = 564;
constexpr int stripTop = 556, stripBottom = 592, stripMargin = 12;
constexpr int hintX = 1300, noticeX = 1650;
const unsigned hintColour = 0x202020;  // (32, 32, 32)
const unsigned noticeColour = 0xC02020;  // (192, 32, 32)
const unsigned failureInk = 0xFFFFFF;
const unsigned failureBand = 0xA81818;  // (168, 24, 24)

const char* const hintText = "ここまでの操作データをセーブする場合は「F12」キーを押してください";
const char* const noticeText = "操作データをセーブしました";
// The same slot would fail again the same way (a folder in its file's place,
// say): the words send the player to another slot.
const char* const failureText = "このスロットにはセーブできません。別のスロットを選んでください";

// The strip's right end: its words' end and the margin, on the screen.
int stripEnd(int x, const char* text) {
    return std::min(kitScreenWidth, x + GetTextFormatWidth(tickerFont, "%s", text) + stripMargin);
}

void drawOnStrip(int x, unsigned ink, const char* text) {
    DrawImageStretched(x - stripMargin, stripTop, stripEnd(x, text), stripBottom, pictures.strip, 1);
    DrawTextFormat(x, lineY, ink, tickerFont, "%s", text);
}

// A failed save's words stand out from the saved notice's red text: white on
// a red band.
void drawOnFailureBand(int x, const char* text) {
    DrawRect(x - stripMargin, stripTop, stripEnd(x, text), stripBottom, failureBand, 1);
    DrawTextFormat(x, lineY, failureInk, tickerFont, "%s", text);
}

void drawMainLayer() {
    DrawImage(0, 0, screenGrabImage, 1);
    DrawImage(0, 0, pictures.overlay, 1);
    DrawImage(headingX, choiceBoxes[0].y, pictures.buttons[0], 1);
    if (live()) {
        drawButton(choiceSaveAndQuit, buttonColour);
        if (pauseMenu.saveFailed != 0) drawOnFailureBand(hintX, failureText);
        else if (noticeTimer == 0) drawOnStrip(hintX, hintColour, hintText);
        else drawOnStrip(noticeX, noticeColour, noticeText);
    }
    drawButton(choiceQuit, buttonColour);
    drawButton(choiceBack, buttonColour);
}

void mainHighlight() {
    PauseMenuState& m = pauseMenu;
    const int i = m.hoveredItem - hoverOffset;
    if (i < choiceSaveAndQuit || i > choiceBack || (i == choiceSaveAndQuit && !live())) return;
    drawButton(i, hoverColour);
    m.menuFocus = i;
}

// The list pages save into their slots: a hovered empty slot is a choice.
// Both show the second user picture over their panels.
SlotPage slotPage(const SlotRows& rows, int panel) {
    const int* pieces = pictures.pieces;
    return {&rows,
            slotsShown,
            true,
            pieces[pauseDimmer],
            pieces[panel],
            userSavePicture2,
            pieces[pauseBackHighlight],
            {pieces[pauseBand1], pieces[pauseBand2], pieces[pauseBand3]},
            pieces[pauseEmptyLabel]};
}

void cycleMain(int code) {
    PauseMenuState& m = pauseMenu;
    m.focusShown = 1;
    static const int right[4] = {3, 2, 3, 1};  // from none, 1, 2, 3
    static const int left[4] = {3, 3, 1, 2};
    const int from = m.menuFocus >= 1 && m.menuFocus <= 3 ? m.menuFocus : 0;
    m.menuFocus = code == opEffectsDown ? left[from] : right[from];
}

void cycleList(int backItem) {
    PauseMenuState& m = pauseMenu;
    m.focusShown = 1;
    if (m.menuFocus == -1 || m.menuFocus >= backItem + slotsShown) m.menuFocus = backItem;
    else m.menuFocus = m.menuFocus + 1;
}

ScreenOutcome leaveGame(int slot);
void saveOperationLogTo(int slot);

ScreenOutcome onKey(int code) {
    PauseMenuState& m = pauseMenu;
    if (m.menuPage == pausePageMain) {
        if (code == opEscape) m.menuPage = pausePageGame;
        if (code == opNextItem || code == opEffectsUp || code == opEffectsDown) cycleMain(code);
        if (code == opSaveLog && live() && gD.opLogCount > 0) m.menuPage = pausePageLog;
        return ScreenOutcome::goesOn;
    }
    if (code == opEscape) m.menuPage = pausePageMain;
    if (code == opNextItem) cycleList(m.menuPage == pausePageSave ? itemSaveBack : itemLogBack);
    return ScreenOutcome::goesOn;
}

ScreenOutcome onItem(int item) {
    PauseMenuState& m = pauseMenu;
    if (m.menuPage == pausePageMain) {
        if (item == choiceBack) m.menuPage = pausePageGame;
        if (item == choiceSaveAndQuit && live()) m.menuPage = pausePageSave;
        if (item == choiceQuit) return leaveGame(0);
        return ScreenOutcome::goesOn;
    }
    if (m.menuPage == pausePageSave) {
        if (item == itemSaveBack) m.menuPage = pausePageMain;
        if (item >= itemFirstSave && item < itemFirstSave + slotsShown) return leaveGame(item - itemSaveBack);
        return ScreenOutcome::goesOn;
    }
    if (item == itemLogBack) m.menuPage = pausePageMain;
    if (item >= itemFirstLog && item < itemFirstLog + slotsShown) saveOperationLogTo(item - itemLogBack);
    return ScreenOutcome::goesOn;
}

bool readsPointer() { return pauseMenu.menuPage != pausePageGame; }

int pointerReport() {
    switch (pauseMenu.menuPage) {
        case pausePageMain: return getChoiceSelection();
        case pausePageSave: return getMenuSelection(pageSaveList);
        case pausePageLog: return getMenuSelection(pageLogList);
        default: return -1;
    }
}

void saveOperationLogTo(int slot) {
    char name[8];
    formatText(name, sizeof name, "%02d", slot);
    gL.XopCnt = gD.opLogCount;
    // A failed log save shows the failure line, as a failed slot save does.
    if (saveOperationLog(name, optionSummary) == 0) {
        noticeTimer = 1;
        pauseMenu.saveFailed = 0;
    } else {
        pauseMenu.saveFailed = 1;
    }
    logListLoaded = 0;
    pauseMenu.menuPage = pausePageMain;
}

int saveGame(int slot) {
    char name[8];
    formatText(name, sizeof name, "%02d", slot);
    return saveGameNow(name, dayLoop);
}

// Save and quit (slot 1..10), or quit without saving (slot 0).
ScreenOutcome leaveGame(int slot) {
    if (slot > 0 && saveGame(slot) != 0) {
        pauseMenu.saveFailed = 1;
        pauseMenu.menuPage = pausePageMain;
        saveListLoaded = 0;
        return ScreenOutcome::goesOn;
    }
    const int copy = CreateBlankImage(kitScreenWidth, kitScreenHeight);
    CopyScreenToImage(0, 0, kitScreenWidth, kitScreenHeight, copy);
    saveEnvironment();
    logAlways(slot > 0 ? "ゲーム中断(保存して終了)が選択されたので、プログラムを終了しました。"
                       : "ゲーム終了(破棄して終了)が選択されたので、プログラムを終了しました。");
    logWithOptions("ゲームを中断しました。");
    char dashes[81];
    std::memset(dashes, '-', 80);
    dashes[80] = '\0';
    appendLogLine(dashes);
    const int fade = loadArchivePicture("M97.png");
    const int music = soundHandle[periodMusic.slot];
    fadeOutMusic(music, copy, fade, FadeGround::transparent);
    DeleteImage(fade);
    DeleteImage(copy);
    pictures.release();
    endGamePass();
    return ScreenOutcome::backToTitle;
}

void drawFrame() {
    drawMainLayer();
    if (pauseMenu.menuPage == pausePageMain) mainHighlight();
    if (pauseMenu.menuPage == pausePageSave) drawSlotPage(slotPage(saveSlotRows, pauseSavePanel), &pauseMenu);
    if (pauseMenu.menuPage == pausePageLog) drawSlotPage(slotPage(logSlotRows, pauseLogPanel), &pauseMenu);
}

ScreenOutcome presented() {
    if (pauseMenu.menuPage != pausePageGame) return ScreenOutcome::goesOn;
    pictures.release();
    // What was clicked in the menu's last frame stays with the menu.
    dropQueuedClicks();
    forceFullPass = 1;
    return ScreenOutcome::backToGame;
}

ScreenOutcome closed() {
    pictures.release();
    gameScreenClosed(dayLoop);
    return ScreenOutcome::windowClosed;
}

MenuScreen pauseScreen() {
    MenuScreen s;
    s.input = &pauseMenu;
    s.pacer = &pacer;
    s.keyMode = keyModeGame;
    s.latch = KeyLatch::onChange;
    s.draw = drawFrame;
    s.key = onKey;
    s.act = onItem;
    s.readsPointer = readsPointer;
    s.pointer = pointerReport;
    s.presented = presented;
    s.closed = closed;
    return s;
}

}  // namespace

void openPauseMenu(ClockLoopState* loop) {
    dayLoop = loop;
    // The saves made here store the game loop's last thumbnail.
    CopyScreenToImage(0, 0, kitScreenWidth, kitScreenHeight, screenGrabImage);
    pictures.load();
    pauseMenu = PauseMenuState{};
}

ScreenOutcome pauseMenuFrame() { return menuFrame(pauseScreen()); }

ScreenOutcome runPauseMenu(ClockLoopState* loop) {
    openPauseMenu(loop);
    return runMenuScreen(pauseScreen());
}
