/*
 * Reads the timetable CSV into TrainRecords. loadTimetable takes the first line that is not blank
 * and not a "#" comment as the header, which must name every column in columns. Each later line
 * becomes a Row mapping header names to cells, and recordOf fills a record through RowReader,
 * whose helpers parse numbers, times, texts, kinds, cars and stop lists and report each problem
 * with its line number and id. Only rows with no fault are added; the return value is the total
 * fault count.
 */
#include "demo_sources.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

#include "demo_cars.h"
#include "tables/global_data.h"
#include "sim/train_table.h"

namespace {

// Columns the header must contain; they are found by name, so their order in the file is free and
// extra columns are allowed.
const char* const columns[] = {"id",     "class",  "from",    "arr",   "track",   "dep",   "exit",  "cars",
                               "kind",   "number", "suffix",  "name",  "seq",     "origin", "dest",  "dkind",
                               "dnumber", "dsuffix", "dname",  "dseq",  "ddest",   "action", "via",   "split",
                               "skind",  "snumber", "ssuffix", "sname", "sdest"};

struct Row {
    std::map<std::string, std::string> cells;
    int line = 0;
    // A column the row lacks reads as a shared empty string, the same as a blank cell.
    const std::string& operator[](const char* key) const {
        static const std::string empty;
        auto it = cells.find(key);
        return it == cells.end() ? empty : it->second;
    }
};

struct RowReader {
    const Row& row;
    Messages& messages;
    int faults = 0;

