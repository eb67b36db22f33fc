/*
 * Checks the validator of the global data record with one edit per case, each made on a fresh
 * record from makeGlobalData. An edit that pushes a count past its limit, or an index outside what
 * it points into, must make checkGlobalData return -2 and report the field's name through its
 * out-pointer. An edit that stays in bounds must give 0 and a null name. The cases sit in pairs
 * around each limit, so both the largest accepted value and the smallest refused one are pinned.
 */
#include "tables/global_data_check.h"

#include "start_data_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

TEST(GlobalDataCheck, EveryCountAndIndex) {
    const struct Case {
        // The name the check must report, or null when the edited record is to pass.
        const char* field;
        std::function<void(GlobalData&)> edit;
    } cases[] = {
        {nullptr, [](GlobalData&) {}},
        {nullptr, [](GlobalData& g) {
             // Every count is set to the highest value the check accepts, one below the value a
             // later case shows refused (1024, 1201, 161, 4096, 101, 37), to show the limits are
             // inclusive of these values.
             g.trainCount = 1023;
             g.zahyo.cellCount = 1200;
             g.routes.routeCount = 160;
             // Raising routeCount makes the check read routes 1 to 159 as well. Each of them is
             // given -1 as its first cell so that the record still passes.
             for (int r = 1; r < routeMax; ++r) g.routes.routeCells[r][0] = -1;
             g.opLogCount = 4095;
             g.standingCount = 100;
             g.interlocks.interlockCount = 36;
         }},
        {"trainCount", [](GlobalData& g) { g.trainCount = 1024; }},
        {"trainCount", [](GlobalData& g) { g.trainCount = -1; }},
        {"cellCount", [](GlobalData& g) { g.zahyo.cellCount = 1201; }},
        {"routeCount", [](GlobalData& g) { g.routes.routeCount = 161; }},
        {"interlockCount", [](GlobalData& g) { g.interlocks.interlockCount = 37; }},
        {"standingCount", [](GlobalData& g) { g.standingCount = 101; }},
        {"opLogCount", [](GlobalData& g) { g.opLogCount = 4096; }},
        {"carDrawList.count", [](GlobalData& g) { g.carDrawList.count = 201; }},
        {"destinationNameCount", [](GlobalData& g) { g.destinationNameCount = 129; }},
        {"serviceNameCount", [](GlobalData& g) { g.serviceNameCount = -1; }},
        {"serviceNames user count", [](GlobalData& g) { g.serviceNames[124][0] = 61; }},
        {"trackKeyCode", [](GlobalData& g) { g.loc.trackKeyCode[4] = 256; }},
        {"stopCellPlus", [](GlobalData& g) { g.loc.stopCellPlus[29][12] = 1200; }},
        {"homeSignalCell", [](GlobalData& g) { g.loc.homeSignalCell[0] = -2; }},
        {"candidateTracks", [](GlobalData& g) { g.candidateTracks[29][13] = 30; }},
        {"interlockFrom", [](GlobalData& g) { g.interlocks.interlockCount = 1; g.interlocks.interlockFrom[0] = 10; }},
        {"routeFrom", [](GlobalData& g) { g.routes.routeFrom[0] = 30; }},
        {"routeCells", [](GlobalData& g) { g.routes.routeCells[0][1] = 10; }},  // cellCount is 10
        {"routeCells end", [](GlobalData& g) { for (i16& c : g.routes.routeCells[0]) c = 0; }},
        {"Zaisen count", [](GlobalData& g) { g.zaisen[0].count = 5; }},
        {"Zaisen train", [](GlobalData& g) { g.zaisen[29].pairs[3].train = -2; }},
        {"standingList", [](GlobalData& g) { g.standingCount = 2; g.standingList[1] = 1023; }},
        {"waitingTrain", [](GlobalData& g) { g.waitingTrain[5] = 2000; }},
        {"selection", [](GlobalData& g) { g.selection = 30; }},
        {"selection", [](GlobalData& g) { g.selection = -50; }},
        {nullptr, [](GlobalData& g) { g.selection = -100 - 1022; }},
        {"messageList", [](GlobalData& g) { g.messageList[9].train = 1023; }},
        {"approachQueues", [](GlobalData& g) { g.approachQueues[0].back = -7; }},
        {"platformPanels", [](GlobalData& g) { g.platformPanels[19].front = 1024; }},
        {"departureBoards", [](GlobalData& g) { g.departureBoards[11].third = 5000; }},
        {"trainKinds colour", [](GlobalData& g) { g.trainKinds()[15].numberColour = 3; }},
        // Kinds of data older than the kind table are replaced after loading.
        {nullptr, [](GlobalData& g) { g.dataVersion = 1319; g.trainKinds()[15].numberColour = 3; }},
        // Entries past the count are not looked at.
        {nullptr, [](GlobalData& g) { g.standingList[50] = 9999; g.routes.routeFrom[1] = 99; }},
    };
    // A new record per case keeps one edit from leaking into the next.
    for (const Case& c : cases) {
        auto g = makeGlobalData();
        c.edit(*g);
        // Starting from a non-null marker shows whether the check writes the pointer at all. A
        // passing record must leave it null, and a refused one must leave the field's name.
        const char* failed = "unset";
        const int r = checkGlobalData(*g, &failed);
        if (c.field) {
            EXPECT_EQ(r, -2) << c.field;
            EXPECT_STREQ(failed, c.field);
        } else {
            EXPECT_EQ(r, 0) << (failed ? failed : "");
            EXPECT_EQ(failed, nullptr);
        }
    }
}

}  // namespace
