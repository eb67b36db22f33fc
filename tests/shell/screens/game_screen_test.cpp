// The game screen drawn by the loop from a start in the menu: frames at known
// moments of the demo day, kept as test outputs, with pixels probed at places
// whose content is known.
#include "game_fixture.h"

#include "display/display_state.h"
#include "display/panel_geometry.h"
#include "display/sprites.h"
#include "platform/kit/image.h"
#include "play/operation_codes.h"
#include "play/play_state.h"
#include "play/prompt_model.h"
#include "shell/game_screen.h"
#include "platform/backend/headless/headless.h"
#include "shell/game_setup.h"
#include "play/input_mouse.h"
#include "shell/screens/title_menu.h"
#include "sim/cells.h"
#include "tables/global_data.h"
#include "tables/names.h"
#include "tables/sidings.h"
#include "tables/train_record.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Point {
    int x, y;
};

// A picture's pixels (alpha kept), read once: a read copies the whole picture.
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned> px;
    explicit Picture(int image) {
        if (GetImageSize(image, &w, &h) != 0 || w <= 0 || h <= 0) {
            w = h = 0;
            return;
        }
        px.resize(static_cast<std::size_t>(w) * h);
        if (readImagePixels(image, px.data(), w, h) != 0) {
            w = h = 0;
            px.clear();
        }
    }
    // The pixel at (x, y), or 0 outside the picture.
    std::uint32_t at(int x, int y) const {
        return x < 0 || y < 0 || x >= w || y >= h ? 0 : px[static_cast<std::size_t>(y) * w + x];
    }
};

std::uint32_t picturePixel(int image, int x, int y) { return Picture(image).at(x, y); }

bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift = 0; shift <= 16; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(d) > tolerance) return false;
    }
    return true;
}

// Pixels of the exact colour inside a box of the screen.
int countColour(int x1, int y1, int x2, int y2, std::uint32_t colour) {
    int n = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            if (GameTest::pixel(x, y) == colour) ++n;
    return n;
}

Point promptAt() { return {gD.layout.promptPos[0], gD.layout.promptPos[1]}; }

// A board whose departure bar shows steady (flash 1): its index, or -1.
int steadyFlashBoard() {
    for (int b = 0; b < 11; ++b)
        if (gD.boardBoxes[b].x != 0 && gD.departureBoards[b].flash == 1 && gD.departureBoards[b].roll == 0) return b;
    return -1;
}

// A cell that shows a car of a train standing at a platform, or -1.
int carCellAtPlatform() {
    const Zahyo& z = gD.zahyo;
    for (int c = 0; c < z.cellCount; ++c) {
        const int code = z.cellState[c];
        const int t = z.cellTrain[c];
        if (code < 1 || code > 199 || t < 0 || t >= gD.trainCount) continue;
        if (TrainDB[t].location >= 1 && TrainDB[t].location <= 11 && TrainDB[t].state == 11) return c;
    }
    return -1;
}

bool anyWaiting() {
    for (int k = 12; k < locationCount; ++k)
        if (gD.waitingTrain[k] >= 0) return true;
    return false;
}

void expectClockShown() {
    const int x = gD.layout.clockBoxPos[0], y = gD.layout.clockBoxPos[1];
    EXPECT_EQ(GameTest::pixel(x + 1, y + 1), rgb(221, 222, 217));
    EXPECT_GT(countColour(x + 20, y + 6, x + 234, y + 90, rgb(16, 80, 48)), 200) << "clock digits";
}

void expectPlateShown() {
    const int plate = sprite(tablePanelImage, panelCorner);
    const std::uint32_t p = picturePixel(plate, 118, 20);
    ASSERT_EQ(p >> 24, 0xFFu);
    EXPECT_EQ(GameTest::pixel(gD.layout.platePos[0] + 118, gD.layout.platePos[1] + 20), p & 0xFFFFFFu);
}

