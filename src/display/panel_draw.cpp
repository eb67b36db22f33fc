/*
 * Draws the platform, side-track, turnback and approach panels from the display lists in gD and
 * the train table, placing everything with the panelGeometry rectangles. drawPlatformPanels works
 * in three passes: siding backgrounds, then platform rows, then siding contents, so contents lie
 * over their backgrounds. drawApproachPanels first draws each approach background and track plate,
 * then the front train of each queue. Pointer hover and gD.trackHighlight only choose fill
 * colours. No game data is written.
 */
#include "display/panel_draw.h"

#include "display/box_draw.h"
#include "display/display_fonts.h"
#include "display/display_state.h"
#include "display/panel_geometry.h"
#include "display/platform_panel.h"
#include "display/sprites.h"
#include "platform/kit/image.h"
#include "platform/kit/text_draw.h"
#include "platform/sys/text.h"
#include "tables/global_data.h"
#include "tables/names.h"
#include "tables/sidings.h"

#include <cstdio>

namespace {

// A train of n cars uses entry 13 + n of the second status-plate table, so 5 cars use entry 18.
constexpr int carCountPlateBase = 13;

unsigned dark() { return MakeColor(0, 16, 8); }
unsigned red() { return MakeColor(224, 16, 16); }
unsigned blue() { return MakeColor(16, 48, 224); }
unsigned light() { return MakeColor(224, 224, 224); }
unsigned cream() { return MakeColor(253, 250, 212); }

// A null hover array means no location is hovered.
bool hovered(const PanelPointer& p, int location) { return p.trackHover && p.trackHover[location] != 0; }

namespace geo = panelGeometry;

void drawSprite(int x, int y, int table, int entry) { DrawImage(x, y, sprite(table, entry), 1); }
void drawSprite(const geo::Rect& at, int table, int entry) { drawAtBox(at, sprite(table, entry)); }

// A car-count plate's picture starts before its visible plate.
void drawCarCount(const geo::Rect& plate, int cars) {
    drawSprite(plate.x - geo::carCountPlateInset, plate.y, tableStatusPlateB, carCountPlateBase + cars);
}

void drawPlate(const TrackPanelBox& box, int entry) {
    // A plateX of 0 leaves the box without its track plate.
    if (box.plateX != 0) drawSprite(box.plateX, box.plateY, tableTrackPlate, entry);
}

// The fill of a panel whose train waits for the player's platform choice.
unsigned waitingFill(const PanelPointer& p, int location) {
    // The order sets precedence: a highlight beats hover, and hover beats the plain waiting
    // colour.
    if (gD.trackHighlight[location] > 0) return MakeColor(247, 194, 241);
    if (hovered(p, location)) return MakeColor(255, 199, 149);
    return MakeColor(255, 175, 104);
}

// A text with a light outline drawn four times around it.
void outlinedText(int x, int y, unsigned colour, const char* text, int size) {
    // The copies sit at (-1, 0), (1, 4), (-1, 4) and (1, 0), while the main text is at y + 2. The
    // outline thus reaches one pixel left and right and two pixels up and down.
    const int dx[4] = {-1, 1, -1, 1}, dy[4] = {0, 4, 4, 0};
    for (int i = 0; i < 4; ++i) DrawTextFormat(x + dx[i], y + dy[i], light(), panelFont, "%.*s", size, text);
    DrawTextFormat(x, y + 2, colour, panelFont, "%.*s", size, text);
}

// The itinerary slot the train is at now (exitLine before the first one).
i16 currentViaSlot(const TrainRecord& t) {
    // trViaP counts slots from 1, so slot trViaP - 1 is the current one. A trViaP past
    // itinerarySlots gives noLocation.
    if (t.trViaP <= 0) return t.exitLine;
    if (t.trViaP > itinerarySlots) return noLocation;
    return t.viaTrackArea[t.trViaP - 1];
}

void drawSidingBackground(int s, const PanelPointer& p) {
    const TrackPanelBox& box = gD.trackPanelBoxes[s];
    const bool turnback = isTurnbackSiding(s);
    // A turnback siding for which editionLacksSiding holds draws nothing, not even its background.
    if (turnback && editionLacksSiding(s)) return;
    const geo::Rect back = turnback ? geo::turnbackBackground(box.x, box.y) : geo::sideTrackBackground(box.x, box.y);
    drawAtBox(back, turnback ? sprite(tableButtonImage, buttonTurnbackPanel) : sprite(tablePanelImage, panelSideTrack));
    drawPlate(box, s);
    const geo::Rect fill = turnback ? geo::turnbackBox(box.x, box.y) : geo::sideTrackBox(box.x, box.y);
    const int row = sidingButtonRow(s);
    // The hover fill needs three things: a selection of -100 or below, a prompt button row for
    // this siding, and that button enabled.
    if (gD.selection <= -100 && row >= 0 && p.sidingEnabled[row] && hovered(p, s)) fillBox(fill, MakeColor(255, 199, 149));
    // The short highlight of a siding order shows whether or not a train is
    // picked: the order itself drops the pick.
    if (gD.trackHighlight[s] > 0) fillBox(fill, MakeColor(247, 194, 241));
}

void drawPlatformPanel(int l) {
    const TrackPanelBox& box = gD.trackPanelBoxes[l];
    const int x = box.x, y = box.y;
    // Only record 0 of the location's panel records is drawn.
    const PanelRecord& r = gD.panelRecords[l][0];
    const PanelCells c = panelCells(r);
    // The number is measured so that its right edge ends at x + platformNumberEnd.
    const int w = GetTextFormatWidth(panelFont, "%.*s", static_cast<int>(sizeof r.numberText), r.numberText);
    outlinedText(x + geo::platformNumberEnd - w, y, dark(), r.numberText, sizeof r.numberText);
    if (c.kindIcon >= 0) drawSprite(x + geo::platformNumberEnd, y, tableKindIcon, c.kindIcon);
    const geo::Rect destination = geo::platformDestination(x, y);
    // The box is filled first, so a missing plate (-1) leaves a plain light box.
    fillBox(destination, MakeColor(240, 240, 240));
    if (c.destPlate >= 0) stretchOverBox(destination, sprite(tableDestPlate, c.destPlate));
    // Status codes 2 and 5 draw the time in blue; any other code draws it dark.
    outlinedText(geo::platformTime(x, y).x, y, r.status == 2 || r.status == 5 ? blue() : dark(), r.timeText, sizeof r.timeText);
    if (c.statusPlate >= 0) drawSprite(x + geo::platformStatusX, y, tableStatusPlateA, c.statusPlate);
}

void drawTurnbackPanel(int s, const TrainRecord& t) {
    const TrackPanelBox& box = gD.trackPanelBoxes[s];
    // The contents pass reaches turnback panels separately from the background pass, so the
    // edition check is repeated here.
    if (editionLacksSiding(s)) return;
    const int x = box.x, y = box.y;
    fillBox(geo::turnbackBox(x, y), cream());
    drawPlate(box, s);
    const geo::Rect time = geo::turnbackTime(x, y), number = geo::turnbackNumber(x, y);
    // The scheduled arrival minute becomes hh:mm with the hours taken % 24: 1505 gives 25 % 24 =
    // 01 and 05, so 01:05.
    DrawTextFormat(time.x, time.y, blue(), panelFont, "%02d:%02d 着予定", (t.schedArrival / 60) % 24,
                   t.schedArrival % 60);
    const ServiceIdentity& a = t.arrivalService;
    // The prefix and suffix are fixed-size fields printed with %.*s, so they are read only within
    // their size. The number is padded to four columns.
    DrawTextFormat(number.x, number.y, dark(), panelFont, "%.*s%4d%.*s", static_cast<int>(sizeof a.prefix), a.prefix,
                   a.number, static_cast<int>(sizeof a.suffix), a.suffix);
    drawCarCount(geo::turnbackCarCount(x, y), t.carCount);
}

void drawSidingPanel(int s, const TrainRecord& t, const PanelPointer& p) {
    const TrackPanelBox& box = gD.trackPanelBoxes[s];
    const int x = box.x, y = box.y;
    // A plannedTrack of notYetGiven marks a train that waits for the player's platform. It gets
    // the waiting fill and plate entry s + 20.
    const bool waiting = t.plannedTrack == notYetGiven;
    fillBox(geo::sideTrackBox(x, y), waiting ? waitingFill(p, s) : cream());
    drawPlate(box, waiting ? s + 20 : s);
    char line1[256] = "入換列車　接近中";
    // A destination strictly between the last platform and locationCount keeps the default first
    // line and draws no plate. Any other destination draws its plate and the departure-time line.
    // anyFreePlatform uses entry 29 of table B, notYetGiven uses entry 29 of table C, and any
    // other destination uses its own entry in table C.
    if (!(t.destination > lastPlatform() && t.destination < locationCount)) {
        if (t.destination == anyFreePlatform)
            drawSprite(geo::sideTrackDestination(x, y), tableStatusPlateB, 29);
        else
            drawSprite(geo::sideTrackDestination(x, y), tableStatusPlateC, t.destination == notYetGiven ? 29 : t.destination);
        std::snprintf(line1, sizeof line1, "入換列車　%02d:%02d 発", (t.nextTime / 60) % 24, t.nextTime % 60);
    }
    drawCarCount(geo::sideTrackCarCount(x, y), t.carCount);
    // The next-stop plate appears only when exitLine is below 30. If the following slot is
    // noLocation or processOnArrival, exitLine itself is shown.
    if (t.exitLine < 30) {
        const i16 following = followingViaSlot(t);
        drawSprite(geo::sideTrackNextStop(x, y), tableStatusPlateC, following == noLocation || following == processOnArrival ? t.exitLine : following);
    }
    char line2[256] = "";
    if (t.state == stateStabled) std::snprintf(line2, sizeof line2, "連結待ち");
    // The partner's number is the current itinerary slot modulo partnerBase.
    if (t.state == stateAwaitingPartner) std::snprintf(line2, sizeof line2, "相手列車 %d 待ち", currentViaSlot(t) % partnerBase);
    const geo::Rect first = geo::sideTrackLine(x, y, 0), second = geo::sideTrackLine(x, y, 1);
    DrawTextFormat(first.x, first.y, blue(), panelFont, "%s", line1);
    DrawTextFormat(second.x, second.y, red(), panelFont, "%s", line2);
}

// The three texts of an approach panel's second line.
struct ServiceWords {
    char prefix[30] = "";
    char kindName[30] = "";
    char suffix[30] = "";
};

ServiceWords serviceWords(const ServiceIdentity& a) {
    // Kinds 4..7 put their prefix before the number. Other kinds, except kind 0 and kinds with a
    // negative category, put their name after the suffix. Kinds out of range add neither. An empty
    // suffix is replaced by a fixed one-character text.
    ServiceWords w;
    copyField(w.suffix, sizeof w.suffix, a.suffix, sizeof a.suffix);
    if (a.kind >= 0 && a.kind < trainKindCount) {
        const TrainKind& k = gD.trainKinds()[a.kind];
        if (a.kind >= 4 && a.kind <= 7)
            copyField(w.prefix, sizeof w.prefix, k.prefix, sizeof k.prefix);
        else if (k.category >= 0 && a.kind != 0)
            copyField(w.kindName, sizeof w.kindName, k.name, sizeof k.name);
    }
    if (w.suffix[0] == '\0') std::snprintf(w.suffix, sizeof w.suffix, "ﾚ");
    return w;
}

void drawApproachTexts(int x, int y, const TrainRecord& t) {
    const geo::Rect origin = geo::approachLine(x, y, 0), service = geo::approachLine(x, y, 1),
                    arrival = geo::approachLine(x, y, 2);
    DrawTextFormat(origin.x, origin.y, dark(), panelFont, "%.*s からの", static_cast<int>(sizeof t.originName), t.originName);
    const ServiceIdentity& a = t.arrivalService;
    const ServiceWords w = serviceWords(a);
    const int nameSize = static_cast<int>(sizeof a.serviceName);
    char line[255];
    // A positive serviceSeq is printed after the service name; otherwise the name stands alone.
    if (a.serviceSeq > 0)
        std::snprintf(line, sizeof line, "%s%d%s %s%.*s%d号が", w.prefix, a.number, w.suffix, w.kindName, nameSize,
                      a.serviceName, a.serviceSeq);
    else
        std::snprintf(line, sizeof line, "%s%d%s %s%.*sが", w.prefix, a.number, w.suffix, w.kindName, nameSize,
                      a.serviceName);
    DrawTextFormat(service.x, service.y, dark(), panelFont, "%s", line);
    // Lateness is gameClock minus the scheduled arrival, in minutes. A result of 0 or less prints
    // the on-time text instead.
    const int late = gD.gameClock - t.schedArrival;
    if (late > 0)
        DrawTextFormat(arrival.x, arrival.y, dark(), panelFont, "接近中（おくれ %d分）", late);
    else
        DrawTextFormat(arrival.x, arrival.y, dark(), panelFont, "接近中（定刻）");
}

void drawApproachPanel(int i, const TrainRecord& t, const PanelPointer& p) {
    const int track = firstApproachTrack + i;
    const TrackPanelBox& box = gD.trackPanelBoxes[track];
    const int x = box.x, y = box.y;
    const bool waiting = t.plannedTrack == notYetGiven;
    fillBox(geo::approachBox(x, y), waiting ? waitingFill(p, track) : cream());
    // A waiting train uses plate entry i (0..9) instead of the track's own entry, 20 + i.
    drawPlate(box, waiting ? i : track);
    drawApproachTexts(x, y, t);
    drawCarCount(geo::approachCarCount(x, y), t.carCount);
    if (t.exitLine < 30) {
        const i16 following = followingViaSlot(t);
        drawSprite(geo::approachNextStop(x, y), tableStatusPlateC, following == noLocation || following == processOnArrival ? t.exitLine : following);
    }
    const geo::Rect arrival = geo::approachArrival(x, y);
    // Arrival plate: entries 12 and 13 of table B mark notYetGiven and anyFreePlatform. Entry 29
    // of table A marks a track past the last platform. Otherwise the platform's own entry in table
    // B is used.
    if (t.plannedTrack == notYetGiven)
        drawSprite(arrival, tableStatusPlateB, 12);
    else if (t.plannedTrack == anyFreePlatform)
        drawSprite(arrival, tableStatusPlateB, 13);
    else if (t.plannedTrack > lastPlatform())
        drawSprite(arrival, tableStatusPlateA, 29);
    else
        drawSprite(arrival, tableStatusPlateB, t.plannedTrack);
}

}  // namespace

