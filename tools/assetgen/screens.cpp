// Menu sheets, results sheets, full-screen pictures, backgrounds, layers and
// the blend mask.
#include "info_page.h"
#include "menu_words.h"
#include "movie.h"
#include "pictures.h"

#include "platform/kit/image.h"
#include "platform/sys/text.h"
#include "tables/menu_boxes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int screenW = kitScreenWidth;
constexpr int screenH = kitScreenHeight;
const Argb navy = rgb(20, 38, 86);
const Argb white = rgb(255, 255, 255);

// Value noise in 0..1, smooth over `cell` pixels.
double noise(int x, int y, int cell, std::uint32_t seed) {
    const int cx = x / cell, cy = y / cell;
    const double fx = static_cast<double>(x % cell) / cell, fy = static_cast<double>(y % cell) / cell;
    auto v = [&](int i, int j) {
        return (hash32(static_cast<std::uint32_t>(i) * 73856093u ^ static_cast<std::uint32_t>(j) * 19349663u ^ seed) & 0xFFFF) /
               65535.0;
    };
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = v(cx, cy) + (v(cx + 1, cy) - v(cx, cy)) * sx;
    const double b = v(cx, cy + 1) + (v(cx + 1, cy + 1) - v(cx, cy + 1)) * sx;
    return a + (b - a) * sy;
}

std::string fmt(const char* f, int v) {
    char buf[64];
    formatText(buf, sizeof buf, f, v);
    return buf;
}

// A big menu button. The menus show a hovered or focused button by drawing
// it once more over itself, so the button is half opaque, where a second
// drawing changes it most: a dark edge, a light rim and a body of the tint,
// bright against the dark pictures behind the buttons, under an opaque label.
void menuButton(Canvas& c, const SpriteCut& k, const char* label, Argb tint) {
    // The tint at its full brightness, its hue kept.
    const int r = (tint >> 16) & 0xFF, g = (tint >> 8) & 0xFF, bl = tint & 0xFF;
    const int top = std::max({r, g, bl, 1});
    const Argb body = rgb(r * 215 / top, g * 215 / top, bl * 215 / top);
    Canvas b(k.w, k.h);
    b.roundRect(2, 2, k.w - 4, k.h - 4, 14, rgb(10, 20, 40));
    b.roundRect(4, 4, k.w - 8, k.h - 8, 12, mix(body, white, 170));
    b.roundRect(7, 7, k.w - 14, k.h - 14, 10, body);
    b.fill(16, 10, k.w - 32, 2, mix(body, white, 200));
    for (int y = 0; y < k.h; ++y)
        for (int x = 0; x < k.w; ++x)
            if (const Argb p = b.at(x, y); p >> 24) c.blend(k.x + x, k.y + y, withAlpha(p, static_cast<int>(p >> 24) / 2));
    c.textInBox(k.x + 10, k.y + 4, k.w - 20, k.h - 8, label, {Face::gothic, k.h >= 60 ? 34 : 22, white, true});
}

constexpr Argb backHighlightTint = rgb(200, 150, 60);

void checkBox(Canvas& c, int x, int y) {
    c.fill(x, y, 26, 26, withAlpha(white, 200));
    c.frame(x, y, 26, 26, 2, rgb(60, 70, 90));
}

// The list pages' panel: title, slot cells and the room for the back button.
// The title menu's save list has an eleventh cell, the automatic save, in the
// last place of the third row.
void listPanel(Canvas& c, int x, int y, const char* title, bool automaticSave = false) {
    c.roundRect(x + 4, y + 4, 1016, 760, 18, withAlpha(rgb(12, 24, 48), 235));
    c.roundRect(x + 10, y + 10, 1004, 748, 14, withAlpha(rgb(40, 62, 100), 235));
    c.text(x + 30, y + 44, title, {Face::gothic, 36, white, true});
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) {
            if (row == 2 && col >= 2 && !(automaticSave && col == 3)) continue;
            c.roundRect(x + 19 + 246 * col, y + 112 + 212 * row, 240, 206, 8, withAlpha(rgb(0, 0, 0), 90));
        }
    // The back button at rest; its highlight is drawn over it while hovered.
    menuButton(c, SpriteCut{0, 0, 0, static_cast<short>(x + 748), static_cast<short>(y + 50), 256, 48}, "戻る",
               rgb(90, 100, 120));
}

