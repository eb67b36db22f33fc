/*
 * Runs the end of a day: closeDay records the day's end and grabs its last frame, openEndingScreen
 * fades that grab into the first slide while the ending music starts, and the menu loop then draws
 * one frame at a time. Each frame draws the timed slides with their dissolves and the movie, then
 * the results, then the buttons, or the log-slot page over them. Keys and clicks change the shared
 * `ending` state. Setting `leave` makes the next presented frame run the closing fade and end the
 * pass, and a closed window ends it without that fade.
 */
#include "shell/screens/ending.h"

#include "data/log.h"
#include "data/operation_log_file.h"
#include "data/settings_file.h"
#include "data/slot_lists.h"
#include "display/display_fonts.h"
#include "display/sprite_cuts.h"
#include "display/sprites.h"
#include "display/train_sounds.h"
#include "platform/kit/image.h"
#include "platform/kit/movie.h"
#include "platform/kit/sound.h"
#include "platform/kit/text_draw.h"
#include "platform/kit/window.h"
#include "platform/sys/clock.h"
#include "platform/sys/text.h"
#include "play/operation_codes.h"
#include "play/play_state.h"
#include "input/kit_input.h"
#include "shell/input_menu.h"
#include "shell/pass_state.h"
#include "shell/screens/menu_resources.h"
#include "shell/screens/music_fade.h"
#include "shell/screens/pass_exits.h"
#include "shell/screens/results.h"
#include "shell/screens/slot_pages.h"
#include "shell/window_title.h"
#include "tables/global_data.h"
#include "tables/settings_record.h"

#include <algorithm>

EndingState ending;

