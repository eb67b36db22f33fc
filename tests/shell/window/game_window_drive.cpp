// Plays the first stages of the game program in its real SDL window under an
// X server, with real X input (XTest) as a player's mouse gives it, and
// compares the window's pixels with the frames the headless game program
// dumped for the same clicks. Every pixel of the window is compared.
//   game_window_drive TITLE_FRAMES GAME_FRAMES OUT_DIR [SCREEN_W SCREEN_H]
// The game scales its window to the screen (1920 x 1080 by default). At
// scale 1 the window shows the framebuffer as it is, so a capture has to
// equal a frame within a level or two per channel. A scaled window is
// compared with the frames scaled by the same bilinear filter, tile by tile:
// no 32 x 32 tile may differ by more than two levels on average.
// TITLE_FRAMES holds frames of the title menu before any input, GAME_FRAMES
// the game screen's frames after 08:00 was started in the manual mode, each
// as frameNNNNN.png numbered by the frame's place in the headless run.
// Stages, each printed on a line of its own:
//   1. the window opens on the title menu (two captures, in the frames' order);
//   2. 08:00 and the start button are clicked at the title menu's item boxes;
//   3. the game screen: three captures show three different game frames in order;
//   4. wrong pictures made from the captures (the other screen, colours
//      swapped, moved, scaled, a block changed) pass for none of the frames,
//      so the comparison can tell;
//   5. the window is closed the way a window manager's close box does it.
// The clicks are those of the headless run's script, OUT_DIR/script.txt (its
// "move" lines in order), so both runs click the same points of the layout.
// The headless frames cover only so many of the game's passes, and the game
// runs on while the driver reads and compares a capture: once a watch has
// found its first frame, the game (found by the window's _NET_WM_PID) is
// stopped for each capture and continued after it, so that a loaded machine
// cannot let it run past them.
// Exit status 0 when every stage passed. The captures are kept in OUT_DIR.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <png.h>

#include "x11_windows.h"
#include "script_points.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <signal.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int screenW = 1920;
constexpr int screenH = 1024;
constexpr int tolerance = 2;  // levels per channel a renderer may round by
constexpr int tileSize = 32;
constexpr double tileLimit = 2.0;  // mean levels per channel a scaled tile may be off by

// The window's size, which the game derives from the screen.
int windowW = screenW;
int windowH = screenH;
bool scaledWindow() { return windowW != screenW || windowH != screenH; }

struct Frame {
    int index = -1;
    std::vector<std::uint32_t> px;  // 0x00RRGGBB
};


double secondsSince(double t) { return now() - t; }

bool readPng(const std::string& path, std::vector<std::uint32_t>* px, int* w, int* h) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
    img.format = PNG_FORMAT_BGRA;
    *w = static_cast<int>(img.width);
    *h = static_cast<int>(img.height);
    px->assign(static_cast<std::size_t>(img.width) * img.height, 0);
    if (!png_image_finish_read(&img, nullptr, px->data(), 0, nullptr)) {
        png_image_free(&img);
        return false;
    }
    for (std::uint32_t& p : *px) p &= 0xFFFFFFu;
    return true;
}

void writePng(const std::string& path, const std::vector<std::uint32_t>& px, int w, int h) {
    std::vector<std::uint32_t> opaque(px);
    for (std::uint32_t& p : opaque) p |= 0xFF000000u;
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(w);
    img.height = static_cast<png_uint_32>(h);
    img.format = PNG_FORMAT_BGRA;
    if (!png_image_write_to_file(&img, path.c_str(), 0, opaque.data(), w * 4, nullptr))
        std::printf("cannot write %s\n", path.c_str());
}

// The frames of a folder in the order of their numbers; empty on any fault.
std::vector<Frame> loadFrames(const std::string& dir) {
    std::vector<Frame> frames;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        int index = -1;
        if (std::sscanf(name.c_str(), "frame%d.png", &index) != 1) continue;
        Frame f;
        f.index = index;
        int w = 0, h = 0;
        if (!readPng(entry.path().string(), &f.px, &w, &h) || w != screenW || h != screenH) {
            std::printf("bad frame %s\n", name.c_str());
            return {};
        }
        frames.push_back(std::move(f));
    }
    std::sort(frames.begin(), frames.end(), [](const Frame& a, const Frame& b) { return a.index < b.index; });
    return frames;
}

