/*
 * Each guard's constructor records the current environment value, working folder or signal action
 * before changing it, and its destructor puts back exactly what was recorded.
 */
#include "scoped_state.h"

#include <climits>
#include <cstdlib>
#include <initializer_list>
#include <unistd.h>

ScopedEnv::ScopedEnv(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) {
        before_ = v;
        wasSet_ = true;
    }
}

// Delegating to the one-argument constructor records the old value before it is overwritten.
ScopedEnv::ScopedEnv(const char* name, const char* value) : ScopedEnv(name) {
    if (value) setenv(name, value, 1);
    else unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (wasSet_) setenv(name_.c_str(), before_.c_str(), 1);
    else unsetenv(name_.c_str());
}

ScopedWorkingFolder::ScopedWorkingFolder(const std::string& path) {
    char cwd[PATH_MAX];
    // If getcwd fails, ok_ stays false and the destructor leaves the folder alone.
    if (!getcwd(cwd, sizeof cwd)) return;
    before_ = cwd;
    ok_ = chdir(path.c_str()) == 0;
}

ScopedWorkingFolder::~ScopedWorkingFolder() {
    if (ok_ && chdir(before_.c_str()) != 0) {
    }
}

ScopedSignal::ScopedSignal(int signal, void (*handler)(int)) : signal_(signal) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // The previous action goes into before_, and the destructor reinstates it.
    sigaction(signal, &action, &before_);
}

ScopedSignal::~ScopedSignal() { sigaction(signal_, &before_, nullptr); }

void defaultTerminationSignals() {
    // Resets only these three signals to their default dispositions.
    for (int s : {SIGTERM, SIGHUP, SIGINT}) std::signal(s, SIG_DFL);
}
