// Step benchmark: a busy day on the fixture station (11 platforms, sidings
// full of stabled stock, a train every two minutes each way), run through the
// game loop's headless passes at log levels 0 and 2. Prints steps per second,
// the mean and the slowest step, and how many trains were in the area.
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "data/file_names.h"
#include "tables/names.h"
#include "tables/settings_record.h"
#include "platform/sys/clock.h"
#include "tables/table_locks.h"
#include "play/model_pass.h"
#include "sim/game_clock.h"
#include "tables/global_data.h"
#include "sim/step.h"
#include "play/day_run.h"
#include "play/model_pass.h"
#include "step_day_station.h"

namespace {

double nowSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void noWait(int) {}

struct Figures {
    long steps = 0;
    double total = 0;
    double slowest = 0;
    int slowestMinute = 0;
    int peakInArea = 0;
    long busySteps = 0;  // steps with 60 trains or more in the area
    int endMinute = 0;
    int left = 0;        // through trains that ran their whole way
};

void setUpDay() {
    buildDayStation(DayStationPlan{11, 6});
    for (int i = 0; i < 500; ++i) {
        const bool east = i % 2 == 0;
        addThroughTrain(east, 1 + (i / 2) % 11, 300 + i, 20, static_cast<u16>(100 + 2 * i), static_cast<i16>(i % 4));
    }
    gD.gameClock = 290;
    gD.subTick = 0;
}

Figures runBusy(int logLevel, long passes) {
    gC = SettingsRecord{};
    gC.logLevel = static_cast<i16>(logLevel);
    setUpDay();
    ClockLoopState loop;
    loop.dataWorkerMinute = 230;
    Figures f;
    for (long p = 0; p < passes; ++p) {
        const double t0 = nowSeconds();
        const bool ended = runModelPass(loop).ended;
        const double dt = nowSeconds() - t0;
        ++f.steps;
        f.total += dt;
        if (dt > f.slowest) {
            f.slowest = dt;
            f.slowestMinute = gD.gameClock;
        }
        const int inArea = trainsInArea();
        if (inArea > f.peakInArea) f.peakInArea = inArea;
        if (inArea >= 60) ++f.busySteps;
        if (ended) break;
    }
    f.endMinute = gD.gameClock;
    for (int t = 0; t < gD.trainCount; ++t)
        if (TrainDB[t].state == stateFree) ++f.left;
    return f;
}

void print(int logLevel, const Figures& f) {
    std::printf("log level %d: %ld steps in %.3f s = %.0f steps/s; mean %.1f us, slowest %.1f us (at %02d:%02d); "
                "most trains in the area %d, steps with 60 or more %ld; %d trains ran through by %02d:%02d\n",
                logLevel, f.steps, f.total, f.steps / f.total, 1e6 * f.total / f.steps, 1e6 * f.slowest,
                f.slowestMinute / 60, f.slowestMinute % 60, f.peakInArea, f.busySteps, f.left, f.endMinute / 60,
                f.endMinute % 60);
}

}  // namespace

int main(int argc, char** argv) {
    const long passes = argc > 1 ? std::atol(argv[1]) : 20000;
    // The log goes to a folder of its own.
    char folder[] = "/tmp/step_benchXXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0) {
        std::fprintf(stderr, "step_bench: no temporary folder\n");
        return 1;
    }
    setClockHooks(ClockHooks{nullptr, noWait});
    std::strcpy(filePrefix, "Bench");
    extraTicksPerMinute = 3;
    platformCount = defaultPlatformCount;
    createTableLocks();
    for (int level : {0, 2}) print(level, runBusy(level, passes));
    char log[dataFileNameBytes];
    logFileName(log, sizeof log);
    std::remove(log);
    if (chdir("/") == 0) rmdir(folder);
    return 0;
}
