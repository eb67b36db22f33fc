/*
 * Runs the kit without a window or sound device: a virtual millisecond clock replaces real time,
 * and waiting on it mixes the audio of the span and may keep it. Input from the script or the
 * headless calls is queued as timestamped events that the pump applies once the clock reaches
 * them, in time then queue order. Presented frames are counted and written to PNG on request or by
 * the dump step, and message boxes are only recorded. All shared state sits behind one mutex,
 * except the clock, which is atomic.
 */
#include "platform/backend/headless/headless.h"

#include "platform/kit/backend.h"
#include "platform/kit/image.h"
#include "platform/kit/picture_codec.h"

#include "platform/sys/clock.h"
#include "platform/sys/text.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

enum class EventType { key, move, press, release, close, dump, signal };

// order breaks ties between events of the same time, so they apply in the order they were queued.
struct ScriptEvent {
    long long at;
    long long order;
    EventType type;
    int a, b, c;
};

// Guards every variable below except virtualMs, which is atomic so the clock can be read without
// it.
std::mutex lock;
std::atomic<long long> virtualMs{0};
std::vector<ScriptEvent> pending;
long long eventOrder = 0;
bool capture = false;
std::vector<float> captured;
std::vector<std::string> messages;
int frames = 0;
std::string nextDump;
int dumpStep = 1;    // KH_FRAME_DUMP writes every dumpStep-th frame, none at 0
int dumpCounter = 0; // frames presented since dumpStep was last set

// Keeps the low 32 bits of the clock as an int, so a long run wraps instead of overflowing.
int virtualMilliseconds() { return static_cast<int>(static_cast<unsigned>(virtualMs.load())); }

void virtualWait(int ms) {
    if (ms <= 0) return;
    // Audio of the span, mixed in steps of 10 ms so sounds end on time.
    const long long start = virtualMs.load();
    std::vector<float> buf;
    for (int done = 0; done < ms;) {
        const int step = std::min(10, ms - done);
        // Frames come from the difference of cumulative counts, so no rounding piles up: at a rate
        // of 22050, the first two 10 ms steps give 220 and 441 - 220 = 221.
        const int frameCount = static_cast<int>((start + done + step) * kitMixRate / 1000 - (start + done) * kitMixRate / 1000);
        buf.assign(static_cast<std::size_t>(frameCount) * 2, 0.0f);
        // kitMixAudio is called only for a positive count; the buffer holds two floats a frame.
        if (frameCount > 0) kitMixAudio(buf.data(), frameCount);
        {
            std::lock_guard<std::mutex> g(lock);
            if (capture) captured.insert(captured.end(), buf.begin(), buf.end());
        }
        done += step;
    }
    // The clock moves once, after all mixing, from start, so during the wait readers still see its
    // start.
    virtualMs.store(start + ms);
}

// The box's code page 932 text as UTF-8, for the record and stderr.
std::string utf8Of(const char* cp932) {
    // A character of code page 932 takes at most three bytes of UTF-8 a byte.
    std::string out(std::strlen(cp932) * 3 + 1, '\0');
    // Trimmed to the length cp932ToUtf8 returns.
    out.resize(cp932ToUtf8(cp932, out.data(), out.size()));
    return out;
}

// Every box is recorded, before DxLib_Init as well: nothing waits for a click.
void recordMessage(const char* text, const char* caption, unsigned) {
    const std::string line = utf8Of(caption) + ": " + utf8Of(text);
    std::lock_guard<std::mutex> g(lock);
    messages.push_back(line);
}

void queue(long long at, EventType type, int a, int b, int c) {
    std::lock_guard<std::mutex> g(lock);
    pending.push_back({at, eventOrder++, type, a, b, c});
}

KitWindowSettings opened{};
bool windowOpen = false;
bool scriptRead = false;  // KH_HEADLESS_SCRIPT was read; its input outlives a close

int openHeadless(const KitWindowSettings& settings) {
    // Every opening routes the program's clock and waits to the virtual clock.
    setClockHooks({virtualMilliseconds, virtualWait});
    // The script is read at the first opening only: a later pass (the title
    // menu after a game) goes on with it instead of starting it again.
    const char* script = std::getenv("KH_HEADLESS_SCRIPT");
    if (!scriptRead && script && *script) {
        scriptRead = true;
        int line = 0;
        if (headlessLoadScript(script, &line) != 0) {
            std::fprintf(stderr, "headless script %s: bad line %d\n", script, line);
            // A bad script fails the opening; scriptRead is already set, so a later opening does
            // not read it again.
            return -1;
        }
    }
    std::lock_guard<std::mutex> g(lock);
    opened = settings;
    windowOpen = true;
    // Frames keep counting over passes, so dumps never overwrite each other.
    return 0;
}

void closeHeadless() {
    std::lock_guard<std::mutex> g(lock);
    // Without a script, input queued through the calls is dropped on close; a script's pending
    // events carry on into the next opening.
    if (!scriptRead) pending.clear();
    windowOpen = false;
}

