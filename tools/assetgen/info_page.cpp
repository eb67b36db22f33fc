#include "info_page.h"

#include "car_colours.h"
#include "help_text.h"
#include "pictures.h"

#include "display/board_draw.h"
#include "stationkit/diagram_geometry.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int pageW = 1500;
constexpr int pageH = 980;
// The back button of the page, as the title menu draws it over the picture.
constexpr int backX = 1220, backY = 16, backW = 256, backH = 48;

const Argb ink = rgb(230, 236, 250);
const Argb keyInk = rgb(255, 214, 120);
const Argb headInk = rgb(150, 210, 255);

bool closing(const std::string& ch) { return ch == "）" || ch == "、" || ch == "。" || ch == "ー"; }
// A line may break after these and before an opening bracket, never inside a
// word such as 遅延回復.
bool breaksAfter(const std::string& ch) { return closing(ch) || ch == "／" || ch == "：" || ch == " " || ch == "　"; }

// The text cut into the pieces a line may end after.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words(1);
    for (const std::string& ch : textChars(text)) {
        if (ch == "（" && !words.back().empty()) words.emplace_back();
        words.back() += ch;
        if (breaksAfter(ch)) words.emplace_back();
    }
    if (words.back().empty()) words.pop_back();
    return words;
}

// Draws text wrapped into the width between words (a word wider than the
// width alone is cut between characters, a closing bracket or comma staying
// on its line); returns the lines used.
int wrappedText(Canvas& c, int x, int y, int w, int lineH, const std::string& text, const TextStyle& s) {
    std::string line;
    int lines = 0;
    auto breakLine = [&] {
        c.text(x, y + lines * lineH, line, s);
        ++lines;
        line.clear();
    };
    for (const std::string& word : wordsOf(text)) {
        if (!line.empty() && textWidth(line + word, s) > w) breakLine();
        for (const std::string& ch : textChars(word)) {
            if (!line.empty() && !closing(ch) && textWidth(line + ch, s) > w) breakLine();
            line += ch;
        }
    }
    if (!line.empty()) c.text(x, y + lines * lineH, line, s);
    return line.empty() ? lines : lines + 1;
}

// One section at (x, y) in a column of width w; returns the y below it.
int drawSection(Canvas& c, int x, int y, int w, const HelpSection& section) {
    const TextStyle head{Face::gothic, 28, headInk, false};
    const TextStyle keys{Face::gothic, 21, keyInk, false};
    const TextStyle text{Face::gothic, 21, ink, false};
    constexpr int keyW = 118, lineH = 31;
    c.text(x, y, section.heading, head);
    c.fill(x, y + 38, w, 2, withAlpha(headInk, 160));
    y += 50;
    for (const HelpLine& l : section.lines) {
        c.roundRect(x, y - 2, keyW - 12, lineH - 4, 6, withAlpha(rgb(255, 255, 255), 28));
        c.textInBox(x, y - 2, keyW - 12, lineH - 4, l.keys, keys);
        y += lineH * wrappedText(c, x + keyW, y, w - keyW, lineH, l.text, text);
    }
    return y + 18;
}

// One swatch of the legend, drawn in a box of legendSwatchW x legendRowH;
// an item without one is words alone.
using Swatch = std::function<void(Canvas&, int x, int y)>;
struct LegendItem {
    Swatch swatch;
    std::string text;
};
constexpr int legendSwatchW = 34, legendRowH = 36;

Swatch trackSwatch(int mark) {
    return [mark](Canvas& c, int x, int y) {
        const int mid = y + legendRowH / 2;
        if (mark > 0) c.fill(x + 2, mid - 3, legendSwatchW - 4, 7, withAlpha(cellMarkColour(mark), 110));
        c.fill(x + 2, mid - 2, legendSwatchW - 4, 4, cellMarkColour(mark));
    };
}

Swatch arrowSwatch(int group) {
    return [group](Canvas& c, int x, int y) {
        drawHeadArrow(c, x + legendSwatchW / 2.0, y + legendRowH / 2.0, 1, headMarkColour(group));
    };
}

Swatch barSwatch(BoardBarColour b) {
    return [b](Canvas& c, int x, int y) { c.fill(x + 1, y + legendRowH / 2 - 7, legendSwatchW - 2, 14, rgb(b.r, b.g, b.b)); };
}

// A car in its category's colour; none for words without a swatch.
Swatch carSwatch(int category) {
    if (category < 0) return nullptr;
    return [category](Canvas& c, int x, int y) {
        drawCarArt(c, x + (legendSwatchW - diagramGeometry::carArtW) / 2, y + (legendRowH - diagramGeometry::carArtH) / 2,
                   categoryColour(category), false);
    };
}

