// Plays the first stages of the game program in its real SDL window under an
// X server, with real X input (XTest) as a player's mouse gives it, and
// compares the window's pixels with the frames the headless game program
// dumped for the same clicks. The window shows the framebuffer unscaled (the
// server's screen is as wide as the logical screen), so a capture has to
// equal one of those frames: every pixel is compared.
//   game_window_drive TITLE_FRAMES GAME_FRAMES OUT_DIR
// TITLE_FRAMES holds frames of the title menu before any input, GAME_FRAMES
// the game screen's frames after 08:00 was started in the manual mode, each
// as frameNNNNN.png numbered by the frame's place in the headless run.
// Stages, each printed on a line of its own:
//   1. the window opens on the title menu (two captures, in the frames' order);
//   2. 08:00 and the start button are clicked at the title menu's item boxes;
//   3. the game screen: three captures equal three different game frames in order;
//   4. wrong pictures (another screen, colours swapped, moved, scaled, a block
//      changed) equal none of the frames, so the comparison can tell;
//   5. the window is closed the way a window manager's close box does it.
// Exit status 0 when every stage passed. The captures are kept in OUT_DIR.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

namespace {

constexpr int screenW = 1920;
constexpr int screenH = 1024;
constexpr int tolerance = 2;  // levels per channel a renderer may round by

struct Frame {
    int index = -1;
    std::vector<std::uint32_t> px;  // 0x00RRGGBB
};

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

struct ImageDestroyer {
    void operator()(XImage* i) const { XDestroyImage(i); }
};
using ImagePtr = std::unique_ptr<XImage, ImageDestroyer>;

void sleepMs(int ms) { usleep(static_cast<useconds_t>(ms) * 1000); }

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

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
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, win, &a)) return false;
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

// The first frame at or after `from` (a position in `frames`) that the
// picture equals within the tolerance at every pixel; -1 for none.
// `nearest` gets the position nearest by the sampled pixels, and
// `nearestOff` how many of all pixels are off there.
int findFrame(const std::vector<Frame>& frames, std::size_t from, const std::vector<std::uint32_t>& px,
              int* nearest, long* nearestOff) {
    *nearest = -1;
    long best = static_cast<long>(px.size()) + 1;
    for (std::size_t i = from; i < frames.size(); ++i) {
        const long sampled = sampledOff(px, frames[i].px);
        if (sampled == 0 && compare(px, frames[i].px, 0).off == 0) {
            *nearest = static_cast<int>(i);
            *nearestOff = 0;
            return static_cast<int>(i);
        }
        if (sampled < best) {
            best = sampled;
            *nearest = static_cast<int>(i);
        }
    }
    *nearestOff = *nearest < 0 ? 0 : compare(px, frames[*nearest].px, static_cast<long>(px.size())).off;
    return -1;
}

bool sameSize(const Capture& c) { return c.w == screenW && c.h == screenH; }

