// The log line of a window closed by a termination signal, written by every
// screen's close path before it does what a close does there.
#pragma once

// When a termination signal closed the window: a line naming it.
void logTerminationSignal();