// The bands lie over the lower part of each row of slot cards, where the
// cards' texts are: a faint sheen, so that no line crosses a text, and the
// number of each slot in the room left of the texts, over empty cells and
// cards alike. Row `row` holds slots 4 row + 1 ..; `slots` is 11 for the
// list with the automatic save, else 10.
void band(Canvas& c, const SpriteCut& k, int row, int slots) {
    c.fill(k.x, k.y, k.w, k.h, withAlpha(rgb(200, 220, 255), 10));
    for (int col = 0; col < 4; ++col) {
        const int x = k.x + 19 + 246 * col + 8, y = k.y + 10;
        if (row == 2 && col >= 2) {
            // The third cell of the last row is not used; the fourth is the
            // automatic save's, which has no number of its own.
            if (col == 3 && slots == 11) {
                c.roundRect(x, y, 56, 30, 6, withAlpha(rgb(12, 24, 48), 220));
                c.textInBox(x + 2, y, 52, 30, "自動", {Face::gothic, 20, white, false});
            }
            continue;
        }
        c.roundRect(x, y, 48, 30, 6, withAlpha(rgb(12, 24, 48), 220));
        c.textInBox(x + 2, y, 44, 30, fmt("%d", 4 * row + col + 1), {Face::sans, 22, white, false});
    }
}

Canvas& newPicture(std::map<int, Canvas>* out, int picture) {
    const CutPictureInfo& info = cutPictureInfo(picture);
    return out->emplace(picture, Canvas(info.width, info.height)).first->second;
}

void menuData0(Canvas& c) {
    forEachCut(pictureMenuData0, tableMenuParts, [&](const SpriteCut& k) {
        switch (k.entry) {
        case 0: menuButton(c, k, "運転開始", rgb(40, 140, 90)); break;
        case 1: menuButton(c, k, "セーブデータから再開", rgb(40, 90, 170)); break;
        case 2: menuButton(c, k, "終了", rgb(140, 50, 60)); break;
        // The back button's highlight (the list pages draw it over their
        // panel's own button; the information page draws it as its button,
        // once more when hovered): the warm tint of every menu's highlight.
        case 3: menuButton(c, k, "戻る", backHighlightTint); break;
        case 4: {
            c.line(k.x + 8, k.y + 20, k.x + 17, k.y + 31, 6, rgb(220, 40, 40));
            c.line(k.x + 17, k.y + 31, k.x + 34, k.y + 7, 6, rgb(220, 40, 40));
            break;
        }
        case 5: c.roundRect(k.x, k.y, k.w, k.h, 20, withAlpha(rgb(250, 252, 255), 200)); break;
        case 6: c.fill(k.x, k.y, k.w, k.h, withAlpha(rgb(0, 8, 24), 170)); break;
        case 11:
            c.roundRect(k.x, k.y, k.w, k.h, 10, withAlpha(rgb(10, 20, 40), 150));
            c.textInBox(k.x, k.y, k.w, k.h, "この駅とゲームについて", {Face::gothic, 18, white, false});
            break;
        case 12: menuButton(c, k, (std::string(logWord) + "を再現").c_str(), rgb(120, 90, 40)); break;
        default: break;
        }
    });
    forEachCut(pictureMenuData0, tableEndingPieces, [&](const SpriteCut& k) {
        if (k.entry == endingSaveButton) menuButton(c, k, (std::string(logWord) + "を保存").c_str(), rgb(120, 90, 40));
        if (k.entry == endingBackButton) menuButton(c, k, "タイトルへ戻る", rgb(40, 90, 170));
    });
}

// The option panel of the title menu, placed at (905, 216) on the screen.
constexpr int optionPanelX = 905, optionPanelY = 216;
// The screen rows of the lines between the panel's groups of items.
constexpr int optionDividerY[] = {372, 440, 505};

// The start time 15:00, the last one a delay-recovery run offers.
constexpr int lastRecoveryStartItem = 4;

