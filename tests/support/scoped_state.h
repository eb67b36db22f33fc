// Guards for the process state a test changes: an environment variable, the
// working folder, a signal's disposition. Each puts back what it found when
// it goes, so that a test program passes when run whole in one process.
#pragma once
#include <csignal>
#include <string>

// An environment variable for the guard's life: set to `value`, or unset
// when `value` is nullptr. Restored (or unset again) at the end.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    // Only remembers the variable: for code under test that sets it.
    explicit ScopedEnv(const char* name);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::string before_;
    bool wasSet_ = false;
};

// The working folder changed to `path` for the guard's life. ok() is false
// when the change failed (the folder stays as it was).
class ScopedWorkingFolder {
public:
    explicit ScopedWorkingFolder(const std::string& path);
    ~ScopedWorkingFolder();
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;
    bool ok() const { return ok_; }

private:
    std::string before_;
    bool ok_ = false;
};

// A signal's disposition for the guard's life (SIG_DFL, SIG_IGN or a handler).
class ScopedSignal {
public:
    ScopedSignal(int signal, void (*handler)(int));
    ~ScopedSignal();
    ScopedSignal(const ScopedSignal&) = delete;
    ScopedSignal& operator=(const ScopedSignal&) = delete;

private:
    int signal_;
    struct sigaction before_ = {};
};

// In a child process that is to catch SIGTERM, SIGHUP and SIGINT: their
// default dispositions, whatever the test runner was started to ignore
// (nohup, a background job). Dispositions carry over exec.
void defaultTerminationSignals();
