// The start presets: written by running the demo day in each edition, each
// at its start minute, and each loads and runs to the end of the day like U0.
#include "demo_fixture.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/game_file.h"
#include "demo_day.h"
#include "demo_presets.h"

namespace {

// Returns the prefix that editionFilePrefix writes for the edition, as a std::string; the log and
// preset paths below are built from it, as in prefix + "x.log" and "user/" + prefix + name +
// ".bin".
std::string prefixOf(int edition) {
    char prefix[filePrefixSize];
    editionFilePrefix(edition, prefix, sizeof prefix);
    return prefix;
}

// The edition defaults to 0, so the nine cases that give only three values run presetEditions[0],
// and the last three cases run presetEditions[1].
struct PresetCase {
    int preset;  // start choice
    int runFlg;
    int rinjiOpt;
    int edition = 0;  // index into presetEditions
};

// Where the trains under way stand: slot, state, location, head cell and
// path position of every train that has appeared and not left.
std::vector<std::array<int, 5>> trainsUnderWay() {
    // Only states above stateScheduled are kept, so free slots and trains not yet due are left
    // out. Slot order is kept, so two lists compare equal only when the same slots hold the same
    // trains in the same state, location, head cell and path position.
    std::vector<std::array<int, 5>> under;
    for (int t = 0; t < gD.trainCount; ++t) {
        const TrainRecord& r = TrainDB[t];
        if (r.state > stateScheduled)
            under.push_back({t, r.state, r.location, r.headCell, r.pathPos});
    }
    return under;
}

// minute is the first minute at which to take the snapshot. taken makes sure the snapshot is taken
// only once, even though the callback runs every minute.
struct UnderWayAt {
    int minute = 0;
    bool taken = false;
    std::vector<std::array<int, 5>> trains;
};

// Notes the trains under way at the minute, then ends the day.
void noteTrainsUnderWay(void* context, int minute) {
    UnderWayAt& at = *static_cast<UnderWayAt*>(context);
    // Uses < rather than !=, so if the exact minute never comes, the first later minute takes the
    // snapshot instead.
    if (at.taken || minute < at.minute) return;
    at.taken = true;
    at.trains = trainsUnderWay();
    // The snapshot is already copied, so freeing every slot only leaves the run with no train to
    // carry on. The rest of the day is not played out.
    for (int t = 0; t < gD.trainCount; ++t) TrainDB[t].state = stateFree;
}

}  // namespace

// A single fixture serves both the TEST_F cases and the parameterised case. GetParam is read only
// in the TEST_P.
class DemoPresets : public DemoTest, public ::testing::WithParamInterface<PresetCase> {
protected:
};

// editionYear is set to its default in SetUp. Checking it after the copy shows that using the
// folder has not changed it. A folder that already held an edition's x.log would mean that writing
// the presets logged into it.
TEST_F(DemoPresets, TheGameFolderHoldsTheStartDataTheKeysAndSevenPresetsForEachEdition) {
    useGameFolder();
    EXPECT_TRUE(dir.exists("Re2022b-u.bin"));
    EXPECT_TRUE(dir.exists("Re2022k.cnf"));
    EXPECT_EQ(editionYear, editionYearDefault);
    for (int e : presetEditions) {
        const std::string prefix = prefixOf(e);
        EXPECT_FALSE(dir.exists(prefix + "x.log"));
        for (const StartChoice& c : startChoices)
            EXPECT_TRUE(dir.exists("user/" + prefix + presetName(c.item) + ".bin")) << prefix << c.item;
    }
}

// For each edition and each start choice, loading the preset must set the clock to the choice's
// minute and must still leave trains to come.
TEST_F(DemoPresets, EachPresetHoldsTheDayAtItsStartMinute) {
    useGameFolder();
    for (int e : presetEditions) {
        for (const StartChoice& c : startChoices) {
            const std::string name = presetName(c.item);
            ClockLoopState loop;
            Messages messages;
            ASSERT_EQ(loadGameFolderDay(name.c_str(), 0, 0, &loop, messages, e), 0) << e << name << joined(messages);
            EXPECT_EQ(gD.gameClock, c.minute) << e << name;
            int scheduled = 0, later = 0;
            for (int t = 0; t < gD.trainCount; ++t) {
                if (TrainDB[t].state == stateScheduled) ++scheduled;
                // Counts trains still scheduled whose arrival lies before the start minute. Any
                // such train would have appeared before the preset was written, so the count must
                // be 0.
                if (TrainDB[t].state == stateScheduled && TrainDB[t].schedArrival < c.minute) ++later;
            }
            EXPECT_GT(scheduled, 0) << e << name;
            EXPECT_EQ(later, 0) << e << name << ": trains due before the start minute have not appeared";
        }
    }
}

