/*
 * Writes one log line naming the termination signal that closed the window, or nothing when none
 * was recorded.
 */
#include "shell/termination_log.h"

#include "data/log.h"
#include "platform/sys/termination_signals.h"
#include "platform/sys/text.h"

void logTerminationSignal() {
    const int signal = terminationSignal();
    if (signal == 0) return;
    char line[160];
    formatText(line, sizeof line, "終了シグナル(%s)を受けたので、ウインドウが閉じられたときと同じく終了します。",
               terminationSignalName(signal));
    logAlways(line);
}