// A frame scaled to the window with a bilinear filter over pixel centres, as
// the window's renderer scales the framebuffer.
std::vector<std::uint32_t> scaleFrame(const std::vector<std::uint32_t>& px) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(windowW) * windowH);
    for (int y = 0; y < windowH; ++y) {
        const double sy = std::clamp((y + 0.5) * screenH / windowH - 0.5, 0.0, screenH - 1.0);
        const int y0 = static_cast<int>(sy), y1 = std::min(y0 + 1, screenH - 1);
        const double fy = sy - y0;
        for (int x = 0; x < windowW; ++x) {
            const double sx = std::clamp((x + 0.5) * screenW / windowW - 0.5, 0.0, screenW - 1.0);
            const int x0 = static_cast<int>(sx), x1 = std::min(x0 + 1, screenW - 1);
            const double fx = sx - x0;
            const std::uint32_t p00 = px[static_cast<std::size_t>(y0) * screenW + x0];
            const std::uint32_t p01 = px[static_cast<std::size_t>(y0) * screenW + x1];
            const std::uint32_t p10 = px[static_cast<std::size_t>(y1) * screenW + x0];
            const std::uint32_t p11 = px[static_cast<std::size_t>(y1) * screenW + x1];
            std::uint32_t v = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const double top = ((p00 >> shift) & 0xFF) * (1 - fx) + ((p01 >> shift) & 0xFF) * fx;
                const double bottom = ((p10 >> shift) & 0xFF) * (1 - fx) + ((p11 >> shift) & 0xFF) * fx;
                v |= static_cast<std::uint32_t>(top * (1 - fy) + bottom * fy + 0.5) << shift;
            }
            out[static_cast<std::size_t>(y) * windowW + x] = v;
        }
    }
    return out;
}

// The game's window: the one viewable top-level window (no window manager runs).
Window findGameWindow(Display* d) {
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && a.c_class == InputOutput &&
            a.width >= 320 && a.height >= 200)
            found = children[i];
    }
    if (children) XFree(children);
    return found;
}

struct Capture {
    int w = 0, h = 0;
    std::vector<std::uint32_t> px;
};

bool captureWindow(Display* d, Window win, Capture* out) {
    out->px.clear();
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, win, &a) || a.map_state != IsViewable) return false;
    ImagePtr img(XGetImage(d, win, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes,
                           ZPixmap));
    if (!img) return false;
    out->w = a.width;
    out->h = a.height;
    out->px.assign(static_cast<std::size_t>(a.width) * a.height, 0);
    const bool direct = img->bits_per_pixel == 32 && img->red_mask == 0xFF0000 && img->green_mask == 0xFF00 &&
                        img->blue_mask == 0xFF && img->byte_order == LSBFirst;
    for (int y = 0; y < a.height; ++y) {
        std::uint32_t* row = &out->px[static_cast<std::size_t>(y) * a.width];
        if (direct) {
            std::memcpy(row, img->data + static_cast<std::ptrdiff_t>(y) * img->bytes_per_line,
                        static_cast<std::size_t>(a.width) * 4);
            for (int x = 0; x < a.width; ++x) row[x] &= 0xFFFFFFu;
        } else {
            for (int x = 0; x < a.width; ++x) row[x] = static_cast<std::uint32_t>(XGetPixel(img.get(), x, y)) & 0xFFFFFFu;
        }
    }
    return true;
}

// How far a picture is from a frame: pixels with a channel off by more than
// the tolerance, and the largest channel difference. With a limit the count
// stops early once it passes the limit.
struct Difference {
    long off = 0;
    int worst = 0;
};

Difference compare(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, long limit) {
    Difference d;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] == b[i]) continue;
        int w = 0;
        for (int shift = 0; shift < 24; shift += 8)
            w = std::max(w, std::abs(static_cast<int>((a[i] >> shift) & 0xFF) -
                                     static_cast<int>((b[i] >> shift) & 0xFF)));
        d.worst = std::max(d.worst, w);
        if (w > tolerance && ++d.off > limit) break;
    }
    return d;
}

