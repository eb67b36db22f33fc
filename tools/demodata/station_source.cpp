/*
 * Builds a station into the global data gD from a JSON document, collecting every problem as a
 * message and counting it rather than stopping at the first. buildStation resets the station state
 * and then runs the section readers in a fixed order. Cell runs come first, because tracks, line
 * ends, routes and interlocks refer to runs by name through the Reader's map. Each reader reports
 * through Reader::fail and skips or falls back on bad input, so one build can list many faults.
 * checkEntryClearance is a separate pass over the routes already stored in gD.
 */
#include "demo_sources.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "display/display_state.h"
#include "platform/sys/text.h"
#include "play/play_state.h"
#include "tables/button_words.h"
#include "tables/global_data.h"
#include "stationkit/builder.h"

using nlohmann::json;

namespace {

// A named stretch of cells laid by stationkit::layCells: cell numbers first..first+count-1,
// addressed by index 0..count-1 in references.
struct Run {
    int first = 0;
    int count = 0;
};

using RunMap = std::map<std::string, Run>;

// Shared state of one build: where messages go, how many faults were seen, and the runs laid so
// far by name. Its helpers report a problem and return a fallback so that reading can go on.
struct Reader {
    Messages& messages;
    int faults = 0;
    RunMap runs;

    void fail(const std::string& text) {
        ++faults;
        messages.push_back("station.json: " + text);
    }
    // A missing key is a fault only when required is true, but a present non-integer value is
    // always a fault; both cases give fallback.
    int intOf(const json& item, const char* key, const std::string& where, int fallback = 0, bool required = true) {
        if (!item.contains(key)) {
            if (required) fail(where + ": missing \"" + key + "\"");
            return fallback;
        }
        if (!item[key].is_number_integer()) {
            fail(where + ": \"" + key + "\" is not a whole number");
            return fallback;
        }
        return item[key].get<int>();
    }
    // The returned pointer points into the std::map, which keeps element addresses stable when
    // later runs are inserted.
    const Run* runOf(const std::string& name, const std::string& where) {
        auto it = runs.find(name);
        if (it == runs.end()) {
            fail(where + ": no cell run named \"" + name + "\"");
            return nullptr;
        }
        return &it->second;
    }
    // "NAME" (the run forward), "NAME~" (backward), "NAME[a:b]" (cells a..b,
    // counting down when b < a) or "NAME[a]" (one cell).
    bool cellsOf(const std::string& ref, const std::string& where, std::vector<i16>* cells) {
        std::string name = ref;
        bool reverse = false;
        int a = -1, b = -1;
        // Only the bracket form is parsed here; a trailing "~" is honoured only when there is no
        // bracket.
        const std::size_t open = ref.find('[');
        if (open != std::string::npos) {
            name = ref.substr(0, open);
            int consumed = 0;
            // %n records how far sscanf got, so the match counts only if it reaches the end of
            // ref: "A[2:5]" passes, "A[2:5]x" falls through to the error.
            if (std::sscanf(ref.c_str() + open, "[%d:%d]%n", &a, &b, &consumed) == 2 &&
                open + static_cast<std::size_t>(consumed) == ref.size()) {
            } else if (std::sscanf(ref.c_str() + open, "[%d]%n", &a, &consumed) == 1 &&
                       open + static_cast<std::size_t>(consumed) == ref.size()) {
                // A single index is the range a..a, one cell.
                b = a;
            } else {
                fail(where + ": \"" + ref + "\" is not a cell reference");
                return false;
            }
        } else if (!name.empty() && name.back() == '~') {
            name.pop_back();
            reverse = true;
        }
        const Run* run = runOf(name, where);
        if (!run) return false;
        // With no bracket, a is still -1, so the whole run is taken: for a run of 5 cells, "A"
        // gives 0..4 and "A~" gives 4..0.
        if (a < 0) {
            a = reverse ? run->count - 1 : 0;
            b = reverse ? 0 : run->count - 1;
        }
        // Both ends must be indexes inside the run; nothing is appended when either is out of
        // range.
        if (a < 0 || a >= run->count || b < 0 || b >= run->count) {
            fail(where + ": \"" + ref + "\" lies outside run " + name);
            return false;
        }
        // Indexes become cell numbers by adding run->first, and the cells are appended to whatever
        // the caller has already collected.
        for (i16 c : stationkit::cellRun(run->first + a, run->first + b)) cells->push_back(c);
        return true;
    }
    // Looks up a run by name and turns an index stored under key into a cell number, or -1 after a
    // fault.
    int cellAt(const std::string& run, const json& item, const char* key, const std::string& where) {
        const Run* r = runOf(run, where);
        // The index is read even when the run is missing, so a bad run name and a bad index are
        // both reported.
        const int index = intOf(item, key, where);
        if (!r) return -1;
        if (index < 0 || index >= r->count) {
            fail(where + ": \"" + key + "\" index " + std::to_string(index) + " lies outside run " + run);
            return -1;
        }
        return r->first + index;
    }
};

bool locationOk(int l) { return l >= 0 && l < locationCount; }

// Lays each run in list order; a rejected run is not recorded, so every later reference to its
// name fails in runOf.
void layRuns(Reader& rd, const json& list) {
    for (const json& item : list) {
        const std::string name = item.value("name", "");
        const std::string where = "cell run \"" + name + "\"";
        // Empty names and names already in the map are refused, so the first definition of a name
        // wins.
        if (name.empty() || rd.runs.count(name)) {
            rd.fail(where + ": the name is empty or used twice");
            continue;
        }
        const int count = rd.intOf(item, "count", where);
        // The angle is optional and defaults to stationkit::alongRun; layCells returns a negative
        // first cell when the diagram has no room.
        const int first = stationkit::layCells(count, rd.intOf(item, "x", where), rd.intOf(item, "y", where),
                                               rd.intOf(item, "dx", where), rd.intOf(item, "dy", where),
                                               rd.intOf(item, "angle", where, stationkit::alongRun, false));
        if (first < 0) {
            rd.fail(where + ": the cell diagram has no room for " + std::to_string(count) + " cells");
            continue;
        }
        rd.runs[name] = Run{first, count};
    }
}

// Binds each track location 1..19 to a whole run, from its first cell to its last, and optionally
// sets stop cells per train length.
void placeTracks(Reader& rd, const json& list) {
    for (const json& item : list) {
        const int l = rd.intOf(item, "location", "track");
        const std::string where = "track " + std::to_string(l);
        if (l < 1 || l > 19) {
            rd.fail(where + ": a track is a platform or siding 1..19");
            continue;
        }
        const Run* run = rd.runOf(item.value("run", ""), where);
        if (!run) continue;
        stationkit::setTrack(l, run->first, run->first + run->count - 1, rd.intOf(item, "platformLength", where),
                             rd.intOf(item, "maxLength", where), rd.intOf(item, "standDirection", where, 0, false));
        // A missing key is stored as -1, the same value buildStation puts in every slot
        // beforehand.
        gD.loc.trackKeyCode[l] = static_cast<i16>(rd.intOf(item, "key", where, -1, false));
        for (const char* key : {"stopMinus", "stopPlus"}) {
            if (!item.contains(key)) continue;
            const json& stops = item[key];
            // Each stop list has one entry per train length 0..12, so exactly 13 entries are
            // needed.
            if (!stops.is_array() || stops.size() != 13) {
                rd.fail(where + ": \"" + key + "\" must list 13 cell indexes (lengths 0..12)");
                continue;
            }
            for (int n = 0; n < 13; ++n) {
                const int index = stops[n].is_number_integer() ? stops[n].get<int>() : -1;
                if (index < 0 || index >= run->count) {
                    rd.fail(where + ": \"" + key + "\" entry " + std::to_string(n) + " lies outside the track");
                    // A bad entry is reported and skipped; the other entries of the same list are
                    // still set.
                    continue;
                }
                // key[4] is 'M' for "stopMinus" and 'P' for "stopPlus", choosing direction -1 or
                // +1.
                stationkit::setStopCell(l, key[4] == 'M' ? -1 : 1, n, run->first + index);
            }
        }
    }
}

void placeLineEnds(Reader& rd, const json& list) {
    for (const json& item : list) {
        const int l = rd.intOf(item, "location", "line end");
        const std::string where = "line end " + std::to_string(l);
        // The panels draw the plates of 29 as the game's own "側線へ" and
        // "行先 未定", so a line there would show those for its trains.
        if (l < 21 || l >= locationCount - 1) {
            rd.fail(where + ": a line end is a location 21..28 (the plates of 29 are the game's own)");
            continue;
        }
        // All three cells are indexes into this one run; each that fails is passed to setLineEnd
        // as -1.
        const std::string run = item.value("run", "");
        stationkit::setLineEnd(l, rd.intOf(item, "entryDirection", where), rd.cellAt(run, item, "entryHead", where),
                               rd.cellAt(run, item, "homeSignal", where), rd.cellAt(run, item, "exit", where),
                               rd.intOf(item, "maxLength", where));
        gD.loc.standDirection[l] = static_cast<i16>(rd.intOf(item, "standDirection", where, 0, false));
        gD.loc.trackKeyCode[l] = static_cast<i16>(rd.intOf(item, "key", where, -1, false));
    }
}

// Turnback sidings reuse the location table's cell fields to hold other values: the entry
// location, a destination row and an exit track.
void placeTurnbacks(Reader& rd, const json& list) {
    for (const json& item : list) {
        const int l = rd.intOf(item, "location", "turnback siding");
        const std::string where = "turnback siding " + std::to_string(l);
        if (l < 12 || l > 19) {
            rd.fail(where + ": a turnback siding is a siding 12..19");
            continue;
        }
        const int dwell = rd.intOf(item, "dwell", where);
        // The fault is reported but the dwell is still stored.
        if (dwell < 2) rd.fail(where + ": the dwell must be 2 minutes or more");
        LocationTable& loc = gD.loc;
        // The dwell is stored negated, so a dwell of 3 minutes leaves -3 in platformLength.
        loc.platformLength[l] = static_cast<i16>(-dwell);
        loc.entryHeadCell[l] = static_cast<i16>(rd.intOf(item, "entryLocation", where));
        loc.homeSignalCell[l] = static_cast<i16>(rd.intOf(item, "destinationRow", where));
        loc.exitCell[l] = static_cast<i16>(rd.intOf(item, "exitTrack", where));
        loc.standDirection[l] = static_cast<i16>(rd.intOf(item, "standDirection", where));
        loc.trackKeyCode[l] = static_cast<i16>(rd.intOf(item, "key", where, -1, false));
    }
}

// Builds each route's cell list by joining its "via" references in order, then adds and orients
// the route.
void addRoutes(Reader& rd, const json& list) {
    for (const json& item : list) {
        const int from = rd.intOf(item, "from", "route"), to = rd.intOf(item, "to", "route");
        const std::string where = "route " + std::to_string(from) + "->" + std::to_string(to);
        std::vector<i16> cells;
        // ok starts false for bad endpoints, but the references are still checked so their faults
        // are reported too.
        bool ok = locationOk(from) && locationOk(to);
        if (!ok) rd.fail(where + ": locations must be 0..29");
        for (const json& ref : item.value("via", json::array()))
            ok = ref.is_string() && rd.cellsOf(ref.get<std::string>(), where, &cells) && ok;
        if (!ok) continue;
        if (cells.size() > static_cast<std::size_t>(routeCellMax)) {
            rd.fail(where + ": " + std::to_string(cells.size()) + " cells, more than 128");
            continue;
        }
        const int r = stationkit::addRoute(from, to, cells);
        if (r < 0) rd.fail(where + ": the route table is full (160 routes)");
        stationkit::orientRoute(r);
    }
}

// Each entry is a two-element array of cell references, and each side must come down to a single
// cell.
void addInterlocks(Reader& rd, const json& list) {
    for (const json& pair : list) {
        std::vector<i16> cells;
        const std::string where = "interlock " + pair.dump();
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
            rd.fail(where + ": an interlock is a pair of cell references");
            continue;
        }
        // Both references append to the same vector, so its size afterwards covers the two sides
        // together.
        if (!rd.cellsOf(pair[0].get<std::string>(), where, &cells) ||
            !rd.cellsOf(pair[1].get<std::string>(), where, &cells))
            continue;
        if (cells.size() != 2) {
            rd.fail(where + ": each side must name one cell");
            continue;
        }
        if (stationkit::addInterlock(cells[0], cells[1]) < 0) rd.fail(where + ": more than 36 interlocks");
    }
}

