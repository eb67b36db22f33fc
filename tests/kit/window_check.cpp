// Opens the SDL window, draws a test scene with pictures, text and a movie
// frame, and presents it. With --capture (under an X server) it reads the
// window's pixels back from the X server and compares them with the
// framebuffer, scaled to the window by the kit's own bilinear filter, and
// shows a message box over the window, driven from a second X connection.
// Exit code 0 when everything held, 1 otherwise.
#include "test_movie.h"

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/kit/backend.h"
#include "platform/kit/image.h"
#include "platform/kit/input.h"
#include "platform/kit/key_codes.h"
#include "platform/kit/message_box_picture.h"
#include "platform/kit/movie.h"
#include "platform/kit/picture_codec.h"
#include "platform/kit/sound.h"
#include "platform/kit/text_draw.h"
#include "platform/kit/window.h"

#include "platform/sys/clock.h"
#include "platform/sys/message_box.h"
#include "platform/sys/text.h"

#include <SDL.h>

#include "window_capture.h"
#ifdef KH_HAVE_X11
#include "box_drive.h"
#include "x11_windows.h"

#include <X11/Xlib.h>
#endif

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

int failures = 0;

// How long the tone may take to end before it is taken for one that never ends.
constexpr int soundHangMs = 300000;

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

void drawScene(int movie) {
    ClearScreen();
    // Broad bands of colour, so scaling has flat areas to compare.
    for (int i = 0; i < 8; ++i)
        DrawRect(i * 240, 0, i * 240 + 240, 1024, MakeColor(i * 32, 255 - i * 32, (i * 80) % 256), 1);
    // A picture with alpha, loaded from a PNG file.
    std::vector<std::uint32_t> px(200 * 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            px[static_cast<std::size_t>(y) * 200 + x] = ((x + y) / 2 < 128 ? 0xFF000000u : 0x80000000u) |
                                                          (static_cast<std::uint32_t>(x) << 16) | 0x40u;
    writePngFile("scene.png", px.data(), 200, 200, 200, true);
    const int pic = LoadImageFile("scene.png", 0);
    check(pic > 0, "PNG picture loads");
    DrawImage(100, 100, pic, 1);
    DrawImageStretched(400, 100, 800, 500, pic, 1);
    DrawImageRotated(1100, 300, 1.5, 0.5, pic, 1);
    // Text.
    const int font = CreateFontToHandle("Tahoma", 72, -1, fontTypeAntialiasedEdge);
    const int kanji = CreateFontToHandle("ＭＳＰゴシック", 48, -1, fontTypeAntialiased);
    check(font > 0 && kanji > 0, "fonts");
    DrawTextFormat(100, 650, 0xFFFFFFu, font, "%02d:%02d", 21, 45);
    DrawTextFormat(100, 760, 0x202020u, kanji, "%s", "霧浜駅 ｷﾘﾊﾏ");
    // A movie frame in its box.
    DrawRect(928, 562, 1888, 1002, 0, 1);
    if (movie > 0) DrawImageStretched(928, 562, 1888, 1002, movie, 0);
}

void compareWithCapture(const std::string& outDir) {
#ifdef KH_HAVE_X11
    int w = 0, h = 0;
    const std::vector<std::uint32_t> shot = captureWindow(&w, &h);
    check(!shot.empty(), "window captured from the X server");
    if (shot.empty()) return;
    std::printf("window %d x %d\n", w, h);
    // The framebuffer, scaled by the kit itself.
    const int grab = CreateBlankImage(kitScreenWidth, kitScreenHeight);
    CopyScreenToImage(0, 0, kitScreenWidth, kitScreenHeight, grab);
    const CaptureDifference diff = diffWithCapture(grab, shot, w, h);
    const double mean = diff.mean, farShare = diff.farShare;
    const std::vector<unsigned>& expected = diff.expected;
    std::printf("mean difference %.3f, share of pixels off by more than 48: %.4f\n", mean, farShare);
    writePngFile((outDir + "/capture.png").c_str(), shot.data(), w, h, w, false);
    writePngFile((outDir + "/expected.png").c_str(), expected.data(), w, h, w, false);
    check(mean < 4.0, "mean difference below 4 levels");
    check(farShare < 0.02, "fewer than 2% of pixels far off");
#else
    (void)outDir;
    std::printf("built without X11: no capture\n");
#endif
}

// A box over the open window: centred on it; the window painted again where
// it is uncovered; the window's key dropped and a
// key held in the game released; the window's close kept for the next
// PumpMessages; the click on OK closing the box and not reaching the game.
void checkBoxOverWindow() {
#ifdef KH_HAVE_X11
    const char* text = "ゲームウインドウの上のメッセージです。";
    const char* boxTitle = "Re2022 box check";
    MessageBoxPicture picture;
    check(drawMessageBoxPicture(text, MB_ICONWARNING, &picture), "the box's picture");
    kitKeyEvent(scanZ, 1);  // held in the game as the box opens
    BoxDrive drive;
    std::thread driver([&] {
        drive = driveBox(boxTitle, "Re2022 window check", picture);
        if (drive.found && !drive.closedByClick) {
            std::fprintf(stderr, "FAILED: the box stays open after a click on OK\n");
            std::_Exit(1);
        }
    });
    MessageBoxA(nullptr, text, boxTitle, MB_ICONWARNING);
    driver.join();
    check(drive.found, "the box's window appeared");
    check(drive.centred, "the box is centred over the window");
    check(drive.repainted, "the window is painted again where it was uncovered");
    check(drive.stayedOpen, "the box stays open when the window is closed");
    char keys[256];
    GetAllKeyStates(keys);
    check(keys[scanZ] == 0 && keys[scanA] == 0, "keys released and the window's keys dropped while the box is open");
    check(PopMouseEvent(nullptr, nullptr, nullptr, nullptr) == -1, "the click on OK is not the game's");
    check(PumpMessages() == -1, "the window's close during the box is kept");
#endif
}

// A box opened while Enter is held in the window (the X server repeating it)
// stays open when Enter is let go, and closes on Enter pressed and released
// in it; the game is left with no key down.
void checkHeldKeyOverWindow() {
#ifdef KH_HAVE_X11
    const char* text = "押したままのキーでは閉じないメッセージです。";
    const char* boxTitle = "Re2022 held key check";
    MessageBoxPicture picture;
    check(drawMessageBoxPicture(text, MB_ICONWARNING, &picture), "the box's picture");
    std::atomic<bool> held{false};
    HeldKeyDrive drive;
    std::thread driver([&] { drive = driveHeldKey(boxTitle, "Re2022 window check", picture, &held); });
    // The game reads Enter held, as a list page would, when the box opens.
    char keys[256] = {};
    for (const int start = GetMillisecondCount(); GetMillisecondCount() - start < hangSeconds * 1000;) {
        PumpMessages();
        GetAllKeyStates(keys);
        if (held && keys[scanEnter]) break;
        WaitMilliseconds(10);
    }
    check(keys[scanEnter] == 1, "Enter held in the window reads as held");
    if (keys[scanEnter]) MessageBoxA(nullptr, text, boxTitle, MB_ICONWARNING);
    driver.join();
    check(drive.repeating, "the X server repeats a held Enter");
    check(drive.found, "the box showed its picture while Enter was held");
    check(drive.stayedOpen, "Enter held as the box opened, repeating, let go: the box stays open");
    check(drive.closedByEnter, "Enter pressed and released in the box closes it");
    if (drive.stayedOpen && drive.closedByEnter)
        std::printf("held Enter: the box stayed open at its release and closed at press %d\n", drive.presses);
    PumpMessages();
    GetAllKeyStates(keys);
    check(keys[scanEnter] == 0, "no key left down in the game after the box");
#endif
}

}  // namespace