// The largest mean channel difference of a tile, for scaled windows.
double worstTile(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    double worst = 0;
    for (int ty = 0; ty < windowH; ty += tileSize)
        for (int tx = 0; tx < windowW; tx += tileSize) {
            long sum = 0, n = 0;
            for (int y = ty; y < std::min(ty + tileSize, windowH); ++y)
                for (int x = tx; x < std::min(tx + tileSize, windowW); ++x) {
                    const std::uint32_t p = a[static_cast<std::size_t>(y) * windowW + x];
                    const std::uint32_t q = b[static_cast<std::size_t>(y) * windowW + x];
                    for (int shift = 0; shift < 24; shift += 8)
                        sum += std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF));
                    n += 3;
                }
            worst = std::max(worst, static_cast<double>(sum) / static_cast<double>(n));
        }
    return worst;
}

// Pixels with a channel off by more than the tolerance among every 61st
// pixel: a cheap first look that passes over most wrong frames at once.
long sampledOff(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    long off = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); i += 61) {
        if (a[i] == b[i]) continue;
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF)) >
                tolerance) {
                ++off;
                break;
            }
    }
    return off;
}

// The sum of channel differences among every 61st pixel.
long sampledSum(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    long sum = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); i += 61)
        for (int shift = 0; shift < 24; shift += 8)
            sum += std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF));
    return sum;
}

// The frame at or after `from` (a position in `frames`) that the picture
// shows, -1 for none: the first one it equals within the tolerance at every
// pixel, or for a scaled window the nearest when no tile is too far off.
// `nearest` gets the position nearest to the picture (estimated from sampled
// pixels at scale 1).
int findFrame(const std::vector<Frame>& frames, std::size_t from, const std::vector<std::uint32_t>& px,
              int* nearest) {
    *nearest = -1;
    if (scaledWindow()) {
        // No frame is equal; the nearest is the moment, if it is near enough.
        // Sampled pixels rank the frames, and the few nearest are measured.
        std::vector<std::pair<long, std::size_t>> ranked;
        for (std::size_t i = from; i < frames.size(); ++i) ranked.push_back({sampledSum(px, frames[i].px), i});
        std::sort(ranked.begin(), ranked.end());
        double bestTile = 1e9;
        for (std::size_t r = 0; r < ranked.size() && r < 3; ++r) {
            const double t = worstTile(px, frames[ranked[r].second].px);
            if (t < bestTile) {
                bestTile = t;
                *nearest = static_cast<int>(ranked[r].second);
            }
        }
        return bestTile <= tileLimit ? *nearest : -1;
    }
    long best = static_cast<long>(px.size()) + 1;
    for (std::size_t i = from; i < frames.size(); ++i) {
        const long sampled = sampledOff(px, frames[i].px);
        if (sampled == 0 && compare(px, frames[i].px, 0).off == 0) {
            *nearest = static_cast<int>(i);
            return static_cast<int>(i);
        }
        if (sampled < best) {
            best = sampled;
            *nearest = static_cast<int>(i);
        }
    }
    return -1;
}

// How far a picture is from a frame, for the report.
std::string describe(const std::vector<std::uint32_t>& px, const Frame& frame) {
    char text[200];
    if (scaledWindow()) {
        std::snprintf(text, sizeof text, "all %zu pixels compared, worst %d x %d tile off by %.2f levels, limit %.1f",
                      px.size(), tileSize, tileSize, worstTile(px, frame.px), tileLimit);
    } else {
        const Difference d = compare(px, frame.px, static_cast<long>(px.size()));
        std::snprintf(text, sizeof text,
                      "all %zu pixels compared, %ld off by more than %d, largest channel difference %d", px.size(),
                      d.off, tolerance, d.worst);
    }
    return text;
}

bool sameSize(const Capture& c) { return c.w == windowW && c.h == windowH; }

std::string nearestText(const std::vector<Frame>& frames, int nearest, const std::vector<std::uint32_t>& px) {
    if (nearest < 0) return "no frame left to compare";
    return "nearest frame " + std::to_string(frames[nearest].index) + ": " + describe(px, frames[nearest]);
}