// Fills each location's candidate track list from an object whose keys are location numbers.
void setCandidateLists(Reader& rd, const json& table) {
    for (auto it = table.begin(); it != table.end(); ++it) {
        // std::atoi reads a key that is not a number as 0.
        const int l = std::atoi(it.key().c_str());
        const std::string where = "candidates of " + it.key();
        if (!locationOk(l) || !it.value().is_array() || it.value().size() > candidateSlots) {
            rd.fail(where + ": a location 0..29 with at most 14 tracks");
            continue;
        }
        int k = 0;
        // Non-integer entries are stored as -1, and the loop after this one sets every slot past
        // the list to -1.
        for (const json& c : it.value()) gD.candidateTracks[l][k++] = static_cast<i16>(c.is_number_integer() ? c.get<int>() : -1);
        for (; k < candidateSlots; ++k) gD.candidateTracks[l][k] = -1;
    }
}

// Reads screen boxes for location panels and for platform boards; both sections are optional.
void setBoxes(Reader& rd, const json& station) {
    const json panels = station.value("panelBoxes", json::object());
    for (auto it = panels.begin(); it != panels.end(); ++it) {
        const int l = std::atoi(it.key().c_str());
        const std::string where = "panel box " + it.key();
        if (!locationOk(l)) {
            rd.fail(where + ": not a location");
            continue;
        }
        const json& b = it.value();
        gD.trackPanelBoxes[l] = TrackPanelBox{
            static_cast<i16>(rd.intOf(b, "x", where)),      static_cast<i16>(rd.intOf(b, "y", where)),
            static_cast<i16>(rd.intOf(b, "plateX", where)), static_cast<i16>(rd.intOf(b, "plateY", where)),
            static_cast<i16>(rd.intOf(b, "w", where)),      static_cast<i16>(rd.intOf(b, "h", where))};
    }
    const json boards = station.value("boardBoxes", json::object());
    for (auto it = boards.begin(); it != boards.end(); ++it) {
        const int platform = std::atoi(it.key().c_str());
        const std::string where = "board box " + it.key();
        if (platform < 1 || platform > platformCount) {
            rd.fail(where + ": boards belong to platforms 1..11");
            continue;
        }
        const json& b = it.value();
        // Boards are stored at the index boardOfPlatform gives, not at the platform number.
        gD.boardBoxes[boardOfPlatform(platform)] =
            BoardBox{static_cast<i16>(rd.intOf(b, "x", where)), static_cast<i16>(rd.intOf(b, "y", where)),
                     static_cast<i16>(rd.intOf(b, "w", where)), static_cast<i16>(rd.intOf(b, "h", where)),
                     static_cast<i16>(rd.intOf(b, "top", where))};
    }
}

