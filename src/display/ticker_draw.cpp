/*
 * Draws the ticker panel and its continuation at the layout's position. It then writes the newest
 * live lines, at most seven, with the oldest at the top and 18 pixels between lines. Arrivals are
 * blue and departures are dark. Live lines are counted from slot 0 up to the first dead one.
 */
#include "display/ticker_draw.h"

#include "display/box_draw.h"
#include "display/display_fonts.h"
#include "display/panel_geometry.h"
#include "display/sprites.h"
#include "display/ticker.h"
#include "platform/kit/image.h"
#include "platform/kit/text_draw.h"
#include "tables/global_data.h"

namespace {
constexpr int linesShown = 7;
}  // namespace

void drawMessageList() {
    const int x = gD.layout.tickerPanelPos[0], y = gD.layout.tickerPanelPos[1];
    drawAtBox(panelGeometry::tickerPanel(x, y), sprite(tablePanelImage, panelTicker));
    drawAtBox(panelGeometry::tickerContinuation(x, y), sprite(tablePanelImage, panelTickerContinuation));
    int live = 0;
    while (live < messageSlots && gD.messageList[live].life > 0) ++live;
    // With 10 live lines, first is 3, so slots 3 to 9 are drawn.
    const int first = live > linesShown ? live - linesShown : 0;
    for (int i = first; i < live; ++i) {
        const unsigned colour =
            gD.messageList[i].kind == messageKindArrival ? MakeColor(16, 48, 224) : MakeColor(0, 16, 8);
        // "%.*s" stops at the field size, because a stored text may fill its field without a NUL.
        DrawTextFormat(x + 8, y + 2 + 18 * (i - first), colour, tickerFont, "%.*s",
                       static_cast<int>(sizeof gD.messageTexts[i]), gD.messageTexts[i]);
    }
}
