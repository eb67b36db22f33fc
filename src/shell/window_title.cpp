#include "shell/window_title.h"

#include "tables/settings_record.h"
#include "platform/kit/window.h"
#include "platform/sys/text.h"
#include "shell/pass_state.h"

namespace {

const char* runModeMark(int runFlg) {
    if (runFlg == 0) return "自動１";
    if (runFlg == 1 || runFlg == 2) return "自動２";
    return "手動";
}

}  // namespace

void formatWindowTitle(char* out, int outSize, bool withStatus) {
    if (!out || outSize <= 0) return;
    const std::size_t size = static_cast<std::size_t>(outSize);
    formatText(out, size, "%s for Windows - %s - □□□□□□□  %s", windowCaption, versionText, optionSummary);
    appendModeMarks(out, size);
    if (withStatus) appendText(out, size, gameLoop.statusText);
}

void appendModeMarks(char* out, std::size_t size) {
    appendText(out, size, runModeMark(gC.runFlg));
    if (replayState == 1) appendText(out, size, "　【再現】");
    if (replayState == 2) appendText(out, size, "　【再現終了】");
}

void refreshWindowTitle(bool withStatus) {
    char title[windowTitleBytes];
    formatWindowTitle(title, sizeof title, withStatus);
    SetWindowCaption(title);
}
