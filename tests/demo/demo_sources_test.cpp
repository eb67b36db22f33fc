// The demo's sources compile cleanly, faults in them are named, and the
// start data file written from them reads back as the game reads it.
#include "demo_fixture.h"

#include <algorithm>
#include <utility>

#include "data/key_file.h"
#include "data/start_data.h"
#include "sim/train_table.h"

namespace {

// Holds all 29 column names in the order the rows below give their cells. loadTimetable reads the
// columns by this header line, and a header that lacks a column is refused, as the last check of
// FaultyRowsAreNamedAndLeftOut shows.
const char header[] =
    "id,class,from,arr,track,dep,exit,cars,kind,number,suffix,name,seq,origin,dest,dkind,dnumber,dsuffix,dname,dseq,"
    "ddest,action,via,split,skind,snumber,ssuffix,sname,sdest\n";

// Puts the header in front of the given rows, so a test can pass bare rows. It returns the fault
// count from loadTimetable, with the records and messages passed through.
int timetableFaults(const std::string& rows, std::vector<TrainRecord>* trains, Messages* messages) {
    return loadTimetable(std::string(header) + rows, trains, *messages);
}

}  // namespace

using DemoSources = DemoTest;

// Both blocks together must hold trains, and each must fit demoBlockRecordMax. Every train in tdB
// must arrive at or after demoTdBFromMinute.
TEST_F(DemoSources, TheStationAndTimetablePassTheValidatorAndFitTheBlocks) {
    const DemoData& data = loadedDemo().data;
    EXPECT_GT(data.tdA.size() + data.tdB.size(), 0u);
    EXPECT_LE(static_cast<int>(data.tdA.size()), demoBlockRecordMax);
    EXPECT_LE(static_cast<int>(data.tdB.size()), demoBlockRecordMax);
    for (const TrainRecord& t : data.tdB) EXPECT_GE(t.schedArrival, demoTdBFromMinute);
}

// Times become minutes of the day: 10:05 gives 605 and 10:40 gives 640. Cars "33+3x8" give nine
// cars, one of code 33 followed by eight of code 3, with cars[9] left at 0. The text fields are
// stored in CP932, so they are compared against cp932 of the UTF-8 text.
TEST_F(DemoSources, ARowBecomesARecordWithBothIdentitiesAndItsItinerary) {
    std::vector<TrainRecord> trains;
    Messages messages;
    const std::string row = utf8(u8"T1,6,22,10:05,1,10:40,25,33+3x8,急,1234,M,しおかぜ,3,北浦,当駅止まり,特,1301,,あさぎり,5,"
                            u8"白浜台,0,12@10:12/10000 2@10:30 +1620@10:35/2,,,,,,\n");
    ASSERT_EQ(timetableFaults(row, &trains, &messages), 0) << joined(messages);
    ASSERT_EQ(trains.size(), 1u);
    const TrainRecord& t = trains[0];
    EXPECT_EQ(t.state, stateScheduled);
    EXPECT_EQ(t.extraClass, 6);
    EXPECT_EQ(t.entryLocation, 22);
    // The record also gets nextTime 601, four minutes before the arrival, as the next check shows.
    EXPECT_EQ(t.schedArrival, 605);
    EXPECT_EQ(t.nextTime, 601);
    EXPECT_EQ(t.plannedTrack, 1);
    EXPECT_EQ(t.destination, 1);
    EXPECT_EQ(t.schedDeparture, 640);
    EXPECT_EQ(t.exitLine, 25);
    EXPECT_EQ(t.carCount, 9);
    EXPECT_EQ(t.cars[0], 33);
    EXPECT_EQ(t.cars[8], 3);
    EXPECT_EQ(t.cars[9], 0);
    EXPECT_EQ(t.arrivalService.kind, 2);
    EXPECT_EQ(t.arrivalService.number, 1234);
    EXPECT_EQ(std::string(t.arrivalService.prefix), cp932(u8"急"));
    EXPECT_EQ(std::string(t.arrivalService.serviceName), cp932(u8"しおかぜ"));
    EXPECT_EQ(std::string(t.arrivalService.destName), cp932(u8"当駅止まり"));
    EXPECT_EQ(std::string(t.originName), cp932(u8"北浦"));
    EXPECT_EQ(t.departureService.kind, 3);
    EXPECT_EQ(t.departureService.number, 1301);
    EXPECT_EQ(t.departureService.serviceSeq, 5);
    // Via "12@10:12/10000" gives track 12 at minute 612 with action 10000. "+1620@10:35/2" stores
    // 11620, because the plus adds 10000; joinsPartner below counts such entries as a set that
    // joins a train. -1 in viaTrackArea[3] ends the list.
    EXPECT_EQ(t.viaTrackArea[0], 12);
    EXPECT_EQ(t.viaTime[0], 612);
    EXPECT_EQ(t.viaActionArea[0], 10000);
    EXPECT_EQ(t.viaTrackArea[1], 2);
    EXPECT_EQ(t.viaTrackArea[2], 11620);
    EXPECT_EQ(t.viaActionArea[2], 2);
    EXPECT_EQ(t.viaTrackArea[3], -1);
    EXPECT_EQ(t.shuntPermit(), -1);
    EXPECT_EQ(t.linkedTrain(), -1);
    EXPECT_EQ(t.parentNumber, -1);
    EXPECT_EQ(t.splitTrack[0], -1);
}