TEST_F(GameTest, StartOfDayShowsClockNightAndPlate) {
    ASSERT_EQ(start(), gameSetUpDone);
    EXPECT_EQ(gD.gameClock, 260);
    EXPECT_EQ(background.current, backgroundPictures[4]) << "night picture before 04:37";
    run([&] {
        expectClockShown();
        expectPlateShown();
        keepFrame("start-0420");
        return false;
    });
}

// The default start does not open on an empty station: a train runs on the
// diagram within the first game minute.
TEST_F(GameTest, TheDefaultStartShowsATrainInItsFirstMinute) {
    ASSERT_EQ(start(), gameSetUpDone);
    ASSERT_EQ(gD.gameClock, 260);
    bool seen = false;
    run([&] {
        const Zahyo& z = gD.zahyo;
        for (int c = 0; c < z.cellCount && !seen; ++c)
            seen = z.cellState[c] >= 1 && z.cellState[c] <= cellCarMax && z.cellX[c] >= 0 && z.cellX[c] < 1920 &&
                   z.cellY[c] >= 0 && z.cellY[c] < 1024;
        if (seen) keepFrame("start-first-train");
        return !seen && gD.gameClock < 261;
    });
    EXPECT_TRUE(seen) << "no train on the screen before 04:21";
}

TEST_F(GameTest, IdleNightShowsTheSkipNotice) {
    // The demo day's one idle stretch starts after the arrival at 25:15.
    ASSERT_EQ(daysim("--preset U6 --mode 1 --save-at 25:16 --save-slot 08"), 0);
    chosenSaveSlot = 8;
    ASSERT_EQ(start(), gameSetUpDone);
    int passes = 0;
    bool notice = false;
    run([&] {
        if (gameLoop.statusTimer > 0 && gameLoop.statusTimer < 150 && gD.selection < 0 && !anyWaiting()) {
            notice = true;
            const Point p = promptAt();
            EXPECT_EQ(pixel(p.x + 2, p.y + 2), rgb(238, 238, 170));
            keepFrame("skip-notice");
            return false;
        }
        return ++passes < 33 * 4;
    });
    EXPECT_TRUE(notice) << "no idle-time notice";
}

TEST_F(GameTest, BusyMorningBoardsTrainsAndPrompt) {
    menuItemFlags[1] = 1;  // 08:00
    ASSERT_EQ(start(), gameSetUpDone);
    EXPECT_EQ(gD.gameClock, 480);
    int passes = 0;
    bool flashSeen = false, carSeen = false, pickSeen = false;
    run([&] {
        const int b = steadyFlashBoard();
        if (b >= 0 && !flashSeen) {
            flashSeen = true;
            const BoardBox& box = gD.boardBoxes[b];
            EXPECT_EQ(pixel(box.x - 3, box.y - 68), rgb(225, 168, 85)) << "board " << b;
            expectClockShown();
            keepFrame("busy-0800");
        }
        const int c = carCellAtPlatform();
        if (c >= 0 && !carSeen) {
            carSeen = true;
            const int car = sprite(tableTrainImage, gD.zahyo.cellState[c] - 1);
            int w = 0, h = 0;
            GetImageSize(car, &w, &h);
            // Cars overlap their neighbours: the cell's centre shows a pixel
            // of a car sprite, not the background.
            const int x = gD.zahyo.cellX[c], y = gD.zahyo.cellY[c];
            const std::uint32_t screen = pixel(x, y);
            EXPECT_NE(screen, picturePixel(background.current, x, y) & 0xFFFFFFu);
            const Picture carPicture(car);
            bool matched = false;
            for (int sy = 0; sy < h && !matched; ++sy)
                for (int sx = 0; sx < w && !matched; ++sx) {
                    const std::uint32_t p = carPicture.at(sx, sy);
                    if ((p >> 24) == 0xFF && near(screen, p & 0xFFFFFFu, 8)) matched = true;
                }
            EXPECT_TRUE(matched) << "car sprite on cell " << c;
        }
        if (anyWaiting() && gD.selection < 0 && !pickSeen) {
            pickSeen = true;
            const Point p = promptAt();
            EXPECT_EQ(pixel(p.x + 2, p.y + 2), rgb(255, 199, 149));
            keepFrame("pick-a-train");
        }
        return !(flashSeen && carSeen && pickSeen) && ++passes < 33 * 20;
    });
    EXPECT_TRUE(flashSeen);
    EXPECT_TRUE(carSeen);
    EXPECT_TRUE(pickSeen);
}