void drawPlatformPanels(const PanelPointer& pointer) {
    // Pass 1 draws the background of every location after the platforms that has a box, meaning a
    // nonzero box x.
    for (int s = lastPlatform() + 1; s < panelLocations; ++s)
        if (gD.trackPanelBoxes[s].x != 0) drawSidingBackground(s, pointer);
    // Pass 2 draws each platform row that has a front train.
    for (int l = 0; l <= lastPlatform(); ++l)
        if (gD.trackPanelBoxes[l].x != 0 && gD.platformPanels[l].front != noTrain) drawPlatformPanel(l);
    for (int s = lastPlatform() + 1; s < panelLocations; ++s) {
        const PlatformPanel& panel = gD.platformPanels[s];
        if (gD.trackPanelBoxes[s].x == 0 || panel.front == noTrain) continue;
        // Locations 12 and 13 show their back train when one is entered; every other location
        // shows its front train.
        const i16 t = (s == 12 || s == 13) && panel.back != noTrain ? panel.back : panel.front;
        const TrainRecord* rec = trainAt(t);
        // A slot freed while still entered on the panel shows nothing.
        if (!rec || rec->state < 0) continue;
        // Turnback sidings get the compact panel; every other side track gets the full two-line
        // panel.
        if (isTurnbackSiding(s))
            drawTurnbackPanel(s, *rec);
        else
            drawSidingPanel(s, *rec, pointer);
    }
}

void drawApproachPanels(const PanelPointer& pointer) {
    for (int i = 0; i < approachTracks; ++i) {
        const TrackPanelBox& box = gD.trackPanelBoxes[firstApproachTrack + i];
        // A box x of 0 means no panel for that track; both loops skip it.
        if (box.x == 0) continue;
        drawAtBox(geo::approachBackground(box.x, box.y), sprite(tablePanelImage, panelApproach));
        if (box.plateX != 0) drawSprite(box.plateX, box.plateY, tableTrackPlate, firstApproachTrack + i);
    }
    for (int i = 0; i < approachTracks; ++i) {
        if (gD.trackPanelBoxes[firstApproachTrack + i].x == 0) continue;
        // A front that is no table index, such as an empty queue's entry if that lies outside the
        // table, gives nullptr, so only the background stays.
        const TrainRecord* t = trainAt(gD.approachQueues[i].front);
        if (t) drawApproachPanel(i, *t, pointer);
    }
}