// The delay-recovery panel's hint on its start times: in the label column
// under 回復開始, centred on the row of the last time it offers, in two lines
// broken at its first space, clear of the divider under the times.
void recoveryHint(Canvas& c) {
    const TextStyle style{Face::gothic, 16, rgb(160, 40, 40), false};
    const std::string hint = "遅延回復では 08:00〜15:00 から選びます";
    const std::size_t space = hint.find(' ');
    const std::string lines[2] = {hint.substr(0, space), hint.substr(space + 1)};
    const int lineH = renderText(lines[0], style).height() + 2;
    const MenuItemBox& row = menuItemBoxes[lastRecoveryStartItem];
    const int top = row.markY + row.markH / 2 - lineH - optionPanelY;
    for (int i = 0; i < 2; ++i) c.text(20, top + i * lineH, lines[i], style);
}

// The option panel: labels beside the menu's check boxes and the three
// sliders.
void optionPanel(Canvas& c, bool recovery) {
    const int ox = optionPanelX, oy = optionPanelY;
    const TextStyle head{Face::gothic, 22, navy, false};
    const TextStyle item{Face::gothic, 20, rgb(30, 30, 30), false};
    const TextStyle off{Face::gothic, 20, rgb(170, 170, 170), false};
    struct Item {
        int id, x, y;
    };
    static const Item items[] = {
        {0, 1163, 244}, {1, 1163, 287},  {2, 1397, 287},  {3, 1631, 287},  {4, 1163, 330},  {5, 1397, 330},
        {6, 1631, 330}, {7, 999, 392},   {8, 1285, 392},  {9, 1581, 392},  {10, 1163, 460}, {11, 1328, 460},
        {12, 1493, 460}, {13, 1658, 460}, {15, 1328, 520}, {16, 1493, 520}, {17, 1658, 520}, {18, 1163, 560},
        {19, 1328, 560}, {20, 1493, 560}, {21, 1658, 560}, {22, 1163, 600}, {23, 1328, 600}, {24, 1493, 600},
        {14, 1658, 600}, {64, 1493, 244}, {55, 999, 854},
    };
    for (const Item& it : items) {
        const bool disabled = recovery && (it.id == 0 || it.id == 5 || it.id == 6);
        checkBox(c, it.x - ox, it.y - oy);
        c.text(it.x - ox + 32, it.y - oy, optionWord(it.id), disabled ? off : item);
    }
    c.text(20, 244 - oy, "開始", head);
    c.text(20, 287 - oy, recovery ? "回復開始" : "開始時刻", head);
    c.text(20, 460 - oy, "臨時列車", head);
    c.text(20, 520 - oy, "閉鎖する番線", head);
    for (int y : optionDividerY) c.fill(20, y - oy, 920, 1, withAlpha(navy, 80));
    static const int knobX[9] = {1330, 1380, 1429, 1479, 1529, 1578, 1628, 1678, 1727};
    static const char* const sliders[3] = {"速度", "音楽", "効果音"};
    for (int s = 0; s < 3; ++s) {
        const int y = 700 + 57 * s - oy;
        c.text(20, y - 12, sliders[s], head);
        c.roundRect(knobX[0] - ox - 8, y - 4, knobX[8] - knobX[0] + 16, 8, 4, rgb(90, 100, 120));
        // The ticks stay within the knob's height; the numbers stand below
        // the knob, which covers the tick of its value.
        for (int i = 0; i < 9; ++i) {
            c.fill(knobX[i] - ox - 1, y - 9, 2, 18, rgb(60, 70, 90));
            c.text(knobX[i] - ox - 5, y + 17, fmt("%d", i + 1), {Face::sans, 13, rgb(60, 70, 90), false});
        }
    }
    c.textInBox(10, 915 - oy, 940, 54, "Ｈ／Ｌ：速度　　↑／↓：音楽　　→／←：効果音　　Ｍ：消音　　Esc：終了",
                {Face::gothic, 18, navy, false});
    if (recovery) recoveryHint(c);
    forEachCut(pictureMenuData1, tableMenuPartStrip, [&](const SpriteCut& k) {
        c.fill(k.x, k.y, k.w, k.h, withAlpha(rgb(10, 20, 40), 170));
        c.textInBox(k.x + 10, k.y, k.w - 20, k.h,
                    "霧浜駅 ─ 駅、ダイヤ、絵と音はこのゲームのために作った作例です", {Face::gothic, 16, white, false});
    });
}

