// The files the build generated for the asset archive: every path the game
// loads is there, pictures have the sizes the cuts and the screen need, the
// sounds decode, the title tune is short enough for Esc to quit soon, and the
// delay-recovery hint of the option panel stands clear of its lines and items,
// the departure boards' digits and number marks read whole where the boards
// draw them side by side, the statistics board's digits fill their pitch and
// the plate of no destination shown is blank.
#include "asset_paths.h"
#include "display/board_draw.h"
#include "display/name_tables.h"
#include "display/sprite_cuts.h"
#include "platform/kit/image_table.h"
#include "platform/kit/picture_codec.h"
#include "tables/menu_boxes.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The folder assetgen fills during the build, beside the test programs.
std::string assetFolder() {
    const char* bin = std::getenv("KH_BIN_DIR");
    return std::string(bin ? bin : "bin") + "/../assets/Re2022a-u/";
}

std::vector<std::uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool built() { return !readAll(assetFolder() + "Re2022M99.png").empty(); }

double oggSeconds(const std::string& path) {
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return -1;
    const double s = ov_time_total(&vf, -1);
    ov_clear(&vf);
    return s;
}

}  // namespace

TEST(GeneratedAssets, EveryLoadedPathExistsWithItsSize) {
    if (!built()) GTEST_SKIP() << "the asset archive is not part of this build";
    for (const AssetPath& p : assetPaths()) {
        const std::vector<std::uint8_t> bytes = readAll(assetFolder() + p.name);
        ASSERT_FALSE(bytes.empty()) << p.name;
        if (p.name.ends_with(".png")) {
            auto pixels = decodePng(bytes.data(), bytes.size(), assetPictureLimits);
            ASSERT_NE(pixels, nullptr) << p.name;
            if (p.width) {
                EXPECT_EQ(pixels->w, p.width) << p.name;
                EXPECT_EQ(pixels->h, p.height) << p.name;
            }
        } else if (p.name.ends_with(".bmp")) {
            EXPECT_NE(decodeBmp(bytes.data(), bytes.size(), assetPictureLimits), nullptr) << p.name;
        }
    }
}

TEST(GeneratedAssets, CutPicturesHaveTheTableSizes) {
    if (!built()) GTEST_SKIP() << "the asset archive is not part of this build";
    for (int picture = 0; picture < cutPictureCount; ++picture) {
        const CutPictureInfo& info = cutPictureInfo(picture);
        if (!info.inArchive) continue;
        const std::vector<std::uint8_t> bytes = readAll(assetFolder() + "Re2022" + info.fileName);
        auto pixels = decodePng(bytes.data(), bytes.size(), assetPictureLimits);
        ASSERT_NE(pixels, nullptr) << info.fileName;
        EXPECT_EQ(pixels->w, info.width) << info.fileName;
        EXPECT_EQ(pixels->h, info.height) << info.fileName;
    }
}

TEST(GeneratedAssets, SoundsDecodeAndTheTitleTuneIsShort) {
    if (!built()) GTEST_SKIP() << "the asset archive is not part of this build";
    const double title = oggSeconds(assetFolder() + "Re2022tr01u.ogg");
    EXPECT_GT(title, 5.0);
    EXPECT_LT(title, 20.0);
    for (int n = 2; n <= 32; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "Re2022tr%02d.ogg", n);
        EXPECT_GT(oggSeconds(assetFolder() + name), 0.2) << name;
    }
}

namespace {

// The red ink of the delay-recovery hint, at any coverage of its glyphs.
bool hintInk(std::uint32_t argb) {
    const int a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return a > 0 && r > 2 * g + 8 && r > 2 * b + 8;
}

}  // namespace