// The split cell "28@09:10" gives splitTrack[0] 28 at 9 * 60 + 10 = 550, with no second split
// entry. The part's kind, number and destination come from the skind, snumber and sdest columns.
TEST_F(DemoSources, ASplitRowCarriesThePartToSplitOff) {
    std::vector<TrainRecord> trains;
    Messages messages;
    const std::string row = utf8(u8"T2,0,26,09:00,4,09:06,23,3x6+1x4,特,31,,しおかぜ,2,白浜台,北浦,,,,,,,24,,28@09:10,"
                            u8"普,741,,,空港\n");
    ASSERT_EQ(timetableFaults(row, &trains, &messages), 0) << joined(messages);
    const TrainRecord& t = trains[0];
    EXPECT_EQ(t.nextAction, 24);
    EXPECT_EQ(t.splitTrack[0], 28);
    EXPECT_EQ(t.splitTime[0], 550);
    EXPECT_EQ(t.splitTrack[1], -1);
    EXPECT_EQ(t.splitService.number, 741);
    EXPECT_EQ(std::string(t.splitService.prefix), cp932(u8"普"));
    EXPECT_EQ(std::string(t.splitService.destName), cp932(u8"空港"));
    EXPECT_EQ(t.departureService.number, 31);  // no departure columns: the arrival identity
}

// Each faulty row must give a fault count above 0 and no record. Its first message must name the
// column at fault, for example 25:61 in arr, 1x16 or 0x4 in cars, 99999 in number, or the surplus
// cells of B10.
TEST_F(DemoSources, FaultyRowsAreNamedAndLeftOut) {
    struct Case {
        const char8_t* row;
        const char* message;
    } cases[] = {
        {u8"B1,0,12,10:00,1,10:05,25,1x4,普,1,,,,,,,,,,,,0,,,,,,,\n", "from"},
        {u8"B2,0,22,25:61,1,10:05,25,1x4,普,1,,,,,,,,,,,,0,,,,,,,\n", "arr"},
        {u8"B3,0,22,10:00,1,10:05,25,1x16,普,1,,,,,,,,,,,,0,,,,,,,\n", "cars"},
        {u8"B4,0,22,10:00,1,10:05,25,0x4,普,1,,,,,,,,,,,,0,,,,,,,\n", "cars"},
        {u8"B5,0,22,10:00,1,10:05,25,1x4,Ｚ,1,,,,,,,,,,,,0,,,,,,,\n", "kind"},
        {u8"B6,0,22,10:00,1,10:05,25,1x4,普,1,,これはとても長い列車名でして四十四バイトには収まりません,,,,,,,,,,0,,,,,,,\n",
         "name"},
        {u8"B7,0,22,10:00,1,10:05,25,1x4,普,1,,,,,,,,,,,,0,12@xx,,,,,,\n", "via"},
        {u8"B8,0,22,10:00,1,10:05,25,1x4,普,1,,,,,,,,,,,,0,40@10:10,,,,,,\n", "via"},
        {u8"B9,0,22,10:00,1,10:05,25,1x4,普,99999,,,,,,,,,,,,0,,,,,,,\n", "number"},
        {u8"B10,0,22,10:00,1,10:05,25,1x4,普,1,,,,,,,,,,,,0,,,,,,,,,,,\n", "more cells"},
    };
    for (const Case& c : cases) {
        std::vector<TrainRecord> trains;
        Messages messages;
        const std::string row = utf8(c.row);
        EXPECT_GT(timetableFaults(row, &trains, &messages), 0) << row;
        EXPECT_TRUE(trains.empty()) << row;
        ASSERT_FALSE(messages.empty()) << row;
        EXPECT_NE(messages[0].find(c.message), std::string::npos) << messages[0];
    }
    std::vector<TrainRecord> trains;
    Messages messages;
    // A header that lacks most columns is refused as a whole, before any row is read.
    EXPECT_GT(loadTimetable("id,class\n", &trains, messages), 0);
    EXPECT_NE(joined(messages).find("lacks the column"), std::string::npos);
}