void presentHeadless(const std::uint32_t* argb, int w, int h) {
    std::string path;
    int index;
    bool dumpThis;
    {
        std::lock_guard<std::mutex> g(lock);
        index = frames++;
        // The one-shot path is taken out, so it applies to this frame only.
        path.swap(nextDump);
        // dumpCounter counts from the last dump step: with a step of 3, counters 0 and 3 are
        // written and 1, 2, 4 and 5 are not; a step of 0 writes none.
        dumpThis = dumpStep > 0 && dumpCounter++ % dumpStep == 0;
    }
    // The one-shot dump is written whether or not KH_FRAME_DUMP is set.
    if (!path.empty()) writePngFile(path.c_str(), argb, w, h, w, false);
    if (const char* dir = std::getenv("KH_FRAME_DUMP"); dir && *dir && dumpThis) {
        char name[1024];
        std::snprintf(name, sizeof name, "%s/frame%05d.png", dir, index);
        writePngFile(name, argb, w, h, w, false, true);
    }
}

int pumpHeadless() {
    std::vector<ScriptEvent> due;
    {
        std::lock_guard<std::mutex> g(lock);
        const long long now = virtualMs.load();
        // order is unique, so the sort gives a single sequence: by time, then by queue order.
        std::stable_sort(pending.begin(), pending.end(), [](const ScriptEvent& x, const ScriptEvent& y) {
            return x.at != y.at ? x.at < y.at : x.order < y.order;
        });
        auto split = std::find_if(pending.begin(), pending.end(), [now](const ScriptEvent& e) { return e.at > now; });
        due.assign(pending.begin(), split);
        // Due events leave the queue under the lock and run after it is released; the dump case
        // takes the lock again, and std::mutex is not recursive.
        pending.erase(pending.begin(), split);
    }
    int result = 0;
    for (const ScriptEvent& e : due) {
        switch (e.type) {
            case EventType::key: kitKeyEvent(e.a, e.b); break;
            case EventType::move: kitMouseMove(e.a, e.b); break;
            case EventType::press: kitMouseButton(e.a, e.b, e.c, 0); break;
            case EventType::release: kitMouseButton(e.a, e.b, e.c, 1); break;
            case EventType::close:
                kitWindowClosed();
                // Later due events of the same pass still apply; the pump reports -1.
                result = -1;
                break;
            // std::raise runs the handler in this thread before returning.
            case EventType::signal: std::raise(e.a); break;
            case EventType::dump: {
                std::lock_guard<std::mutex> g(lock);
                dumpStep = e.a;
                dumpCounter = 0;
                break;
            }
        }
    }
    return result;
}

void setCaptionHeadless(const char*) {}
void setCursorHeadless(int) {}
void moveHeadless(int x, int y) {
    std::lock_guard<std::mutex> g(lock);
    // Only recorded: hasPosition makes windowRectHeadless use it, and the window sits at (0, 0)
    // until then.
    opened.hasPosition = 1;
    opened.x = x;
    opened.y = y;
}
// Only the first entry is filled; monitorCount says how many are valid.
KitMonitor monitors[8] = {{0, 0, 1920, 1080, 0, 0, 1920, 1040, 1, "HEADLESS1"}};
int monitorCount = 1;
int cursorX = 0;
int cursorY = 0;

int monitorCountHeadless() {
    std::lock_guard<std::mutex> g(lock);
    return monitorCount;
}

int monitorHeadless(int index, KitMonitor* out) {
    std::lock_guard<std::mutex> g(lock);
    if (index < 0 || index >= monitorCount || !out) return -1;
    *out = monitors[index];
    return 0;
}

int cursorHeadless(int* x, int* y) {
    std::lock_guard<std::mutex> g(lock);
    if (x) *x = cursorX;
    if (y) *y = cursorY;
    return 0;
}

// The window is the logical screen times the scale, with no frame.
int windowRectHeadless(int* l, int* t, int* r, int* b) {
    std::lock_guard<std::mutex> g(lock);
    if (!windowOpen) return -1;
    const int x = opened.hasPosition ? opened.x : 0;
    const int y = opened.hasPosition ? opened.y : 0;
    if (l) *l = x;
    if (t) *t = y;
    // Rounded to the nearest pixel: a width of 640 at scale 1.5 gives 960.
    if (r) *r = x + static_cast<int>(kitScreenWidth * opened.scale + 0.5);
    if (b) *b = y + static_cast<int>(kitScreenHeight * opened.scale + 0.5);
    return 0;
}

// Every metric is 0: the window has no frame or caption.
int metricHeadless(KitMetric) { return 0; }

const KitBackend backend = {
    "headless", openHeadless, closeHeadless, presentHeadless, pumpHeadless, setCaptionHeadless,
    setCursorHeadless, moveHeadless, monitorCountHeadless, monitorHeadless, cursorHeadless,
    windowRectHeadless, metricHeadless, recordMessage,
};

}  // namespace

