// The information page's help: the keys each screen acts on, with their
// words, come from the decoder's tables and the station's track keys.
#include <gtest/gtest.h>

#include "help_text.h"
#include "tables/global_data.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace {

class HelpText : public ::testing::Test {
protected:
    void SetUp() override {
        names.location[12] = "引上１";
        names.location[22] = "北浦線";
    }
    // The station's track keys: (location, scan code) pairs, every other track without a key.
    void load(std::initializer_list<std::pair<int, int>> keys) {
        for (i16& k : gD.loc.trackKeyCode) k = -1;
        for (const auto& [location, key] : keys) gD.loc.trackKeyCode[location] = static_cast<i16>(key);
        setHelpNames(names);
    }
    static const HelpLine* line(const std::vector<HelpSection>& help, std::size_t section, const std::string& keys) {
        if (section >= help.size()) return nullptr;
        for (const HelpLine& l : help[section].lines)
            if (l.keys == keys) return &l;
        return nullptr;
    }

    StationNames names;
};

constexpr std::size_t game = 0, title = 1, pause = 2, ending = 3;

TEST_F(HelpText, EveryScreenListsItsKeysWithTheirWords) {
    load({{12, 44}, {22, 30}});
    const std::vector<HelpSection> help = makeHelp();
    ASSERT_EQ(help.size(), 4u);
    EXPECT_EQ(help[game].heading, "ゲーム画面");
    EXPECT_EQ(help[ending].heading, "エンディング");
    struct Case {
        std::size_t section;
        const char* keys;
        const char* words;
    };
    const Case cases[] = {
        {game, "Esc", "一時停止メニュー"}, {game, "F1", "手動と自動運転"}, {game, "Y", "はい"},
        {game, "N", "いいえ"},             {game, "1～9", "1～9番線"},      {game, "0", "10番線"},
        {game, "－", "11番線"},            {game, "L／H", "速度を下げる／上げる"},
        {game, "Z", "引上１"},             {game, "A", "北浦線"},           {game, "M", "消音（入／切）"},
        {title, "Esc", "終わる"},          {title, "Tab", "順に"},          {title, "1～6", "08:00～20:00"},
        // The title menu's own words for its options.
        {title, "0", "既定の時刻"},        {title, "E", "遅れを甘く数える"}, {title, "－", "臨時列車を最多"},
        {title, "Z／A／Q", "臨時列車を少なめ／普通／多め"},
        {title, "7／8／9", "自動運転１／自動運転２／遅延回復"},
        {pause, "F12", "操作ログ"},        {pause, "→／←", "右へ／左へ"},   {pause, "Enter", "押す"},
        {ending, "Esc", "タイトル"},       {ending, "↓／↑", "音楽を小さく／大きく"},
    };
    for (const Case& c : cases) {
        const HelpLine* l = line(help, c.section, c.keys);
        ASSERT_NE(l, nullptr) << help[c.section].heading << ": " << c.keys;
        EXPECT_NE(l->text.find(c.words), std::string::npos) << help[c.section].heading << ": " << c.keys;
    }
}

TEST_F(HelpText, KeysThatDoNothingOnAScreenAreLeftOut) {
    load({{12, 44}});
    const std::vector<HelpSection> help = makeHelp();
    ASSERT_EQ(help.size(), 4u);
    struct Case {
        std::size_t section;
        const char* keys;
    };
    const Case cases[] = {
        {game, "Enter"}, {game, "Tab"}, {game, "A"},  // no track of the station has A
        {game, "F12"},  // read in play, but only the pause menu acts on it
        {title, "F1"},   {title, "Y"},  {title, "F12"},
        {pause, "M"},    {pause, "1～9"}, {pause, "Z"},
        {ending, "F1"},  {ending, "E"},  {ending, "L／H"},
    };
    for (const Case& c : cases) EXPECT_EQ(line(help, c.section, c.keys), nullptr) << help[c.section].heading << ": " << c.keys;
}

TEST_F(HelpText, AKeyTheHelpCannotNameStopsIt) {
    // A track on a key without a name: the build must not make a help without it.
    load({{22, 84}});
    EXPECT_TRUE(makeHelp().empty());
}

}  // namespace