// A train's cars show the kinds it runs as in service; the cars that a split
// takes away show the part's kind; a set out of service keeps its colour.
TEST_F(DemoSources, CarsThatShowAnotherKindThanTheTrainRunsAsAreRefused) {
    // A blank dkind leaves dnumber blank too, so the train departs under its arrival identity. A
    // blank skind leaves the split cell and snumber blank.
    struct Case {
        const char8_t* cars;
        const char8_t* kind;
        const char8_t* dkind;   // blank: the arrival identity
        const char8_t* action;
        const char8_t* skind;   // blank: nothing splits off
        const char8_t* refused; // nullptr: accepted; else in the message
    } cases[] = {
        {u8"1x4", u8"普", u8"", u8"0", u8"", nullptr},
        {u8"2x4", u8"普", u8"", u8"0", u8"", u8"does not show 普通, which the train runs as"},
        {u8"2x6", u8"快", u8"普", u8"0", u8"", u8"does not show 普通"},
        {u8"3x6", u8"急", u8"特", u8"0", u8"", nullptr},
        {u8"33x6", u8"特", u8"", u8"0", u8"", nullptr},
        {u8"1x8", u8"臨", u8"", u8"0", u8"", nullptr},
        {u8"2x8", u8"臨", u8"", u8"0", u8"", u8"does not show 臨時"},
        {u8"4+6x14", u8"貨", u8"", u8"0", u8"", nullptr},
        {u8"5", u8"単", u8"", u8"0", u8"", nullptr},
        // Out of service: a deadhead keeps the colour of the service its set runs.
        {u8"2x6", u8"回", u8"快", u8"0", u8"", nullptr},
        {u8"1x6", u8"回", u8"快", u8"0", u8"", u8"does not show 快速"},
        {u8"2x4", u8"回", u8"", u8"0", u8"", nullptr},
        {u8"2x6", u8"試", u8"", u8"0", u8"", nullptr},
        // Splits: 24 takes the rear four cars, 14 the front four.
        {u8"3x6+1x4", u8"特", u8"", u8"24", u8"普", nullptr},
        {u8"3x10", u8"特", u8"", u8"24", u8"普", u8"car 7 (code 3, built for 特急) does not show 普通, which the part split off"},
        {u8"1x4+3x6", u8"特", u8"", u8"24", u8"普", u8"car 1 (code 1, built for 普通) does not show 特急"},
        {u8"1x4+3x6", u8"特", u8"", u8"14", u8"普", nullptr},
        {u8"1x4+3x6", u8"特", u8"", u8"10014", u8"普", nullptr},
        {u8"1x4+3x6", u8"特", u8"", u8"114", u8"普", u8"car 1 (code 1, built for 普通) does not show 特急"},
    };
    // Builds one row from the case's values. The number 32 is filled in only when dkind is given,
    // and the split "28@09:10" with number 741 only when skind is given, so each case varies only
    // cars, kind, action and the two optional identities.
    for (const Case& c : cases) {
        const std::u8string d = c.dkind, sk = c.skind;
        const std::u8string row = u8"C1,0,26,09:00,4,09:06,23," + std::u8string(c.cars) + u8"," + c.kind +
                                  u8",31,,,0,白浜台,北浦," + d + u8"," + (d.empty() ? u8"" : u8"32") + u8",,,,," +
                                  c.action + u8",," + (sk.empty() ? u8"" : u8"28@09:10") + u8"," + sk + u8"," +
                                  (sk.empty() ? u8"" : u8"741") + u8",,,\n";
        std::vector<TrainRecord> trains;
        Messages messages;
        const int faults = timetableFaults(utf8(row.c_str()), &trains, &messages);
        // An accepted case only has to give zero faults; its messages are shown if it does not.
        if (!c.refused) {
            EXPECT_EQ(faults, 0) << utf8(row.c_str()) << joined(messages);
            continue;
        }
        // For a refused case, the expected text must appear somewhere among all the messages. For
        // instance, with "3x10" and action 24 the rear four cars, 7 to 10, are code 3 and must
        // show the part's kind, so the row is refused at car 7.
        EXPECT_GT(faults, 0) << utf8(row.c_str());
        EXPECT_NE(joined(messages).find(utf8(c.refused)), std::string::npos) << utf8(row.c_str()) << joined(messages);
    }
}

