/*
 * Draws the prompt panel at the layout's prompt position. The panel picture comes first, then by
 * panel kind the instruction buttons for one train, the waiting tracks to pick from, the picked
 * track for a platform, or the status notice. Text comes straight from gD, the train table and the
 * game loop's status text, and a button shows its hover picture when instructionButtonHover marks
 * its row.
 */
#include "shell/prompt_draw.h"

#include "display/box_draw.h"
#include "display/display_fonts.h"
#include "display/display_state.h"
#include "display/panel_geometry.h"
#include "display/sprites.h"
#include "platform/kit/image.h"
#include "platform/kit/text_draw.h"
#include "play/play_state.h"
#include "play/input_mouse.h"
#include "tables/button_words.h"
#include "tables/global_data.h"

namespace {

namespace geo = panelGeometry;

unsigned textColour() { return MakeColor(0, 16, 8); }

void panelFill(int px, int py, int r, int g, int b) { fillBox(geo::promptBox(px, py), MakeColor(r, g, b)); }

void drawText(const geo::Rect& at, const char* text) { DrawTextFormat(at.x, at.y, textColour(), panelFont, "%s", text); }

// entry picks the sprite and hoverRow picks the hover flag, and the two differ for the yes and no
// buttons.
int buttonPicture(int entry, int hoverRow) {
    return instructionButtonHover[hoverRow] > 0 ? sprite(tableButtonHover, entry) : sprite(tableButtonImage, entry);
}

bool isApproachTrack(int track) { return track >= firstApproachTrack; }

// The plate of a waiting track stretched into its place: an approach
// track's (96 high) or a side track's (64 high).
void drawTrackPlate(const geo::Rect& place, int track) {
    // The plate entry is offset from the track number: approach tracks look back by 20 and side
    // tracks ahead by 20.
    const int entry = isApproachTrack(track) ? track - 20 : track + 20;
    stretchOverBox(place, sprite(tableTrackPlate, entry));
}

void drawErrorLine(const geo::Rect& at, const PromptWaiting& waiting) {
    if (waiting.errorLine)
        DrawTextFormat(at.x, at.y, MakeColor(224, 16, 16), panelFont, "%.*s",
                       static_cast<int>(sizeof gD.promptErrorText), gD.promptErrorText);
}

void drawInstructionPanel(int px, int py) {
    int k = -1;
    // The target is the first location marked highlightInstruction, and its index is the number
    // shown in the title.
    for (int p = 0; p < locationCount && k < 0; ++p)
        if (gD.trackHighlight[p] == highlightInstruction) k = p;
    // The selection holds the train as -100 - index, so selection -103 gives TrainDB[3]. With no
    // marked location or an index out of range, only the background picture is drawn.
    const int t = -100 - gD.selection;
    if (k < 0 || t < 0 || t >= trainTableSlots) return;
    const TrainRecord& train = TrainDB[t];
    panelFill(px, py, 200, 210, 240);
    drawAtBox(geo::promptHeader(px, py), sprite(tableButtonImage, buttonPromptHeader));
    const geo::Rect title = geo::promptTitle(px, py);
    DrawTextFormat(title.x, title.y, textColour(), panelFont, "■ %d番線の列車に指示してください", k);
    // The siding buttons appear only for a train with shuntAllowed, and only rows that have a
    // position and an enabled flag of 1 are drawn.
    if (train.shuntPermit() == shuntAllowed)
        for (int row = 0; row < sidingButtonRows; ++row) {
            const InstructionButton& b = instructionButtons[row];
            if (b.x != -1 && b.enabled == 1) DrawImage(b.x, b.y, buttonPicture(row, row), 1);
        }
    if (train.state != stateAwaitingChoice) {
        // The hold button toggles: a held train gets the release picture, and a train awaiting a
        // choice gets no yes button.
        const int yesPicture = train.nextTime == nextTimeHeld ? buttonRelease : buttonHold;
        drawAtBox(geo::promptYes(px, py), buttonPicture(yesPicture, yesButtonRow));
    }
    drawAtBox(geo::promptNo(px, py), buttonPicture(buttonCancel, noButtonRow));
}

}  // namespace

void drawPrompt(PromptPanel panel, const PromptWaiting& waiting) {
    const int px = gD.layout.promptPos[0], py = gD.layout.promptPos[1];
    drawAtBox(geo::promptBackground(px, py), sprite(tablePanelImage, panelPrompt));
    switch (panel) {
        case PromptPanel::instruction:
            drawInstructionPanel(px, py);
            break;
        case PromptPanel::pickTrain: {
            panelFill(px, py, 255, 199, 149);
            const geo::Rect request = geo::promptRequest(px, py);
            drawText(request, "到着番線を設定する列車を選んでください");
            // At most promptWaitingMax plates are drawn, even when count is larger.
            for (int i = 0; i < waiting.count && i < promptWaitingMax; ++i) {
                const int track = waiting.track[i];
                drawTrackPlate(geo::promptWaitingPlate(px, py, i, isApproachTrack(track)), track);
            }
            drawErrorLine(geo::promptErrorLine(py, request), waiting);
            break;
        }
        case PromptPanel::givePlatform: {
            panelFill(px, py, 170, 238, 170);
            const geo::Rect request = geo::promptPlatformRequest(px, py);
            drawText(request, "到着番線を設定してください");
            const int track = gD.selection;
            // A selection outside the locations skips the plate but still draws the error line.
            if (track >= 0 && track < locationCount)
                drawTrackPlate(geo::promptPickedPlate(px, py, isApproachTrack(track)), track);
            drawErrorLine(geo::promptErrorLine(py, request), waiting);
            break;
        }
        case PromptPanel::statusNotice: {
            panelFill(px, py, 238, 238, 170);
            const geo::Rect notice = geo::promptRequest(px, py);
            DrawTextFormat(notice.x, notice.y, textColour(), panelFont, "%.*s",
                           static_cast<int>(sizeof gameLoop.statusText), gameLoop.statusText);
            break;
        }
        case PromptPanel::none:
            break;
    }
}
