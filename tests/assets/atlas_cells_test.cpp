// The atlases cell by cell: every cell the game cuts from an atlas, drawn
// alone by the asset generator, is what the atlas holds in its place. Cuts
// that share pixels must therefore draw the same there (in practice: leave
// them clear), or the game shows a piece of one cell's picture in another.
#include "demo_compiler.h"
#include "names.h"
#include "pictures.h"
#include "scoped_state.h"
#include "display/sprite_cuts.h"
#include "platform/backend/headless/headless.h"
#include "platform/kit/window.h"
#include "tables/global_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[maybe_unused]] const bool registered = (registerHeadlessBackend(), true);

// A cell whose pixels another cell draws by design: the ticker's panel runs
// on from its own cut into the continuation cut beside it.
struct DrawnWith {
    int table, entry;            // the cell
    int partnerTable, partnerEntry;  // the cell that draws into it
};
constexpr DrawnWith drawnWith[] = {
    {tablePanelImage, panelTickerContinuation, tablePanelImage, panelTicker},
};

const int atlases[] = {pictureAtlasA, pictureAtlasB, pictureAtlasC, pictureAtlasD, pictureAtlasT};

std::string cutName(const SpriteCut& k) {
    return std::string(spriteTableName(k.table)) + " " + std::to_string(k.entry) + " in " +
           cutPictureInfo(k.picture).fileName;
}

class AtlasCells : public ::testing::Test {
protected:
    // The kit draws the text and caches its fonts for the program's life:
    // it is started once for all the cases.
    static void SetUpTestSuite() {
        backend_ = new ScopedEnv("KH_BACKEND", "headless");
        kitStarted_ = DxLib_Init() == 0;
    }
    static void TearDownTestSuite() {
        if (kitStarted_) EndKit();
        delete backend_;
        backend_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(kitStarted_);
        std::memcpy(savedGlobals_.get(), &gD, sizeof gD);
        Messages messages;
        DemoData demo;
        ASSERT_EQ(loadDemoSources(KH_DEMO_DIR, &demo, messages), 0) << (messages.empty() ? "" : messages.front());
        ASSERT_EQ(loadStationNames(KH_DEMO_DIR "/names.json", &names), 0);
        drawAtlases(&pictures, names);
    }
    void TearDown() override { std::memcpy(&gD, savedGlobals_.get(), sizeof gD); }

    // The cell drawn alone, with the cells that draw into it by design.
    Canvas alone(const SpriteCut& k) const {
        const CutPictureInfo& info = cutPictureInfo(k.picture);
        Canvas c(info.width, info.height);
        for (const DrawnWith& d : drawnWith)
            if (d.table == k.table && d.entry == k.entry) drawAtlasCell(c, *findSpriteCut(d.partnerTable, d.partnerEntry), names);
        drawAtlasCell(c, k, names);
        return c;
    }

    StationNames names;
    std::map<int, Canvas> pictures;

private:
    static inline ScopedEnv* backend_ = nullptr;
    static inline bool kitStarted_ = false;
    std::unique_ptr<GlobalData> savedGlobals_ = std::make_unique<GlobalData>();
};

// Where a cell drawn alone differs from its atlas, or "" when nowhere.
std::string difference(const Canvas& alone, const Canvas& atlas, const SpriteCut& k) {
    int differing = 0;
    std::ostringstream first;
    for (int y = k.y; y < k.y + k.h; ++y)
        for (int x = k.x; x < k.x + k.w; ++x)
            if (alone.at(x, y) != atlas.at(x, y) && differing++ == 0)
                first << std::hex << "first at (" << std::dec << x << ", " << y << "): alone " << std::hex
                      << alone.at(x, y) << ", atlas " << atlas.at(x, y);
    if (differing == 0) return {};
    return cutName(k) + ": " + std::to_string(differing) + " pixels differ, " + first.str();
}

TEST_F(AtlasCells, EachCellDrawnAloneIsWhatItsAtlasHoldsInItsPlace) {
    for (int picture : atlases) {
        ASSERT_EQ(pictures.count(picture), 1u) << cutPictureInfo(picture).fileName;
        const Canvas& atlas = pictures.at(picture);
        int drawn = 0;
        for (int i = 0; i < spriteCutCount(); ++i) {
            const SpriteCut& k = spriteCuts()[i];
            if (k.picture != picture) continue;
            ++drawn;
            const std::string diff = difference(alone(k), atlas, k);
            EXPECT_EQ(diff, "");
        }
        EXPECT_GT(drawn, 0) << cutPictureInfo(picture).fileName;
    }
}

}  // namespace
