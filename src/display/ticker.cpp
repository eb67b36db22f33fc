// Announcement ticker: building, logging and ageing the lines.
#include "display/ticker.h"

#include <algorithm>
#include <cstring>

#include "data/log.h"
#include "tables/run_mode.h"
#include "tables/settings_record.h"
#include "display/display_state.h"
#include "display/name_tables.h"
#include "display/text_fields.h"
#include "platform/sys/text.h"
#include "tables/global_data.h"

namespace {

// Size of a whole ticker line, and of its head part.
constexpr int lineBytes = 255;
constexpr int nameBytes = 64;
constexpr int partBytes = 30;
constexpr int classBytes = 60;

struct ShortName {
    const char* longName;
    const char* shortName;
};

// Service names shortened on the ticker, compared in this order.
constexpr ShortName serviceShortNames[] = {
    {"ソワレライナー", "ｿﾜﾚﾗｲﾅｰ"},
    {"みさごライナー", "みさごﾗｲﾅｰ"},
    {"ミルネライナー", "ﾐﾙﾈﾗｲﾅｰ"},
    {"ランウェイ", "ﾗﾝｳｪｲ"},
    {"コハクメドウEXP", "ｺﾊｸMdwEXP"},
    {"スーパーつきしろ", "Sつきしろ"},
    {"スーパーくるみ", "Sくるみ"},
    {"スーパー天狼", "S天狼"},
    {"スーパーヒヨリ", "Sﾋﾖﾘ"},
    {"スーパー藍峡", "S藍峡"},
    {"ヒヨリ", "ﾋﾖﾘ"},
    {"ミモザ", "ﾐﾓｻﾞ"},
    {"ミズハ", "ﾐｽﾞﾊ"},
    {"アラナミ", "ｱﾗﾅﾐ"},
    {"ノクターンEXP", "ﾉｸﾀｰﾝEXP"},
    {"セレナーデ", "ｾﾚﾅｰﾃﾞ"},
    {"ＳＬミルネ", "SLﾐﾙﾈ"},
    {"ミルネ", "ﾐﾙﾈ"},
    {"クモイ", "ｸﾓｲ"},
    {"鈴音原碧沼ユウラン", "鈴音原碧沼ﾕｳﾗﾝ"},
};

// A free slot has no train, life 0, kind 0 and empty text.
void clearEntry(int i) {
    gD.messageList[i] = MessageEntry{noTrain, 0, 0};
    gD.messageTexts[i][0] = '\0';
}

// Moves the entries whose life is not 0 to the front in order; frees the rest.
// Returns the number kept.
int compactMessages() {
    // Keeps the live entries together from slot 0 in their original order, so the newest stays
    // last. For example, lives {5,0,3,0,...} become {5,3}, kept is 2, and slots 2 onward are
    // cleared. drawMessageList relies on this when it stops at the first dead slot.
    int kept = 0;
    for (int i = 0; i < messageSlots; ++i) {
        if (gD.messageList[i].life == 0) continue;
        if (kept != i) {
            gD.messageList[kept] = gD.messageList[i];
            std::memcpy(gD.messageTexts[kept], gD.messageTexts[i], sizeof gD.messageTexts[i]);
        }
        ++kept;
    }
    for (int i = kept; i < messageSlots; ++i) clearEntry(i);
    return kept;
}

// The slot for a new line: the first free one, or the last after dropping
// the oldest line when all ten are alive.
int takeMessageSlot() {
    const int live = compactMessages();
    // If a slot is free, the first free one is the one right after the live entries.
    if (live < messageSlots) return live;
    // With every slot alive, the lines shift down by one, which drops slot 0, the oldest, and
    // frees the last slot.
    for (int i = 1; i < messageSlots; ++i) {
        gD.messageList[i - 1] = gD.messageList[i];
        std::memcpy(gD.messageTexts[i - 1], gD.messageTexts[i], sizeof gD.messageTexts[i]);
    }
    clearEntry(messageSlots - 1);
    return messageSlots - 1;
}

bool passengerClassShown(const ServiceIdentity& s) {
    // Kind 0 shows its class only when it has a service name.
    if (s.kind == 0 && fieldLength(s.serviceName, sizeof s.serviceName) != 0) return true;
    // Kinds 1 to 3 and 8 and above show it when their kind entry exists and has a category of 0 or
    // more; kinds 4 to 7 never do.
    if ((s.kind >= 1 && s.kind <= 3) || s.kind >= 8) {
        const TrainKind* k = kindAt(s.kind);
        return k && k->category >= 0;
    }
    return false;
}

// The parts of a line taken from a service identity.
struct LineParts {
    char suffix[partBytes];
    char name[nameBytes];
    char prefix[partBytes];
    char classPart[classBytes];
    // One extra byte, because the field may fill its size without a NUL.
    char destName[sizeof(ServiceIdentity::destName) + 1];
};

void buildParts(LineParts& p, const ServiceIdentity& s) {
    copyField(p.suffix, sizeof p.suffix, s.suffix, sizeof s.suffix);
    // A train with no suffix is shown with "ﾚ".
    if (p.suffix[0] == '\0') copyText(p.suffix, sizeof p.suffix, "ﾚ");

    copyField(p.name, sizeof p.name, s.serviceName, sizeof s.serviceName);
    // Each comparison is against the whole name, not a prefix, so "スーパーヒヨリ" becomes "Sﾋﾖﾘ", and
    // its plain "ヒヨリ" row does not apply.
    for (const ShortName& row : serviceShortNames)
        if (std::strcmp(p.name, row.longName) == 0) copyText(p.name, sizeof p.name, row.shortName);

    p.prefix[0] = '\0';
    // The prefix is shown only when it is exactly one of these four marks; anything else leaves it
    // empty.
    for (const char* shown : {"回", "単", "貨", "試"})
        if (fieldEquals(s.prefix, shown)) copyText(p.prefix, sizeof p.prefix, shown);

    p.classPart[0] = '\0';
    if (passengerClassShown(s)) {
        // kind is 0..15 here: kind 0 has an entry, the others were checked.
        const TrainKind& k = *kindAt(s.kind);
        char kindName[sizeof k.name + 1];
        copyField(kindName, sizeof kindName, k.name, sizeof k.name);
        // A sequence of 0 drops the number, so the part reads " <kind> <name>" rather than "
        // <kind> <name>3号".
        if (s.serviceSeq != 0)
            formatText(p.classPart, sizeof p.classPart, " %s %s%d号", kindName, p.name, s.serviceSeq);
        else
            formatText(p.classPart, sizeof p.classPart, " %s %s", kindName, p.name);
    }
    copyField(p.destName, sizeof p.destName, s.destName, sizeof s.destName);
}

// The recovery figures are shown only in a delay-recovery run while recoveryTime is 0.
bool recoveryCountsNow() { return recoveryRun() && gD.recoveryTime == 0; }

// An early arrival at a platform is shown, and kept, at the scheduled time.
void applyEarlyArrival(TrainRecord& t) {
    // Only trains bound for a platform (destination 0 to platformCount) are moved. The record
    // itself changes, so later readers also see the scheduled time.
    if (t.actualArrival < t.schedArrival && t.destination >= 0 && t.destination <= platformCount)
        t.actualArrival = t.schedArrival;
}

// The line is its head (time and train) followed by the punctuality tail.
void joinLine(char* line, const char* head, const char* tail) {
    copyText(line, lineBytes, head);
    appendText(line, lineBytes, tail);
}

void formatArrival(char* line, TrainRecord& t) {
    LineParts p;
    buildParts(p, t.arrivalService);
    const int late = t.actualArrival - t.schedArrival;
    // For example, sched 600, actual 605 and carried 3 give late 5 and net 2. With recovery
    // counting, the tail is "(おくれ 5分,+2分)". With carried 8, net is -3 and the tail shows "-3分".
    const int net = late - t.carriedDelay;
    char tail[64];
    bool onTime = false;
    if (!recoveryCountsNow()) {
        if (late > 0)
            formatText(tail, sizeof tail, "(おくれ %d分)", late);
        else
            onTime = true;
    } else if (late > 1) {
        if (net > 0)
            formatText(tail, sizeof tail, "(おくれ %d分,+%d分)", late, net);
        else
            formatText(tail, sizeof tail, "(おくれ %d分,-%d分)", late, t.carriedDelay - late);
    } else {
        onTime = true;
    }
    // Example: sched 600, actual 598, carried 2 gives late -2 and net -4. The arrival is moved to
    // 600, so shown is 0 and the tail is "（定刻,-2分）". The sign comes from net, taken before the
    // move.
    if (onTime) {
        applyEarlyArrival(t);
        const int shown = t.actualArrival - t.schedArrival;
        if (!recoveryCountsNow())
            copyText(tail, sizeof tail, "（定刻）");
        else if (net > 0)
            formatText(tail, sizeof tail, "（定刻,+%d分）", shown - t.carriedDelay);
        else
            formatText(tail, sizeof tail, "（定刻,-%d分）", t.carriedDelay - shown);
    }
    char origin[sizeof t.originName + 1];
    copyField(origin, sizeof origin, t.originName, sizeof t.originName);
    // Hours wrap past midnight: m = 1505 is shown as "01:05".
    const int m = t.actualArrival;
    char head[lineBytes];
    formatText(head, sizeof head, "%02d:%02d %sからの %s%d%s%s が %d番に到着", (m / 60) % 24, m % 60, origin,
               p.prefix, static_cast<int>(t.arrivalService.number), p.suffix, p.classPart,
               static_cast<int>(t.destination));
    joinLine(line, head, tail);
}

void formatDeparture(char* line, const TrainRecord& t) {
    LineParts p;
    buildParts(p, t.departureService);
    const int late = t.actualDeparture - t.schedDeparture;
    const int net = late - t.carriedDelay;
    char tail[64];
    // Departures are never moved to their scheduled time, so an early departure is shown at its
    // actual minute.
    if (!recoveryCountsNow()) {
        if (late > 0)
            formatText(tail, sizeof tail, "(おくれ %d分)", late);
        else
            copyText(tail, sizeof tail, "（定刻）");
    } else if (net > 0) {
        // With recovery counting, the sign of net picks "+" or "-", and then late > 1 decides
        // whether the lateness is shown. For example, late 1 and net 1 give "（定刻,+1分）".
        if (late > 1)
            formatText(tail, sizeof tail, "(おくれ %d分,+%d分)", late, net);
        else
            formatText(tail, sizeof tail, "（定刻,+%d分）", net);
    } else if (late > 1) {
        formatText(tail, sizeof tail, "(おくれ %d分,-%d分)", late, -net);
    } else {
        formatText(tail, sizeof tail, "（定刻,-%d分）", -net);
    }
    const int m = t.actualDeparture;
    char head[lineBytes];
    formatText(head, sizeof head, "%02d:%02d %d番から %s%d%s %sゆき%s が発車", (m / 60) % 24, m % 60,
               static_cast<int>(t.location), p.prefix, static_cast<int>(t.departureService.number), p.suffix,
               p.destName, p.classPart);
    joinLine(line, head, tail);
}

}  // namespace

int addTrainMessage(i16 t, int kind) {
    TrainRecord* rec = trainAt(t);
    // An unknown train adds nothing and takes no slot.
    if (!rec) return 0;
    const int slot = takeMessageSlot();
    gD.messageList[slot] = MessageEntry{t, static_cast<i16>(messageLife), static_cast<i16>(kind)};
    // The maximum uses the record's times as they are before the arrival formatting moves an early
    // arrival to its scheduled time.
    lastEventMinute = std::max({lastEventMinute, static_cast<int>(rec->actualDeparture),
                                static_cast<int>(rec->actualArrival)});
    char line[lineBytes];
    if (kind == messageKindArrival)
        formatArrival(line, *rec);
    else
        formatDeparture(line, *rec);
    // The same text goes to the log and to the slot.
    appendLogLine(line);
    copyText(gD.messageTexts[slot], sizeof gD.messageTexts[slot], line);
    return 0;
}

void ageMessageList() {
    // A new line starts at messageLife, so it reaches 0 after that many calls and is then dropped
    // by the compaction.
    for (int i = 0; i < messageSlots; ++i)
        if (gD.messageList[i].life > 0) --gD.messageList[i].life;
    compactMessages();
}