// Each JSON fragment must make buildStation report at least one fault, with the given text
// somewhere in its messages.
TEST_F(DemoSources, StationFaultsAreNamed) {
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {"[1, 2]", "not a JSON object"},
        {R"({"cellRuns": [{"name": "A", "count": 4, "x": 10, "y": 10, "dx": 5, "dy": 0}],
             "routes": [{"from": 22, "to": 1, "via": ["B"]}]})",
         "no cell run named \"B\""},
        {R"({"cellRuns": [{"name": "A", "count": 4, "x": 10, "y": 10, "dx": 5, "dy": 0}],
             "routes": [{"from": 22, "to": 1, "via": ["A[2:7]"]}]})",
         "lies outside run A"},
        {R"({"cellRuns": [{"name": "A", "count": 1300, "x": 10, "y": 10, "dx": 0, "dy": 0}]})", "no room"},
        {R"({"tracks": [{"location": 25, "run": "A"}]})", "a track is a platform or siding"},
        {R"({"carSounds": {"7": [40, 1]}})", "car sound 7"},
        {R"({"cellRuns": [{"name": "L", "count": 4, "x": 10, "y": 10, "dx": 5, "dy": 0}],
             "lineEnds": [{"location": 29, "run": "L", "entryDirection": -1, "entryHead": 0, "homeSignal": 1,
                           "exit": 3, "maxLength": 15}]})",
         "line end 29: a line end is a location 21..28"},
    };
    for (const Case& c : cases) {
        Messages messages;
        EXPECT_GT(buildStation(c.json, messages), 0) << c.json;
        EXPECT_NE(joined(messages).find(c.message), std::string::npos) << joined(messages);
    }
}

// The station as loaded must report nothing. The three moved cells must then give exactly three
// reports, one for each cell. gD is changed here, and restoreStation in the next test's SetUp
// loads it again.
TEST_F(DemoSources, ACellUnderAPanelOrTheClockIsReported) {
    Messages messages;
    EXPECT_EQ(checkScreenLayout(messages), 0) << joined(messages);
    gD.zahyo.cellX[5] = 300;
    gD.zahyo.cellY[5] = 600;  // under the clock
    gD.zahyo.cellX[6] = 1700;
    gD.zahyo.cellY[6] = 600;  // under the approach panel of line 26
    gD.zahyo.cellX[7] = 1910;  // half off the screen
    EXPECT_EQ(checkScreenLayout(messages), 3);
    EXPECT_NE(joined(messages).find("cell 5 at (300, 600) lies under the clock"), std::string::npos);
    EXPECT_NE(joined(messages).find("cell 6 at (1700, 600) lies under the panel of 26"), std::string::npos);
    EXPECT_NE(joined(messages).find("cell 7 lies off the screen"), std::string::npos);
}