// Waits for `wanted` captures that equal different frames in increasing
// order. Captures before the first match may still show the screen before (a
// dissolve, the loading picture); after it every capture must match. The
// matching captures go to `kept`.
bool watchFrames(Display* d, Window win, const std::vector<Frame>& frames, const char* stage, int wanted,
                 double deadline, const std::string& outDir, std::vector<Capture>* kept) {
    const double start = now();
    std::size_t from = 0;
    int lastIndex = -1, seen = 0, captures = 0, unmatchedInRow = 0, rereads = 0;
    Capture c;
    while (secondsSince(start) < deadline) {
        if (!captureWindow(d, win, &c)) {
            std::printf("%s: FAILED: the window cannot be read\n", stage);
            return false;
        }
        ++captures;
        if (!sameSize(c)) {
            std::printf("%s: FAILED: window %d x %d, expected %d x %d\n", stage, c.w, c.h, screenW, screenH);
            writePng(outDir + "/" + stage + "-wrong-size.png", c.px, c.w, c.h);
            return false;
        }
        int nearest = -1;
        long nearestOff = 0;
        const int at = findFrame(frames, from, c.px, &nearest, &nearestOff);
        // A capture read while the window was being redrawn may mix two
        // frames; one that matches nothing is read again at once, and a
        // second one in a row is a fault.
        if (at < 0 && seen > 0 && ++unmatchedInRow == 1) {
            ++rereads;
            continue;
        }
        if (at < 0 && seen > 0) {
            const std::string file = outDir + "/" + stage + "-unmatched.png";
            writePng(file, c.px, c.w, c.h);
            std::printf("%s: FAILED: a capture after headless frame %d equals no later frame "
                        "(nearest %d with %ld of %zu pixels off; %s)\n",
                        stage, lastIndex, nearest < 0 ? -1 : frames[nearest].index, nearestOff, c.px.size(),
                        file.c_str());
            return false;
        }
        if (at >= 0) unmatchedInRow = 0;
        if (at >= 0 && frames[at].index != lastIndex) {
            const Difference full = compare(c.px, frames[at].px, static_cast<long>(c.px.size()));
            lastIndex = frames[at].index;
            ++seen;
            std::printf("%s: capture %d equals headless frame %d (all %zu pixels compared, %ld off by more than %d, "
                        "largest channel difference %d) after %.1f s\n",
                        stage, seen, lastIndex, c.px.size(), full.off, tolerance, full.worst, secondsSince(start));
            writePng(outDir + "/" + stage + "-" + std::to_string(seen) + ".png", c.px, c.w, c.h);
            kept->push_back(c);
            from = static_cast<std::size_t>(at);
            if (seen == wanted) {
                if (rereads > 0) std::printf("%s: %d capture(s) read again\n", stage, rereads);
                return true;
            }
        }
        sleepMs(40);
    }
    writePng(outDir + "/" + stage + "-last.png", c.px, c.w, c.h);
    int nearest = -1;
    long nearestOff = 0;
    findFrame(frames, 0, c.px, &nearest, &nearestOff);
    std::printf("%s: FAILED: %d of %d captures matched in %.0f s (%d captures; the last is nearest to frame %d "
                "with %ld of %zu pixels off)\n",
                stage, seen, wanted, deadline, captures, nearest < 0 ? -1 : frames[nearest].index, nearestOff,
                c.px.size());
    return false;
}