std::vector<LegendItem> carItems(const StationNames& names) {
    std::vector<LegendItem> items;
    for (const CarLegendItem& item : carLegend(names)) items.push_back({carSwatch(item.category), item.text});
    return items;
}

// The legend of the colours of the game screen at (x, y) in a column of
// width w; returns the y below it.
int drawLegend(Canvas& c, int x, int y, int w, const StationNames& names) {
    const TextStyle head{Face::gothic, 28, headInk, false};
    const TextStyle label{Face::gothic, 21, keyInk, false};
    const TextStyle text{Face::gothic, 21, ink, false};
    constexpr int labelW = 118;
    c.text(x, y, "色の見かた", head);
    c.fill(x, y + 38, w, 2, withAlpha(headInk, 160));
    y += 46;
    struct Row {
        const char* label;
        std::vector<LegendItem> items;
    };
    const Row rows[] = {
        {"線路", {{trackSwatch(1), "これから通る進路"}, {trackSwatch(2), "通った後も確保中"},
                  {trackSwatch(3), "通った後、解放済み"}, {trackSwatch(0), "進路なし"}}},
        {"先頭の矢印", {{arrowSwatch(0), "走行中"}, {arrowSwatch(1), "停車中（時刻や相手を待つ）"},
                        {arrowSwatch(2), "進路か番線を待つ"}}},
        {"発車標の帯", {{barSwatch(boardBarDue), "まもなく発車"}, {barSwatch(boardBarRouteSet), "発車の進路が開いた"},
                        {barSwatch(boardBarHeld), "発車保留"}}},
        {"車両の色", carItems(names)},
    };
    for (const Row& row : rows) {
        c.textInBox(x, y, labelW - 12, legendRowH, row.label, label);
        int at = x + labelW;
        for (const LegendItem& item : row.items) {
            const int swatchW = item.swatch ? legendSwatchW + 6 : 0;
            const int itemW = swatchW + textWidth(item.text, text);
            if (at > x + labelW && at + itemW > x + w) {
                y += legendRowH;
                at = x + labelW;
            }
            if (item.swatch) item.swatch(c, at, y);
            c.text(at + swatchW, y + (legendRowH - 31) / 2 + 2, item.text, text);
            at += itemW + 22;
        }
        y += legendRowH;
    }
    return y;
}

}  // namespace

Canvas makeInfoPage(const StationNames& names) {
    Canvas page(pageW, pageH);
    page.roundRect(0, 0, pageW, pageH, 20, withAlpha(rgb(12, 24, 48), 248));
    page.frame(6, 6, pageW - 12, pageH - 12, 1, withAlpha(rgb(150, 180, 230), 90));
    // The back button sits in a well of the panel's top right corner.
    page.roundRect(backX - 10, backY - 8, backW + 20, backH + 16, 12, withAlpha(rgb(0, 0, 0), 90));
    page.text(40, 28, "霧浜駅について", {Face::gothic, 40, rgb(255, 255, 255), true});
    const TextStyle intro{Face::gothic, 23, ink, false};
    page.text(40, 96, "あなたは海と霧の街の大きな駅の信号扱所で、一日の列車をさばきます。接近する列車に番線を与え、", intro);
    page.text(40, 128, "発車、連結、分割、折返し、入換を指示して、ダイヤどおりの運転を目指してください。", intro);
    page.text(40, 160, "この駅、ダイヤ、絵、音楽、効果音、動画は、このゲームのために作った作例で、ビルドのたびに生成されます。",
              {Face::gothic, 19, rgb(170, 184, 210), false});

    const std::vector<HelpSection> help = makeHelp();
    if (help.size() != 4) return page;
    constexpr int top = 214, colW = 450;
    drawSection(page, 40, top, colW, help[0]);
    const int belowTitle = drawSection(page, 40 + colW + 30, top, colW, help[1]);
    const int below = drawSection(page, 40 + 2 * (colW + 30), top, colW, help[2]);
    const int belowEnding = drawSection(page, 40 + 2 * (colW + 30), below, colW, help[3]);
    drawLegend(page, 40 + colW + 30, std::max(belowTitle, belowEnding), 2 * colW + 30, names);
    page.text(40, pageH - 46, "数字、－、Enter はテンキーでも同じです。列車と番線はクリックでも選べます。",
              {Face::gothic, 20, rgb(170, 184, 210), false});
    return page;
}