// The option panel of delay-recovery runs (drawn at (905, 216) over the
// title menu) holds the only red text of its picture, the hint on the start
// times: no divider or other text crosses or touches its box, and it lies
// in the panel's first box, clear of every item of the menu.
TEST(GeneratedAssets, TheRecoveryHintStandsClearOfTheLinesAndItems) {
    if (!built()) GTEST_SKIP() << "the asset archive is not part of this build";
    const std::vector<std::uint8_t> bytes = readAll(assetFolder() + "Re2022" + cutPictureInfo(pictureMenuData3).fileName);
    auto pixels = decodePng(bytes.data(), bytes.size(), assetPictureLimits);
    ASSERT_NE(pixels, nullptr);
    const int w = pixels->w, h = pixels->h;
    auto at = [&](int x, int y) { return pixels->px[static_cast<std::size_t>(y) * w + x]; };
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (hintInk(at(x, y))) left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
    ASSERT_GE(right, 0) << "no hint drawn";
    EXPECT_LT(bottom - top, 60) << "red ink beyond the hint";
    // Within two pixels of the hint's ink, nothing but the hint is drawn.
    constexpr int margin = 2;
    int foreign = 0, firstX = -1, firstY = -1;
    for (int y = std::max(top - margin, 0); y <= std::min(bottom + margin, h - 1); ++y)
        for (int x = std::max(left - margin, 0); x <= std::min(right + margin, w - 1); ++x)
            if (at(x, y) >> 24 && !hintInk(at(x, y)) && foreign++ == 0) firstX = x, firstY = y;
    EXPECT_EQ(foreign, 0) << "other ink in the hint's box (" << left << ", " << top << ")-(" << right << ", " << bottom
                          << "), first at (" << firstX << ", " << firstY << ")";
    // On the screen: inside the first option box, clear of every item's box.
    const int sx1 = 905 + left, sy1 = 216 + top, sx2 = 905 + right, sy2 = 216 + bottom;
    EXPECT_TRUE(sx1 >= 905 && sx2 < 1865 && sy1 >= 216 && sy2 < 648);
    for (int row = 0; row <= 71; ++row) {
        const MenuItemBox& b = menuItemBoxes[row];
        if (b.hitW <= 0) continue;
        const bool apart = sx2 < b.hitX || sx1 >= b.hitX + b.hitW || sy2 < b.hitY || sy1 >= b.hitY + b.hitH;
        EXPECT_TRUE(apart) << "the hint overlaps item row " << row;
    }
}

namespace {

// A cell of a board's number or time: which of its pixels draw at all, and
// which are ink (any pixel but the cell's plain background: lit and unlit
// segments, their glow, the separator's dots, the mark).
struct BoardCell {
    int w = 0, h = 0;
    std::vector<std::uint8_t> drawn, ink;
};

BoardCell cutBoardCell(const PixelBuffer& atlas, const SpriteCut& k) {
    BoardCell c{k.w, k.h, std::vector<std::uint8_t>(k.w * k.h), std::vector<std::uint8_t>(k.w * k.h)};
    auto at = [&](int x, int y) { return atlas.px[static_cast<std::size_t>(k.y + y) * atlas.w + k.x + x]; };
    std::map<std::uint32_t, int> opaque;
    for (int y = 0; y < k.h; ++y)
        for (int x = 0; x < k.w; ++x)
            if (at(x, y) >> 24 == 0xFF) ++opaque[at(x, y)];
    std::uint32_t background = 0;
    int most = 0;
    for (const auto& [colour, count] : opaque)
        if (count > most) most = count, background = colour;
    for (int y = 0; y < k.h; ++y)
        for (int x = 0; x < k.w; ++x) {
            c.drawn[y * k.w + x] = at(x, y) >> 24 != 0;
            c.ink[y * k.w + x] = c.drawn[y * k.w + x] && at(x, y) != background;
        }
    return c;
}

bool isNumberCell(int table) {
    return table == tableBoardDigit0 || table == tableBoardDigit1 || table == tableBoardDigit2 ||
           table == tableBoardNumberMark;
}

using BoardCells = std::map<std::pair<int, int>, BoardCell>;  // by sprite table and entry

// Composes a row's number and time cells as the board draws them, noting
// which cell drew each pixel last; empty when every ink pixel of every cell
// is still its own, else what was covered.
class BoardComposer {
public:
    explicit BoardComposer(const BoardCells& cells) : cells_(cells) {}

