// The platform list's texts on the demo day: every train number and time a
// row of the list shows, measured in the panels' font as the row draws it,
// fits its room: the number right of the list's left edge, the time before
// the status plate.
#include "demo_fixture.h"

#include <cstdio>
#include <set>
#include <string>

#include "demo_day.h"
#include "display/display_fonts.h"
#include "display/platform_panel.h"
#include "platform/kit/text_draw.h"
#include "platform/sys/text.h"
#include "stationkit/panel_geometry.h"

namespace {

namespace g = panelGeometry;

struct ListTexts {
    std::set<std::string> numbers;
    std::set<std::string> times;
};

std::string fieldText(const char* field, std::size_t size) { return {field, strnlen(field, size)}; }

// What the rows of the list show after a pass: the front record of every
// platform that has a row and a train.
void watchList(void* context, long) {
    ListTexts& seen = *static_cast<ListTexts*>(context);
    for (int l = 0; l <= platformCount; ++l) {
        if (gD.trackPanelBoxes[l].x == 0 || gD.platformPanels[l].front == noTrain) continue;
        const PanelRecord& r = gD.panelRecords[l][0];
        seen.numbers.insert(fieldText(r.numberText, sizeof r.numberText));
        seen.times.insert(fieldText(r.timeText, sizeof r.timeText));
    }
}

// The time text of every minute of the game clock, 00:00 to 29:59, as the
// panel fills it for a train standing to leave at that minute.
std::set<std::string> everyTimeText() {
    std::set<std::string> times;
    TrainRecord& t = TrainDB[0];
    std::memset(&t, 0, sizeof t);
    t.state = stateAtPlatform;
    t.location = t.destination = 1;
    t.exitLine = 22;
    for (i16& v : t.viaTrackArea) v = noLocation;
    t.actualArrival = 1;
    t.departureService.number = 1;
    gD.trainCount = 1;
    for (int m = 0; m < 30 * 60; ++m) {
        t.schedDeparture = static_cast<i16>(m);
        if (setPlatformPanel(0, 1) != 0) continue;
        const PanelRecord& r = gD.panelRecords[1][0];
        times.insert(fieldText(r.timeText, sizeof r.timeText));
    }
    return times;
}

// A CP932 text as UTF-8, for the messages.
std::string readable(const std::string& cp932Text) {
    char out[256];
    cp932ToUtf8(cp932Text.c_str(), out, sizeof out);
    return out;
}

// The texts that, with their outline toward the neighbouring field, are
// wider than `room`, and the widest of all, measured in the panels' font.
struct Fit {
    std::string tooWide;  // the first few, one a line
    int count = 0;
    std::string widest;
    int widestW = 0;
};

Fit measure(const std::set<std::string>& texts, int room) {
    Fit fit;
    for (const std::string& t : texts) {
        const int w = GetTextFormatWidth(panelFont, "%s", t.c_str()) + g::platformTextOutline;
        if (w > room && ++fit.count <= 8) fit.tooWide += readable(t) + ": " + std::to_string(w) + " px\n";
        if (w > fit.widestW) fit.widestW = w, fit.widest = readable(t);
    }
    return fit;
}

}  // namespace

TEST_F(DemoTest, PlatformListNumbersAndTimesFitTheirRooms) {
    useGameFolder();
    ClockLoopState loop;
    Messages messages;
    ASSERT_EQ(loadGameFolderDay("U0", 0, -1, &loop, messages), 0) << joined(messages);
    static ListTexts seen;
    seen = ListTexts{};
    DayOptions options;
    options.onPass = watchList;
    options.context = &seen;
    DaySummary s;
    ASSERT_EQ(runDayWithoutWaits(loop, options, &s), 0);
    EXPECT_GT(seen.numbers.size(), 400u) << "the day's trains shown in the list";
    // A shunting move's row, whether or not the day shows one.
    seen.numbers.insert(cp932(u8"入換列車"));
    restoreStation();
    const std::set<std::string> times = everyTimeText();
    EXPECT_EQ(times.size(), 24u * 60u);
    seen.times.insert(times.begin(), times.end());

    createDisplayFonts();
    const bool fontMade = panelFont != -1;
    const int numberRoom = g::platformNumber(0, 0).w, timeRoom = g::platformTime(0, 0).w;
    const Fit numbers = measure(seen.numbers, numberRoom), clock = measure(seen.times, timeRoom);
    releaseDisplayFonts();
    ASSERT_TRUE(fontMade);
    EXPECT_EQ(numbers.count, 0) << "numbers past the list's left edge (room " << numberRoom << " px):\n" << numbers.tooWide;
    EXPECT_EQ(clock.count, 0) << "times under the status plate (room " << timeRoom << " px):\n" << clock.tooWide;
    std::printf("%zu numbers, widest %s: %d of %d px; %zu times, widest %s: %d of %d px\n", seen.numbers.size(),
                numbers.widest.c_str(), numbers.widestW, numberRoom, seen.times.size(), clock.widest.c_str(),
                clock.widestW, timeRoom);
}