// A game minute has 33 ticks in edition 2022 and 30 in edition 2019, so the
// trains stand elsewhere at 08:00: each edition's preset U1 holds the trains
// under way where that edition's own day has them.
TEST_F(DemoPresets, EachEditionsPresetHoldsItsOwnDay) {
    // Each edition is played from its start data up to the minute of startChoices[1], with the
    // rest of the day cut off. The same edition's U1 is then loaded, and its trains under way are
    // compared with that snapshot.
    useGameFolder();
    std::vector<std::array<int, 5>> dayOf[2];
    for (int e = 0; e < 2; ++e) {
        const int edition = presetEditions[e];
        ClockLoopState loop;
        Messages messages;
        ASSERT_EQ(loadGameFolderDay(nullptr, 0, -1, &loop, messages, edition), 0) << joined(messages);
        UnderWayAt at;
        // Index 1 here and presetName(1) below must name the same start choice, or the comparison
        // would pit two different minutes against each other.
        at.minute = startChoices[1].minute;
        DayOptions options;
        options.onMinute = noteTrainsUnderWay;
        options.context = &at;
        DaySummary s;
        // The result is not checked, because noteTrainsUnderWay frees every slot and cuts the day
        // short; only at.taken shows that the minute was reached.
        runDayWithoutWaits(loop, options, &s);
        ASSERT_TRUE(at.taken) << edition;
        // loop and messages are reused from the run above, so on failure joined(messages) also
        // shows the first load's messages.
        ASSERT_EQ(loadGameFolderDay(presetName(1).c_str(), 0, -1, &loop, messages, edition), 0) << joined(messages);
        EXPECT_EQ(trainsUnderWay(), at.trains) << edition << ": U1 is not the day of its edition at 08:00";
        dayOf[e] = at.trains;
    }
    // If both editions gave the same list, the check above could not tell one edition's preset
    // from the other's.
    EXPECT_NE(dayOf[0], dayOf[1]) << "the two editions' days stand alike at 08:00";
}

// Each case loads a preset in its edition, runs with check set, and expects the day to end because
// no train is left rather than by the clock. It also expects no stuck train, no invariant breach
// and no data-error line in that edition's log.
TEST_P(DemoPresets, LoadsAndRunsToTheEndOfTheDay) {
    useGameFolder();
    const PresetCase c = GetParam();
    const std::string name = presetName(c.preset);
    const int e = presetEditions[c.edition];
    const std::string prefix = prefixOf(e);
    ClockLoopState loop;
    Messages messages;
    ASSERT_EQ(loadGameFolderDay(name.c_str(), c.runFlg, c.rinjiOpt, &loop, messages, e), 0) << joined(messages);
    DayOptions options;
    options.check = true;
    DaySummary s;
    const int result = runDayWithoutWaits(loop, options, &s);
    std::printf("%s%s, run mode %d, extra-train level %d: end %02d:%02d (%s), appeared %d, arrived %d, left %d\n",
                prefix.c_str(), name.c_str(), c.runFlg, c.rinjiOpt, s.endMinute / 60, s.endMinute % 60, dayEndText(s.reason), s.appeared, s.arrived,
                s.left);
    EXPECT_EQ(result, 0) << s.invariants.first;
    EXPECT_EQ(s.invariants.breaches, 0) << s.invariants.first;
    EXPECT_EQ(s.reason, DayEnd::noTrainLeft);
    // The clock counts on past 24:00, so 28 * 60 = 1680 is 04:00 of the next morning; the last
    // train must leave after that.
    EXPECT_GT(s.endMinute, 28 * 60);
    EXPECT_EQ(s.stuckWaiting, 0);
    EXPECT_EQ(s.stuckStill, 0);
    EXPECT_GT(s.arrived, 0);
    const std::string log = prefix + "x.log";
    // The log name follows the edition's prefix, so each edition's run is checked against its own
    // log.
    EXPECT_FALSE(dir.exists(log) && dir.read(log).find(cp932(u8"ＤＢ異常")) != std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Presets, DemoPresets,
                         ::testing::Values(PresetCase{1, 0, 0}, PresetCase{2, 1, 3}, PresetCase{3, 0, 2},
                                           PresetCase{4, 1, 1}, PresetCase{5, 0, 3}, PresetCase{6, 1, 0},
                                           PresetCase{1, 1, 2}, PresetCase{4, 0, 1}, PresetCase{5, 1, 0},
                                           PresetCase{0, 0, 0, 1}, PresetCase{1, 1, 1, 1}, PresetCase{5, 0, 2, 1}),
                         [](const ::testing::TestParamInfo<PresetCase>& info) {
                             // An edition index of 1 puts Hx2019 in front, so a case such as
                             // PresetCase{0, 0, 0, 1} is named Hx2019 + presetName(0) +
                             // "Mode0Level0", and no name is shared with an edition-0 case.
                             return std::string(info.param.edition ? "Hx2019" : "") +
                                    presetName(info.param.preset) + "Mode" +
                                    std::to_string(info.param.runFlg) + "Level" + std::to_string(info.param.rinjiOpt);
                         });
