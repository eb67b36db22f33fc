#include "shell/screens/title_menu_draw.h"

#include "display/sprites.h"
#include "platform/kit/image.h"
#include "platform/kit/window.h"
#include "shell/input_menu.h"
#include "play/operation_codes.h"
#include "shell/screens/menu_colours.h"
#include "shell/screens/menu_resources.h"
#include "shell/screens/title_menu_state.h"
#include "tables/menu_items.h"
#include "tables/settings_record.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int panelPart = 5;
constexpr int checkMarkPart = 4;
constexpr int infoButtonPart = 11;
constexpr int bottomStripPart = 15;

struct Rect {
    int x1, y1, x2, y2;
};
constexpr Rect optionPanels[3] = {{905, 216, 1865, 648}, {905, 661, 1865, 901}, {905, 915, 1865, 969}};

// The buttons of the main page and their pieces, drawn in their items' boxes.
struct MenuButton {
    int item, part;
};
constexpr MenuButton informationButton = {itemInformation, infoButtonPart};
constexpr MenuButton buttons[] = {
    {itemStart, 0}, {itemSaveList, 1}, {itemLogList, 12}, {itemQuit, 2}, informationButton,
};

void drawButton(const MenuButton& b) {
    const MenuItemBox& box = menuItemBoxes[b.item];
    DrawImage(box.hitX, box.hitY, menuParts[b.part], 1);
}

void drawBackground(int scroll) {
    DrawImage(scroll, -540, backdropImage, 0);
    DrawImage(0, 0, titlePicture, 1);
    for (const Rect& r : optionPanels) DrawImageStretched(r.x1, r.y1, r.x2, r.y2, menuParts[panelPart], 1);
}

// The backdrop, title picture and panel backgrounds change only when the
// backdrop moves (every fifth frame). They are kept in a picture that is
// copied whole (menu_resources keeps it); the picture for the next backdrop
// position is drawn in stages during the frames in between, in the same
// order, so that no frame draws the whole background at once.
constexpr int backgroundStages = 4;  // a kept background's stage when complete

bool usable(KeptBackground* b) {
    int w = 0, h = 0;
    if (b->image != -1 && GetImageSize(b->image, &w, &h) == 0) return true;
    b->image = CreateRenderTargetImage(kitScreenWidth, kitScreenHeight, 0);
    b->stage = 0;
    return b->image != -1;
}

// Draws stages of the background into `b` until `upTo` of them are done.
void drawStages(KeptBackground* b, int upTo) {
    const int target = GetDrawTarget();
    SetDrawTarget(b->image);
    for (; b->stage < upTo; ++b->stage) {
        switch (b->stage) {
            case 0:
                ClearScreen();
                DrawImage(b->scroll, -540, backdropImage, 0);
                break;
            case 1: DrawImage(0, 0, titlePicture, 1); break;
            case 2: {
                const Rect& r = optionPanels[0];
                DrawImageStretched(r.x1, r.y1, r.x2, r.y2, menuParts[panelPart], 1);
                break;
            }
            default:
                for (int i = 1; i < 3; ++i) {
                    const Rect& r = optionPanels[i];
                    DrawImageStretched(r.x1, r.y1, r.x2, r.y2, menuParts[panelPart], 1);
                }
                break;
        }
    }
    SetDrawTarget(target);
}

void drawCachedBackground(int scroll) {
    KeptBackground& shown = shownBackground;
    KeptBackground& next = nextBackground;
    if (!usable(&shown) || !usable(&next)) {
        drawBackground(scroll);
        return;
    }
    if (next.scroll == scroll && next.stage == backgroundStages) std::swap(shown, next);
    if (shown.scroll != scroll || shown.stage != backgroundStages) {
        shown.scroll = scroll;
        shown.stage = 0;
        drawStages(&shown, backgroundStages);
    }
    DrawImage(0, 0, shown.image, 0);
    // One stage of the next position (the backdrop stops at -kitScreenWidth).
    const int coming = std::max(scroll - 1, -kitScreenWidth);
    if (coming == scroll) return;
    if (next.scroll != coming) {
        next.scroll = coming;
        next.stage = 0;
    }
    if (next.stage < backgroundStages) drawStages(&next, next.stage + 1);
}

bool inValues(int id, int base) { return id >= base + 1 && id <= base + 9; }

// The options a hover fills: every choice of the option panel, but not the
// start choices a delay-recovery run hides.
bool hoverFillable(int id) {
    const bool option = (id >= itemDefaultStart && id <= lastPlatformItem) || inValues(id, firstSpeedItem) ||
                        inValues(id, firstMusicItem) || inValues(id, firstEffectsItem) || id == itemMute ||
                        id == itemLenient;
    if (!option) return false;
    return !(menuRestriction == recoveryRestriction && hiddenInRecovery(id));
}

void drawHover() {
    TitleMenuState& m = titleMenu;
    if (m.menuPage != pageMain || m.hoveredItem < hoverOffset) return;
    const int h = m.hoveredItem - hoverOffset;
    for (const MenuButton& b : buttons)
        if (b.item == h) {
            drawButton(b);
            m.menuFocus = h;
            return;
        }
    if (h < menuItemRows && hoverFillable(h)) {
        const MenuItemBox& box = menuItemBoxes[h];
        DrawRect(box.hitX, box.hitY, box.hitX + box.hitW, box.hitY + box.hitH, hoverColour, 1);
        m.focusShown = 0;
        m.menuFocus = -1;
    }
}

// The delay-recovery panel while that run is chosen.
void drawOptionPanel() { DrawImage(905, 216, menuSheets[menuItemFlags[itemDelayRecovery] ? 3 : 1], 1); }

void drawCheckMarks() {
    for (int id = 0; id < menuItemCount; ++id) {
        if (!menuItemFlags[id]) continue;
        if (id > lastPlatformItem && id != itemMute && id != itemLenient) continue;
        const MenuItemBox& box = menuItemBoxes[id];
        DrawImage(box.markX - 7, box.markY - 7, menuParts[checkMarkPart], 1);
    }
}

// A value settingMin..settingMax in its box, and the marker on its row of the slider.
void drawSlider(int boxY, int value, int firstRow, int marker) {
    const int v = std::clamp(value, settingMin, settingMax);
    DrawRect(1145, boxY, 1209, boxY + 40, MakeColor(240, 240, 240), 1);
    DrawImage(1165, boxY + 4, sprite(tableBigDigit, v), 1);
    const MenuItemBox& row = menuItemBoxes[firstRow + v];
    DrawImageRotated(row.markX - 1, row.markY - 1, 0.75, 0.0, sprite(tableTrainImage, marker), 1, 0);
}

}  // namespace

void drawMainPage() {
    drawCachedBackground(titleMenu.backdropScroll);
    drawButton(informationButton);
    DrawImage(890, 988, menuParts[bottomStripPart], 1);
    drawHover();
    drawOptionPanel();
    for (const MenuButton& b : buttons)
        if (b.item != itemInformation) drawButton(b);
    drawCheckMarks();
    drawSlider(681, gC.speedSetting, firstSpeedItem, 22);
    drawSlider(738, gC.musicVolume, firstMusicItem, 27);
    drawSlider(795, gC.effectsVolume, firstEffectsItem, 92);
}

void dissolveIntoMenu() {
    for (int b = 0; b < 256; b += 16) {
        drawCachedBackground(0);
        DrawImageThroughMask(0, 0, splashImage, 0, blendMask, b, 255);
        FlipScreen();
    }
}