// The game program that owns a window (_NET_WM_PID, which SDL sets), or 0.
pid_t gameProcess(Display* d, Window w) {
    const Atom property = XInternAtom(d, "_NET_WM_PID", True);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    if (property == None || XGetWindowProperty(d, w, property, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                                               &left, &data) != Success)
        return 0;
    pid_t pid = 0;
    if (data && type == XA_CARDINAL && format == 32 && count == 1)
        pid = static_cast<pid_t>(*reinterpret_cast<const unsigned long*>(data));
    if (data) XFree(data);
    // Only the game is ever held.
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    return pid > 0 && std::getline(comm, name) && name == "Re2022" ? pid : 0;
}

// The game stands still while a capture is read and compared, and goes on
// when this is released. It steps by its passes, not by the clock (a late
// pass is not made up for), so it goes on where it stopped: however long a
// loaded machine takes to read and compare, the game cannot run past the
// headless frames, which cover only so many passes, while it does.
class GameHeld {
public:
    explicit GameHeld(pid_t game) : pid(game) {
        if (pid > 0) kill(pid, SIGSTOP);
    }
    ~GameHeld() { release(); }
    GameHeld(const GameHeld&) = delete;
    GameHeld& operator=(const GameHeld&) = delete;
    void release() {
        if (pid > 0) kill(pid, SIGCONT);
        pid = 0;
    }

private:
    pid_t pid;
};

// A capture that showed a frame, and when.
struct Match {
    Capture capture;
    int at = 0;  // position in the frames
    double after = 0;
};

// Prints and keeps (as PNG in `outDir`) the captures that matched.
void reportMatches(const std::vector<Frame>& frames, const char* stage, const std::vector<Match>& matches,
                   const std::string& outDir) {
    int seen = 0;
    for (const Match& m : matches) {
        ++seen;
        std::printf("%s: capture %d shows headless frame %d (%s) after %.1f s\n", stage, seen, frames[m.at].index,
                    describe(m.capture.px, frames[m.at]).c_str(), m.after);
        writePng(outDir + "/" + stage + "-" + std::to_string(seen) + ".png", m.capture.px, m.capture.w, m.capture.h);
    }
}

// Waits for `wanted` captures that show different frames in increasing
// order. Captures before the first match may still show the screen before (a
// dissolve, the loading picture); after it every capture must match. The
// matching captures go to `kept`. From the first match on, the game is held
// while a capture is read and compared; what is printed and written waits
// until the watch is over.
bool watchFrames(Display* d, Window* win, const std::vector<Frame>& frames, const char* stage, int wanted,
                 double deadline, const std::string& outDir, std::vector<Capture>* kept) {
    const double start = now();
    std::size_t from = 0;
    int lastIndex = -1, captures = 0, unmatchedInRow = 0, rereads = 0;
    std::vector<Match> matches;
    Capture c;
    while (secondsSince(start) < deadline) {
        const int seen = static_cast<int>(matches.size());
        // Until the first frame is found the game runs freely: it loads, and
        // the frames' first pass is still ahead of it or only just behind.
        GameHeld held(seen > 0 ? gameProcess(d, *win) : 0);
        // While the game sets up, SDL may replace its window (for another
        // visual), so until the first match a window that cannot be read or
        // has another size is looked for again.
        if (!captureWindow(d, *win, &c) || !sameSize(c)) {
            if (seen == 0) {
                held.release();
                sleepMs(40);
                if (const Window again = findGameWindow(d)) *win = again;
                continue;
            }
            reportMatches(frames, stage, matches, outDir);
            if (c.px.empty()) {
                std::printf("%s: FAILED: the window cannot be read\n", stage);
            } else {
                std::printf("%s: FAILED: window %d x %d, expected %d x %d\n", stage, c.w, c.h, windowW, windowH);
                writePng(outDir + "/" + stage + "-wrong-size.png", c.px, c.w, c.h);
            }
            return false;
        }
        ++captures;
        int nearest = -1;
        const int at = findFrame(frames, from, c.px, &nearest);
        // A capture read while the window was being redrawn may mix two
        // frames; one that matches nothing is read again at once, and a
        // second one in a row is a fault.
        if (at < 0 && seen > 0 && ++unmatchedInRow == 1) {
            ++rereads;
            continue;
        }
        if (at < 0 && seen > 0) {
            reportMatches(frames, stage, matches, outDir);
            const std::string file = outDir + "/" + stage + "-unmatched.png";
            writePng(file, c.px, c.w, c.h);
            std::printf("%s: FAILED: a capture after headless frame %d shows no later frame (%s; %s), %.1f s "
                        "after the watch began\n",
                        stage, lastIndex, nearestText(frames, nearest, c.px).c_str(), file.c_str(),
                        secondsSince(start));
            return false;
        }
        if (at >= 0) unmatchedInRow = 0;
        if (at >= 0 && frames[at].index != lastIndex) {
            lastIndex = frames[at].index;
            matches.push_back({c, at, secondsSince(start)});
            from = static_cast<std::size_t>(at);
            if (static_cast<int>(matches.size()) == wanted) {
                reportMatches(frames, stage, matches, outDir);
                for (const Match& m : matches) kept->push_back(m.capture);
                if (rereads > 0) std::printf("%s: %d capture(s) read again\n", stage, rereads);
                return true;
            }
        }
        held.release();
        sleepMs(40);
    }
    reportMatches(frames, stage, matches, outDir);
    if (!c.px.empty()) writePng(outDir + "/" + stage + "-last.png", c.px, c.w, c.h);
    if (!c.px.empty() && !sameSize(c)) {
        std::printf("%s: FAILED: window %d x %d, expected %d x %d\n", stage, c.w, c.h, windowW, windowH);
        return false;
    }
    int nearest = -1;
    findFrame(frames, 0, c.px, &nearest);
    std::printf("%s: FAILED: %zu of %d captures matched in %.0f s (%d captures; the last: %s)\n", stage,
                matches.size(), wanted, deadline, captures, nearestText(frames, nearest, c.px).c_str());
    return false;
}