void menuSheets(std::map<int, Canvas>* out) {
    menuData0(newPicture(out, pictureMenuData0));
    optionPanel(newPicture(out, pictureMenuData1), false);
    optionPanel(newPicture(out, pictureMenuData3), true);
    Canvas& m4 = newPicture(out, pictureMenuData4);
    listPanel(m4, 0, 256, "セーブデータ", true);
    // Bands 8 and 9 serve the save and the log list alike; 10 only the saves.
    forEachCut(pictureMenuData4, tableMenuParts, [&](const SpriteCut& k) {
        if (k.entry >= 8 && k.entry <= 10) band(m4, k, k.entry - 8, 11);
    });
    Canvas& m7 = newPicture(out, pictureMenuData7);
    listPanel(m7, 0, 256, logWord);
    forEachCut(pictureMenuData7, tableMenuParts, [&](const SpriteCut& k) {
        if (k.entry == 14) band(m7, k, 2, 10);
    });
    for (int picture : {pictureMenuData5, pictureMenuData6}) {
        Canvas& m = newPicture(out, picture);
        forEachCut(picture, tablePausePages, [&](const SpriteCut& k) {
            switch (k.entry) {
            case pauseDimmer: m.fill(k.x, k.y, k.w, k.h, withAlpha(rgb(0, 8, 24), 170)); break;
            case pauseSavePanel: listPanel(m, k.x, k.y, "セーブして中断"); break;
            case pauseLogPanel: listPanel(m, k.x, k.y, (std::string(logWord) + "を保存").c_str()); break;
            case pauseBackHighlight: menuButton(m, k, "戻る", backHighlightTint); break;
            case pauseEmptyLabel:
                m.textInBox(k.x, k.y, k.w, k.h, "（空き）", {Face::gothic, 22, rgb(200, 210, 230), false});
                break;
            default: band(m, k, k.entry - pauseBand1, 10); break;
            }
        });
        forEachCut(picture, tableEndingPieces, [&](const SpriteCut& k) {
            if (k.entry == endingEmptyLabel)
                m.textInBox(k.x, k.y, k.w, k.h, "（空き）", {Face::gothic, 22, rgb(200, 210, 230), false});
            if (k.entry >= endingBand1) band(m, k, k.entry - endingBand1, 10);
        });
    }
}

// Comment lines of the results: selected by number, each a finished line.
const char* const commentTexts[commentEntries] = {
    "本日の運転を振り返ります",                    // 0
    "本日は操作がありませんでした",                // 1
    "本日の運転記録",                              // 2
    "遅延回復を達成しました！",                    // 3
    "回復達成の時刻",                              // 4
    "最後の列車の発着は",                          // 5
    "遅延回復はなりませんでした",                  // 6
    "見事な運転整理でした",                        // 7
    "すべての列車が定刻で発着しました",            // 8
    "遅れはごくわずかでした",                      // 9
    "小さな遅れが積み重なりました",                // 10
    "遅れは出ましたが大きな乱れはありません",      // 11
    "大幅な遅れが多発しました",                    // 12
    "運転記録",                                    // 13
    "いくつかの列車に遅れが出ました",              // 14
    "もっと多くの列車を扱ってみましょう",          // 15
    "本日もおつかれさまでした",                    // 16
    "運転記録",                                    // 17
    "操作が少なく評価できませんでした",            // 18
    "終電まで一日の運転をやり遂げました",          // 19
    "運転記録",                                    // 20
    "閉鎖番線もあり遅れが目立ちました",            // 21
    "終日すべての列車が定刻でした",                // 22
    "終日、遅れはごくわずかでした",                // 23
    "運転記録",                                    // 24
    "運転記録",                                    // 25
    "運転記録",                                    // 26
    "運転記録",                                    // 27
};

// The heading of the total column, beside the category headings that the
// game draws 120 pixels into the board and table pictures.
void totalHeading(Canvas& c, const SpriteCut& k) {
    c.roundRect(k.x + 120 + 136 * 4, k.y + 1, 132, 23, 4, rgb(70, 80, 100));
    c.textInBox(k.x + 122 + 136 * 4, k.y, 128, 25, "合計", {Face::gothic, 21, white, true});
}