// Each key is a car code and each value a pair of integers; only the first of the two is
// range-checked.
void setCarSounds(Reader& rd, const json& table) {
    for (auto it = table.begin(); it != table.end(); ++it) {
        const int code = std::atoi(it.key().c_str());
        const json& v = it.value();
        if (code < 1 || code >= carSoundSlots || !v.is_array() || v.size() != 2 || !v[0].is_number_integer() ||
            !v[1].is_number_integer() || v[0].get<int>() < 1 || v[0].get<int>() > 32) {
            rd.fail("car sound " + it.key() + ": a car code 1..199 with [departure slot 1..32, second value]");
            continue;
        }
        gD.carSoundTable[code] = CarSound{static_cast<i16>(v[0].get<int>()), static_cast<i16>(v[1].get<int>())};
    }
}

// The instruction panel's buttons, given at screen positions: sidings
// 12..19 (rows 0..7), "yes" (row 8) and "no" (row 9), stored as offsets
// from the prompt panel. Without any, the game keeps its built-in buttons;
// with some, only those given exist, so "yes" and "no" must be among them.
void setButtonPositions(Reader& rd, const json& buttons) {
    // An empty object, which is also what setLayoutWords passes when the key is absent, leaves the
    // built-in buttons.
    if (buttons.empty()) return;
    if (!buttons.is_object()) {
        rd.fail("layout: \"instructionButtons\" must map sidings 12..19, \"yes\" and \"no\" to [x, y]");
        return;
    }
    // Offsets are taken from promptPos, so setLayoutWords must have read "prompt" before this is
    // called.
    const int px = gD.layout.promptPos[0], py = gD.layout.promptPos[1];
    for (auto it = buttons.begin(); it != buttons.end(); ++it) {
        const std::string where = "instruction button " + it.key();
        int row = -1;
        if (it.key() == "yes") row = 8;
        else if (it.key() == "no") row = 9;
        else {
            const int s = std::atoi(it.key().c_str());
            // The round trip through std::to_string rejects keys such as "012" or "12a"; following
            // the function comment, siding 12 lands on row 0 and 19 on row 7.
            if (isSiding(s) && std::to_string(s) == it.key()) row = s - platformCount - 1;
        }
        const json& v = it.value();
        if (row < 0) {
            rd.fail(where + ": buttons belong to sidings 12..19, \"yes\" or \"no\"");
            continue;
        }
        if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer()) {
            rd.fail(where + ": must be [x, y]");
            continue;
        }
        // Both offsets must fit the packed word.
        const long long dx = static_cast<long long>(v[0].get<int>()) - px, dy = static_cast<long long>(v[1].get<int>()) - py;
        if (dx < packedOffsetMin || dx > packedOffsetMax || dy < packedOffsetMin || dy > packedOffsetMax) {
            rd.fail(where + ": too far from the prompt panel to be stored");
            continue;
        }
        gD.layout.packedButtonPos[row] = static_cast<i32>(packButtonWord(dx, dy));
    }
    // Presence is checked by key only, so a "yes" entry that failed its own checks is not reported
    // again here.
    for (const char* key : {"yes", "no"})
        if (!buttons.contains(key)) rd.fail(std::string("layout: \"instructionButtons\" has no \"") + key + "\" button");
}