// A left click at a point of the logical screen, pressed and released in
// different frames of the title menu, as a player's click is. The window
// point is the first whose logical point (window point times the scale,
// rounded down) is not left of or above it.
void click(Display* d, Window win, int x, int y) {
    Window child = 0;
    int rx = 0, ry = 0;
    XTranslateCoordinates(d, win, DefaultRootWindow(d), (x * windowW + screenW - 1) / screenW,
                          (y * windowH + screenH - 1) / screenH, &rx, &ry, &child);
    handClick(d, rx, ry, 200);
    sleepMs(200);
}

// Pictures that must not pass for any frame: built from a good capture.
struct WrongPicture {
    const char* what;
    std::vector<std::uint32_t> px;
};

std::vector<WrongPicture> wrongPictures(const std::vector<std::uint32_t>& good) {
    const int w = windowW, h = windowH;
    auto at = [w](int x, int y) { return static_cast<std::size_t>(y) * w + x; };
    std::vector<WrongPicture> out;
    WrongPicture swapped{"red and blue swapped", good};
    for (std::uint32_t& p : swapped.px) p = ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
    out.push_back(std::move(swapped));
    WrongPicture moved{"moved 2 pixels right and down", good};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) moved.px[at(x, y)] = good[at(std::max(0, x - 2), std::max(0, y - 2))];
    out.push_back(std::move(moved));
    WrongPicture scaled{"scaled by 0.99", good};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) scaled.px[at(x, y)] = good[at(std::min(x * 100 / 99, w - 1), std::min(y * 100 / 99, h - 1))];
    out.push_back(std::move(scaled));
    WrongPicture block{"a block of a twelfth of the width and height changed at the centre", good};
    for (int y = h / 2 - h / 24; y < h / 2 + h / 24; ++y)
        for (int x = w / 2 - w / 24; x < w / 2 + w / 24; ++x) block.px[at(x, y)] ^= 0x808080u;
    out.push_back(std::move(block));
    return out;
}

