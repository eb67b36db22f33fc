// SIGTERM, SIGHUP and SIGINT (a logout, a shutdown, kill, Ctrl-C) taken as a
// request to close the window, so that the game ends as a closed window ends
// it (saves, settings, log) instead of at once. The handlers only note the
// signal; the kit's PumpMessages reports it as the window's close. Later
// signals change nothing: the ending they asked for is already on its way,
// and cutting it short would lose what it saves (SIGKILL still ends a game
// that hangs).
#pragma once

// Installs the handlers for the program's life (again: nothing more). A
// signal the program was started to ignore stays ignored.
void catchTerminationSignals();
// The first of those signals caught, 0 none.
int terminationSignal();
// "SIGTERM", "SIGHUP" or "SIGINT"; "" for other numbers.
const char* terminationSignalName(int signal);
