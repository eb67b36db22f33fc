// The window title: caption, version and options, then the run-mode word,
// the replay mark and, in the game loop, the status notice.
#include "shell/window_title.h"

#include "play/play_state.h"
#include "shell/pass_state.h"
#include "tables/settings_record.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(WindowTitle, ShowsTheRunModeAndReplayMarks) {
    std::strcpy(windowCaption, "Cap");
    std::strcpy(versionText, "V1");
    std::strcpy(optionSummary, "Opts");
    std::strcpy(gameLoop.statusText, " S");
    char title[windowTitleBytes];
    gC.runFlg = 0;
    replayState = 0;
    formatWindowTitle(title, sizeof title, false);
    EXPECT_STREQ(title, "Cap for Windows - V1 - □□□□□□□  Opts自動１");
    gC.runFlg = 2;
    replayState = 1;
    formatWindowTitle(title, sizeof title, true);
    EXPECT_STREQ(title, "Cap for Windows - V1 - □□□□□□□  Opts自動２　【再現】 S");
    gC.runFlg = 4;
    replayState = 2;
    formatWindowTitle(title, sizeof title, false);
    EXPECT_STREQ(title, "Cap for Windows - V1 - □□□□□□□  Opts手動　【再現終了】");
    replayState = 0;
}

}  // namespace
