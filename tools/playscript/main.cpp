// playscript: turns a play-through script whose clicks name their targets
// ("<ms> click board 9") into the headless backend's script of pointer
// events, with the points taken from the game folder's start data and the
// menus' boxes, so that a layout change moves the clicks with it.
//   playscript FOLDER SCRIPT   writes the expanded script to stdout
// A click is a move and a press at <ms> and the release 100 ms later. A key
// names its key and whether it goes down or up ("<ms> key F1 down"); it
// becomes the key's scan code. Close, signal and dump lines pass unchanged;
// comments and blank lines are dropped.
// A line with raw pointer coordinates or a raw scan code is refused.
// It only reads the folder: its log stays off, so the folder is left as it was.
#include "script_targets.h"

#include "data/log.h"
#include "platform/kit/key_codes.h"
#include "play/pass_start.h"
#include "tables/names.h"
#include "platform/sys/text.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr long long scriptEndMs = 1000LL * 3600 * 24 * 7;  // the headless reader's limit
constexpr int releaseAfterMs = 100;

bool readLines(const char* path, std::vector<std::string>* lines) {
    std::FILE* f = std::fopen(path, "r");
    if (!f) return false;
    std::string line;
    for (int c; (c = std::fgetc(f)) != EOF;) {
        if (c != '\n') {
            line.push_back(static_cast<char>(c));
            continue;
        }
        lines->push_back(line);
        line.clear();
    }
    if (!line.empty()) lines->push_back(line);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

void trimEnd(std::string* s) {
    while (!s->empty() && (s->back() == '\r' || s->back() == ' ' || s->back() == '\t')) s->pop_back();
}

// "<name> down|up" after "<ms> key" to the headless line of its scan code.
int expandKey(long long at, const char* rest, std::string* out, char* error, int errorSize) {
    char name[16] = {}, state[8] = {};
    int used = 0;
    if (std::sscanf(rest, "%15s %7s%n", name, state, &used) != 2 || rest[used] != 0) {
        copyText(error, static_cast<std::size_t>(errorSize), "a key line is \"<ms> key <name> down|up\"");
        return -1;
    }
    const int scan = scanCodeOfKey(name);
    if (scan < 0) {
        copyText(error, static_cast<std::size_t>(errorSize), "no key of that name (raw scan codes: name the key)");
        return -1;
    }
    const bool down = std::strcmp(state, "down") == 0;
    if (!down && std::strcmp(state, "up") != 0) {
        copyText(error, static_cast<std::size_t>(errorSize), "a key goes down or up");
        return -1;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%lld key %d %d\n", at, scan, down ? 1 : 0);
    *out += text;
    return 0;
}

// One line of the script to `out`; -1 with the fault in `error`.
int expandLine(const std::string& line, std::string* out, char* error, int errorSize) {
    long long at = 0;
    char word[16] = {};
    int used = 0;
    if (std::sscanf(line.c_str(), "%lld %15s %n", &at, word, &used) < 2 || at < 0 ||
        at + releaseAfterMs > scriptEndMs) {
        copyText(error, static_cast<std::size_t>(errorSize), "a line is \"<ms> <event> ...\"");
        return -1;
    }
    const char* rest = line.c_str() + used;
    if (std::strcmp(word, "move") == 0 || std::strcmp(word, "press") == 0 || std::strcmp(word, "release") == 0 ||
        (std::strcmp(word, "click") == 0 && (*rest == '-' || (*rest >= '0' && *rest <= '9')))) {
        copyText(error, static_cast<std::size_t>(errorSize), "raw pointer coordinates: name what is clicked");
        return -1;
    }
    if (std::strcmp(word, "key") == 0) return expandKey(at, rest, out, error, errorSize);
    if (std::strcmp(word, "click") != 0) {
        *out += line + "\n";
        return 0;
    }
    ScreenPoint p;
    if (targetPoint(rest, &p, error, errorSize) != 0) return -1;
    char text[160];
    std::snprintf(text, sizeof text, "%lld move %d %d\n%lld press 1 %d %d\n%lld release 1 %d %d\n", at, p.x, p.y, at,
                  p.x, p.y, at + releaseAfterMs, p.x, p.y);
    *out += text;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: playscript FOLDER SCRIPT (the expanded script goes to stdout)\n");
        return 2;
    }
    std::vector<std::string> lines;
    if (!readLines(argv[2], &lines)) {
        std::fprintf(stderr, "playscript: cannot read %s\n", argv[2]);
        return 2;
    }
    if (chdir(argv[1]) != 0) {
        std::fprintf(stderr, "playscript: cannot enter %s\n", argv[1]);
        return 2;
    }
    setLogWriting(false);
    char error[256];
    if (openGameFolder("playscript", editionYearDefault, 0, error, sizeof error) != 0) {
        writeCp932Line(stderr, "playscript: ", error);
        return 2;
    }
    std::string out;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        std::string line = lines[n];
        trimEnd(&line);
        if (line.empty() || line[0] == '#') continue;
        if (expandLine(line, &out, error, sizeof error) != 0) {
            std::fprintf(stderr, "playscript: %s:%zu: %s\n", argv[2], n + 1, error);
            return 1;
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
