/*
 * Checks how addTrainMessage turns a train record into one ticker line, an arrival for kind 1 and
 * a departure for kind 0, and how gD's message list keeps, shifts and ages those lines. Each line
 * is stored in gD.messageTexts as cp932, beside an entry in gD.messageList that holds the train,
 * the kind and a life of 900. ageMessageList counts that life down once per call and closes up the
 * freed slots. The fixture builds one fully announced train, and each test changes only the part
 * it checks, so each expected string differs from the base line in that one part.
 */
#include <gtest/gtest.h>

#include <functional>

#include "display/ticker.h"
#include "platform/sys/text.h"
#include "display_fixture.h"

namespace {

// Fixture whose helpers build and inspect the shared gD state directly; announcedTrain returns the
// reference makeTrain gave, so edits a case makes afterwards change the very record
// addTrainMessage reads.
class TickerTest : public DisplayTest {
protected:
    // Arrives at platform 4 from 港口 as 特急 1234M "ミルネライナー" 3号, due 10:00;
    // leaves from platform 4 as 快速 1235 "ヒヨリ" to 北ノ森, due 10:05.
    static TrainRecord& announcedTrain(int t = 5) {
        TrainRecord& r = makeTrain(t, 4);
        setText(r.originName, u8"港口");
        r.arrivalService.kind = 2;
        r.arrivalService.number = 1234;
        r.arrivalService.serviceSeq = 3;
        setText(r.arrivalService.suffix, u8"M");
        setText(r.arrivalService.prefix, u8"特");
        setText(r.arrivalService.serviceName, u8"ミルネライナー");
        // Times are minutes after midnight: 600 prints as 10:00 and 605 as 10:05, and equal
        // scheduled and actual times make both lines on time.
        r.schedArrival = 600;
        r.actualArrival = 600;
        // The destination is the platform number the line prints, 4番;
        // EarlyArrivalIsRewrittenOnlyAtPlatforms sets it to 14 to show the case that is not a
        // platform.
        r.destination = 4;
        r.departureService.kind = 1;
        r.departureService.number = 1235;
        setText(r.departureService.prefix, u8"快");
        setText(r.departureService.serviceName, u8"ヒヨリ");
        setText(r.departureService.destName, u8"北ノ森");
        r.schedDeparture = 605;
        r.actualDeparture = 605;
        return r;
    }
    // Copies slot i's stored text, still in cp932, so it compares against cp932() of the expected
    // UTF-8.
    static std::string text(int i) { return gD.messageTexts[i]; }
    static int liveCount() {
        int n = 0;
        // An entry counts as live while its life is nonzero; freed slots hold life 0.
        for (const MessageEntry& e : gD.messageList) n += e.life != 0;
        return n;
    }
};

// One row of LineFormsAreExact: kind 1 asks for an arrival line and kind 0 for a departure, runFlg
// and recoveryTime go into gC.runFlg and gD.recoveryTime, and setup edits the announced train
// before the line is made.
struct LineCase {
    const char* name;
    int kind;
    int runFlg;
    int recoveryTime;
    std::function<void(TrainRecord&)> setup;
    const char8_t* want;
};

// The delay is actual minus scheduled, and the change part is delay minus carriedDelay. For
// example, 612 against 600 with 10 carried prints おくれ 12分,+2分, and 607 with 10 carried prints
// 7分,-3分. One minute late still prints 定刻 in full-width brackets (601, 606), while two minutes
// prints おくれ (602). An early arrival at a platform prints the scheduled 10:00, but an early
// departure keeps 10:04. Rows with runFlg 0, 1 or 3 show no change part, and neither does the
// runFlg 2 row with recoveryTime 500.
const LineCase lineCases[] = {
    {"arrival late", 1, 0, 0, [](TrainRecord& t) { t.actualArrival = 602; },
     u8"10:02 港口からの 1234M 特急 ﾐﾙﾈﾗｲﾅｰ3号 が 4番に到着(おくれ 2分)"},
    {"arrival on time", 1, 1, 0, [](TrainRecord&) {},
     u8"10:00 港口からの 1234M 特急 ﾐﾙﾈﾗｲﾅｰ3号 が 4番に到着（定刻）"},
    {"arrival early at a platform", 1, 0, 0, [](TrainRecord& t) { t.actualArrival = 598; },
     u8"10:00 港口からの 1234M 特急 ﾐﾙﾈﾗｲﾅｰ3号 が 4番に到着（定刻）"},
    {"arrival late, recovery goal reached", 1, 2, 500, [](TrainRecord& t) { t.actualArrival = 607; },
     u8"10:07 港口からの 1234M 特急 ﾐﾙﾈﾗｲﾅｰ3号 が 4番に到着(おくれ 7分)"},
    {"arrival late, delay added", 1, 2, 0,
     [](TrainRecord& t) {
         t.actualArrival = 612;
         t.carriedDelay = 10;
     },
     u8"10:12 港口からの 1234M 特急 ﾐﾙﾈﾗｲﾅｰ3号 が 4番に到着(おくれ 12分,+2分)"},
    {"arrival late, delay made up", 1, 4, 0,
     [](TrainRecord& t) {
         t.actualArrival = 607;
         t.carriedDelay = 10;
     },
     u8"10:07 港口からの 1234M 特急 ﾐﾙﾈﾗｲﾅｰ3号 が 4番に到着(おくれ 7分,-3分)"},
    {"arrival on time, delay added", 1, 2, 0, [](TrainRecord& t) { t.actualArrival = 601; },
     u8"10:01 港口からの 1234M 特急 ﾐﾙﾈﾗｲﾅｰ3号 が 4番に到着（定刻,+1分）"},
    {"arrival on time, delay made up", 1, 2, 0,
     [](TrainRecord& t) {
         t.actualArrival = 598;
         t.carriedDelay = 4;
     },
     u8"10:00 港口からの 1234M 特急 ﾐﾙﾈﾗｲﾅｰ3号 が 4番に到着（定刻,-4分）"},
    {"departure late", 0, 0, 0, [](TrainRecord& t) { t.actualDeparture = 608; },
     u8"10:08 4番から 1235ﾚ 北ノ森ゆき 快速 ﾋﾖﾘ が発車(おくれ 3分)"},
    {"departure on time", 0, 3, 0, [](TrainRecord& t) { t.actualDeparture = 604; },
     u8"10:04 4番から 1235ﾚ 北ノ森ゆき 快速 ﾋﾖﾘ が発車（定刻）"},
    {"departure late, delay added", 0, 2, 0,
     [](TrainRecord& t) {
         t.actualDeparture = 617;
         t.carriedDelay = 10;
     },
     u8"10:17 4番から 1235ﾚ 北ノ森ゆき 快速 ﾋﾖﾘ が発車(おくれ 12分,+2分)"},
    {"departure on time, delay added", 0, 2, 0, [](TrainRecord& t) { t.actualDeparture = 606; },
     u8"10:06 4番から 1235ﾚ 北ノ森ゆき 快速 ﾋﾖﾘ が発車（定刻,+1分）"},
    {"departure late, delay made up", 0, 4, 0,
     [](TrainRecord& t) {
         t.actualDeparture = 612;
         t.carriedDelay = 10;
     },
     u8"10:12 4番から 1235ﾚ 北ノ森ゆき 快速 ﾋﾖﾘ が発車(おくれ 7分,-3分)"},
    {"departure on time, delay made up", 0, 4, 0,
     [](TrainRecord& t) {
         t.actualDeparture = 606;
         t.carriedDelay = 3;
     },
     u8"10:06 4番から 1235ﾚ 北ノ森ゆき 快速 ﾋﾖﾘ が発車（定刻,-2分）"},
};

TEST_F(TickerTest, LineFormsAreExact) {
    for (const LineCase& c : lineCases) {
        SCOPED_TRACE(c.name);
        // Reset before each row so its line lands in slot 0, which the slot, life and kind checks
        // below assume.
        resetDisplayState();
        gC.runFlg = static_cast<i16>(c.runFlg);
        gD.recoveryTime = c.recoveryTime;
        TrainRecord& t = announcedTrain();
        c.setup(t);
        // addTrainMessage returns 0 here just as it does for a refused index
        // (BadTrainIndexAddsNothing), so the text and entry checks are what carry the test.
        EXPECT_EQ(addTrainMessage(5, c.kind), 0);
        EXPECT_EQ(text(0), cp932(c.want));
        EXPECT_EQ(gD.messageList[0].train, 5);
        // Every new line starts with 900 aging passes of life.
        EXPECT_EQ(gD.messageList[0].life, 900);
        EXPECT_EQ(gD.messageList[0].kind, c.kind);
    }
}

// Each case changes one part of the arrival service. The class word and the name both drop out for
// kind 0 without a name, for a kind whose category is -1, for kind 4 and for kind 16.
TEST_F(TickerTest, NameSuffixPrefixAndClassParts) {
    struct Case {
        const char* name;
        std::function<void(ServiceIdentity&)> setup;
        const char8_t* want;
    };
    // An empty suffix prints ﾚ after the number, as the departure lines' 1235ﾚ do. A two-byte
    // suffix written with no NUL after it still prints as just AB.
    const Case cases[] = {
        {"empty suffix", [](ServiceIdentity& s) { s.suffix[0] = 0; },
         u8"10:00 港口からの 1234ﾚ 特急 ﾐﾙﾈﾗｲﾅｰ3号 が 4番に到着（定刻）"},
        {"short name of ミルネ", [](ServiceIdentity& s) { DisplayTest::setText(s.serviceName, u8"ミルネ"); },
         u8"10:00 港口からの 1234M 特急 ﾐﾙﾈ3号 が 4番に到着（定刻）"},
        {"name without a short form", [](ServiceIdentity& s) { DisplayTest::setText(s.serviceName, u8"はやて"); },
         u8"10:00 港口からの 1234M 特急 はやて3号 が 4番に到着（定刻）"},
        {"no sequence number", [](ServiceIdentity& s) { s.serviceSeq = 0; },
         u8"10:00 港口からの 1234M 特急 ﾐﾙﾈﾗｲﾅｰ が 4番に到着（定刻）"},
        {"kind 0 without a name",
         [](ServiceIdentity& s) {
             s.kind = 0;
             s.serviceName[0] = 0;
         },
         u8"10:00 港口からの 1234M が 4番に到着（定刻）"},
        {"kind 0 with a name",
         [](ServiceIdentity& s) {
             s.kind = 0;
             s.serviceSeq = 0;
         },
         u8"10:00 港口からの 1234M 普通 ﾐﾙﾈﾗｲﾅｰ が 4番に到着（定刻）"},
        {"kind not counted", [](ServiceIdentity& s) { gD.trainKinds()[s.kind].category = -1; },
         u8"10:00 港口からの 1234M が 4番に到着（定刻）"},
        {"deadhead kind", [](ServiceIdentity& s) { s.kind = 4; }, u8"10:00 港口からの 1234M が 4番に到着（定刻）"},
        {"kind outside the table", [](ServiceIdentity& s) { s.kind = 16; },
         u8"10:00 港口からの 1234M が 4番に到着（定刻）"},
        {"prefix 回 is shown", [](ServiceIdentity& s) { DisplayTest::setText(s.prefix, u8"回"); },
         u8"10:00 港口からの 回1234M 特急 ﾐﾙﾈﾗｲﾅｰ3号 が 4番に到着（定刻）"},
        {"prefix 附 is not", [](ServiceIdentity& s) { DisplayTest::setText(s.prefix, u8"附"); },
         u8"10:00 港口からの 1234M 特急 ﾐﾙﾈﾗｲﾅｰ3号 が 4番に到着（定刻）"},
        {"two-byte suffix without its NUL", [](ServiceIdentity& s) { std::memcpy(s.suffix, "AB", 2); },
         u8"10:00 港口からの 1234AB 特急 ﾐﾙﾈﾗｲﾅｰ3号 が 4番に到着（定刻）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest runs SetUp once per TEST_F, so it is called again here to reset the fixture's
        // state between cases.
        SetUp();
        TrainRecord& t = announcedTrain();
        // Only arrivalService is edited, because kind 1 below prints the arrival.
        c.setup(t.arrivalService);
        addTrainMessage(5, 1);
        EXPECT_EQ(text(0), cp932(c.want));
    }
}

TEST_F(TickerTest, EarlyArrivalIsRewrittenOnlyAtPlatforms) {
    TrainRecord& t = announcedTrain();
    // At platform 4 the early 598 is moved up to the scheduled 600; at 14 it stays 598 and prints
    // 09:58, still 定刻.
    t.actualArrival = 598;
    addTrainMessage(5, 1);
    EXPECT_EQ(t.actualArrival, 600);

    TrainRecord& u = announcedTrain(6);
    u.destination = 14;
    u.actualArrival = 598;
    addTrainMessage(6, 1);
    EXPECT_EQ(u.actualArrival, 598);
    // text(1), because the first line still sits in slot 0.
    EXPECT_EQ(text(1), cp932(u8"09:58 港口からの 1234M 特急 ﾐﾙﾈﾗｲﾅｰ3号 が 14番に到着（定刻）"));

    // A late line never rewrites the arrival.
    TrainRecord& v = announcedTrain(7);
    v.actualArrival = 603;
    addTrainMessage(7, 1);
    EXPECT_EQ(v.actualArrival, 603);
}

TEST_F(TickerTest, LastEventMinuteTakesTheLatestArrivalOrDeparture) {
    // lastEventMinute keeps the largest minute seen: the 10:00 arrival leaves 650 alone, and the
    // 700 departure raises it.
    lastEventMinute = 650;
    TrainRecord& t = announcedTrain();
    addTrainMessage(5, 1);
    EXPECT_EQ(lastEventMinute, 650);
    t.actualDeparture = 700;
    addTrainMessage(5, 0);
    EXPECT_EQ(lastEventMinute, 700);
}

TEST_F(TickerTest, LinesAreLogged) {
    announcedTrain();
    addTrainMessage(5, 1);
    // Each line is appended to this log with a leading space and a CRLF ending, in cp932 like the
    // stored text.
    const std::string log = dir.read("Re2022Userx.log");
    EXPECT_NE(log.find(cp932(u8" 10:00 港口からの 1234M 特急 ﾐﾙﾈﾗｲﾅｰ3号 が 4番に到着（定刻）\r\n")), std::string::npos);
}

TEST_F(TickerTest, EleventhLineDropsTheOldest) {
    for (int i = 0; i < 11; ++i) {
        TrainRecord& t = announcedTrain(i);
        t.actualDeparture = static_cast<i16>(600 + i);
        t.schedDeparture = static_cast<i16>(600 + i);
        addTrainMessage(static_cast<i16>(i), 0);
    }
    // Of eleven departures only ten stay live. The first is dropped and the rest shift down one
    // slot, so slot i holds train i + 1 and slot 0 shows train 1's 10:01.
    EXPECT_EQ(liveCount(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(gD.messageList[i].train, i + 1);
    EXPECT_EQ(text(0), cp932(u8"10:01 4番から 1235ﾚ 北ノ森ゆき 快速 ﾋﾖﾘ が発車（定刻）"));
    EXPECT_EQ(text(9), cp932(u8"10:10 4番から 1235ﾚ 北ノ森ゆき 快速 ﾋﾖﾘ が発車（定刻）"));
}

TEST_F(TickerTest, LinesVanishAfterNineHundredPasses) {
    announcedTrain(5);
    announcedTrain(6);
    addTrainMessage(5, 1);
    for (int i = 0; i < 100; ++i) ageMessageList();
    addTrainMessage(6, 0);
    for (int i = 0; i < 799; ++i) ageMessageList();
    EXPECT_EQ(liveCount(), 2);
    // Train 5's line has aged 100 + 799 = 899 passes, so its life is 1; train 6's line, added 100
    // passes later, is at 101.
    EXPECT_EQ(gD.messageList[0].life, 1);
    // The 900th pass frees train 5's line and the list closes up: train 6 moves to slot 0 with
    // life 100, and the vacated slot gets train -1 and an empty text.
    ageMessageList();
    EXPECT_EQ(liveCount(), 1);
    EXPECT_EQ(gD.messageList[0].train, 6);
    EXPECT_EQ(gD.messageList[0].life, 100);
    EXPECT_EQ(text(0), cp932(u8"10:05 4番から 1235ﾚ 北ノ森ゆき 快速 ﾋﾖﾘ が発車（定刻）"));
    EXPECT_EQ(gD.messageList[1].train, -1);
    EXPECT_EQ(text(1), "");
    for (int i = 0; i < 100; ++i) ageMessageList();
    EXPECT_EQ(liveCount(), 0);
}

TEST_F(TickerTest, FreedSlotsBetweenLiveLinesAreCompacted) {
    announcedTrain(5);
    announcedTrain(6);
    // Slot 0 is a freed entry (life 0) ahead of a live one in slot 1. Adding a line moves the live
    // entry and its text down to slot 0 and puts the new line after it.
    gD.messageList[0] = MessageEntry{3, 0, 0};
    gD.messageList[1] = MessageEntry{4, 50, 1};
    copyText(gD.messageTexts[1], 256, "kept");
    addTrainMessage(5, 0);
    EXPECT_EQ(gD.messageList[0].train, 4);
    EXPECT_EQ(text(0), "kept");
    EXPECT_EQ(gD.messageList[1].train, 5);
}

TEST_F(TickerTest, BadTrainIndexAddsNothing) {
    // Indices below 0 or at 1024 add no line and still return 0.
    EXPECT_EQ(addTrainMessage(-1, 1), 0);
    EXPECT_EQ(addTrainMessage(1024, 0), 0);
    EXPECT_EQ(liveCount(), 0);
}

}  // namespace