void resultsSheets(std::map<int, Canvas>* out) {
    Canvas& e1 = newPicture(out, pictureEnd01);
    const TextStyle label{Face::gothic, 18, rgb(230, 236, 250), false};
    forEachCut(pictureEnd01, tableResults, [&](const SpriteCut& k) {
        switch (k.entry) {
        case resultsBackdrop:
            e1.fill(k.x, k.y, k.w, k.h, withAlpha(rgb(8, 16, 36), 150));
            break;
        case resultsTable:
            e1.roundRect(k.x, k.y, k.w, k.h, 10, withAlpha(rgb(20, 34, 64), 220));
            e1.text(k.x + 10, k.y + 26, "番線別 着／発", label);
            for (int p = 1; p <= 11; ++p) {
                const int y = k.y + 48 * p;
                if (p % 2) e1.fill(k.x + 4, y - 2, k.w - 8, 48, withAlpha(white, 14));
                e1.text(k.x + 14, y + 2, fmt("%d番線", p), {Face::gothic, 20, white, false});
                e1.text(k.x + 60, y + 24, "臨時", {Face::gothic, 14, rgb(255, 214, 90), false});
            }
            break;
        case resultsNormalBoard:
        case resultsRecoveryBoard: {
            e1.roundRect(k.x, k.y, k.w, k.h, 10, withAlpha(rgb(20, 34, 64), 220));
            struct Row {
                int y;
                const char* text;
            };
            static const Row normal[] = {{46, "定刻"}, {88, "遅れ５分以内"}, {116, "　　　（分）"}, {144, "遅れ５分超"}, {172, "　　　（分）"}};
            static const Row recovery[] = {{32, "定刻"}, {60, "回復（分）"}, {88, "遅れ"}, {116, "遅れ（分）"}};
            const bool isNormal = k.entry == resultsNormalBoard;
            const Row* rows = isNormal ? normal : recovery;
            for (int i = 0; i < (isNormal ? 5 : 4); ++i) e1.text(k.x + 12, k.y + rows[i].y, rows[i].text, label);
            break;
        }
        default: break;
        }
        if (k.entry != resultsBackdrop) totalHeading(e1, k);
    });
    Canvas& e2 = newPicture(out, pictureEnd02);
    forEachCut(pictureEnd02, tableComment, [&](const SpriteCut& k) {
        e2.text(k.x + 8, k.y + 4, commentTexts[k.entry], {Face::gothic, 26, rgb(255, 250, 230), true});
        // Comments 4 and 5 are followed by a time whose digits the game draws.
        if (k.entry == 4 || k.entry == 5)
            e2.textInBox(k.x + 566, k.y, 18, k.h, ":", {Face::sans, 24, rgb(255, 214, 90), true});
    });
}

// A landscape under a sky of the time of day; used by the backgrounds and
// the title pictures.
struct Sky {
    Argb top, horizon, ground, light;
    double lit;  // how many windows are lit, 0..1
};

void scenery(Canvas& c, const Sky& s, int horizonY, std::uint32_t seed) {
    const int w = c.width(), h = c.height();
    c.gradient(0, 0, w, horizonY, s.top, s.horizon);
    for (int y = 0; y < horizonY; y += 2)
        for (int x = 0; x < w; x += 2) {
            const double n = noise(x, y, 160, seed) * 0.7 + noise(x, y, 40, seed + 1) * 0.3;
            if (n > 0.62) c.fill(x, y, 2, 2, withAlpha(mix(s.horizon, white, 120), static_cast<int>((n - 0.62) * 240)));
        }
    c.gradient(0, horizonY, w, h - horizonY, s.ground, mix(s.ground, rgb(0, 0, 0), 120));
    // Town: blocks of buildings along the horizon, some windows lit.
    for (int i = 0; i * 37 < w; ++i) {
        const std::uint32_t r = hash32(seed * 7919u + static_cast<std::uint32_t>(i));
        const int bw = 28 + static_cast<int>(r % 50), bh = 30 + static_cast<int>((r >> 8) % 120);
        const int bx = i * 37 - 10;
        c.fill(bx, horizonY - bh, bw, bh, mix(s.ground, rgb(0, 0, 0), 60));
        for (int wy = horizonY - bh + 6; wy < horizonY - 6; wy += 10)
            for (int wx = bx + 4; wx < bx + bw - 4; wx += 8)
                if ((hash32(static_cast<std::uint32_t>(wx * 31 + wy)) & 1023) < s.lit * 1023)
                    c.fill(wx, wy, 4, 5, withAlpha(s.light, 200));
    }
}