// Reads the four fixed [x, y] positions into their two-word arrays in gD.layout, then the
// instruction buttons.
void setLayoutWords(Reader& rd, const json& layout) {
    struct Field {
        const char* key;
        i32* pair;
    } fields[] = {{"clockBox", gD.layout.clockBoxPos},
                  {"plate", gD.layout.platePos},
                  {"prompt", gD.layout.promptPos},
                  {"ticker", gD.layout.tickerPanelPos}};
    for (const Field& f : fields) {
        // A missing key gives a null value, which fails the array test and is reported.
        const json& v = layout.value(f.key, json());
        if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer()) {
            rd.fail(std::string("layout: \"") + f.key + "\" must be [x, y]");
            continue;
        }
        f.pair[0] = v[0].get<int>();
        f.pair[1] = v[1].get<int>();
    }
    // This must stay after the fields loop, because button offsets are measured from the promptPos
    // it sets.
    setButtonPositions(rd, layout.value("instructionButtons", json::object()));
}

}  // namespace

// Binary mode keeps the bytes as they are, with no line-end translation, and the whole file is
// read into text.
bool readTextFile(const std::string& path, std::string* text, Messages& messages) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        messages.push_back(path + ": cannot be read");
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

// Converts UTF-8 into a CP932 buffer of size bytes; it succeeds only when the result is shorter
// than size, leaving at least one byte spare.
bool sourceText(const std::string& utf8, char* out, std::size_t size) {
    const long n = utf8ToCp932(utf8.c_str(), out, size);
    return n >= 0 && static_cast<std::size_t>(n) < size;
}

