// The working folder of a fuzz target: a new folder under $TMPDIR (or /tmp)
// that the target works in and that is removed with everything in it when
// the target ends normally.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

class ScratchFolder {
public:
    // Creates the folder and makes it the working folder; aborts when it cannot.
    explicit ScratchFolder(const char* name) {
        const char* tmp = std::getenv("TMPDIR");
        std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name + ".XXXXXX";
        if (!mkdtemp(templ.data()) || chdir(templ.c_str()) != 0) std::abort();
        path_ = templ;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::current_path("/", ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

private:
    std::string path_;
};