// Where the picture shows itself opaque at (px, py) of its own, the screen
// shows that pixel at the picture's place plus (px, py).
void expectPictureAt(const char* what, int picture, int x, int y, int px, int py) {
    const std::uint32_t own = picturePixel(picture, px, py);
    ASSERT_EQ(own >> 24, 0xFFu) << what << ": the picture at (" << px << ", " << py << ")";
    EXPECT_EQ(GameTest::pixel(x + px, y + py), own & 0xFFFFFFu) << what;
}

// Each of the prompt's panels fills exactly the box the layout check knows
// the panel by, inside its background picture; the instruction panel shows
// its header and its yes and no buttons where the check has them.
TEST_F(GameTest, ThePromptsPanelsDrawAtTheirNamedPlaces) {
    ASSERT_EQ(start(), gameSetUpDone);
    run([&] {
        namespace geo = panelGeometry;
        const int px = gD.layout.promptPos[0], py = gD.layout.promptPos[1];
        const struct {
            const char* what;
            PromptPanel panel;
            std::uint32_t fill;
        } cases[] = {
            {"instruction panel", PromptPanel::instruction, rgb(200, 210, 240)},
            {"pick-a-train request", PromptPanel::pickTrain, rgb(255, 199, 149)},
            {"give-a-platform request", PromptPanel::givePlatform, rgb(170, 238, 170)},
            {"status notice", PromptPanel::statusNotice, rgb(238, 238, 170)},
        };
        // Train 0 picked at platform 1, standing, shunting not allowed: no siding buttons.
        TrainDB[0].state = stateAtPlatform;
        TrainDB[0].shuntPermit() = shuntForbidden;
        TrainDB[0].nextTime = 0;
        gD.trackHighlight[1] = highlightInstruction;
        for (int& h : instructionButtonHover) h = 0;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            gD.selection = c.panel == PromptPanel::instruction ? i16(-100) : i16(-1);
            ClearScreen();
            drawPromptAndPlate(c.panel, PromptWaiting{});
            const geo::Rect box = geo::promptBox(px, py);
            const int right = box.x + box.w - 1, bottom = box.y + box.h - 1;
            EXPECT_EQ(pixel(box.x, box.y), c.fill);
            EXPECT_EQ(pixel(right, bottom), c.fill);
            EXPECT_NE(pixel(box.x - 1, box.y), c.fill);
            EXPECT_NE(pixel(box.x, box.y - 1), c.fill);
            EXPECT_NE(pixel(right + 1, bottom), c.fill);
            EXPECT_NE(pixel(right, bottom + 1), c.fill);
            const geo::Rect back = geo::promptBackground(px, py);
            const int picture = sprite(tablePanelImage, panelPrompt);
            expectPictureAt("background, left", picture, back.x, back.y, 1, back.h / 2);
            expectPictureAt("background, right", picture, back.x, back.y, back.w - 2, back.h / 2);
            expectPictureAt("background, bottom", picture, back.x, back.y, back.w / 2, back.h - 2);
        }
        const struct {
            const char* what;
            geo::Rect place;
            int picture;
        } pictures[] = {
            {"header", geo::promptHeader(px, py), sprite(tableButtonImage, buttonPromptHeader)},
            {"yes", geo::promptYes(px, py), sprite(tableButtonImage, buttonHold)},
            {"no", geo::promptNo(px, py), sprite(tableButtonImage, buttonCancel)},
        };
        gD.selection = -100;
        ClearScreen();
        drawPromptAndPlate(PromptPanel::instruction, PromptWaiting{});
        for (const auto& p : pictures) {
            int w = 0, h = 0;
            EXPECT_EQ(GetImageSize(p.picture, &w, &h), 0) << p.what;
            EXPECT_EQ(w, p.place.w) << p.what;
            EXPECT_EQ(h, p.place.h) << p.what;
            expectPictureAt(p.what, p.picture, p.place.x, p.place.y, w / 2, h / 2);
        }
        gD.trackHighlight[1] = 0;
        gD.selection = -1;
        return false;
    });
}