int buildStation(const std::string& jsonText, Messages& messages) {
    Reader rd{messages, 0, {}};
    // With exceptions off, a parse error gives a discarded value instead of throwing.
    json station = json::parse(jsonText, nullptr, false);
    if (station.is_discarded() || !station.is_object()) {
        rd.fail("not a JSON object");
        return rd.faults;
    }
    stationkit::beginStation();
    // These resets run before the readers, so anything the document does not set keeps the values
    // given here.
    for (i16& w : gD.waitingTrain) w = -1;
    gD.selection = -1;
    gD.gameClock = 180;
    // Data of this version: the game converts nothing when it sets up a day.
    gD.dataVersion = programDataVersionValue;
    gD.singleLineCount = -5;
    gD.singleLineNextMinute = 0;
    gD.singleLineDirection = 0;
    // Key codes start at -1 for every location, so only the locations the document gives get a
    // key.
    for (i16& k : gD.loc.trackKeyCode) k = -1;
    try {
        layRuns(rd, station.value("cellRuns", json::array()));
        placeTracks(rd, station.value("tracks", json::array()));
        placeLineEnds(rd, station.value("lineEnds", json::array()));
        placeTurnbacks(rd, station.value("turnbackSidings", json::array()));
        addRoutes(rd, station.value("routes", json::array()));
        addInterlocks(rd, station.value("interlocks", json::array()));
        setCandidateLists(rd, station.value("candidates", json::object()));
        setBoxes(rd, station);
        setCarSounds(rd, station.value("carSounds", json::object()));
        setLayoutWords(rd, station.value("layout", json::object()));
    } catch (const json::exception& e) {
        rd.fail(std::string("unexpected content: ") + e.what());
    }
    gD.dataVersion = 1510;
    return rd.faults;
}

