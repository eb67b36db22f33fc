/*
 * Runs the game binary as its own child process and polls for conditions with a time limit. The
 * child resets its termination signals, picks the headless backend with the script script.txt,
 * sends stderr to stderr.txt and execs the game, exiting with 126 or 127 if either step fails.
 */
#include "game_process.h"

#include "scoped_state.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

std::string binFolder() {
    const char* bin = std::getenv("KH_BIN_DIR");
    return bin ? bin : "bin";
}

pid_t startGame() {
    const std::string game = binFolder() + "/Re2022";
    const pid_t pid = fork();
    if (pid == 0) {
        defaultTerminationSignals();
        setenv("KH_BACKEND", "headless", 1);
        setenv("KH_HEADLESS_SCRIPT", "script.txt", 1);
        if (!std::freopen("stderr.txt", "w", stderr)) _exit(126);
        execl(game.c_str(), "Re2022", static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

bool waitFor(const std::function<bool()>& done, int seconds) {
    for (int waits = 0; !done(); ++waits) {
        if (waits >= seconds * 50) return false;
        usleep(20000);
    }
    return true;
}
