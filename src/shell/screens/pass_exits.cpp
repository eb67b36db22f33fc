/*
 * Holds the shared tails that end a game pass. Logging adds the option summary, and each closing
 * path ends the kit through endKitForPass.
 */
#include "shell/screens/pass_exits.h"

#include "data/log.h"
#include "data/settings_file.h"
#include "platform/sys/text.h"
#include "play/day_save.h"
#include "shell/pass_state.h"
#include "shell/screens/menu_resources.h"
#include "shell/termination_log.h"
#include "shell/window_title.h"
#include "tables/settings_record.h"

void logWithOptions(const char* text) {
    char line[250];
    formatText(line, sizeof line, "%s  %s", text, optionSummary);
    appendModeMarks(line, sizeof line);
    logAlways(line);
}

void endGamePass() { endKitForPass(); }

int saveGameNow(const char* slot, ClockLoopState* loop) {
    // The header names the day by its option summary, which the slot cards
    // cut into their two lines.
    return saveDayNow(slot, optionSummary, loop);
}

// The game is saved to slot "11" and the settings written before the kit ends, since both need the
// running game and kit. The -1 marks the window as closed.
int gameScreenClosed(ClockLoopState* loop) {
    logTerminationSignal();
    saveGameNow("11", loop);
    saveEnvironment();
    logWithOptions("ゲーム画面が閉じられました。");
    endGamePass();
    return -1;
}

// Unlike the game screen, the ending saves nothing when its window closes.
int endingScreenClosed() {
    logTerminationSignal();
    logAlways("エンディング画面が閉じられました。");
    endGamePass();
    return -1;
}
