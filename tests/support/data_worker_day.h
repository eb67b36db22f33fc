// Whole days of the day station (step_day_station.h) whose last through
// trains come from the start data's deferred block, read by the real
// deferred-data worker, from start data or from save slot "04".
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "data/data_worker.h"
#include "data/game_file.h"
#include "data/key_file.h"
#include "data/start_data.h"
#include "play/day_run.h"
#include "sim/step.h"
#include "sim/train_table.h"
#include "start_data_fixture.h"
#include "step_day_station.h"

struct WorkerDayPlan {
    int timetableTrains = 48;   // the placed timetable: addDayTimetable(trains, headway, 4)
    int headway = 20;
    int deferredTrains = 1;     // 1 or 2 through trains in the deferred block
    unsigned keySeed = 7;
};

// Builds the station and its timetable from 03:20, puts the deferred
// trains into the deferred block, and writes the start data and key files
// into the working folder.
inline void writeWorkerDayStartData(const WorkerDayPlan& plan) {
    buildDayStation(DayStationPlan{4, 1});
    addDayTimetable(plan.timetableTrains, plan.headway, 4);
    gD.gameClock = 200;
    std::vector<TrainRecord> placed(TrainDB, TrainDB + gD.trainCount);
    addThroughTrain(true, 2, 1200, 5, 900);
    if (plan.deferredTrains > 1) addThroughTrain(false, 3, 1250, 5, 902);
    std::vector<TrainRecord> deferred(TrainDB + placed.size(), TrainDB + gD.trainCount);
    gD.trainCount = static_cast<i16>(placed.size());
    const KeyTexts keys = makeTestKeys(plan.keySeed);
    keyTexts = keys;
    writeStartDataFiles(makeStartDataFile(recordBytes(placed), recordBytes(deferred), globalDataBytes(gD), keys),
                        keys);
}

// The deferred-data worker as the game runs it.
inline void installDataWorker() {
    DataWorkerHooks hooks;
    hooks.start = startDataWorker;
    hooks.finish = finishDataWorker;
    setDataWorkerHooks(hooks);
}

// No worker hooks and no deferred data left behind.
inline void removeDataWorker() {
    setDataWorkerHooks(DataWorkerHooks{});
    setDataWorkerInline(false);
    resetDeferredData();
    pendingTdB = Buffer();
}

// A fresh train table with the start data, then save slot "04" when `restore`.
inline void loadWorkerDay(bool restore) {
    for (int& s : arrivalTickStamp) s = 0;
    resetDeferredData();
    resetTrainTable();
    gD.trainCount = 0;
    EXPECT_EQ(loadStartData("test"), 0);
    if (restore) {
        EXPECT_EQ(loadGameFile("04"), 0);
    }
}

// Runs the loaded day to its end with the worker started at `workerMinute`,
// calling onMinute(context, minute) every game minute, and joins the worker.
inline void runWorkerDay(int workerMinute, void* context, void (*onMinute)(void*, int)) {
    ClockLoopState loop;
    loop.dataWorkerMinute = static_cast<i16>(workerMinute);
    gD.subTick = 0;
    DayOptions options;
    options.context = context;
    options.onMinute = onMinute;
    DaySummary summary;
    EXPECT_EQ(runDay(loop, options, &summary), 0);
    stopDataWorker();
}