    void fail(const std::string& text) {
        ++faults;
        messages.push_back("timetable.csv line " + std::to_string(row.line) + " (" + row["id"] + "): " + text);
    }
    // A whole number; blank gives `fallback`.
    int number(const char* key, int fallback, int lo, int hi) {
        const std::string& s = row[key];
        if (s.empty()) return fallback;
        char* end = nullptr;
        // The whole cell must be digits: "12x" is a fault and gives fallback.
        const long v = std::strtol(s.c_str(), &end, 10);
        if (*end != '\0' || v < lo || v > hi) {
            fail(std::string(key) + " \"" + s + "\" is not a number " + std::to_string(lo) + ".." + std::to_string(hi));
            return fallback;
        }
        return static_cast<int>(v);
    }
    // "HH:MM" as minutes of the day (hours up to 29); blank gives 0.
    int minute(const std::string& s, const char* what) {
        if (s.empty()) return 0;
        int h = 0, m = 0, used = 0;
        // Hours run past 23 so that times after midnight can be given: "25:30" is 1530 minutes.
        if (std::sscanf(s.c_str(), "%d:%d%n", &h, &m, &used) != 2 || static_cast<std::size_t>(used) != s.size() ||
            h < 0 || h > 29 || m < 0 || m > 59) {
            fail(std::string(what) + " \"" + s + "\" is not a time HH:MM up to 29:59");
            return 0;
        }
        return h * 60 + m;
    }
    void text(const char* key, char* out, std::size_t size) {
        if (!sourceText(row[key], out, size))
            fail(std::string(key) + " \"" + row[key] + "\" does not fit " + std::to_string(size - 1) + " bytes");
    }
    // Kind by its one-character prefix; the prefix goes into the identity.
    i16 kind(const char* key, char* prefix, std::size_t size) {
        text(key, prefix, size);
        if (row[key].empty()) {
            fail(std::string(key) + " is empty");
            return 0;
        }
        // findKindByPrefix returns 0 both for kind 0 and for an unknown prefix, so comparing with
        // kind 0's own prefix tells the two apart.
        const int k = findKindByPrefix(prefix);
        if (k == 0 && std::strcmp(prefix, gD.trainKinds()[0].prefix) != 0)
            fail(std::string(key) + " \"" + row[key] + "\" is no train kind's prefix");
        return static_cast<i16>(k);
    }
    // "codeXcount" parts joined by "+": "1x10", "5+6x8".
    void cars(TrainRecord& r) {
        std::stringstream parts(row["cars"]);
        std::string part;
        int slot = 0;
        // Each part adds count cars of one code: "5+6x8" gives one car of code 5 and then eight of
        // code 6, nine in all.
        while (std::getline(parts, part, '+')) {
            int code = 0, count = 1, used = 0;
            if (std::sscanf(part.c_str(), "%dx%d%n", &code, &count, &used) != 2 ||
                static_cast<std::size_t>(used) != part.size()) {
                // A part without "x" is one car of that code; anything else leaves code 0 and
                // fails below.
                count = 1;
                if (std::sscanf(part.c_str(), "%d%n", &code, &used) != 1 || static_cast<std::size_t>(used) != part.size())
                    code = 0;
            }
            if (code < 1 || code > 199 || count < 1 || slot + count > 15) {
                fail("cars \"" + row["cars"] + "\": car codes 1..199, at most 15 cars");
                // Returning early leaves carCount as blankRecord set it; the row already has a
                // fault and is not kept.
                return;
            }
            for (int k = 0; k < count; ++k) r.cars[slot++] = static_cast<unsigned char>(code);
        }
        // An empty "cars" cell gives no parts at all and ends here.
        if (slot == 0) fail("the train has no cars");
        r.carCount = static_cast<i16>(slot);
        r.effectiveLength = static_cast<i16>(slot);
    }
    // Stops "TRACK@HH:MM/ACTION" separated by spaces; TRACK may be "+NUMBER"
    // for the partner train of that number. Returns the count.
    int stops(const char* key, i16* track, i16* time, i16* action, int max) {
        std::stringstream list(row[key]);
        std::string stop;
        int n = 0;
        while (list >> stop) {
            if (n == max) {
                fail(std::string(key) + ": more than " + std::to_string(max) + " stops");
                break;
            }
            int t = 0, a = 0, used = 0;
            // With "+", the number is a partner train's number and is stored offset by partnerBase
            // instead of being checked as a location.
            bool partner = stop[0] == '+';
            const std::size_t at = stop.find('@');
            // The track is the text between the optional "+" and "@", or the whole stop when there
            // is no "@".
            const std::string where = stop.substr(partner ? 1 : 0, at == std::string::npos ? std::string::npos : at - (partner ? 1 : 0));
            if (std::sscanf(where.c_str(), "%d%n", &t, &used) != 1 || static_cast<std::size_t>(used) != where.size()) {
                fail(std::string(key) + ": \"" + stop + "\" is not TRACK@HH:MM/ACTION");
                break;
            }
            std::string when, act;
            if (at != std::string::npos) {
                const std::size_t slash = stop.find('/', at);
                when = stop.substr(at + 1, slash == std::string::npos ? std::string::npos : slash - at - 1);
                if (slash != std::string::npos) act = stop.substr(slash + 1);
            }
            // A missing action gives 0; std::atoi also reads a non-numeric action as 0.
            if (!act.empty()) a = std::atoi(act.c_str());
            if (partner) t += partnerBase;
            else if (t < 0 || (t >= locationCount && (t < processOnArrival || t > notYetGiven))) {
                fail(std::string(key) + ": \"" + stop + "\" names no location");
                break;
            }
            track[n] = static_cast<i16>(t);
            // A stop without "@" gets time 0, since minute reads a blank as 0.
            time[n] = static_cast<i16>(minute(when, key));
            action[n] = static_cast<i16>(a);
            ++n;
        }
        return n;
    }
};

// Every field is zeroed first, then the track lists and parentNumber are set to -1, which reads as
// unused.
TrainRecord blankRecord() {
    TrainRecord r;
    std::memset(&r, 0, sizeof r);
    for (i16& v : r.viaTrackArea) v = -1;
    for (i16& v : r.path) v = -1;
    for (i16& v : r.splitTrack) v = -1;
    r.parentNumber = -1;
    return r;
}

bool isLineEnd(int l) { return l >= 21 && l < locationCount; }

void identity(RowReader& rd, ServiceIdentity& s, const char* kind, const char* number, const char* suffix,
              const char* name, const char* seq, const char* dest) {
    s.kind = rd.kind(kind, s.prefix, sizeof s.prefix);
    s.number = static_cast<u16>(rd.number(number, 0, 0, 65535));
    rd.text(suffix, s.suffix, sizeof s.suffix);
    rd.text(name, s.serviceName, sizeof s.serviceName);
    s.serviceSeq = static_cast<i16>(rd.number(seq, 0, 0, 999));
    rd.text(dest, s.destName, sizeof s.destName);
}

// Builds one record from one row; faults are counted in rd and the record is returned either way.
TrainRecord recordOf(RowReader& rd) {
    TrainRecord r = blankRecord();
    r.extraClass = rd.number("class", 0, 0, 20000);
    r.entryLocation = static_cast<i16>(rd.number("from", 0, 0, 29));
    if (!isLineEnd(r.entryLocation)) rd.fail("from: trains enter at a line end 21..29");
    r.schedArrival = static_cast<i16>(rd.minute(rd.row["arr"], "arr"));
    // The given track is both the planned track and the destination.
    r.plannedTrack = r.destination = static_cast<i16>(rd.number("track", 0, 1, 29));
    r.schedDeparture = static_cast<i16>(rd.minute(rd.row["dep"], "dep"));
    r.exitLine = static_cast<i16>(rd.number("exit", 0, 1, 29));
    // A blank arrival reads as 0 and fails here; the check keeps nextTime, four minutes before
    // arrival, at 1 or more.
    if (r.schedArrival < 5) rd.fail("arr: every train needs its arrival time");
    r.nextTime = static_cast<i16>(r.schedArrival - 4);
    rd.cars(r);
    identity(rd, r.arrivalService, "kind", "number", "suffix", "name", "seq", "dest");
    rd.text("origin", r.originName, sizeof r.originName);
    // With no departure kind, the departing service is a copy of the arriving one.
    if (rd.row["dkind"].empty())
        r.departureService = r.arrivalService;
    else
        identity(rd, r.departureService, "dkind", "dnumber", "dsuffix", "dname", "dseq", "ddest");
    r.nextAction = static_cast<i16>(rd.number("action", 0, 0, 32767));
    i16 actions[TrainRecord::viaTrackCount] = {};
    // At most viaTrackCount-1 stops are read, so the last via slot keeps the -1 from blankRecord.
    const int n = rd.stops("via", r.viaTrackArea, r.viaTime, actions, TrainRecord::viaTrackCount - 1);
    for (int k = 0; k < n; ++k) r.viaActionArea[k] = actions[k];
    if (!rd.row["split"].empty()) {
        rd.stops("split", r.splitTrack, r.splitTime, r.splitAction, 8);
        SplitIdentity& s = r.splitService;
        char prefix[8] = {};
        rd.kind("skind", prefix, sizeof prefix);
        std::memcpy(s.prefix, prefix, sizeof s.prefix);
        s.number = static_cast<u16>(rd.number("snumber", 0, 0, 65535));
        rd.text("ssuffix", s.suffix, sizeof s.suffix);
        rd.text("sname", s.serviceName, sizeof s.serviceName);
        rd.text("sdest", s.destName, sizeof s.destName);
    }
    // The car check runs only on rows that are otherwise clean.
    if (rd.faults == 0) {
        const std::string shown = carsShowingOtherKind(r);
        if (!shown.empty()) rd.fail("cars \"" + rd.row["cars"] + "\": " + shown);
    }
    return r;
}

// Splits on every comma with no quoting, trimming spaces at both ends and CR at the end of each
// cell.
std::vector<std::string> splitLine(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream s(line);
    std::string cell;
    while (std::getline(s, cell, ',')) {
        while (!cell.empty() && (cell.back() == ' ' || cell.back() == '\r')) cell.pop_back();
        std::size_t first = 0;
        while (first < cell.size() && cell[first] == ' ') ++first;
        cells.push_back(cell.substr(first));
    }
    // std::getline yields no empty last piece after a trailing comma, so one is added: "a,b,"
    // gives three cells.
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    return cells;
}

}  // namespace

