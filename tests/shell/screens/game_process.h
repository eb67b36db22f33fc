// The game program as a process of its own, for the tests that act on it
// from outside while it runs (signals, a second game beside it).
#pragma once
#include <functional>
#include <string>
#include <sys/types.h>

// The folder of the project's programs: KH_BIN_DIR, else "bin".
std::string binFolder();

// Starts the game program headless in the current folder with the script
// "script.txt", its stderr to stderr.txt. It catches the termination signals
// however the test runner was started. Its process id, or -1.
pid_t startGame();

// Polls every 20 ms until `done` holds, for about `seconds` at most.
bool waitFor(const std::function<bool()>& done, int seconds);