void registerHeadlessBackend() { registerKitBackend(backend, false); }

int headlessNow() { return virtualMilliseconds(); }
// Any non-zero down is queued as 1.
void headlessKey(int atMs, int scanCode, int down) { queue(atMs, EventType::key, scanCode, down ? 1 : 0, 0); }
void headlessMouseMove(int atMs, int x, int y) { queue(atMs, EventType::move, x, y, 0); }
void headlessMouseButton(int atMs, int buttonMask, int x, int y, int released) {
    queue(atMs, released ? EventType::release : EventType::press, buttonMask, x, y);
}
void headlessClose(int atMs) { queue(atMs, EventType::close, 0, 0, 0); }

int headlessLoadScript(const char* path, int* line) {
    std::FILE* f = std::fopen(path, "r");
    if (!f) {
        if (line) *line = 0;
        return -1;
    }
    char text[256];
    int n = 0;
    int result = 0;
    const long long base = virtualMs.load();  // script times count from now
    bool dumpLines = false;
    while (std::fgets(text, sizeof text, f)) {
        ++n;
        long long at = 0;
        char word[16] = {};
        int a = 0, b = 0, c = 0;
        // Comment and blank lines are skipped but still counted, so a reported line number matches
        // the file.
        if (text[0] == '#' || text[0] == '\n' || text[0] == '\r') continue;
        const int got = std::sscanf(text, "%lld %15s %d %d %d", &at, word, &a, &b, &c);
        // At least a time and a word; the time must lie in 0..604,800,000 ms, one week.
        bool ok = got >= 2 && at >= 0 && at <= 1000LL * 3600 * 24 * 7;
        at += base;
        // got counts the fields read: key, move and click need exactly two numbers, press and
        // release three, signal and dump one, close any.
        if (ok && std::strcmp(word, "key") == 0 && got == 4) headlessKey(static_cast<int>(at), a, b);
        else if (ok && std::strcmp(word, "move") == 0 && got == 4) headlessMouseMove(static_cast<int>(at), a, b);
        else if (ok && std::strcmp(word, "click") == 0 && got == 4) {
            // A click is a press and a release at the same time; queue order applies the press
            // first.
            headlessMouseButton(static_cast<int>(at), 1, a, b, 0);
            headlessMouseButton(static_cast<int>(at), 1, a, b, 1);
        } else if (ok && std::strcmp(word, "press") == 0 && got == 5) headlessMouseButton(static_cast<int>(at), a, b, c, 0);
        else if (ok && std::strcmp(word, "release") == 0 && got == 5) headlessMouseButton(static_cast<int>(at), a, b, c, 1);
        else if (ok && std::strcmp(word, "close") == 0) headlessClose(static_cast<int>(at));
        else if (ok && std::strcmp(word, "signal") == 0 && got == 3 && (a == SIGTERM || a == SIGHUP || a == SIGINT))
            queue(at, EventType::signal, a, 0, 0);
        else if (ok && std::strcmp(word, "dump") == 0 && got == 3 && a >= 0) {
            queue(at, EventType::dump, a, 0, 0);
            dumpLines = true;
        } else {
            // Reading stops at the first bad line; events queued from the lines before it stay
            // queued.
            result = -1;
            break;
        }
    }
    std::fclose(f);
    if (dumpLines) {
        // Its dump lines alone choose the frames: none before the first applies.
        std::lock_guard<std::mutex> g(lock);
        dumpStep = 0;
        dumpCounter = 0;
    }
    // On failure the 1-based number of the bad line; a file that cannot be opened reports 0.
    if (line) *line = result == 0 ? 0 : n;
    return result;
}

int headlessFrameCount() {
    std::lock_guard<std::mutex> g(lock);
    return frames;
}

void headlessDumpNextFrame(const char* path) {
    std::lock_guard<std::mutex> g(lock);
    nextDump = path ? path : "";
}

void headlessCaptureAudio(bool on) {
    std::lock_guard<std::mutex> g(lock);
    capture = on;
    // Turning capture off also drops what was kept.
    if (!on) captured.clear();
}

std::vector<float> headlessTakeAudio() {
    std::lock_guard<std::mutex> g(lock);
    std::vector<float> out;
    out.swap(captured);
    return out;
}

void headlessSetMonitors(const KitMonitor* list, int count) {
    std::lock_guard<std::mutex> g(lock);
    // count is clamped to 0..8; list must hold that many entries.
    monitorCount = std::clamp(count, 0, 8);
    for (int i = 0; i < monitorCount; ++i) monitors[i] = list[i];
}

void headlessSetCursor(int x, int y) {
    std::lock_guard<std::mutex> g(lock);
    cursorX = x;
    cursorY = y;
}

KitWindowSettings headlessWindow() {
    std::lock_guard<std::mutex> g(lock);
    return opened;
}

std::vector<std::string> headlessMessages() {
    std::lock_guard<std::mutex> g(lock);
    return messages;
}
