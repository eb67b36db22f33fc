// The title menu's list pages with fixture saves and an operation log, and
// the frames of the menu's pages dumped as PNG with pixel probes.
#include "menu_fixture.h"

#include "data/container.h"
#include "data/game_file.h"
#include "data/slot_lists.h"
#include "platform/backend/headless/headless.h"
#include "platform/kit/image.h"
#include "platform/kit/picture_codec.h"
#include "platform/sys/paths.h"
#include "play/operation_codes.h"
#include "shell/input_menu.h"
#include "shell/screens/list_pages.h"
#include "shell/screens/menu_resources.h"
#include "shell/screens/title_menu.h"
#include "shell/screens/menu_colours.h"
#include "shell/screens/slot_pages.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

constexpr std::uint32_t thumbnailColour = 0x2060A0;

std::string fileWithHeader(i32 tag, i32 clock, i32 runFlg, const char* title) {
    GameFileHeader h{};
    h.tag = tag;
    h.length = 48;
    h.gameClock = clock;
    h.runFlg = runFlg;
    std::memcpy(h.title, title, strnlen(title, sizeof h.title - 1));
    return std::string("TD") + std::string(reinterpret_cast<const char*>(&h), sizeof h) + std::string(48, 'x');
}

std::string thumbnailBmp() {
    const std::vector<std::uint32_t> px(240 * 128, 0xFF000000u | thumbnailColour);
    std::vector<std::uint8_t> bytes;
    encodeBmp24(px.data(), 240, 128, 240, &bytes);
    return std::string(bytes.begin(), bytes.end());
}

// Where frames are dumped: KH_FRAME_DIR when set, else the test's folder.
std::string frameFolder(const std::string& fallback) {
    const char* d = std::getenv("KH_FRAME_DIR");
    return d && *d ? d : fallback;
}

class ListPages : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        if (skip) return;
        dir->write("SaveData/Re2022UsersU02.bin", fileWithHeader(tagSaveFile, 1500, 2, "（自動２，15:00開始）"));
        dir->write("SaveData/Re2022UsersU02.bmp", thumbnailBmp());
        dir->write("SaveData/Re2022UsersU11.bin", fileWithHeader(tagSaveFile, 610, 3, "（手動，08:00開始）"));
        dir->write("SaveData/Re2022UserLU03.bin", fileWithHeader(tagOpLogFile, 700, 0, "（自動１，09:00開始）"));
        openWindow();
    }
    void clickSlot(int item) {
        const MenuItemBox& b = menuItemBoxes[item];
        const int x = listPageX + b.hitX + b.hitW / 2, y = listPageY + b.hitY + b.hitH / 2;
        pressAt(x, y);
        frames(2);
        releaseAt(x, y);
        frames(2);
    }
    // Presents one more frame and writes it to a PNG file.
    void dumpFrame(const std::string& name) {
        const std::string path = frameFolder(dir->path()) + "/" + name;
        headlessDumpNextFrame(path.c_str());
        frame();
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }
};

TEST_F(ListPages, TheSaveListShowsItsUsedSlotsAndTabVisitsThem) {
    stroke(scan::tab);  // from the start button to the save-list button
    stroke(scan::enter);
    ASSERT_EQ(titleMenu.menuPage, pageSaveList);
    frame();  // the page reads its list when first drawn
    EXPECT_EQ(saveListLoaded, 1);
    EXPECT_EQ(saveSlotInfo[2].v[0], 1);
    EXPECT_EQ(saveSlotInfo[11].v[0], 1);
    const int order[] = {itemSaveBack, itemFirstSave + 1, itemFirstSave + 10, itemSaveBack};
    for (int expected : order) {
        stroke(scan::tab);
        EXPECT_EQ(titleMenu.menuFocus, expected);
    }
    // The card of slot 2: its thumbnail at (2, 6) of the box.
    const MenuItemBox& b = menuItemBoxes[itemFirstSave + 1];
    EXPECT_EQ(pixel(listPageX + b.hitX + 40, listPageY + b.hitY + 40), thumbnailColour);
    EXPECT_EQ(pixel(listPageX + b.hitX + 1, listPageY + b.hitY + 1), 0xF0F0F0u);  // the card
    // Slot 11 has no thumbnail file (its handle is -1): nothing is drawn there,
    // the card shows through.
    const MenuItemBox& b11 = menuItemBoxes[itemFirstSave + 10];
    EXPECT_EQ(saveSlotThumbnails[11], -1);
    EXPECT_EQ(pixel(listPageX + b11.hitX + 40, listPageY + b11.hitY + 40),
              pixel(listPageX + b11.hitX + 1, listPageY + b11.hitY + 1));
    stroke(scan::esc);
    EXPECT_EQ(titleMenu.menuPage, pageMain);
    EXPECT_EQ(titleMenu.startChosen, 0);
}

