/*
 * Draws a full pass's game screen as a fixed table of ten layers. Each layer is a function reading
 * gD, gC and the shared play state, and later layers paint over earlier ones. The background layer
 * owns BackgroundState: when a change is due, it moves the shown picture to previous, takes the
 * next entry's picture and cross-fades until fadeLevel passes 256. startBackground sets that state
 * for the day's start minute, and releaseBackgrounds drops the pictures and resets it.
 */
#include "shell/game_screen.h"

#include "display/board_draw.h"
#include "display/box_draw.h"
#include "display/display_fonts.h"
#include "display/number_draw.h"
#include "display/panel_draw.h"
#include "display/panel_geometry.h"
#include "display/sprites.h"
#include "display/ticker_draw.h"
#include "platform/kit/image.h"
#include "platform/kit/text_draw.h"
#include "play/period_choices.h"
#include "play/play_state.h"
#include "play/input_mouse.h"
#include "shell/prompt_draw.h"
#include "shell/screens/menu_resources.h"
#include "sim/cells.h"
#include "tables/global_data.h"
#include "tables/run_mode.h"
#include "tables/settings_record.h"

#include <algorithm>
#include <cstring>

int backgroundPictures[backgroundPictureCount] = {-1, -1, -1, -1, -1};
BackgroundState background;
bool skipHiddenDrawing = true;

namespace {

constexpr float degrees = 3.14159265f / 180.0f;
// A cross-fade ends once fadeLevel passes fadeEnd; a clock jump raises it at most to fadeCap.
constexpr int fadeEnd = 256;
constexpr int fadeCap = 250;

// The background picture (B-01..B-05 as 0..4) of each entry.
constexpr int pictureOfEntry[7] = {4, 0, 1, 2, 3, 4, 0};

// Whether the opaque background picture covers the whole back buffer, so
// that clearing it first changes no pixel.
bool backgroundCoversScreen(int picture) {
    // False, so the clear stays, when drawing goes somewhere other than the back buffer, when the
    // size query gives a non-zero result, or when the picture is smaller than the screen.
    int w = 0, h = 0;
    return GetDrawTarget() == drawTargetBackBuffer && GetImageSize(picture, &w, &h) == 0 && w >= kitScreenWidth &&
           h >= kitScreenHeight;
}

void clearAndDrawBackground() {
    BackgroundState& b = background;
    const int minute = gD.gameClock;
    // A change begins only when no fade is running. Example: index 2 (due at 360) seen at minute
    // 362 starts the fade at level 60 and moves the index to 3.
    if (!b.fading && backgroundChangeDue(b.index, minute)) {
        b.previous = b.current;
        b.current = backgroundImage(b.index);
        b.fading = true;
        b.fadeLevel = fadeStartLevel(backgroundTimes[b.index], minute);
        ++b.index;
    }
    if (!skipHiddenDrawing || !backgroundCoversScreen(b.current)) ClearScreen();
    if (!b.fading) {
        DrawImage(0, 0, b.current, 0);
        return;
    }
    // The new picture with the old one dissolving over it, in one pass.
    drawCrossFade(0, 0, b.current, b.previous, blendMask, b.fadeLevel, 255);
    // One level every third subtick, so a fade starting from 0 takes 257 raises to end.
    if (gD.subTick % 3 == 0) ++b.fadeLevel;
    if (b.fadeLevel > fadeEnd) b.fading = false;
}

void drawClock() {
    const int x = gD.layout.clockBoxPos[0], y = gD.layout.clockBoxPos[1];
    fillBox(panelGeometry::clockBox(x, y), MakeColor(221, 222, 217));
    // Hours wrap at 24: minute 1500 shows 01:00.
    DrawTextFormat(x + 20, y + 6, MakeColor(16, 80, 48), clockFont, "%02d:%02d", (gD.gameClock / 60) % 24,
                   gD.gameClock % 60);
}

// Clamped to 0..cellMax, so a negative count draws no cell.
int cellCount() { return std::clamp<int>(gD.zahyo.cellCount, 0, cellMax); }

double angleOf(int degreesValue) { return static_cast<double>(static_cast<float>(degreesValue) * degrees); }

void drawCellMarks() {
    const Zahyo& z = gD.zahyo;
    for (int c = 0; c < cellCount(); ++c) {
        const int code = z.cellState[c];
        int mark = -1;
        // Mark 0 for a free or locked cell, 1 for route ahead, 2 for route behind, 3 for released
        // or a timed code; other codes get no mark.
        if (code == cellFree || code == interlockLocked) mark = 0;
        else if (code == routeAhead) mark = 1;
        else if (code == routeBehind) mark = 2;
        else if (code == routeReleased || code >= timedMarkBase) mark = 3;
        if (mark >= 0) DrawImageRotated(z.cellX[c], z.cellY[c], 1.0, angleOf(z.cellAngle[c]), sprite(tableMarkImage, mark), 1);
    }
}

void drawTrains() {
    const Zahyo& z = gD.zahyo;
    for (int c = 0; c < cellCount(); ++c) {
        const int code = z.cellState[c];
        // Car bodies are drawn first, turned by angle plus cellAttr, at sprite code - 1; the
        // second loop then puts the head and label sprites over every body.
        if (code >= 1 && code <= cellCarMax)
            DrawImageRotated(z.cellX[c], z.cellY[c], 0.5, angleOf(z.cellAngle[c] + z.cellAttr[c]),
                             sprite(tableTrainImage, code - 1), 1);
    }
    for (int c = 0; c < cellCount(); ++c) {
        const int code = z.cellState[c];
        int entry = -1;
        if (code >= headMovingMinus && code <= 208) entry = code - headMovingMinus;
        if (code >= closedLabelFirst && code <= 245) entry = code - 233;
        if (entry >= 0)
            DrawImageRotated(z.cellX[c], z.cellY[c], 0.5, angleOf(z.cellAngle[c]), sprite(tableCarImage, entry), 1);
    }
}


void drawStatisticsFrame() {
    const int px = gD.layout.promptPos[0], py = gD.layout.promptPos[1];
    drawAtBox(panelGeometry::promptBackground(px, py), sprite(tablePanelImage, panelPrompt));
    const int board = recoveryRun() ? panelStatisticsRecovery : panelStatistics;
    drawAtBox(panelGeometry::statisticsBoard, sprite(tablePanelImage, board));
    DrawImage(113, 703, sprite(tablePanelImage, panelStrip2), 1);
    DrawImage(0, 0, layerHandles[layerAfter], 1);
}

void drawRecoveryMarks() {
    const unsigned colour = MakeColor(175, 210, 235);
    if (gD.recoveryTime != 0) {
        DrawTextFormat(967, -10, colour, clockFont, "%02d:%02d", (gD.recoveryTime / 60) % 24, gD.recoveryTime % 60);
        DrawImage(764, 2, sprite(tablePanelImage, panelRecoveryBadge), 1);
    }
    // One mark for each on-time count, with a space after every fifth; marks are appended only
    // while strlen + 4 stays below the buffer's 256 bytes.
    if (recoveryRun() && gD.recoveryTime == 0 && gD.onTimeStreak > 0) {
        char line[256] = "定刻：";
        for (int n = 1; n <= gD.onTimeStreak && std::strlen(line) + 4 < sizeof line; ++n) {
            std::strcat(line, "■");
            if (n % 5 == 0) std::strcat(line, " ");
        }
        DrawTextFormat(766, 10, colour, panelFont, "%s", line);
    }
}

PanelPointer panelPointer() {
    PanelPointer p;
    p.trackHover = trackHover;
    // Only enabled == 1 counts; the prompt model sets these fields.
    for (int row = 0; row < sidingButtonRows; ++row) p.sidingEnabled[row] = instructionButtons[row].enabled == 1;
    return p;
}


void drawPanelsOverLayer() {
    // The layer image under the platform panels; layerAfter goes over the statistics frames later.
    DrawImage(0, 0, layerHandles[layerBefore], 1);
    drawPlatformPanels(panelPointer());
}

void drawApproach() { drawApproachPanels(panelPointer()); }
void drawBoards() { drawDepartureBoards(trackHover); }
void drawScore() { drawScoreBoard(); }

}  // namespace