    std::string coveredInk(const BoardRowCells& row) {
        std::fill(owner_.begin(), owner_.end(), -1);
        const BoardRowPlaces places = boardRowPlaces(row);
        for (int i = 0; i < places.count; ++i)
            if (isNumberCell(places.place[i].table)) draw(places.place[i], i);
        std::ostringstream out;
        for (int i = 0; i < places.count; ++i) {
            const BoardCellPlace& p = places.place[i];
            if (!isNumberCell(p.table)) continue;
            const BoardCell& c = cells_.at({p.table, p.entry});
            int covered = 0, firstX = 0, firstY = 0;
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x)
                    if (c.ink[y * c.w + x] && ownerAt(p, x, y) != i && covered++ == 0) firstX = x, firstY = y;
            if (covered)
                out << " " << spriteTableName(p.table) << " " << p.entry << " at +" << p.dx << ": " << covered
                    << " ink pixels covered, first (" << firstX << ", " << firstY << ");";
        }
        return out.str();
    }

private:
    static constexpr int ox = 8, oy = 24, w = 160, h = 80;  // the board's (x, y) in a box round both rows

    int& ownerAt(const BoardCellPlace& p, int x, int y) { return owner_.at((oy + p.dy + y) * w + ox + p.dx + x); }

    void draw(const BoardCellPlace& p, int index) {
        const BoardCell& c = cells_.at({p.table, p.entry});
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                if (c.drawn[y * c.w + x]) ownerAt(p, x, y) = index;
    }

    const BoardCells& cells_;
    std::vector<int> owner_ = std::vector<int>(w * h);
};

}  // namespace

// Every service number 1..999 in each of the three colours and every time a
// board can show, composed from the generated cells at the board's places:
// no ink of a digit, the separator or the number mark is covered by a cell
// drawn after it, so that 16 keeps its 1 and 号 leaves the units whole.
TEST(GeneratedAssets, BoardNumbersAndTimesReadWhole) {
    if (!built()) GTEST_SKIP() << "the asset archive is not part of this build";
    const std::vector<std::uint8_t> bytes = readAll(assetFolder() + "Re2022" + cutPictureInfo(pictureAtlasD).fileName);
    auto atlas = decodePng(bytes.data(), bytes.size(), assetPictureLimits);
    ASSERT_NE(atlas, nullptr);
    BoardCells cells;
    for (int i = 0; i < spriteCutCount(); ++i) {
        const SpriteCut& k = spriteCuts()[i];
        if (!isNumberCell(k.table)) continue;
        const BoardCell c = cutBoardCell(*atlas, k);
        ASSERT_GT(std::count(c.ink.begin(), c.ink.end(), 1), 20) << spriteTableName(k.table) << " " << k.entry;
        cells[{k.table, k.entry}] = c;
    }
    BoardComposer board(cells);
    int faults = 0;
    for (int colour = 0; colour <= 2; ++colour)
        for (int n = 1; n <= 999; ++n) {
            const BoardRowCells row{-1, -1, colour, {n >= 100 ? n / 100 : -1, n >= 10 ? n % 100 / 10 : -1, n % 10},
                                    {-1, -1, -1, -1}};
            const std::string covered = board.coveredInk(row);
            if (!covered.empty() && faults++ < 8)
                ADD_FAILURE() << "number " << n << " of colour " << colour << ":" << covered;
        }
    // Any digits a row holds, the hours' tens left out when 0.
    for (int t = 0; t <= 9999; ++t) {
        const int d[4] = {t / 1000, t / 100 % 10, t / 10 % 10, t % 10};
        const BoardRowCells row{-1, -1, -1, {-1, -1, -1}, {d[0] == 0 ? -1 : d[0], d[1], d[2], d[3]}};
        const std::string covered = board.coveredInk(row);
        if (!covered.empty() && faults++ < 8)
            ADD_FAILURE() << "time " << d[0] << d[1] << ":" << d[2] << d[3] << ":" << covered;
    }
    EXPECT_EQ(faults, 0) << "rows with covered ink";
}