int loadTimetable(const std::string& csvText, std::vector<TrainRecord>* trains, Messages& messages) {
    std::stringstream in(csvText);
    std::string line;
    std::vector<std::string> header;
    int lineNo = 0, faults = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells = splitLine(line);
        if (header.empty()) {
            header = cells;
            for (const char* c : columns) {
                bool found = false;
                for (const std::string& h : header) found = found || h == c;
                if (!found) {
                    messages.push_back(std::string("timetable.csv: the header lacks the column \"") + c + "\"");
                    ++faults;
                }
            }
            // A header missing any column stops the whole load, and no rows are read.
            if (faults) return faults;
            continue;
        }
        // Fewer cells than columns is allowed; the missing ones read as blank.
        if (cells.size() > header.size()) {
            messages.push_back("timetable.csv line " + std::to_string(lineNo) + ": more cells than columns");
            ++faults;
            continue;
        }
        Row row;
        row.line = lineNo;
        for (std::size_t k = 0; k < cells.size(); ++k) row.cells[header[k]] = cells[k];
        RowReader rd{row, messages};
        TrainRecord r = recordOf(rd);
        faults += rd.faults;
        if (rd.faults == 0) trains->push_back(r);
    }
    if (header.empty()) {
        messages.push_back("timetable.csv: no header row");
        ++faults;
    }
    return faults;
}
