/*
 * Brings loaded game data up to the current data version. convertDayData first logs the stored
 * version. Data with a version of 0 or below then gets default track keys and turnback-siding
 * values in gD.loc. Data older than kindDefaultsVersion gets its old-form terminating names
 * rewritten in each used train's arrival service, and every train-kind row rewritten from
 * kindDefaults. Whatever the version, destination row 11 then gets the terminating name and
 * dataVersion is stamped with programDataVersion.
 */
#include "play/data_conversions.h"

#include <cstring>

#include "data/log.h"
#include "platform/sys/text.h"
#include "play/play_state.h"
#include "tables/global_data.h"
#include "tables/train_kinds.h"

namespace {

// One row per train kind, indexed by kind number: text copied into the kind's 16-byte name and
// 4-byte prefix, its category and its number colour.
struct KindDefault {
    const char* name;
    const char* prefix;
    i8 category;
    i8 colour;
};

// Rows 12..15 are empty with category -1, and applyKindDefaults also sets boardStrip to 0 for
// exactly those rows.
const KindDefault kindDefaults[trainKindCount] = {
    {"普通", "普", 2, 0},     {"快速", "快", 1, 2},     {"急行", "急", 0, 1}, {"特急", "特", 0, 1},
    {"回送", "回", 3, 0},     {"試運転", "試", 3, 0},   {"単行", "単", 2, 0}, {"貨物", "貨", 2, 0},
    {"区間快速", "区", 1, 2}, {"附属", "附", -1, 0},    {"臨時", "臨", 2, 0}, {"特別快速", "速", 1, 1},
    {"", "", -1, 0},          {"", "", -1, 0},          {"", "", -1, 0},      {"", "", -1, 0},
};

constexpr const char* terminatingHere = "当駅止まり";
constexpr int terminatingRow = 11;

// Track keys of locations 0..29 in data without a version.
constexpr i16 defaultTrackKeys[locationCount] = {-1, 2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 44, 18, -1,
                                                 -1, 45, 33, 19, -1, -1, 16, 30, -1, -1, -1, 32, 46, -1, -1};

// Values written into the location table at index `siding` for data without a version; each field
// goes to the array of the same name.
struct TurnbackDefault {
    int siding;
    i16 platformLength, entryHeadCell, homeSignalCell, standDirection, exitCell;
};
constexpr TurnbackDefault turnbackDefaults[] = {
    {16, -15, 22, 10, -1, 23},
    {17, -15, 26, 12, 1, 25},
    {18, -15, 26, 12, 1, 25},
};

// Every location's track key is overwritten, with -1 meaning no key (trackKey in input_keys skips
// negative codes); then only sidings 16, 17 and 18 get their five turnback fields.
void applyStationDefaults() {
    LocationTable& loc = gD.loc;
    for (int l = 0; l < locationCount; ++l) loc.trackKeyCode[l] = defaultTrackKeys[l];
    for (const TurnbackDefault& t : turnbackDefaults) {
        loc.platformLength[t.siding] = t.platformLength;
        loc.entryHeadCell[t.siding] = t.entryHeadCell;
        loc.homeSignalCell[t.siding] = t.homeSignalCell;
        loc.standDirection[t.siding] = t.standDirection;
        loc.exitCell[t.siding] = t.exitCell;
    }
}

// "霧浜" followed by one character and "止" (a character is one or two bytes).
bool terminatesHereOldForm(const char* name, std::size_t size) {
    // The stem's byte length is taken from the literal itself, so the comparison uses the same
    // bytes as the compiled string.
    const std::size_t stem = std::strlen("霧浜");
    if (size < stem + 1 || std::memcmp(name, "霧浜", stem) != 0) return false;
    // The character after the stem is one or two bytes, decided by its lead byte; a lead of 0
    // means the name ends right after the stem and cannot match.
    const unsigned char lead = static_cast<unsigned char>(name[stem]);
    const std::size_t width = isCp932LeadByte(lead) ? 2 : 1;
    const std::size_t stop = stem + width;
    const std::size_t stopWidth = std::strlen("止");
    // The stop character must end within `size`, so a name that fills its buffer is never read
    // past its end.
    return lead != 0 && stop + stopWidth <= size && std::memcmp(name + stop, "止", stopWidth) == 0;
}

int convertTerminatingNames() {
    int changed = 0;
    // A negative or oversized trainCount from the data is clamped to 0..trainCountMax before
    // indexing TrainDB.
    const int n = gD.trainCount < 0 ? 0 : (gD.trainCount > trainCountMax ? trainCountMax : gD.trainCount);
    for (int t = 0; t < n; ++t) {
        ServiceIdentity& a = TrainDB[t].arrivalService;
        // Only the arrival service's destination is examined, and sizeof bounds the match to that
        // field.
        if (!terminatesHereOldForm(a.destName, sizeof a.destName)) continue;
        copyText(a.destName, sizeof a.destName, terminatingHere);
        ++changed;
    }
    return changed;
}

}  // namespace

void applyKindDefaults() {
    TrainKind* kinds = gD.trainKinds();
    for (int k = 0; k < trainKindCount; ++k) {
        copyText(kinds[k].name, 16, kindDefaults[k].name);
        copyText(kinds[k].prefix, 4, kindDefaults[k].prefix);
        kinds[k].category = kindDefaults[k].category;
        kinds[k].numberColour = kindDefaults[k].colour;
        // Rows 12 and above are the empty rows of kindDefaults.
        if (k >= 12) kinds[k].boardStrip = 0;
    }
}

void convertDayData() {
    char line[256];
    // The version is logged as stored, before any conversion changes it.
    formatText(line, sizeof line, "データバージョン：(%d)", gD.dataVersion);
    logAlways(line);
    // A version of 0 or below marks data without a version.
    if (gD.dataVersion <= 0) applyStationDefaults();
    if (gD.dataVersion < kindDefaultsVersion) {
        const int changed = convertTerminatingNames();
        // A line is logged only when at least one name was converted; it shows the converted count
        // against the raw trainCount.
        if (changed > 0) {
            formatText(line, sizeof line, "旧形式(%d)のデータを %d / %d 件 正常に変換しました。(%d)", gD.dataVersion,
                       changed, gD.trainCount, programDataVersion);
            logAlways(line);
        }
        applyKindDefaults();
    }
    // This runs for every version, so the row always ends up holding the current terminating name.
    copyText(gD.destinationNames[terminatingRow], sizeof gD.destinationNames[terminatingRow], terminatingHere);
    // The stamp comes last so that every test above sees the stored version.
    gD.dataVersion = programDataVersion;
}