namespace {

std::shared_ptr<PixelBuffer> atlasPicture(int picture) {
    const std::vector<std::uint8_t> bytes = readAll(assetFolder() + "Re2022" + cutPictureInfo(picture).fileName);
    return decodePng(bytes.data(), bytes.size(), assetPictureLimits);
}

std::uint32_t atlasPixel(const PixelBuffer& atlas, int x, int y) {
    return atlas.px[static_cast<std::size_t>(y) * atlas.w + x];
}

// The columns of a cell that hold ink (at least half covered), as the
// first and last column from the cell's left; {-1, -1} when none.
std::pair<int, int> inkColumns(const PixelBuffer& atlas, const SpriteCut& k) {
    int first = -1, last = -1;
    for (int x = 0; x < k.w; ++x)
        for (int y = 0; y < k.h; ++y)
            if (atlasPixel(atlas, k.x + x, k.y + y) >> 24 >= 128) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

}  // namespace

// The statistics board sets its digits 16 px apart: each digit of each
// colour fills that pitch with 12 to 14 px of ink, so that 147 reads as one
// number and 21 not as two; the blank cell has no ink.
TEST(GeneratedAssets, SmallDigitsFillTheirPitch) {
    if (!built()) GTEST_SKIP() << "the asset archive is not part of this build";
    auto atlas = atlasPicture(pictureAtlasA);
    ASSERT_NE(atlas, nullptr);
    for (int style = 0; style < digitStyles; ++style)
        for (int digit = 0; digit <= 10; ++digit) {
            const SpriteCut* k = findSpriteCut(tableSmallDigit, digitsPerStyle * style + digit);
            ASSERT_NE(k, nullptr);
            const auto [first, last] = inkColumns(*atlas, *k);
            if (digit == 10) {
                EXPECT_EQ(first, -1) << "the blank of style " << style;
                continue;
            }
            ASSERT_GE(first, 0) << "digit " << digit << " of style " << style;
            const int span = last - first + 1;
            EXPECT_GE(span, 12) << "digit " << digit << " of style " << style << ": columns " << first << ".." << last;
            EXPECT_LE(span, 14) << "digit " << digit << " of style " << style << ": columns " << first << ".." << last;
        }
}

// The plate of no destination shown (a deadhead leaving for a line, a
// shunt) is its ground alone on the platform panels and on the boards:
// inside its frame every pixel is of one colour, where a destination's
// plate has its name.
TEST(GeneratedAssets, ThePlateOfNoDestinationShownIsBlank) {
    if (!built()) GTEST_SKIP() << "the asset archive is not part of this build";
    struct Case {
        int picture, table, plate;
        bool blank;
    } cases[] = {
        {pictureAtlasA, tableDestPlate, plateBlank, true},
        {pictureAtlasD, tableBoardPlate, plateBlank, true},
        {pictureAtlasA, tableDestPlate, 0, false},
        {pictureAtlasD, tableBoardPlate, 0, false},
    };
    constexpr int frame = 4;  // the plate's border, and a pixel of its ground
    for (const Case& c : cases) {
        auto atlas = atlasPicture(c.picture);
        ASSERT_NE(atlas, nullptr);
        const SpriteCut* k = findSpriteCut(c.table, c.plate);
        ASSERT_NE(k, nullptr);
        const std::uint32_t ground = atlasPixel(*atlas, k->x + frame, k->y + frame);
        int other = 0;
        for (int y = k->y + frame; y < k->y + k->h - frame; ++y)
            for (int x = k->x + frame; x < k->x + k->w - frame; ++x) other += atlasPixel(*atlas, x, y) != ground;
        EXPECT_EQ(other == 0, c.blank) << spriteTableName(c.table) << " " << c.plate << ": " << other
                                       << " pixels unlike its ground";
    }
}
