/*
 * Runs a game day in a window. Each full pass calls runModelPass with hooks that draw the screen,
 * the prompt and the setting figures, run the pause menu, step the period music and present the
 * frame; pacePass then spends the rest of the pass period. While much of the period remains,
 * passes are idle and only poll input during 30 ms waits, so input is read more often than the
 * model moves. gamePacing, idlePass and forceFullPass carry this from pass to pass.
 */
#include "shell/game_loop.h"

#include "data/data_worker.h"
#include "data/debug_config.h"
#include "data/game_file.h"
#include "data/log.h"
#include "data/settings_file.h"
#include "display/sound_sink.h"
#include "display/sprites.h"
#include "platform/kit/image.h"
#include "platform/kit/window.h"
#include "platform/sys/clock.h"
#include "platform/sys/text.h"
#include "play/model_pass.h"
#include "play/operation_codes.h"
#include "play/operation_poll.h"
#include "play/play_state.h"
#include "input/kit_input.h"
#include "shell/game_screen.h"
#include "shell/pass_state.h"
#include "shell/prompt_draw.h"
#include "shell/screens/ending.h"
#include "shell/screens/menu_resources.h"
#include "shell/screens/pass_exits.h"
#include "shell/screens/pause_menu.h"
#include "shell/window_title.h"
#include "tables/global_data.h"
#include "tables/names.h"
#include "tables/settings_record.h"

Pacing gamePacing;

namespace {

PassObserver passObserver = nullptr;
void* passObserverContext = nullptr;

// Indexed by speed - settingMin: the slowest speed gives 167 ms a pass and the fastest 33 ms.
constexpr int speedPeriods[settingMax - settingMin + 1] = {167, 133, 117, 100, 83, 67, 55, 44, 33};
constexpr int debugFastestPeriod = 11;
constexpr int idleWait = 30;
// An idle pass is taken only while at least 60 ms of the period remain, and each one counts
// idleWait toward the period.
constexpr int idleThreshold = 60;
constexpr int pumpSlice = 30;  // longest wait between two looks at the window's messages

// Waits ms, looking at the window's messages at least every pumpSlice ms.
// True when the window was closed.
bool waitPumping(int ms) {
    while (ms > 0) {
        const int slice = ms < pumpSlice ? ms : pumpSlice;
        WaitMilliseconds(slice);
        ms -= slice;
        // There is no pump after the last slice, because pacePass pumps once more itself.
        if (ms > 0 && PumpMessages() != 0) return true;
    }
    return false;
}

struct LoopRun {
    bool leave = false;  // the pause menu ended the game
    int result = 1;      // what the pass returns then
};

void applyPeriodMusic() {
    const MusicActions a = stepMusic(periodMusic, gD.gameClock, gC.musicVolume, gC.muted != 0);
    SoundSink& s = soundSink();
    if (a.volumeSlot) s.setVolume(a.volumeSlot, a.volume);
    if (a.stopSlot) s.stop(a.stopSlot);
    if (a.playSlot) {
        s.setVolume(a.playSlot, a.playVolume);
        s.play(a.playSlot);
    }
}

void afterModel(void*) { drawGameScreen(); }

void afterPrompt(void*, PromptPanel panel, const PromptWaiting& waiting) {
    drawPromptAndPlate(panel, waiting);
}

bool afterDispatch(void* context, int operation) {
    LoopRun& run = *static_cast<LoopRun*>(context);
    drawSettingFigures();
    // Read every pass, so a speed change takes effect in the next pacing.
    gamePacing.passPeriod = speedPeriod(gC.speedSetting, dbgspd, gamePacing.passPeriod);
    if (operation == opEscape) {
        const ScreenOutcome o = runPauseMenu(&gameLoop);
        if (o != ScreenOutcome::backToGame) {
            run.leave = true;
            run.result = passResult(o);
            return false;
        }
        // Back in play: the paused time does not count.
        gamePacing.passStart = GetMillisecondCount();
        // The next pass is full, not idle, however much time remains.
        forceFullPass = 1;
    }
    applyPeriodMusic();
    return true;
}

void beforeClock(void*) {
    FlipScreen();
    if (gD.subTick % 30 == 1) takeThumbnail();
}

// The window was closed during play: the game goes to the automatic save slot.
int closedWindowEnding() {
    releaseBackgrounds();
    return gameScreenClosed(&gameLoop);
}

// The day has ended: the ending screen and the results.
int dayEnded() {
    releaseBackgrounds();
    return passResult(finishGame());
}

void countdownTitle() {
    // At 0 the title is left as it is.
    const int n = countdownNotice(gameLoop.endCountdown);
    if (n == 0) return;
    char title[windowTitleBytes];
    formatText(title, sizeof title, "%s for Windows - %s - まもなくゲーム終了 %d", windowCaption, versionText, n);
    SetWindowCaption(title);
}

void writeRequestedTitle() {
    if (titleRequest != 0) refreshWindowTitle(titleRequest == titleWithStatus);
    // Cleared even when it is already 0, so each request is written at most once.
    titleRequest = 0;
}

}  // namespace