// The thumbnail place of a card by the slot's handle: a picture draws
// itself, a load that failed (-1) draws nothing over the card, and a slot
// with no load at all (0) shows the dark rectangle.
TEST_F(ListPages, TheThumbnailPlaceFollowsTheHandle) {
    const std::vector<std::uint32_t> px(240 * 128, 0xFF000000u | thumbnailColour);
    const int picture = createImageFromPixels(px.data(), 240, 128, 0);
    ASSERT_GT(picture, 0);
    struct Case {
        const char* what;
        i32 handle;
        std::uint32_t shown;
    };
    const Case cases[] = {{"a picture", picture, thumbnailColour}, {"a failed load", -1, 0xF0F0F0u},
                          {"no load", 0, 0x404040u}};
    const SaveSlotInfo info{};
    const char texts[2 * slotLineBytes] = {};
    for (const Case& c : cases) {
        drawSlotCard(info, c.handle, texts, 100, 100, 244, 210, false);
        EXPECT_EQ(pixel(100 + 40, 100 + 40), c.shown) << c.what;
        EXPECT_EQ(pixel(100 + 1, 100 + 1), 0xF0F0F0u) << c.what;  // the card round it
    }
    DeleteImage(picture);
}

// A hovered slot of a slot page: a used one is always a choice; an empty one
// only on a page that saves, where it shows the stand-in and its label; and
// none beyond the slots the page shows (slot 11 is used but the pause
// menu's pages show ten).
TEST_F(ListPages, AHoveredSlotIsTakenOnlyWhereThePageCanChooseIt) {
    constexpr std::uint32_t labelColour = 0x30A050;
    const std::vector<std::uint32_t> px(240 * 52, 0xFF000000u | labelColour);
    const int label = createImageFromPixels(px.data(), 240, 52, 0);
    ASSERT_GT(label, 0);
    struct Case {
        const char* what;
        bool saves;
        int slots;
        int hovered;
        int focus;           // the input's focus afterwards (-1: none taken)
        std::uint32_t cell;  // the hovered cell's corner
        bool standIn;        // the missing-thumbnail place and the label
    };
    constexpr std::uint32_t black = 0;
    const int slot1 = itemFirstSave, slot2 = itemFirstSave + 1, slot11 = itemFirstSave + 10;
    const Case cases[] = {
        {"a used slot on a loading page", false, saveSlotsListed, slot2 + hoverOffset, slot2, hoverColour, false},
        {"an empty slot on a loading page", false, saveSlotsListed, slot1 + hoverOffset, -1, black, false},
        {"an empty slot on a saving page", true, 10, slot1 + hoverOffset, slot1, hoverColour, true},
        {"a used slot past the page's ten", true, 10, slot11 + hoverOffset, -1, black, false},
        {"a press report, not a hover", true, 10, slot1, -1, black, false},
    };
    for (const Case& c : cases) {
        DrawRect(0, 0, kitScreenWidth, kitScreenHeight, black, 1);
        const SlotPage page = {&saveSlotRows, c.slots, c.saves, -1, -1, -1, -1, {-1, -1, -1}, label};
        MenuInput input;
        input.hoveredItem = c.hovered;
        drawSlotPage(page, &input);
        EXPECT_EQ(input.menuFocus, c.focus) << c.what;
        const MenuItemBox& b = menuItemBoxes[c.hovered % hoverOffset];
        const int x = listPageX + b.hitX, y = listPageY + b.hitY;
        EXPECT_EQ(pixel(x + 1, y + 1), c.cell) << c.what;
        if (!c.standIn) continue;
        EXPECT_EQ(pixel(x + 40, y + 20), 0x404040u) << c.what;
        EXPECT_EQ(pixel(x + 40, y + 60), labelColour) << c.what;
    }
    DeleteImage(label);
}