namespace {

// Set on a successful log save and counted down once per frame by drawFrame; at the 18 ms frame
// period 667 frames last about 12 s.
constexpr int noticeFrames = 667;
// The box, in screen pixels, that the movie is stretched into; composite clears the same box to
// black on slide 1.
constexpr int movieX1 = 928, movieY1 = 162, movieX2 = 1888, movieY2 = 702;

// The pictures of one ending, released when it closes.
struct EndingPictures {
    // Slides 0, 6 and 7..9 are loaded, slides 1, 2 and 4 are composed from them, and slides 3 and
    // 5 share slide 1's handle.
    int slides[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int sheet0 = -1;
    int sheet6 = -1;
    int pieces[endingPieceCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    // The last frame of the game screen, taken by closeDay and dissolved away by openEndingScreen.
    int grab = -1;

    void release();
    ~EndingPictures() { release(); }
};

EndingPictures pictures;

// Clearing slides 3 and 5 first means the handle they share with slide 1 is deleted only once,
// through slides[1].
void EndingPictures::release() {
    // Slides 3 and 5 are slide 1 again.
    slides[3] = slides[5] = -1;
    for (int& h : slides) releasePicture(&h);
    for (int& h : pieces) releasePicture(&h);
    releasePicture(&sheet0);
    releasePicture(&sheet6);
    releasePicture(&grab);
}

// The player's own picture (or movie) under user\, else the archive's.
int loadUserOr(const char* userName, const char* archiveName) {
    // The archive's picture is loaded only when the player's own file gave -1.
    const int h = loadUserPicture(userName);
    return h != -1 ? h : loadArchivePicture(archiveName);
}

// False while replaying, and also after closeDay finds an empty operation log, so the save button
// and the log page are offered only for a played day that has operations.
bool live() { return replayState == 0; }

int musicHandle() { return soundHandle[endingMusicSlot]; }
int musicVolume() { return musicVolumeLevel(); }
bool moviePlays() { return GetImageMovieState(ending.movie) == 1; }

// A draw-target picture holding `below` with `over` drawn on it.
int composite(int below, int over, bool movieBox) {
    // Returns a new screen-sized render target; `below` is drawn opaque and `over` with its
    // transparency. The draw target is set back to the back buffer so later drawing reaches the
    // screen again.
    const int c = CreateRenderTargetImage(kitScreenWidth, kitScreenHeight, 0);
    SetDrawTarget(c);
    DrawImage(0, 0, below, 0);
    DrawImage(0, 0, over, 1);
    if (movieBox) DrawRect(movieX1, movieY1, movieX2, movieY2, MakeColor(0, 0, 0), 1);
    SetDrawTarget(drawTargetBackBuffer);
    return c;
}

// Slides 2 and 4 are built from slide 1 and not from slide 0, so they keep slide 1's overlay and
// its black movie box.
void buildSlides() {
    int* s = pictures.slides;
    s[0] = loadUserOr("Ending01.png", "M91.png");
    s[7] = loadArchivePicture("M95.png");
    s[8] = loadArchivePicture("M95a.png");
    s[9] = loadArchivePicture("M95c.png");
    s[1] = composite(s[0], s[7], true);
    s[2] = composite(s[1], s[8], false);
    s[4] = composite(s[1], s[9], false);
    s[3] = s[5] = s[1];
    s[6] = loadUserOr("Ending02.png", "M93.png");
}

// A piece with no cut entry stays -1; a cut from MenuData6 uses that sheet, and any other cut uses
// MenuData0.
void loadPieces() {
    pictures.sheet0 = loadArchivePicture("MenuData0.png");
    pictures.sheet6 = loadArchivePicture("MenuData6.png");
    for (int i = 0; i < endingPieceCount; ++i) {
        const SpriteCut* c = findSpriteCut(tableEndingPieces, i);
        if (!c) continue;
        const int sheet = c->picture == pictureMenuData6 ? pictures.sheet6 : pictures.sheet0;
        pictures.pieces[i] = cutSprite(*c, sheet);
    }
}

void openMovie() {
    ending.movie = loadUserOr("MpgData.mp4", "u.mp4");
    // Silent under the ending music.
    SetImageMovieVolume(0, ending.movie);
    PlayImageMovie(ending.movie);
}

void drawMovie() { DrawImageStretched(movieX1, movieY1, movieX2, movieY2, ending.movie, 0); }

// Between changes the current slide is drawn with the movie over it. Once the seconds from
// endingSlideTimes for the next index have passed since startTime, the next slide starts a
// dissolve.
void drawSlides() {
    EndingState& e = ending;
    DrawImage(0, 0, e.currentSlide, 0);
    if (!e.dissolving) {
        if (moviePlays()) drawMovie();
        const int next = endingSlideTimes[e.slideIndex + 1];
        // Example: at slideIndex 2 the next time is 122, so slide 3 starts 122000 ms after
        // startTime. The 9999 at index 7 means slide 6 is never replaced.
        if (next >= 9999 || GetMillisecondCount() - e.startTime < next * 1000) return;
        e.previousSlide = e.currentSlide;
        ++e.slideIndex;
        e.currentSlide = pictures.slides[e.slideIndex];
        e.dissolving = 1;
        e.dissolveStep = 0;
    }
    // During a dissolve the new slide is drawn whole, and the previous slide is drawn through the
    // blend mask with its border at dissolveStep.
    DrawRect(0, 0, kitScreenWidth, kitScreenHeight, MakeColor(0, 0, 0), 1);
    DrawImage(0, 0, e.currentSlide, 0);
    const bool movie = moviePlays();
    // On slide 1 the movie goes under the fading slide 0, so it shows only where the dissolve has
    // uncovered slide 1's black box; on later slides it stays on top.
    if (e.slideIndex == 1 && movie) drawMovie();
    DrawImageThroughMask(0, 0, e.previousSlide, 0, blendMask, e.dissolveStep, 255);
    if (e.slideIndex != 1 && movie) drawMovie();
    // 4 per frame, so the dissolve ends when the step passes 256, after 65 frames.
    e.dissolveStep += 4;
    if (e.dissolveStep > 256) e.dissolving = 0;
}

// The results' buttons: what each reports, its piece, the box it is clicked in.
struct ButtonPlace {
    int item, piece, row;
};
// Each entry pairs the item code a click reports with the piece drawn and the result button box it
// sits in.
constexpr ButtonPlace buttons[3] = {{opSaveResultLog, endingSaveButton, resultSaveLogRow},
                                    {opQuit, endingQuitButton, resultQuitRow},
                                    {opEscape, endingBackButton, resultBackRow}};

void drawButton(const ButtonPlace& b) {
    const ButtonBox& box = resultButtonBoxes[b.row];
    DrawImage(box.x, box.y, pictures.pieces[b.piece], 1);
}

void drawButtons() {
    // The save button is left out when live() is false.
    for (const ButtonPlace& b : buttons)
        if (b.item != opSaveResultLog || live()) drawButton(b);
    // The notice is shown only while the countdown started by saveLogTo is still running.
    if (live() && noticeTimer > 0)
        DrawTextFormat(1510, 704, MakeColor(240, 128, 64), panelFont, "%s", "操作データをセーブしました");
}

void buttonHighlight() {
    EndingState& e = ending;
    for (const ButtonPlace& b : buttons)
        if (e.hoveredItem == b.item + hoverOffset) {
            drawButton(b);
            e.menuFocus = b.item;
        }
}

// The log page saves into its slots: a hovered empty slot is a choice.
SlotPage logPage() {
    // Unlike the title menu's list pages, this page saves, so an empty slot can be chosen and gets
    // the empty-slot label.
    const int* pieces = pictures.pieces;
    return {&logSlotRows,
            logSlotsListed,
            true,
            pieces[endingDimmer],
            pieces[endingLogPanel],
            userSavePicture2,
            pieces[endingBackHighlight],
            {pieces[endingBand1], pieces[endingBand2], pieces[endingBand3]},
            pieces[endingEmptyLabel]};
}

void leaveWith(ScreenOutcome result) {
    ending.leave = 1;
    ending.result = result;
}

void saveLogTo(int slot) {
    char name[8];
    // The slot becomes a two-digit name, for example 3 gives "03".
    formatText(name, sizeof name, "%02d", slot);
    if (saveOperationLog(name, optionSummary) == 0) noticeTimer = noticeFrames;
    // The page goes back to the results whether the save worked or not; the notice appears only
    // when saveOperationLog returned 0.
    logListLoaded = 0;
    ending.menuPage = endingPageResults;
}

// On the results page only the three button items act, and the save item opens the log page only
// while live(). On the log page the back item returns to the results and a slot item saves.
void actOnItem(int item) {
    EndingState& e = ending;
    if (e.menuPage == endingPageResults) {
        if (item == opEscape) leaveWith(ScreenOutcome::backToTitle);
        if (item == opQuit) leaveWith(ScreenOutcome::quit);
        if (item == opSaveResultLog && live()) e.menuPage = endingPageLog;
        return;
    }
    if (item == itemLogBack) e.menuPage = endingPageResults;
    if (item >= itemFirstLog && item < itemFirstLog + logSlotsListed) saveLogTo(item - itemLogBack);
}

void setMusicVolume() { SetSoundVolume(musicVolume(), musicHandle()); }

void resultsKey(int code) {
    EndingState& e = ending;
    // Any key other than escape, Tab and enter hides the focus mark.
    if (code != opEscape && code != opNextItem && code != opEnter) e.focusShown = 0;
    switch (code) {
        case opEscape:
            // Escape leaves only once the ending music and the movie have both stopped.
            if (IsSoundPlaying(musicHandle()) != 1 && !moviePlays()) leaveWith(ScreenOutcome::backToTitle);
            break;
        case opNextItem:
            e.focusShown = 1;
            // Tab moves escape to quit, then quit to save (or back to escape when not live); any
            // other focus, including -1, goes to escape.
            if (e.menuFocus == opEscape) e.menuFocus = opQuit;
            else if (e.menuFocus == opQuit) e.menuFocus = live() ? opSaveResultLog : opEscape;
            else e.menuFocus = opEscape;
            break;
        // The volumes are clamped to settingMin..settingMax. Only the music changes apply at once,
        // through the music handle.
        case opMusicUp: gC.musicVolume = std::min(gC.musicVolume + 1, settingMax); setMusicVolume(); break;
        case opMusicDown: gC.musicVolume = std::max(gC.musicVolume - 1, settingMin); setMusicVolume(); break;
        case opEffectsUp: gC.effectsVolume = std::min(gC.effectsVolume + 1, settingMax); break;
        case opEffectsDown: gC.effectsVolume = std::max(gC.effectsVolume - 1, settingMin); break;
        case opMute: gC.muted = gC.muted != 0 ? 0 : 1; setMusicVolume(); break;
        default: break;
    }
}

void logPageKey(int code) {
    EndingState& e = ending;
    if (code == opEscape) e.menuPage = endingPageResults;
    if (code == opNextItem) {
        e.focusShown = 1;
        // A focus of -1 or outside back..back+logSlotsListed-1 goes to the back item, and any
        // other focus steps up by one. From the last slot it steps past the range, so the next Tab
        // returns to back.
        if (e.menuFocus == -1 || e.menuFocus >= itemLogBack + logSlotsListed || e.menuFocus < itemLogBack)
            e.menuFocus = itemLogBack;
        else ++e.menuFocus;
    }
}

ScreenOutcome onKey(int code) {
    if (ending.menuPage == endingPageResults) resultsKey(code);
    else logPageKey(code);
    return ScreenOutcome::goesOn;
}

ScreenOutcome onItem(int item) {
    actOnItem(item);
    return ScreenOutcome::goesOn;
}

// The results page uses the result buttons' hit test, and the log page uses the menu list's test
// for the log list.
int pointerReport() { return ending.menuPage == endingPageResults ? getResultButton() : getMenuSelection(pageLogList); }

// The current screen is grabbed and dissolved over M97 with its transparency while the ending
// music fades. Then the pictures are freed, the kit is ended, and the result summary is written
// before the chosen outcome is returned.
ScreenOutcome closeEnding() {
    EndingState& e = ending;
    const int copy = CreateBlankImage(kitScreenWidth, kitScreenHeight);
    CopyScreenToImage(0, 0, kitScreenWidth, kitScreenHeight, copy);
    const int fade = loadArchivePicture("M97.png");
    fadeOutMusic(musicHandle(), copy, fade, FadeGround::transparent);
    logAlways("プログラムを正常終了しました。");
    DeleteImage(fade);
    DeleteImage(copy);
    releasePicture(&e.movie);
    pictures.release();
    releaseResults();
    WaitMilliseconds(50);
    endGamePass();
    writeResultSummary();
    return e.result;
}

// Draw order sets the layers: slides, results, buttons, then the hover highlight or the log page
// on top.
void drawFrame() {
    if (noticeTimer > 0) --noticeTimer;
    drawSlides();
    drawResults();
    drawButtons();
    if (ending.menuPage == endingPageResults) buttonHighlight();
    else drawSlotPage(logPage(), &ending);
}

// Leaving is checked after a frame is presented, so the closing fade begins from the frame last
// shown.
ScreenOutcome presented() { return ending.leave != 0 ? closeEnding() : ScreenOutcome::goesOn; }

// A closed window skips the closing fade and the result summary.
ScreenOutcome closed() {
    releasePicture(&ending.movie);
    pictures.release();
    releaseResults();
    endingScreenClosed();
    return ScreenOutcome::windowClosed;
}

MenuScreen endingScreen() {
    MenuScreen s;
    s.input = &ending;
    s.pacer = &ending.pacer;
    s.keyMode = keyModeEnding;
    // Keys are reported only when the held key changes.
    s.latch = KeyLatch::onChange;
    s.draw = drawFrame;
    s.key = onKey;
    s.act = onItem;
    s.pointer = pointerReport;
    s.presented = presented;
    s.closed = closed;
    return s;
}

}  // namespace

// Records the end of the day: settings, log and caption first, then the operation count and the
// grab of the last game frame.
void closeDay() {
    saveEnvironment();
    logWithOptions("ゲームを終了しました。");
    char title[windowTitleBytes];
    formatText(title, sizeof title, "%s for Windows - %s - ゲーム終了  %s", windowCaption, versionText, optionSummary);
    appendModeMarks(title, sizeof title);
    SetWindowCaption(title);
    // Only a live day stores its operation count. A day with no operations switches to replay
    // mode, which hides saving on the ending.
    if (replayState == 0) gL.XopCnt = gD.opLogCount;
    if (gD.opLogCount == 0) replayState = 1;
    logAlways("ゲーム本体の実行を終了しました。");
    programPhase = phaseEnding;
    // Any earlier grab is freed before a new one is taken.
    releasePicture(&pictures.grab);
    pictures.grab = CreateBlankImage(kitScreenWidth, kitScreenHeight);
    CopyScreenToImage(0, 0, kitScreenWidth, kitScreenHeight, pictures.grab);
}

// The order matters. The slides must exist before the fade, which dissolves the grab into slide 0,
// and the ending music starts only after the period music has stopped.
void openEndingScreen() {
    buildSlides();
    SetDrawTarget(drawTargetBackBuffer);
    // The period music fades out as the day's last frame dissolves into the first slide.
    fadeOutMusic(soundHandle[periodMusic.slot], pictures.grab, pictures.slides[0], FadeGround::onBlack);
    SetSoundVolume(musicVolume(), musicHandle());
    PlaySoundHandle(musicHandle(), playTypeBack, 1);
    EndingState& e = ending;
    // The state is reset after the fade, so startTime, and with it every slide time, counts from
    // the start of the ending music.
    e = EndingState{};
    e.startTime = GetMillisecondCount();
    DrawRect(0, 0, kitScreenWidth, kitScreenHeight, MakeColor(0, 0, 0), 1);
    DrawImage(0, 0, pictures.slides[0], 0);
    // Slide 0 stays on screen while the results, pieces and movie load.
    FlipScreen();
    prepareResults();
    loadPieces();
    openMovie();
    noticeTimer = 0;
    e.currentSlide = pictures.slides[0];
    resetResultPointer();
    // The pacer starts counting after loading, so the loading time does not count toward the first
    // frame.
    e.pacer.mark = GetMillisecondCount();
}

// Runs one frame for callers that step the ending themselves, after openEndingScreen.
ScreenOutcome endingFrame() { return menuFrame(endingScreen()); }

ScreenOutcome runEndingScreen() {
    openEndingScreen();
    return runMenuScreen(endingScreen());
}

// closeDay must come first, since openEndingScreen dissolves the grab that closeDay takes.
ScreenOutcome finishGame() {
    closeDay();
    return runEndingScreen();
}