int main(int argc, char** argv) {
    bool capture = false;
    std::string outDir = ".";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--capture") == 0) capture = true;
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) outDir = argv[++i];
    }
#ifdef KH_HAVE_X11
    // The box's driver has an X connection of its own on a second thread.
    XInitThreads();
#endif
    char work[] = "/tmp/kh_window_XXXXXX";
    if (!mkdtemp(work) || chdir(work) != 0) return 1;
    if (outDir == ".") outDir = work;

    registerSdlBackend();
    registerKitMovies();
    SetWindowScale(0.5, -1.0);
    SetWindowResizable(1, 1);
    SetWindowCaption("Re2022 window check");
    if (DxLib_Init() != 0) {
        std::fprintf(stderr, "FAILED: DxLib_Init\n");
        return 1;
    }
    check(writeTestMovie("u.mp4", 96, 54, 10, {40, 80, 120, 160, 200, 240}), "test movie written");
    const int movie = LoadImageFile("u.mp4", 0);
    check(movie > 0, "movie opens");
    check(PlayImageMovie(movie) == 0 && GetImageMovieState(movie) == 1, "movie plays");

    std::vector<short> tone(4800);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<short>(4000 * std::sin(static_cast<double>(i) * 0.1));
    const int sound = createSoundFromPcm(tone.data(), static_cast<int>(tone.size()), 1, 48000, 3);
    check(PlaySoundHandle(sound, playTypeBack, 1) == 0, "sound plays");

    // Present a few frames so the window is mapped and shows the last one.
    for (int i = 0; i < 10; ++i) {
        drawScene(movie);
        check(FlipScreen() == 0, "frame presented");
        check(PumpMessages() == 0, "window stays open");
        WaitMilliseconds(30);
    }
    check(saveScreenPng((outDir + "/framebuffer.png").c_str()) == 0, "framebuffer dumped");
    if (capture) compareWithCapture(outDir);
    // The device really mixes: the tenth of a second of tone ends (on a busy
    // machine the device's thread may take a while to get through it).
    for (const int start = GetMillisecondCount();
         IsSoundPlaying(sound) != 0 && GetMillisecondCount() - start < soundHangMs;)
        WaitMilliseconds(20);
    check(IsSoundPlaying(sound) == 0, "sound ended on the device's clock");
    if (capture) checkHeldKeyOverWindow();
    if (capture) checkBoxOverWindow();
    check(EndKit() == 0, "kit ended");
    std::printf("%s\n", failures == 0 ? "window check passed" : "window check FAILED");
    // A passing run leaves nothing behind; a failing one keeps its pictures.
    if (failures == 0 && outDir == work) {
        for (const char* name : {"framebuffer.png", "capture.png", "expected.png", "scene.png", "u.mp4"}) unlink(name);
        if (chdir("/") == 0) rmdir(work);
    } else {
        std::printf("pictures in %s\n", outDir.c_str());
    }
    return failures == 0 ? 0 : 1;
}
