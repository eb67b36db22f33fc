// The information page's legend of car colours against the demo day: each
// swatch has the colour of cars that trains of the kinds it names carry,
// every car of the day has a swatch of its colour, and the kinds run out of
// service, whose sets keep their own colour, are named in words.
#include <gtest/gtest.h>

#include "car_colours.h"
#include "demo_compiler.h"
#include "names.h"
#include "tables/global_data.h"

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

class CarLegend : public ::testing::Test {
protected:
    void SetUp() override {
        std::memcpy(savedGlobals.get(), &gD, sizeof gD);
        savedTrains.assign(TrainDB, TrainDB + trainTableSlots);
        Messages messages;
        DemoData demo;
        const int faults = loadDemoSources(KH_DEMO_DIR, &demo, messages);
        ASSERT_EQ(faults, 0) << (messages.empty() ? "" : messages.front());
        ASSERT_EQ(loadStationNames(KH_DEMO_DIR "/names.json", &names), 0);
        trains = demo.tdA;
        trains.insert(trains.end(), demo.tdB.begin(), demo.tdB.end());
        items = carLegend(names);
    }
    void TearDown() override {
        std::memcpy(&gD, savedGlobals.get(), sizeof gD);
        std::copy(savedTrains.begin(), savedTrains.end(), TrainDB);
    }

    int kindNamed(const std::string& name) const {
        for (int k = 0; k < trainKindCount; ++k)
            if (!name.empty() && names.kind[k] == name) return k;
        return -1;
    }
    static bool runsAs(const TrainRecord& t, int kind) {
        return t.arrivalService.kind == kind || t.departureService.kind == kind;
    }
    template <class F> static void forEachCar(const TrainRecord& t, F f) {
        for (unsigned char code : t.cars)
            if (code >= 1 && code <= 199) f(code);
    }
    // The colours the cars of the day's trains that run as `kind` show.
    std::set<Argb> carColoursOf(int kind) const {
        std::set<Argb> colours;
        for (const TrainRecord& t : trains)
            if (runsAs(t, kind)) forEachCar(t, [&](int code) { colours.insert(carColour(code)); });
        return colours;
    }

    std::unique_ptr<GlobalData> savedGlobals = std::make_unique<GlobalData>();
    std::vector<TrainRecord> savedTrains;
    StationNames names;
    std::vector<TrainRecord> trains;
    std::vector<CarLegendItem> items;
};

// A swatch's words name kinds joined by "・" (特急・急行).
std::vector<std::string> kindNames(const std::string& words) {
    std::vector<std::string> out;
    const std::string dot = "・";
    std::size_t from = 0;
    for (std::size_t at; (at = words.find(dot, from)) != std::string::npos; from = at + dot.size())
        out.push_back(words.substr(from, at - from));
    out.push_back(words.substr(from));
    return out;
}

TEST_F(CarLegend, EachSwatchIsTheColourOfCarsOfTheKindsItNames) {
    int swatches = 0;
    for (const CarLegendItem& item : items) {
        if (item.category < 0) continue;
        ++swatches;
        const Argb swatch = categoryColour(item.category);
        int running = 0;
        for (const std::string& name : kindNames(item.text)) {
            const int kind = kindNamed(name);
            ASSERT_GE(kind, 0) << "swatch " << item.category << " names no kind";
            const std::set<Argb> shown = carColoursOf(kind);
            if (shown.empty()) continue;
            ++running;
            EXPECT_EQ(shown.count(swatch), 1u) << "kind " << kind << " runs in no car of swatch " << item.category;
        }
        EXPECT_GT(running, 0) << "no train of the day runs as the kinds of swatch " << item.category;
    }
    EXPECT_GT(swatches, 0);
}

TEST_F(CarLegend, EveryCarOfTheDayHasASwatchAndTheKindsOutOfServiceAreNamed) {
    std::set<Argb> swatches;
    std::string words;
    for (const CarLegendItem& item : items) {
        if (item.category >= 0) swatches.insert(categoryColour(item.category));
        else words += item.text;
    }
    for (const TrainRecord& t : trains)
        forEachCar(t, [&](int code) {
            EXPECT_EQ(swatches.count(carColour(code)), 1u) << "train " << t.trainNo << ", car code " << code;
        });
    // The sets out of service run in their cars' colours, which the swatches
    // show; the words say which kinds those are.
    int outOfService = 0;
    for (int k = 0; k < trainKindCount; ++k) {
        if (gD.trainKinds()[k].category != outOfServiceCategory || carColoursOf(k).empty()) continue;
        ++outOfService;
        EXPECT_NE(words.find(names.kind[k]), std::string::npos) << "kind " << k;
    }
    EXPECT_GT(outOfService, 0);
}

}  // namespace
