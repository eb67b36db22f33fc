#include "info_page.h"

#include "help_text.h"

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

// Draws text wrapped at character boundaries into the width (a closing
// bracket or comma stays on its line); returns the lines used.
int wrappedText(Canvas& c, int x, int y, int w, int lineH, const std::string& text, const TextStyle& s) {
    std::string line;
    int lines = 0;
    for (const std::string& ch : textChars(text)) {
        if (!line.empty() && !closing(ch) && textWidth(line + ch, s) > w) {
            c.text(x, y + lines * lineH, line, s);
            ++lines;
            line.clear();
        }
        line += ch;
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

}  // namespace

Canvas makeInfoPage() {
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
    drawSection(page, 40 + colW + 30, top, colW, help[1]);
    const int below = drawSection(page, 40 + 2 * (colW + 30), top, colW, help[2]);
    drawSection(page, 40 + 2 * (colW + 30), below, colW, help[3]);
    page.text(40, pageH - 46, "数字、－、Enter はテンキーでも同じです。列車と番線はクリックでも選べます。",
              {Face::gothic, 20, rgb(170, 184, 210), false});
    return page;
}