// The table order is the drawing order: each layer paints over those listed above it.
const ScreenLayer screenLayers[screenLayerCount] = {
    {"background", clearAndDrawBackground},
    {"clock", drawClock},
    {"cell marks", drawCellMarks},
    {"platform panels", drawPanelsOverLayer},
    {"trains", drawTrains},
    {"frames and recovery", [] {
         drawStatisticsFrame();
         drawRecoveryMarks();
     }},
    {"ticker", drawMessageList},
    {"approach panels", drawApproach},
    {"departure boards", drawBoards},
    {"score board", drawScore},
};

int backgroundImage(int k) { return k >= 0 && k < 7 ? backgroundPictures[pictureOfEntry[k]] : -1; }

// Example: minute 400 gives index 3 and shows entry 2, which is B-02; minute 0 gives index 1 and
// shows entry 0, which is B-05.
void startBackground(int minute) {
    background = BackgroundState{};
    background.index = initialBackgroundIndex(minute);
    background.current = backgroundImage(background.index - 1);
    background.previous = backgroundImage(background.index);
}

void backgroundSkipped(int minutes) {
    // 30 levels for each skipped minute, capped at 250: level 100 after 3 minutes becomes 190.
    // There is no effect when no fade is running.
    if (background.fading) background.fadeLevel = std::min(background.fadeLevel + 30 * minutes, fadeCap);
}

void releaseBackgrounds() {
    for (int& h : backgroundPictures) releasePicture(&h);
    // The state is reset too, so startBackground must run before the background is drawn again.
    background = BackgroundState{};
}

void drawGameScreen() {
    for (const ScreenLayer& l : screenLayers) l.draw();
}

void drawPromptAndPlate(PromptPanel panel, const PromptWaiting& waiting) {
    drawPrompt(panel, waiting);
    const panelGeometry::Rect nameBoard = panelGeometry::nameBoard(gD.layout.platePos[0], gD.layout.platePos[1]);
    drawAtBox(nameBoard, sprite(tablePanelImage, panelCorner));
}

void drawSettingFigures() {
    // Each figure is the digit sprite whose index is the setting's value; the mute mark shows only
    // when muted is exactly 1.
    DrawImage(39, 898, sprite(tableBigDigit, gC.speedSetting), 1);
    DrawImage(1859, 912, sprite(tableBigDigit, gC.musicVolume), 1);
    DrawImage(1859, 974, sprite(tableBigDigit, gC.effectsVolume), 1);
    if (gC.muted == 1) DrawImage(1830, 859, sprite(tableButtonImage, buttonMutedMark), 1);
}