// What a probe expects to see at its place of the screen.
enum class Look {
    sign,       // the white of a platform sign or a button cap
    ink,        // dark blue figures somewhere in the box
    dark,       // a board's housing
    candidate,  // a board lit as a platform the picked train may take
};

struct Probe {
    std::string what;
    int x, y, w, h;  // the point, or the box for `ink`
    Look look;
};

bool shows(const Probe& p) {
    const std::uint32_t c = GameTest::pixel(p.x, p.y);
    const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
    switch (p.look) {
    case Look::sign: return r >= 230 && g >= 230 && b >= 230;
    case Look::dark: return r <= 40 && g <= 40 && b <= 40;
    case Look::candidate: return c == rgb(96, 190, 96) || c == rgb(160, 220, 155) || c == rgb(192, 190, 96);
    case Look::ink: {
        int inked = 0;
        for (int y = p.y; y < p.y + p.h; ++y)
            for (int x = p.x; x < p.x + p.w; ++x) {
                const std::uint32_t q = GameTest::pixel(x, y);
                const int qr = q >> 16 & 0xFF, qb = q & 0xFF;
                if (qr < 120 && qb >= qr + 30) ++inked;
            }
        return inked >= 12;
    }
    }
    return false;
}

void expectProbes(const std::vector<Probe>& probes, const char* frame) {
    for (const Probe& p : probes)
        EXPECT_TRUE(shows(p)) << frame << ": " << p.what << " at (" << p.x << ", " << p.y << "), colour " << std::hex
                              << GameTest::pixel(p.x, p.y);
}

// Every board shows the sign of its platform at the left of its number row,
// drawn over whatever lights the board; an idle board shows its housing.
std::vector<Probe> boardProbes() {
    std::vector<Probe> probes;
    for (int b = 0; b < boardCount; ++b) {
        const BoardBox& box = gD.boardBoxes[b];
        if (box.x == 0) continue;
        const int p = platformOfBoard(b);
        const std::string name = "board of platform " + std::to_string(p);
        probes.push_back({name + ", its sign", box.x + 2, box.y - 12, 0, 0, Look::sign});
        probes.push_back({name + ", its number", box.x, box.y - 14, 45, 30, Look::ink});
        const int current = gD.departureBoards[b].current;
        const bool waits = current >= 0 && TrainDB[current].state == 5;
        if (gD.trackHighlight[p] == 0 && !waits) probes.push_back({name + ", its housing", box.x - 3, box.y + 30, 0, 0, Look::dark});
    }
    return probes;
}

// Every row of the platform list ends in its platform's sign.
std::vector<Probe> platformRowProbes() {
    std::vector<Probe> probes;
    for (int p = 1; p <= 11; ++p) {
        const TrackPanelBox& box = gD.trackPanelBoxes[p];
        if (box.x == 0) continue;
        const int x = box.x + 243 + 76 + 4;  // after the status plate
        const std::string name = "row of platform " + std::to_string(p);
        probes.push_back({name + ", its sign", x + 3, box.y + 3, 0, 0, Look::sign});
        probes.push_back({name + ", its name", x, box.y, 50, 24, Look::ink});
    }
    return probes;
}

