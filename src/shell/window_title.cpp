/*
 * Builds the window caption in a caller's buffer: caption, version and options first, then the
 * run-mode and replay marks, then the loop's status text when asked. refreshWindowTitle builds it
 * on the stack and passes it to the kit.
 */
#include "shell/window_title.h"

#include "tables/run_mode.h"
#include "tables/settings_record.h"
#include "platform/kit/window.h"
#include "platform/sys/text.h"
#include "shell/pass_state.h"

void appendModeMarks(char* out, int outSize) {
    if (!out || outSize <= 0) return;
    const std::size_t size = static_cast<std::size_t>(outSize);
    appendText(out, size, runModeWord(gC.runFlg));
    // Replay states 1 and 2 each add one mark; any other value adds none.
    if (replayState == 1) appendText(out, size, "　【再現】");
    if (replayState == 2) appendText(out, size, "　【再現終了】");
}

void formatWindowTitle(char* out, int outSize, bool withStatus) {
    if (!out || outSize <= 0) return;
    const std::size_t size = static_cast<std::size_t>(outSize);
    formatText(out, size, "%s for Windows - %s - □□□□□□□  %s", windowCaption, versionText, optionSummary);
    appendModeMarks(out, outSize);
    if (withStatus) appendText(out, size, gameLoop.statusText);
}

void refreshWindowTitle(bool withStatus) {
    char title[windowTitleBytes];
    formatWindowTitle(title, sizeof title, withStatus);
    SetWindowCaption(title);
}
