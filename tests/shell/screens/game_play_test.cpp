// Playing the manual morning by clicks on the headless backend: a waiting
// train is picked on its panel and given a platform on the board, is routed
// and arrives; a refused platform beeps and shows the error line; a standing
// train picked on its board is sent to a siding from the instruction panel.
#include "game_fixture.h"

#include "display/display_state.h"
#include "display/recording_sound_sink.h"
#include "display/train_sounds.h"
#include "platform/backend/headless/headless.h"
#include "play/play_state.h"
#include "shell/game_setup.h"
#include "shell/screens/title_menu.h"
#include "tables/global_data.h"
#include "tables/settings_record.h"
#include "tables/train_record.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Highlight values that platformMarked and the siding phase compare against; platformMarked also
// counts 210 as allowed.
constexpr int allowedMark = 200;
constexpr int instructionMark = 300;

// Moves to the point and presses button 1, then releases it 40 virtual ms later at the same spot.
void clickAt(int x, int y) {
    const int now = headlessNow();
    headlessMouseMove(now, x, y);
    headlessMouseButton(now, 1, x, y, 0);
    headlessMouseButton(now + 40, 1, x, y, 1);
}

void clickPanel(int track) {
    const TrackPanelBox& b = gD.trackPanelBoxes[track];
    clickAt(b.x + b.w / 2, b.y + b.h / 2);
}

void clickBoard(int platform) {
    const BoardBox& b = gD.boardBoxes[boardOfPlatform(platform)];
    // Clicks halfway across the box, and at the midpoint of its top and h offsets below y.
    clickAt(b.x + b.w / 2, b.y + (b.top + b.h) / 2);
}

// Tracks are scanned from 12 upward; the first one with a waiting train and a drawn panel (x not
// 0) wins, else -1.
int waitingTrack() {
    for (int k = 12; k < locationCount; ++k)
        if (gD.waitingTrain[k] >= 0 && gD.trackPanelBoxes[k].x != 0) return k;
    return -1;
}

bool boardShown(int p) { return p >= 1 && p <= boardCount && gD.boardBoxes[boardOfPlatform(p)].x != 0; }

// Only platforms 1 to 11 that are shown, have a length and are open count. Asking for allowed ones
// matches highlight 200 or 210, and asking for refused ones matches only 0, so any other highlight
// is returned by neither.
int platformMarked(bool allowed) {
    for (int p = 1; p <= 11; ++p) {
        if (!boardShown(p) || gD.loc.maxLength[p] <= 0 || gC.platformClosed[p]) continue;
        const bool mark = gD.trackHighlight[p] == allowedMark || gD.trackHighlight[p] == 210;
        if (mark == allowed && (allowed || gD.trackHighlight[p] == 0)) return p;
    }
    return -1;
}

// A train standing for departure at a platform, allowed to shunt, shown first on its board.
int shuntableStandingTrain(int* platform) {
    for (int t = 0; t < gD.trainCount; ++t) {
        const TrainRecord& r = TrainDB[t];
        // Only a train in state 11 with shunt permit 51, on a platform whose board is drawn, is
        // taken.
        if (r.state != 11 || r.shuntPermit() != 51 || !boardShown(r.location)) continue;
        // The platform must be unhighlighted so that a board click picks the standing train
        // instead of giving a platform to a selected one.
        if (gD.trackHighlight[r.location] != 0) continue;
        const ZaisenEntry& z = gD.zaisen[r.location];
        if (z.count < 1 || z.pairs[0].train != t) continue;
        *platform = r.location;
        return t;
    }
    return -1;
}

// Counts matching pixels in the half-open rectangle [x1, x2) by [y1, y2).
int countColour(int x1, int y1, int x2, int y2, std::uint32_t colour) {
    int n = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            if (GameTest::pixel(x, y) == colour) ++n;
    return n;
}