// The speed, volume and pause buttons are drawn where they answer a click.
std::vector<Probe> buttonProbes() {
    std::vector<Probe> probes;
    for (const ScreenButton& b : screenButtons) {
        if (b.code == opMute || b.code == opYes || b.code == opNo) continue;  // the mute mark; the prompt's own
        const std::string name = "button " + std::to_string(b.code);
        probes.push_back({name + ", its cap", b.x + 4, b.y + 4, 0, 0, Look::sign});
        probes.push_back({name + ", its sign", b.x, b.y, b.w, b.h, Look::ink});
    }
    return probes;
}

int waitingPanel() {
    for (int k = 12; k < locationCount; ++k)
        if (gD.waitingTrain[k] >= 0 && gD.trackPanelBoxes[k].x != 0) return k;
    return -1;
}

bool candidateShown() {
    for (int p = 1; p <= 11; ++p)
        if (gD.trackHighlight[p] == 200 && gD.boardBoxes[boardOfPlatform(p)].x != 0) return true;
    return false;
}

// The 08:00 screen names every platform on its board and its list row and
// labels its buttons; once a waiting train is picked, the lit candidate
// boards keep their platform's sign.
TEST_F(GameTest, BoardsRowsAndButtonsNameWhatTheyAre) {
    menuItemFlags[1] = 1;  // 08:00, manual
    ASSERT_EQ(start(), gameSetUpDone);
    bool morning = false, marked = false, picked = false;
    int passes = 0, panel = -1;
    run([&] {
        if (!morning) {
            morning = true;
            for (auto* probes : {boardProbes, platformRowProbes, buttonProbes}) expectProbes(probes(), "08:00");
        }
        if (panel < 0 && (panel = waitingPanel()) >= 0) {
            const TrackPanelBox& b = gD.trackPanelBoxes[panel];
            const int now = headlessNow(), x = b.x + b.w / 2, y = b.y + b.h / 2;
            headlessMouseMove(now, x, y);
            headlessMouseButton(now, 1, x, y, 0);
            headlessMouseButton(now + 40, 1, x, y, 1);
        }
        // The marks set in a pass are drawn in the next one.
        const bool lit = panel >= 0 && gD.selection == panel && candidateShown();
        if (lit && !marked) {
            marked = true;
        } else if (lit) {
            picked = true;
            std::vector<Probe> probes = boardProbes();
            for (int b = 0; b < boardCount; ++b) {
                const BoardBox& box = gD.boardBoxes[b];
                if (box.x != 0 && gD.trackHighlight[platformOfBoard(b)] == 200)
                    probes.push_back({"lit board of platform " + std::to_string(platformOfBoard(b)), box.x - 3, box.y + 30,
                                      0, 0, Look::candidate});
            }
            expectProbes(probes, "picked");
            keepFrame("picked-train");
            return false;
        }
        return ++passes < 33 * 20;
    });
    EXPECT_TRUE(morning);
    EXPECT_TRUE(picked) << "no train was picked";
}

// A siding order marks its siding for five passes (highlight 5) and drops
// the pick; the mark shows on an empty siding's panel with or without a pick,
// and a train standing there covers it.
TEST_F(GameTest, ASidingOrdersHighlightShowsOnAnEmptySiding) {
    menuItemFlags[1] = 1;  // 08:00
    ASSERT_EQ(start(), gameSetUpDone);
    int checked = 0;
    run([&] {
        const std::uint32_t pink = rgb(247, 194, 241);
        for (int s = 12; s < 20; ++s) {
            const TrackPanelBox& b = gD.trackPanelBoxes[s];
            if (b.x == 0 || editionLacksSiding(s)) continue;
            const bool empty = gD.platformPanels[s].front == -1;
            for (const i16 selection : {i16(-1), i16(-105)}) {
                SCOPED_TRACE(std::to_string(s) + " selection " + std::to_string(selection));
                gD.selection = selection;
                gD.trackHighlight[s] = 5;
                drawGameScreen();
                const int marked = countColour(b.x, b.y, b.x + 192, b.y + 64, pink);
                if (empty) {
                    EXPECT_EQ(marked, 192 * 64);
                    if (checked++ == 0) keepFrame("siding-order-highlight");
                } else {
                    EXPECT_LT(marked, 192 * 64);
                }
                gD.trackHighlight[s] = 0;
                drawGameScreen();
                EXPECT_LT(countColour(b.x, b.y, b.x + 192, b.y + 64, pink), 192 * 64 / 2);
            }
        }
        gD.selection = -1;
        return false;
    });
    EXPECT_GT(checked, 0) << "no empty siding at 08:00";
}