// Writes the start data to "out" in the test's own folder and loads the key file into keyTexts
// before reading the start data back. tdA must come back byte for byte, and the GlobalData block
// must equal the empty loaded station.
TEST_F(DemoSources, TheStartDataFileReadsBackAsTheGameReadsIt) {
    const DemoData& data = loadedDemo().data;
    Messages messages;
    ASSERT_EQ(writeStartDataFolder(KH_DEMO_DIR, "out", data, messages), 0) << joined(messages);
    char error[256];
    ASSERT_EQ(loadKeyFile("out/Re2022k.cnf", &keyTexts, error, sizeof error), 0);
    StartData read;
    char message[256];
    bool boxFirst = false;
    ASSERT_EQ(readStartData("out/Re2022b-u.bin", &read, message, sizeof message, &boxFirst), 0) << message;
    ASSERT_EQ(read.tdACount, static_cast<int>(data.tdA.size()));
    EXPECT_EQ(std::memcmp(read.tdA.data(), data.tdA.data(), data.tdA.size() * sizeof(TrainRecord)), 0);
    EXPECT_EQ(read.gdPlainSize, static_cast<int>(sizeof(GlobalData)));
    EXPECT_EQ(std::memcmp(read.gd.get(), loadedDemo().station.get(), sizeof(GlobalData)), 0);
    Buffer tdB;
    // tdB is stored in a form that decodeTdB unpacks, and only the decoded bytes are compared with
    // the block. The size is checked first, so an empty tdB passes without a memcmp.
    ASSERT_EQ(decodeTdB(read.tdB.data(), read.tdB.size, &tdB), 0);
    ASSERT_EQ(static_cast<std::size_t>(tdB.size), data.tdB.size() * sizeof(TrainRecord));
    if (!data.tdB.empty()) {
        EXPECT_EQ(std::memcmp(tdB.data(), data.tdB.data(), tdB.size), 0);
    }
    // Not reached when an ASSERT above fails, since the test returns there.
    clearKeyTexts(&keyTexts);
}

TEST_F(DemoSources, DeparturesOfOnePlatformAreAtLeastTwoMinutesApart) {
    // Every planned departure from a platform: from the first stop when the
    // itinerary goes on, from each further platform stop, from the last stop,
    // and of a part that splits off.
    std::vector<std::pair<int, int>> departures;  // platform, minute
    const DemoData& data = loadedDemo().data;
    for (const auto* block : {&data.tdA, &data.tdB}) {
        for (const TrainRecord& t : *block) {
            // at is the platform the train stands on. Each via entry departs from the current stop
            // at that entry's time and then moves to the next one. For the row in
            // ARowBecomesARecordWithBothIdentitiesAndItsItinerary, track 1 departs at 612 toward
            // 12. Stops outside 1..platformCount record nothing.
            int at = t.plannedTrack;
            for (int k = 0; k < TrainRecord::viaTrackCount && t.viaTrackArea[k] != -1; ++k) {
                const int next = t.viaTrackArea[k];
                if (at >= 1 && at <= platformCount) departures.push_back({at, t.viaTime[k]});
                at = next;
            }
            if (at >= 1 && at <= platformCount) departures.push_back({at, t.schedDeparture});
            // A split part leaves from the train's planned track at the split time, so it shares
            // that platform's departure list.
            if (t.splitTrack[0] != -1) departures.push_back({t.plannedTrack, t.splitTime[0]});
        }
    }
    // Sorting by platform and then by minute puts each platform's departures side by side, so only
    // neighbouring pairs need checking. Two departures at the same minute give 0 and fail.
    std::sort(departures.begin(), departures.end());
    int checked = 0;
    for (std::size_t i = 1; i < departures.size(); ++i) {
        if (departures[i].first != departures[i - 1].first) continue;
        ++checked;
        EXPECT_GE(departures[i].second - departures[i - 1].second, 2)
            << "platform " << departures[i].first << " at minute " << departures[i].second;
    }
    // Requires more than 200 compared pairs, so the check cannot pass on a nearly empty list.
    EXPECT_GT(checked, 200);
}