Canvas background(const Sky& s, std::uint32_t seed, const StationNames& names) {
    Canvas c(screenW, screenH, rgb(0, 0, 0));
    scenery(c, s, 150, seed);
    // Ballast and faint rails across the yard.
    for (int y = 190; y < screenH; y += 64) c.fill(0, y, screenW, 2, withAlpha(mix(s.ground, white, 40), 120));
    drawStationDiagram(c, names);
    return c;
}

}  // namespace

std::map<int, Canvas> makeCutPictures(const StationNames& names) {
    std::map<int, Canvas> out;
    drawAtlases(&out, names);
    newPicture(&out, pictureAtlasUser);  // only a user file exists; blank here, for the sheet
    menuSheets(&out);
    resultsSheets(&out);
    return out;
}

std::vector<NamedPicture> makeScreenPictures(const StationNames& names) {
    std::vector<NamedPicture> out;
    const Sky night{rgb(6, 10, 28), rgb(24, 34, 70), rgb(14, 18, 26), rgb(255, 220, 140), 0.35};
    const Sky dawn{rgb(40, 50, 110), rgb(240, 160, 120), rgb(40, 40, 52), rgb(255, 220, 150), 0.15};
    const Sky day{rgb(90, 150, 220), rgb(200, 225, 245), rgb(70, 78, 72), rgb(255, 255, 255), 0.0};
    const Sky dusk{rgb(60, 60, 120), rgb(250, 140, 60), rgb(48, 40, 44), rgb(255, 210, 130), 0.3};
    const Sky evening{rgb(20, 24, 60), rgb(120, 70, 110), rgb(26, 26, 36), rgb(255, 210, 130), 0.6};
    out.push_back({"B-01.png", background(dawn, 1, names)});
    out.push_back({"B-02.png", background(day, 2, names)});
    out.push_back({"B-03.png", background(dusk, 3, names)});
    out.push_back({"B-04.png", background(evening, 4, names)});
    out.push_back({"B-05.png", background(night, 5, names)});

    addGameLayers(&out);

    auto title = [](Canvas& c, int x, int y, int size) {
        c.text(x, y, "霧浜駅", {Face::mincho, size, white, true});
        c.text(x + size / 8, y + size + 10, "信号扱所の一日", {Face::mincho, size / 3, rgb(220, 230, 255), true});
    };
    Canvas splash(screenW, screenH);
    scenery(splash, night, 700, 11);
    title(splash, 620, 240, 200);
    splash.text(860, 920, "しばらくお待ちください", {Face::gothic, 26, rgb(200, 210, 230), false});
    out.push_back({"M99.png", std::move(splash)});

    // Title: the sky of the backdrop shows through the top.
    Canvas titlePicture(screenW, screenH);
    for (int y = 560; y < screenH; ++y)
        titlePicture.fill(0, y, screenW, 1, withAlpha(rgb(12, 16, 24), std::min(255, (y - 560) * 3)));
    for (int i = 0; i < 6; ++i) titlePicture.fill(0, 760 + 44 * i, screenW, 3, withAlpha(rgb(150, 150, 160), 160));
    title(titlePicture, 130, 120, 150);
    out.push_back({"M00u.png", std::move(titlePicture)});

    Canvas backdrop(3840, 1564);
    scenery(backdrop, dawn, 1300, 12);
    out.push_back({"M00b.png", std::move(backdrop)});

    out.push_back({"Credits.png", makeInfoPage(names)});

    Canvas farewell(screenW, screenH);
    scenery(farewell, night, 760, 13);
    farewell.textInBox(0, 400, screenW, 120, "おつかれさまでした", {Face::mincho, 72, white, true});
    out.push_back({"M97.png", std::move(farewell)});

    Canvas overlay(screenW, screenH, withAlpha(rgb(0, 8, 24), 150));
    // A lighter band behind the buttons. The line under them (the F12 hint,
    // the saved notice) brings a strip of its own, as wide as its words.
    overlay.fill(0, 470, screenW, 84, withAlpha(rgb(240, 244, 250), 120));
    out.push_back({"M98.png", std::move(overlay)});

    // The ending: base, the frame round the movie, two captions, the last picture.
    Canvas base(screenW, screenH);
    scenery(base, dusk, 640, 14);
    out.push_back({"M91.png", std::move(base)});
    // The frame holds the movie box on three sides: the line under the box
    // is the ending's notice ("操作データをセーブしました" at y 704), and the
    // captions below it start at y 716.
    Canvas frame(screenW, screenH);
    const int boxBottom = movieBoxY + movieHeight;
    frame.roundRect(movieBoxX - 16, movieBoxY - 16, movieWidth + 32, movieHeight + 32, 16, rgb(40, 34, 28));
    frame.roundRect(movieBoxX - 10, movieBoxY - 10, movieWidth + 20, movieHeight + 20, 12, rgb(150, 120, 80));
    frame.clear(movieBoxX - 16, boxBottom, movieWidth + 32, 16, 0);
    frame.fill(movieBoxX - 16, boxBottom - 2, movieWidth + 32, 2, rgb(40, 34, 28));
    frame.fill(movieBoxX, movieBoxY, movieWidth, movieHeight, rgb(0, 0, 0));
    frame.text(928, 100, "本日の霧浜駅", {Face::mincho, 36, white, true});
    out.push_back({"M95.png", std::move(frame)});
    Canvas captionA(screenW, screenH);
    captionA.roundRect(928, 716, 540, 60, 10, withAlpha(rgb(10, 20, 40), 200));
    captionA.textInBox(928, 716, 540, 60, "本日もご乗車ありがとうございました", {Face::gothic, 26, white, false});
    out.push_back({"M95a.png", std::move(captionA)});
    Canvas captionC(screenW, screenH);
    captionC.roundRect(928, 716, 540, 60, 10, withAlpha(rgb(10, 20, 40), 200));
    captionC.textInBox(928, 716, 540, 60, "霧浜駅 信号扱所 ─ 本日の業務終了", {Face::gothic, 26, white, false});
    out.push_back({"M95c.png", std::move(captionC)});
    Canvas lastPicture(screenW, screenH);
    scenery(lastPicture, night, 640, 15);
    lastPicture.text(1000, 300, "また明日", {Face::mincho, 96, white, true});
    out.push_back({endingLastSlide, std::move(lastPicture)});
    return out;
}