TEST_F(GameTest, ClicksRouteARefuseAndSendToASiding) {
    menuItemFlags[1] = 1;  // 08:00, manual
    ASSERT_EQ(start(), gameSetUpDone);
    ASSERT_EQ(gC.runFlg, 3);
    RecordingSoundSink sounds;
    setSoundSink(&sounds);

    // The order matters: the checks after the loop compare phases with EXPECT_GE.
    enum Phase { pick, give, routed, arrive, pickAgain, refuse, refused, settle, standing, siding, done };
    Phase phase = pick;
    int k = -1, t = -1, p = -1, wait = 0, passes = 0;
    int errorLineFrames = 0;
    const int px = gD.layout.promptPos[0], py = gD.layout.promptPos[1];
    // The error line under either request panel.
    auto errorLineShown = [&] { return countColour(px + 8, py + 40, px + 672, py + 64, rgb(224, 16, 16)) > 20; };
    // The callback is called once per full pass and moves through the phases; returning false
    // closes the window and ends the loop.
    run([&] {
        ++passes;
        // Counted before the wait check, so every full pass is seen, including the ones spent
        // waiting.
        if (errorLineShown()) ++errorLineFrames;  // in every full pass, whatever the phase
        if (wait > 0) {
            --wait;
            // At most 33 * 60 passes, so a phase that never completes still ends the test.
            return passes < 33 * 60;
        }
        switch (phase) {
            case pick:
            case pickAgain:
                k = waitingTrack();
                if (k >= 0 && gD.selection < 0) {
                    t = gD.waitingTrain[k];
                    clickPanel(k);
                    // After the first pick the train is given a platform; after the second it is
                    // refused one.
                    phase = phase == pick ? give : refuse;
                    // Three passes are left for the click to take effect before the next phase
                    // looks at the state.
                    wait = 3;
                }
                break;
            case give:
                if (gD.selection == k && (p = platformMarked(true)) >= 0) {
                    clickBoard(p);
                    phase = routed;
                    wait = 3;
                }
                break;
            case routed:
                EXPECT_EQ(TrainDB[t].plannedTrack, p) << "the train is routed to the platform given";
                phase = arrive;
                break;
            case arrive:
                if (TrainDB[t].location == p) phase = pickAgain;
                break;
            case refuse:
                if (gD.selection != k) break;
                if ((p = platformMarked(false)) >= 0) {
                    // The recorded calls are cleared so that the beep checked in the refused phase
                    // comes from this click.
                    sounds.calls.clear();
                    clickBoard(p);
                    phase = refused;
                } else if ((p = platformMarked(true)) >= 0) {
                    // Every free platform takes this train: route it and try the next one.
                    clickBoard(p);
                    phase = pickAgain;
                    wait = 3;
                }
                break;
            case refused:
                if (gD.promptErrorTimer > 0) {
                    EXPECT_NE(std::find(sounds.calls.begin(), sounds.calls.end(),
                                        SoundCall{SoundCall::play, soundSlotRefused, 0}),
                              sounds.calls.end())
                        << "the refusal beeps";
                    keepFrame("refused-platform");
                    phase = settle;
                }
                break;
            case settle:
                // The error line shows in as many full passes as its timer
                // says (10); then the picked train gets an allowed platform.
                if (gD.promptErrorTimer > 0) break;
                if ((p = platformMarked(true)) >= 0) {
                    clickBoard(p);
                    phase = standing;
                    wait = 3;
                }
                break;
            case standing:
                if (gD.selection < 0 && (t = shuntableStandingTrain(&p)) >= 0) {
                    clickBoard(p);
                    phase = siding;
                    wait = 3;
                }
                break;
            case siding:
                if (gD.selection == -1) {
                    phase = standing;  // the pick did not take (the platform was still marked): again
                    break;
                }
                // A standing train picked on its board shows as selection -100 - t (train 4 gives
                // -104), and its platform carries the instruction highlight.
                if (gD.selection == -100 - t && gD.trackHighlight[p] == instructionMark) {
                    for (int row = 0; row < 8; ++row) {
                        const InstructionButton& b = instructionButtons[row];
                        if (b.x == -1 || b.enabled != 1) continue;
                        keepFrame("instruction-panel");
                        clickAt(b.x + b.w / 2, b.y + b.h / 2);
                        k = platformCount + 1 + row;
                        phase = done;
                        wait = 3;
                        // This break leaves only the row loop; the next break leaves the switch.
                        break;
                    }
                }
                break;
            case done:
                return false;
        }
        return passes < 33 * 60;
    });
    setSoundSink(nullptr);
    // The phase reached tells how far the test got: pickAgain means the first train arrived,
    // settle means a refusal was seen.
    EXPECT_GE(phase, pickAgain) << "the first train did not arrive";
    EXPECT_GE(phase, settle) << "no refusal";
    // The count comes from the pass observer, so it equals the number of full passes in which the
    // red line was drawn.
    EXPECT_EQ(errorLineFrames, 10) << "the error line shows in 10 passes";
    EXPECT_EQ(phase, done) << "no siding order given";
    EXPECT_NE(log().find("に退避"), std::string::npos) << "the siding order was accepted";
}

}  // namespace