// The back button of the list pages and of the information page stands out
// when the keyboard focus or the pointer is on it.
TEST_F(ListPages, AFocusedBackButtonStandsOut) {
    moveTo(5, 1000);  // the pointer away from every item
    actOnItem(itemSaveList);
    frames(2);
    const int x = listPageX + 748, y = listPageY + 50;
    const std::vector<std::uint32_t> rest = boxPixels(x, y, 256, 48);
    for (int i = 0; i < 4 && titleMenu.menuFocus != itemSaveBack; ++i) stroke(scan::tab);
    ASSERT_EQ(titleMenu.menuFocus, itemSaveBack);
    frames(1);
    EXPECT_GT(meanDifference(boxPixels(x, y, 256, 48), rest), 20.0) << "save list";
    stroke(scan::esc);
    actOnItem(itemInformation);
    frames(2);
    const int ix = infoPageX + 1220, iy = infoPageY + 16;
    const std::vector<std::uint32_t> infoRest = boxPixels(ix, iy, 256, 48);
    moveTo(ix + 128, iy + 24);
    frames(3);
    EXPECT_EQ(titleMenu.menuFocus, itemInfoBack);
    EXPECT_GT(meanDifference(boxPixels(ix, iy, 256, 48), infoRest), 18.0) << "information page";
}

TEST_F(ListPages, ChoosingAUsedSlotEndsTheMenuAndAnEmptyOneDoesNothing) {
    actOnItem(itemSaveList);
    frame();
    clickSlot(itemFirstSave);  // slot 1 is empty
    EXPECT_EQ(titleMenu.menuPage, pageSaveList);
    EXPECT_EQ(chosenSaveSlot, -1);
    clickSlot(itemFirstSave + 10);
    EXPECT_EQ(chosenSaveSlot, 11);
    EXPECT_EQ(titleMenu.menuPage, pageMain);
    EXPECT_EQ(titleMenu.startChosen, 1);
}

TEST_F(ListPages, AQuickClickChoosesASlot) {
    actOnItem(itemSaveList);
    frame();
    const MenuItemBox& b = menuItemBoxes[itemFirstSave + 10];
    tapAt(listPageX + b.hitX + b.hitW / 2, listPageY + b.hitY + b.hitH / 2);
    frames(3);
    EXPECT_EQ(chosenSaveSlot, 11);
    EXPECT_EQ(titleMenu.startChosen, 1);
}

TEST_F(ListPages, TheOperationLogListChoosesALogAndIgnoresTheEleventhBox) {
    actOnItem(itemLogList);
    frame();
    EXPECT_EQ(logSlotInfo[3].v[0], 1);
    clickSlot(itemFirstLog + 10);  // box 111 stands for no log
    EXPECT_EQ(chosenLogSlot, -1);
    EXPECT_EQ(titleMenu.menuPage, pageLogList);
    clickSlot(itemFirstLog + 2);
    EXPECT_EQ(chosenLogSlot, 3);
    EXPECT_EQ(chosenSaveSlot, -1);
    EXPECT_EQ(titleMenu.startChosen, 1);
}

