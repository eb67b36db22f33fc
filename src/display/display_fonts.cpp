/*
 * Keeps the four font handles of the display as globals, created together and released together;
 * -1 marks a handle with no font behind it.
 */
#include "display/display_fonts.h"

#include "platform/kit/text_draw.h"

#include <initializer_list>

int clockFont = -1;
int panelFont = -1;
int tickerFont = -1;
int slotListFont = -1;

void createDisplayFonts() {
    clockFont = CreateFontToHandle("Tahoma", 72, -1, fontTypeAntialiasedEdge, -1, -1, 0, -1);
    panelFont = CreateFontToHandle("ＭＳＰゴシック", 20, -1, fontTypeAntialiased, -1, -1, 0, -1);
    tickerFont = CreateFontToHandle("ＭＳＰ明朝", 15, -1, fontTypeAntialiased, -1, -1, 0, -1);
    slotListFont = CreateFontToHandle("ＭＳＰ明朝", 13, -1, fontTypeAntialiased, -1, -1, 0, -1);
}

void releaseDisplayFonts() {
    // After a delete, each handle goes back to -1, so a second release deletes nothing.
    for (int* font : {&clockFont, &panelFont, &tickerFont, &slotListFont}) {
        if (*font != -1) DeleteFont(*font);
        *font = -1;
    }
}