// Counts routes whose entry head cell is too close to the track they lead to, with one message for
// each.
int checkEntryClearance(Messages& messages) {
    // An entering train frees its line end when its head reaches the end of
    // the track it enters; by then its last car must have passed the cell
    // where the next train appears, and the head mark in front of that one.
    int breaches = 0;
    const RouteTable& rt = gD.routes;
    for (int r = 0; r < rt.routeCount; ++r) {
        const int from = rt.routeFrom[r], to = rt.routeTo[r];
        // Only routes from a line end (above 20) to a track 1..19 are checked.
        if (from <= 20 || from >= locationCount || to < 1 || to >= 20) continue;
        int head = -1, trackEnd = -1;
        // A route's cells end at the first -1 or after routeCellMax entries.
        for (int j = 0; j < routeCellMax && rt.routeCells[r][j] != -1; ++j) {
            const int c = rt.routeCells[r][j];
            // Only the first matching position of each cell is kept.
            if (head < 0 && c == gD.loc.entryHeadCell[from]) head = j;
            if (trackEnd < 0 && (c == gD.loc.trackEndMinus[to] || c == gD.loc.trackEndPlus[to])) trackEnd = j;
        }
        // A train of length L needs 2*(L-1)+3 cells; for L = 10 that is 21.
        const int needed = 2 * (gD.loc.maxLength[from] - 1) + 3;
        // Routes missing either cell are skipped, and breaches are counted apart from the build's
        // faults.
        if (head >= 0 && trackEnd >= 0 && trackEnd - head < needed) {
            messages.push_back("station.json: route " + std::to_string(from) + "->" + std::to_string(to) + " has " +
                               std::to_string(trackEnd - head) + " cells from the entry head cell to the track, a train of " +
                               std::to_string(gD.loc.maxLength[from]) + " needs " + std::to_string(needed));
            ++breaches;
        }
    }
    return breaches;
}