// The loaded station must report no entry route too short. Moving line end 22's entry head 20
// cells past its home signal must then be reported for a route from 22.
TEST_F(DemoSources, AnEntryRouteTooShortForTheLongestTrainIsReported) {
    Messages messages;
    EXPECT_EQ(checkEntryClearance(messages), 0) << joined(messages);
    // Trains of line end 22 appear just before the points.
    gD.loc.entryHeadCell[22] = static_cast<i16>(gD.loc.homeSignalCell[22] + 20);
    EXPECT_GT(checkEntryClearance(messages), 0);
    EXPECT_NE(joined(messages).find("route 22->"), std::string::npos);
}

namespace {

// Scans the via list up to its -1 end. The default action of -1 matches any action on the track.
bool viaHas(const TrainRecord& t, int track, int action = -1) {
    for (int k = 0; k < TrainRecord::viaTrackCount && t.viaTrackArea[k] != -1; ++k)
        if (t.viaTrackArea[k] == track && (action < 0 || t.viaActionArea[k] == action)) return true;
    return false;
}

// Treats any via track above 10000 as a join; a plus in the row's via cell adds 10000 to the
// track.
bool joinsPartner(const TrainRecord& t) {
    for (int k = 0; k < TrainRecord::viaTrackCount && t.viaTrackArea[k] != -1; ++k)
        if (t.viaTrackArea[k] > 10000) return true;
    return false;
}

// what names the move in the failure message, is picks out the trains that make it, and atLeast is
// the fewest trains the day must hold.
struct MoveCase {
    const char* what;
    bool (*is)(const TrainRecord&);
    int atLeast;
};

}  // namespace

// The moves the signal box is about are all in the day, each more than once.
TEST_F(DemoSources, TheDayHoldsEveryKindOfMove) {
    // Each predicate is counted over both blocks together, so a move may be found in tdA, in tdB,
    // or in both.
    const MoveCase cases[] = {
        {"siding move through 12", [](const TrainRecord& t) { return viaHas(t, 12); }, 5},
        {"siding move through 13", [](const TrainRecord& t) { return viaHas(t, 13); }, 5},
        {"run round through 19", [](const TrainRecord& t) { return viaHas(t, 19); }, 3},
        {"night stabling on 14", [](const TrainRecord& t) { return viaHas(t, 14, 10003); }, 1},
        {"night stabling on 15", [](const TrainRecord& t) { return viaHas(t, 15, 10003); }, 1},
        {"turnback through 16..18",
         [](const TrainRecord& t) { return viaHas(t, 16) || viaHas(t, 17) || viaHas(t, 18); }, 30},
        {"set that joins a train", joinsPartner, 3},
        {"train standing to be joined", [](const TrainRecord& t) { return t.nextAction == 1; }, 3},
        {"split at the platform", [](const TrainRecord& t) { return t.splitTrack[0] != -1; }, 5},
        {"freight through",
         [](const TrainRecord& t) { return std::strcmp(t.arrivalService.prefix, cp932(u8"貨").c_str()) == 0; }, 15},
    };
    const DemoData& data = loadedDemo().data;
    for (const MoveCase& c : cases) {
        int n = 0;
        for (const auto* block : {&data.tdA, &data.tdB})
            for (const TrainRecord& t : *block) n += c.is(t) ? 1 : 0;
        EXPECT_GE(n, c.atLeast) << c.what;
    }
    // Every class that an extra-train level cancels has trains of its own.
    for (int extraClass : {1, 2, 5, 6, 7, 8, 11}) {
        int n = 0;
        for (const auto* block : {&data.tdA, &data.tdB})
            for (const TrainRecord& t : *block) n += t.extraClass == extraClass ? 1 : 0;
        EXPECT_GE(n, 2) << "extra-train class " << extraClass;
    }
}
