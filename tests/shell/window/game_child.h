// The game program started by a window check under an X server: a child in
// its game folder on the SDL backend (X11 video, dummy audio), its stderr to
// a file, the leak checker left out (in a desktop run its pass at the end can
// crash itself on a loaded machine, and what it finds there is SDL's desktop
// libraries'; the game's headless runs keep it). Killed and reaped if it
// still runs when its owner goes.
#pragma once
#include "x11_windows.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

// An environment variable the child is started with.
struct Setting {
    const char* name;
    const char* value;
};

class Game {
public:
    Game(const std::string& bin, const std::string& folder, const std::string& errors,
         std::initializer_list<Setting> more = {}) {
        pid = fork();
        if (pid != 0) return;
        if (chdir(folder.c_str()) != 0 || !std::freopen(errors.c_str(), "w", stderr)) _exit(126);
        const char* options = std::getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS", (std::string(options ? options : "") + ":detect_leaks=0").c_str(), 1);
        setenv("KH_BACKEND", "sdl", 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        for (const Setting& s : more) setenv(s.name, s.value, 1);
        const std::string program = bin + "/Re2022";
        execl(program.c_str(), "Re2022", static_cast<char*>(nullptr));
        _exit(127);
    }
    ~Game() {
        if (pid <= 0 || ended) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
    bool started() const { return pid > 0; }
    bool running() {
        if (!ended && pid > 0 && waitpid(pid, &status, WNOHANG) == pid) ended = true;
        return !ended;
    }
    // Waits up to `seconds` for the end; the exit status, or -1 (still
    // running, or ended by a signal).
    int waitEnd(double seconds) {
        for (const double start = now(); running() && now() - start < seconds;) sleepMs(5);
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void signal(int s) const { kill(pid, s); }
    // How it ended, for a failure's line.
    std::string end() const {
        if (!ended) return "it still runs";
        if (WIFSIGNALED(status)) return "it was ended by signal " + std::to_string(WTERMSIG(status));
        return "it ended with " + std::to_string(WEXITSTATUS(status));
    }

private:
    pid_t pid = -1;
    int status = 0;
    bool ended = false;
};