// The game screen drawn over a screen of stray colour, as the loop draws it
// and with every layer drawn in full; background state restored after.
std::vector<std::uint32_t> gameScreenOverStray(bool skipping) {
    const BackgroundState kept = background;
    DrawRect(0, 0, kitScreenWidth, kitScreenHeight, MakeColor(200, 30, 170), 1);
    skipHiddenDrawing = skipping;
    drawGameScreen();
    skipHiddenDrawing = true;
    background = kept;
    const unsigned* px = screenPixels();
    return {px, px + static_cast<std::size_t>(kitScreenWidth) * kitScreenHeight};
}

TEST_F(GameTest, MorningFramesAreTheSameWithDrawingLeftOut) {
    menuItemFlags[1] = 1;  // 08:00
    ASSERT_EQ(start(), gameSetUpDone);
    int passes = 0;
    run([&] {
        const std::vector<std::uint32_t> full = gameScreenOverStray(false);
        const std::vector<std::uint32_t> quick = gameScreenOverStray(true);
        std::size_t firstDifference = full.size();
        for (std::size_t i = 0; i < full.size() && firstDifference == full.size(); ++i)
            if (full[i] != quick[i]) firstDifference = i;
        EXPECT_EQ(firstDifference, full.size()) << "pass " << passes << " at (" << firstDifference % kitScreenWidth
                                                << ", " << firstDifference / kitScreenWidth << ")";
        return ++passes < 40;
    });
    EXPECT_EQ(passes, 40);
}

TEST_F(GameTest, EveningBackgroundCrossFades) {
    // A minute before the evening picture comes at 17:40: the loop starts on
    // the afternoon one and dissolves into the evening one.
    ASSERT_EQ(daysim("--preset U4 --mode 1 --save-at 17:39 --save-slot 09"), 0);
    chosenSaveSlot = 9;
    ASSERT_EQ(start(), gameSetUpDone);
    EXPECT_EQ(gD.gameClock, 1059);
    const int before = backgroundImage(2), after = backgroundImage(3);
    const Picture beforePicture(before), afterPicture(after);
    EXPECT_EQ(background.current, before);
    int passes = 0;
    bool fading = false;
    run([&] {
        // Some way into the dissolve, so that both pictures show.
        if (!background.fading || background.fadeLevel < 32) return ++passes < 33 * 20;
        fading = true;
        EXPECT_GE(gD.gameClock, 1060);
        EXPECT_EQ(background.current, after);
        EXPECT_EQ(background.previous, before);
        // Along a row, the dissolve shows pixels of both pictures.
        int ofBefore = 0, ofAfter = 0;
        for (int x = 0; x < 1920; x += 4) {
            const std::uint32_t s = pixel(x, 140);
            if (s == (beforePicture.at(x, 140) & 0xFFFFFFu)) ++ofBefore;
            if (s == (afterPicture.at(x, 140) & 0xFFFFFFu)) ++ofAfter;
        }
        EXPECT_LT(ofBefore, 480);
        EXPECT_LT(ofAfter, 480);
        keepFrame("fade-1740");
        return false;
    });
    EXPECT_TRUE(fading);
}

}  // namespace