TEST_F(ListPages, TheInformationPageShowsTheCreditsAndEscReturns) {
    actOnItem(itemInformation);
    frames(2);
    ASSERT_EQ(titleMenu.menuPage, pageInformation);
    int w = 0, h = 0;
    ASSERT_EQ(GetImageSize(infoPicture, &w, &h), 0);
    std::vector<unsigned> credits(static_cast<std::size_t>(w) * h);
    readImagePixels(infoPicture, credits.data(), w, h);
    const unsigned expected = credits[static_cast<std::size_t>(h / 2) * w + w / 2];
    if ((expected >> 24) == 0xFF) {
        EXPECT_EQ(pixel(infoPageX + w / 2, infoPageY + h / 2), expected & 0xFFFFFFu);
    }
    // The back button (origin + (1220, 16), 256 x 48) sits on the picture's
    // panel: the panel reaches past it on the left, the right and below.
    const MenuItemBox& back = menuItemBoxes[itemInfoBack];
    ASSERT_GE(w, back.hitX + back.hitW + 8);
    ASSERT_GE(h, back.hitY + back.hitH + 8);
    const int probes[][2] = {{back.hitX - 6, back.hitY + back.hitH / 2},
                             {back.hitX + back.hitW + 6, back.hitY + back.hitH / 2},
                             {back.hitX + back.hitW / 2, back.hitY + back.hitH + 6}};
    for (const auto& p : probes)
        EXPECT_GE(credits[static_cast<std::size_t>(p[1]) * w + p[0]] >> 24, 128u) << p[0] << "," << p[1];
    stroke(scan::esc);
    EXPECT_EQ(titleMenu.menuPage, pageMain);
}

TEST_F(ListPages, FramesOfThePagesAreDumpedWithTheirMarks) {
    // Main page: the check mark of item 0 and the hover fill over item 12.
    const MenuItemBox& mark0 = menuItemBoxes[0];
    const MenuItemBox& item12 = menuItemBoxes[12];
    moveTo(item12.hitX + item12.hitW - 4, item12.hitY + 4);
    frames(2);
    dumpFrame("title-main.png");
    EXPECT_EQ(pixel(item12.hitX + item12.hitW - 4, item12.hitY + 4), hoverColour);
    // The mark's stroke passes (17, 31) of its 40 x 40 piece, drawn at mark - 7.
    auto marked = [](const MenuItemBox& b) {
        const std::uint32_t p = pixel(b.markX + 10, b.markY + 24);
        return (p >> 16) > 150 && ((p >> 8) & 0xFF) < 100;
    };
    EXPECT_TRUE(marked(mark0));
    EXPECT_FALSE(marked(menuItemBoxes[2]));

    // The focus highlight: the start button drawn as hovered differs from
    // its plain picture where the picture is translucent.
    moveTo(20, 20);
    frames(2);
    const std::uint32_t focused = pixel(174 + 2, 602 + 2);
    stroke(scan::tab);
    stroke(scan::tab);  // focus on the save-list button, none on start
    EXPECT_NE(pixel(174 + 2, 602 + 2), focused);

    // Delay-recovery page: the panel refuses items 0, 5, 6 (no hover fill).
    stroke(scan::digit(9));
    moveTo(menuItemBoxes[5].hitX + 150, menuItemBoxes[5].hitY + 4);
    frames(2);
    dumpFrame("title-recovery.png");
    EXPECT_NE(pixel(menuItemBoxes[5].hitX + 150, menuItemBoxes[5].hitY + 4), hoverColour);

    actOnItem(itemSaveList);
    const MenuItemBox& slot2 = menuItemBoxes[itemFirstSave + 1];
    moveTo(listPageX + slot2.hitX + 200, listPageY + slot2.hitY + 150);
    frames(2);
    dumpFrame("title-save-list.png");
    EXPECT_EQ(pixel(listPageX + slot2.hitX + 1, listPageY + slot2.hitY + 1), hoverColour);
    EXPECT_EQ(pixel(listPageX + slot2.hitX + 40, listPageY + slot2.hitY + 40), thumbnailColour);

    stroke(scan::esc);
    actOnItem(itemInformation);
    frame();
    dumpFrame("title-information.png");
}

}  // namespace