// A left click at a point of the logical screen, pressed and released in
// different frames of the title menu, as a player's click is.
void click(Display* d, Window win, int x, int y) {
    Window child = 0;
    int rx = 0, ry = 0;
    XTranslateCoordinates(d, win, DefaultRootWindow(d), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(d, -1, rx, ry, CurrentTime);
    XFlush(d);
    sleepMs(100);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XFlush(d);
    sleepMs(200);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
    sleepMs(200);
}

// Pictures that must not pass for any frame: built from a good capture.
struct WrongPicture {
    const char* what;
    std::vector<std::uint32_t> px;
};

std::vector<WrongPicture> wrongPictures(const std::vector<std::uint32_t>& good) {
    std::vector<WrongPicture> out;
    WrongPicture swapped{"red and blue swapped", good};
    for (std::uint32_t& p : swapped.px) p = ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
    out.push_back(std::move(swapped));
    WrongPicture moved{"moved 2 pixels right and down", good};
    for (int y = 0; y < screenH; ++y)
        for (int x = 0; x < screenW; ++x)
            moved.px[static_cast<std::size_t>(y) * screenW + x] =
                good[static_cast<std::size_t>(std::max(0, y - 2)) * screenW + std::max(0, x - 2)];
    out.push_back(std::move(moved));
    WrongPicture scaled{"scaled by 0.99", good};
    for (int y = 0; y < screenH; ++y)
        for (int x = 0; x < screenW; ++x)
            scaled.px[static_cast<std::size_t>(y) * screenW + x] =
                good[static_cast<std::size_t>(y * 100 / 99 < screenH ? y * 100 / 99 : screenH - 1) * screenW +
                     (x * 100 / 99 < screenW ? x * 100 / 99 : screenW - 1)];
    out.push_back(std::move(scaled));
    WrongPicture block{"a 160 x 80 block at the centre changed", good};
    for (int y = 472; y < 552; ++y)
        for (int x = 880; x < 1040; ++x) block.px[static_cast<std::size_t>(y) * screenW + x] ^= 0x808080u;
    out.push_back(std::move(block));
    return out;
}

bool checkWrongPictures(const Capture& title, const Capture& game, const std::vector<Frame>& titleFrames,
                        const std::vector<Frame>& gameFrames) {
    int passed = 0, total = 0;
    auto expectNoMatch = [&](const char* what, const std::vector<std::uint32_t>& px, const std::vector<Frame>& frames,
                             const char* which) {
        int nearest = -1;
        long nearestOff = 0;
        ++total;
        if (findFrame(frames, 0, px, &nearest, &nearestOff) >= 0) {
            std::printf("wrong pictures: FAILED: %s passed for a %s frame\n", what, which);
            return;
        }
        ++passed;
        std::printf("wrong pictures: %s: refused (nearest %s frame %d, %ld of %zu pixels off)\n", what, which,
                    nearest < 0 ? -1 : frames[nearest].index, nearestOff, px.size());
    };
    expectNoMatch("the title menu's capture", title.px, gameFrames, "game");
    expectNoMatch("the game screen's capture", game.px, titleFrames, "title");
    for (const WrongPicture& w : wrongPictures(game.px)) expectNoMatch(w.what, w.px, gameFrames, "game");
    for (const WrongPicture& w : wrongPictures(title.px)) expectNoMatch(w.what, w.px, titleFrames, "title");
    return passed == total;
}

void closeWindow(Display* d, Window win) {
    XEvent e;
    std::memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = win;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, win, False, NoEventMask, &e);
    XFlush(d);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: game_window_drive TITLE_FRAMES GAME_FRAMES OUT_DIR\n");
        return 2;
    }
    const std::vector<Frame> titleFrames = loadFrames(argv[1]);
    const std::vector<Frame> gameFrames = loadFrames(argv[2]);
    const std::string outDir = argv[3];
    if (titleFrames.empty() || gameFrames.empty()) {
        std::printf("headless frames: FAILED: no frames in %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    std::printf("headless frames: title menu %d..%d (%zu), game screen %d..%d (%zu)\n", titleFrames.front().index,
                titleFrames.back().index, titleFrames.size(), gameFrames.front().index, gameFrames.back().index,
                gameFrames.size());
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display) {
        std::printf("window: FAILED: no X display\n");
        return 1;
    }
    Display* d = display.get();
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
        std::printf("window: FAILED: the X server has no XTEST\n");
        return 1;
    }
    // Whoever starts the game waits for this file, so no frame of the window
    // passes before the driver watches.
    if (std::FILE* f = std::fopen((outDir + "/watching").c_str(), "w")) std::fclose(f);
    Window win = 0;
    const double start = now();
    while (!(win = findGameWindow(d)) && secondsSince(start) < 60) sleepMs(50);
    if (!win) {
        std::printf("window: FAILED: no window within 60 s\n");
        return 1;
    }
    std::printf("window: open after %.1f s\n", secondsSince(start));
    // The pointer rests at the window's corner, where no menu item lies, as
    // the headless run's pointer does before its first move.
    Window child = 0;
    int rx = 0, ry = 0;
    XTranslateCoordinates(d, win, DefaultRootWindow(d), 0, 0, &rx, &ry, &child);
    XTestFakeMotionEvent(d, -1, rx, ry, CurrentTime);
    XFlush(d);

    std::vector<Capture> titles, games;
    if (!watchFrames(d, win, titleFrames, "title-menu", 2, 40, outDir, &titles)) return 1;
    click(d, win, 1261, 300);  // the start radio's 08:00
    click(d, win, 366, 642);   // the start button
    std::printf("clicks: 08:00 and start\n");
    if (!watchFrames(d, win, gameFrames, "game-screen", 3, 40, outDir, &games)) return 1;
    const bool refused = checkWrongPictures(titles.front(), games.back(), titleFrames, gameFrames);
    closeWindow(d, win);
    std::printf("window: close requested\n");
    return refused ? 0 : 1;
}
