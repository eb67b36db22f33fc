#include "shell/prompt_draw.h"

#include "display/display_fonts.h"
#include "display/panel_geometry.h"
#include "display/sprites.h"
#include "platform/kit/image.h"
#include "platform/kit/text_draw.h"
#include "play/play_state.h"
#include "play/input_mouse.h"
#include "tables/button_words.h"
#include "tables/global_data.h"

namespace {

unsigned textColour() { return MakeColor(0, 16, 8); }

void panelFill(int px, int py, int r, int g, int b) { DrawRect(px, py, px + 672, py + 64, MakeColor(r, g, b), 1); }

int buttonPicture(int entry, int hoverRow) {
    return instructionButtonHover[hoverRow] > 0 ? sprite(tableButtonHover, entry) : sprite(tableButtonImage, entry);
}

// The plate of a waiting track: approach tracks 96 high, side tracks 64.
void drawTrackPlate(int x, int py, int track) {
    const bool approach = track >= 20;
    const int plate = sprite(tableTrackPlate, approach ? track - 20 : track + 20);
    DrawImageStretched(x, py + 1, x + 28, py + (approach ? 69 : 47), plate, 1);
}

void drawErrorLine(int x, int y, const PromptWaiting& waiting) {
    if (waiting.errorLine)
        DrawTextFormat(x, y, MakeColor(224, 16, 16), panelFont, "%.*s", static_cast<int>(sizeof gD.promptErrorText),
                       gD.promptErrorText);
}

void drawInstructionPanel(int px, int py) {
    int k = -1;
    for (int p = 0; p < locationCount && k < 0; ++p)
        if (gD.trackHighlight[p] == highlightInstruction) k = p;
    const int t = -100 - gD.selection;
    if (k < 0 || t < 0 || t >= trainTableSlots) return;
    const TrainRecord& train = TrainDB[t];
    panelFill(px, py, 200, 210, 240);
    const panelGeometry::Rect header = panelGeometry::promptHeader(px, py);
    DrawImage(header.x, header.y, sprite(tableButtonImage, buttonPromptHeader), 1);
    DrawTextFormat(px + 20, py + 4, textColour(), panelFont, "■ %d番線の列車に指示してください", k);
    if (train.shuntPermit() == shuntAllowed)
        for (int row = 0; row < sidingButtonRows; ++row) {
            const InstructionButton& b = instructionButtons[row];
            if (b.x != -1 && b.enabled == 1) DrawImage(b.x, b.y, buttonPicture(row, row), 1);
        }
    if (train.state != stateAwaitingChoice) {
        const int yesPicture = train.nextTime == nextTimeHeld ? buttonRelease : buttonHold;
        const panelGeometry::Rect yes = panelGeometry::promptYes(px, py);
        DrawImage(yes.x, yes.y, buttonPicture(yesPicture, yesButtonRow), 1);
    }
    const panelGeometry::Rect no = panelGeometry::promptNo(px, py);
    DrawImage(no.x, no.y, buttonPicture(buttonCancel, noButtonRow), 1);
}

}  // namespace

void drawPrompt(PromptPanel panel, const PromptWaiting& waiting) {
    const int px = gD.layout.promptPos[0], py = gD.layout.promptPos[1];
    const panelGeometry::Rect background = panelGeometry::promptBackground(px, py);
    DrawImage(background.x, background.y, sprite(tablePanelImage, panelPrompt), 1);
    switch (panel) {
        case PromptPanel::instruction:
            drawInstructionPanel(px, py);
            break;
        case PromptPanel::pickTrain:
            panelFill(px, py, 255, 199, 149);
            DrawTextFormat(px + 8, py + 6, textColour(), panelFont, "到着番線を設定する列車を選んでください");
            for (int i = 0; i < waiting.count && i < promptWaitingMax; ++i)
                drawTrackPlate(px + 420 + 32 * i, py, waiting.track[i]);
            drawErrorLine(px + 8, py + 40, waiting);
            break;
        case PromptPanel::givePlatform:
            panelFill(px, py, 170, 238, 170);
            DrawTextFormat(px + 48, py + 6, textColour(), panelFont, "到着番線を設定してください");
            if (gD.selection >= 0 && gD.selection < locationCount) drawTrackPlate(px + 8, py, gD.selection);
            drawErrorLine(px + 48, py + 40, waiting);
            break;
        case PromptPanel::statusNotice:
            panelFill(px, py, 238, 238, 170);
            DrawTextFormat(px + 8, py + 6, textColour(), panelFont, "%.*s", static_cast<int>(sizeof gameLoop.statusText),
                           gameLoop.statusText);
            break;
        case PromptPanel::none:
            break;
    }
}