// Grabs the presented screen and draws it shrunk into thumbnailTarget. It copies that corner into
// the soft image, then makes the back buffer the draw target again for the next frame's drawing.
void takeThumbnail() {
    CopyScreenToImage(0, 0, kitScreenWidth, kitScreenHeight, screenGrabImage);
    SetDrawTarget(thumbnailTarget);
    DrawImageStretched(0, 0, thumbnailWidth, thumbnailHeight, screenGrabImage, 0);
    CopyScreenToSoftImage(0, 0, thumbnailWidth, thumbnailHeight, thumbnailImage);
    SetDrawTarget(drawTargetBackBuffer);
}

// At settingMax with debugSpeed 1 the period is 11 ms instead of 33; a speed of 0 or 10 leaves
// `current` unchanged.
int speedPeriod(int speed, int debugSpeed, int current) {
    if (speed < settingMin || speed > settingMax) return current;
    if (speed == settingMax && debugSpeed == 1) return debugFastestPeriod;
    return speedPeriods[speed - settingMin];
}

bool pacePass(Pacing& p) {
    WaitMilliseconds(1);
    // The time since passStart is the pass's own work, and it adds to what the period has used.
    const int passTime = GetMillisecondCount() - p.passStart;
    if (passTime > 0) p.periodElapsed += passTime;
    const int rem = p.passPeriod - p.periodElapsed;
    bool closed = false;
    // Example with a 100 ms period: a 10 ms full pass leaves 90, so an idle pass waits 30 (elapsed
    // 40). After a 2 ms idle pass 58 remain, which is below 60, so elapsed resets, 58 ms are
    // waited and the next pass is full.
    if (rem >= idleThreshold && forceFullPass == 0) {
        idlePass = 1;
        closed = waitPumping(idleWait);
        p.periodElapsed += idleWait;
    } else {
        p.periodElapsed = 0;
        idlePass = 0;
        forceFullPass = 0;
        if (rem > 0) closed = waitPumping(rem);
    }
    p.passStart = GetMillisecondCount();
    // A pass with nothing left to wait still looks at the window's messages here.
    return PumpMessages() != 0 || closed;
}

void setPassObserver(PassObserver observer, void* context) {
    passObserver = observer;
    passObserverContext = context;
}

int runGameLoop() {
    installGameInput();
    LoopRun run;
    ModelPassHooks hooks;
    hooks.context = &run;
    hooks.afterModel = afterModel;
    hooks.afterPrompt = afterPrompt;
    hooks.afterDispatch = afterDispatch;
    hooks.beforeClock = beforeClock;
    gamePacing.passStart = GetMillisecondCount();
    // The clicks given on the title menu and the loading screen are not the
    // game's: those queued now, and those the first pass's messages bring.
    dropQueuedClicks();
    bool firstPass = true;
    for (;;) {
        if (idlePass) {
            pollOperation();
        } else {
            if (noticeTimer > 0) --noticeTimer;
            countdownTitle();
            // Asks for the title with the status notice once every 10 game minutes, at subtick 11,
            // but not while the end countdown owns the title.
            if (gD.gameClock % 10 == 0 && gD.subTick == 11 && gameLoop.endCountdown == 0) titleRequest = titleWithStatus;
            const ModelPassResult r = runModelPass(gameLoop, hooks);
            writeRequestedTitle();
            if (run.leave) {
                // The pause menu has ended the kit; the backgrounds' handles went with it.
                releaseBackgrounds();
                return run.result;
            }
            if (r.skippedMinutes > 0) backgroundSkipped(r.skippedMinutes);
            if (passObserver) passObserver(passObserverContext);
            if (r.ended) return dayEnded();
        }
        if (pacePass(gamePacing)) return closedWindowEnding();
        if (firstPass) dropQueuedClicks();
        firstPass = false;
    }
}