bool checkWrongPictures(const Capture& title, const Capture& game, const std::vector<Frame>& titleFrames,
                        const std::vector<Frame>& gameFrames) {
    int passed = 0, total = 0;
    auto expectNoMatch = [&](const char* what, const std::vector<std::uint32_t>& px, const std::vector<Frame>& frames,
                             const char* which) {
        int nearest = -1;
        ++total;
        if (findFrame(frames, 0, px, &nearest) >= 0) {
            std::printf("wrong pictures: FAILED: %s passed for a %s frame\n", what, which);
            return;
        }
        ++passed;
        std::printf("wrong pictures: %s: refused (%s screen's %s)\n", what, which,
                    nearestText(frames, nearest, px).c_str());
    };
    expectNoMatch("the title menu's capture", title.px, gameFrames, "game");
    expectNoMatch("the game screen's capture", game.px, titleFrames, "title");
    for (const WrongPicture& w : wrongPictures(game.px)) expectNoMatch(w.what, w.px, gameFrames, "game");
    for (const WrongPicture& w : wrongPictures(title.px)) expectNoMatch(w.what, w.px, titleFrames, "title");
    return passed == total;
}


}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 6) {
        std::fprintf(stderr, "usage: game_window_drive TITLE_FRAMES GAME_FRAMES OUT_DIR [SCREEN_W SCREEN_H]\n");
        return 2;
    }
    // The game's rule: the logical screen and its margin (1920 x 1050) fit
    // the screen's work area, which without a window manager is the screen.
    const int screenWidth = argc == 6 ? std::atoi(argv[4]) : 1920;
    const int screenHeight = argc == 6 ? std::atoi(argv[5]) : 1080;
    const double scale = std::min(screenWidth / 1920.0, screenHeight / 1050.0);
    windowW = static_cast<int>(std::lround(screenW * scale));
    windowH = static_cast<int>(std::lround(screenH * scale));
    if (windowW < 64 || windowH < 32 || windowW > screenW || windowH > screenH) {
        std::fprintf(stderr, "screen %d x %d: no window size for it\n", screenWidth, screenHeight);
        return 2;
    }
    std::vector<Frame> titleFrames = loadFrames(argv[1]);
    std::vector<Frame> gameFrames = loadFrames(argv[2]);
    const std::string outDir = argv[3];
    const std::vector<std::pair<int, int>> clicks = scriptMovePoints(outDir + "/script.txt");
    if (clicks.size() != 2) {
        std::printf("headless script: FAILED: %zu clicks in %s/script.txt, not 08:00 and start\n", clicks.size(),
                    outDir.c_str());
        return 1;
    }
    if (titleFrames.empty() || gameFrames.empty()) {
        std::printf("headless frames: FAILED: no frames in %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    std::printf("headless frames: title menu %d..%d (%zu), game screen %d..%d (%zu)\n", titleFrames.front().index,
                titleFrames.back().index, titleFrames.size(), gameFrames.front().index, gameFrames.back().index,
                gameFrames.size());
    if (scaledWindow()) {
        for (Frame& f : titleFrames) f.px = scaleFrame(f.px);
        for (Frame& f : gameFrames) f.px = scaleFrame(f.px);
        std::printf("headless frames: scaled to the window's %d x %d\n", windowW, windowH);
    }
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display) {
        std::printf("window: FAILED: no X display\n");
        return 1;
    }
    Display* d = display.get();
    XSetErrorHandler(ignoreXError);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
        std::printf("window: FAILED: the X server has no XTEST\n");
        return 1;
    }
    // The pointer rests outside the window to come (at the screen's corner,
    // above it), so the window sees no pointer until the first click, as the
    // headless run sees none before its first move.
    XTestFakeMotionEvent(d, -1, 0, 0, CurrentTime);
    XFlush(d);
    // Whoever starts the game waits for this file, so no frame of the window
    // passes before the driver watches.
    if (std::FILE* f = std::fopen((outDir + "/watching").c_str(), "w")) std::fclose(f);
    Window win = 0;
    const double start = now();
    while (!(win = findGameWindow(d)) && secondsSince(start) < hangSeconds) sleepMs(50);
    if (!win) {
        std::printf("window: FAILED: no window within %.0f s\n", hangSeconds);
        return 1;
    }
    std::printf("window: open after %.1f s\n", secondsSince(start));

    std::vector<Capture> titles, games;
    if (!watchFrames(d, &win, titleFrames, "title-menu", 2, hangSeconds, outDir, &titles)) return 1;
    for (const auto& [x, y] : clicks) click(d, win, x, y);
    std::printf("clicks: 08:00 and start\n");
    if (!watchFrames(d, &win, gameFrames, "game-screen", 3, hangSeconds, outDir, &games)) return 1;
    const bool refused = checkWrongPictures(titles.front(), games.back(), titleFrames, gameFrames);
    askToClose(d, win);
    std::printf("window: close requested\n");
    return refused ? 0 : 1;
}