Canvas makeBlendMask() {
    // Tiles of a soft iris with grain: the dissolve opens from many centres.
    const int w = 640, h = 512;
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double d = std::hypot(x - w / 2.0, y - h / 2.0) / std::hypot(w / 2.0, h / 2.0);
            double v = d * 0.8 + noise(x, y, 24, 99) * 0.2;
            const int g = std::clamp(static_cast<int>(v * 255), 0, 255);
            c.set(x, y, rgb(g, g, g));
        }
    return c;
}

Canvas makeContactSheet(const std::map<int, Canvas>& pictures) {
    const int columns = 4, cellW = 1330, cellH = 1080;
    const int rows = (static_cast<int>(pictures.size()) + columns - 1) / columns;
    Canvas sheet(columns * cellW, rows * cellH, rgb(64, 64, 72));
    int i = 0;
    for (const auto& [picture, canvas] : pictures) {
        const int ox = (i % columns) * cellW + 8, oy = (i / columns) * cellH + 40;
        sheet.text(ox, oy - 34, cutPictureInfo(picture).fileName, {Face::sans, 24, white, false});
        // A checkerboard shows where the picture is transparent.
        for (int y = 0; y < canvas.height(); y += 16)
            for (int x = 0; x < canvas.width(); x += 16)
                sheet.fill(ox + x, oy + y, 16, 16, ((x + y) / 16) % 2 ? rgb(150, 150, 150) : rgb(110, 110, 110));
        sheet.paste(canvas, ox, oy);
        for (int k = 0; k < spriteCutCount(); ++k) {
            const SpriteCut& cut = spriteCuts()[k];
            if (cut.picture != picture) continue;
            const Argb colour = withAlpha(rgb(255, 40 + 50 * (cut.table % 5), 40 * (cut.table % 7)), 200);
            sheet.frame(ox + cut.x, oy + cut.y, cut.w, cut.h, 1, colour);
        }
        ++i;
    }
    return sheet;
}
