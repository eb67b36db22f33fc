// daysim: runs a game day without a window and without pacing, from a game
// folder's start data (and a start preset or a save slot), to the end of the
// day, and prints what the trains did. Exit code 0: the day ended by the end
// test; 1: an invariant broke (--check), the run did not end, or a save or
// operation log asked for was not written; 2: bad options or files.
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/block_io.h"
#include "data/data_worker.h"
#include "data/file_names.h"
#include "data/game_file.h"
#include "data/operation_log_file.h"
#include "input/kit_input.h"
#include "platform/sys/clock.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "play/day_run.h"
#include "play/day_save.h"
#include "play/day_setup.h"
#include "play/operation_replay.h"
#include "play/pass_start.h"
#include "play/play_state.h"
#include "scripted_player.h"
#include "tables/global_data.h"
#include "tables/menu_items.h"
#include "tables/names.h"
#include "tables/run_mode.h"
#include "tables/settings_record.h"

namespace {

struct Options {
    const char* folder = nullptr;
    int runMode = 0;
    int extraLevel = 0;
    int logLevel = 0;
    int edition = editionYearDefault;
    bool hash = false;
    bool check = false;
    // Where the day starts besides the start data. Operation logs to replay
    // are a further source once their replay exists.
    const char* preset = nullptr;  // "U0".."U6"
    const char* save = nullptr;    // "01".."11"
    int saveAt = -1;               // minute at which to save, -1 none
    int recoveryStart = defaultChienTime;  // start minute of a delay-recovery run (modes 2, 4)
    const char* saveSlot = "10";
    bool player = false;           // the scripted player plays the manual run
    const char* logOut = nullptr;  // operation-log slot written after the day
    const char* replay = nullptr;  // operation-log slot replayed
    const char* expect = nullptr;  // hash listing of the recorded run
    // Options given on the command line, which a replay checks against the
    // log's header.
    bool modeGiven = false, extraGiven = false, editionGiven = false, recoveryStartGiven = false;
};

void usage() {
    std::fprintf(stderr,
                 "usage: daysim [options] GAME_FOLDER\n"
                 "  --mode N         run mode 0..4 (default 0)\n"
                 "  --extra N        extra-train level 0..3 (default 0)\n"
                 "  --edition YEAR   edition year %d..%d (default %d); the game folder's files\n"
                 "                   of that edition are read and written (Hx2019User... for 2019)\n"
                 "  --preset Un      start from start preset U0..U6\n"
                 "  --save NN        start from save slot 01..11\n"
                 "  --save-at HH:MM  save the game at that minute (to --save-slot, default 10)\n"
                 "  --recovery-start HH:MM  start of a delay-recovery run (modes 2, 4; default 15:00)\n"
                 "  --save-slot NN   save slot 01..10 for --save-at\n"
                 "  --hash           print a state hash every game minute\n"
                 "  --check          check the invariants after every step\n"
                 "  --log-level N    log level 0..3 (default 0)\n"
                 "  --player         the scripted player plays the manual run (modes 3, 4)\n"
                 "  --log-out NN     write the day's operation log to slot 01..10 (with --preset or --save)\n"
                 "  --replay NN      replay operation-log slot 01..10 of the edition: its start, run mode\n"
                 "                   and options come from the log; an option that differs is refused\n"
                 "  --expect FILE    compare the state hashes with a --hash listing of the recording\n",
                 editionYearFirst, editionYearLast, editionYearDefault);
}

bool parseInt(const char* text, int low, int high, int* out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (*end != '\0' || v < low || v > high) return false;
    *out = static_cast<int>(v);
    return true;
}

bool parseMinute(const char* text, int* out) {
    int h = 0, m = 0;
    char tail = 0;
    if (!text || std::sscanf(text, "%d:%d%c", &h, &m, &tail) != 2) return false;
    if (h < 0 || h > 29 || m < 0 || m > 59) return false;
    *out = h * 60 + m;
    return true;
}

// A slot name of two digits within low..high.
bool slotName(const char* text, int low, int high) {
    int v = 0;
    return text && std::strlen(text) == 2 && parseInt(text, low, high, &v);
}

bool presetName(const char* text) {
    return text && std::strlen(text) == 2 && (text[0] == 'U' || text[0] == 'u') && text[1] >= '0' &&
           text[1] <= '0' + lastStartItem;
}

bool parseOptions(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = true;
        if (std::strcmp(a, "--mode") == 0) ok = parseInt(v, 0, 4, &o->runMode), o->modeGiven = true, ++i;
        else if (std::strcmp(a, "--extra") == 0) ok = parseInt(v, 0, 3, &o->extraLevel), o->extraGiven = true, ++i;
        else if (std::strcmp(a, "--edition") == 0)
            ok = parseInt(v, editionYearFirst, editionYearLast, &o->edition), o->editionGiven = true, ++i;
        else if (std::strcmp(a, "--log-level") == 0) ok = parseInt(v, 0, 3, &o->logLevel), ++i;
        else if (std::strcmp(a, "--preset") == 0) ok = presetName(v), o->preset = v, ++i;
        else if (std::strcmp(a, "--save") == 0) ok = slotName(v, 1, 11), o->save = v, ++i;
        else if (std::strcmp(a, "--save-at") == 0) ok = parseMinute(v, &o->saveAt), ++i;
        else if (std::strcmp(a, "--recovery-start") == 0)
            ok = parseMinute(v, &o->recoveryStart), o->recoveryStartGiven = true, ++i;
        else if (std::strcmp(a, "--save-slot") == 0) ok = slotName(v, 1, 10), o->saveSlot = v, ++i;
        else if (std::strcmp(a, "--hash") == 0) o->hash = true;
        else if (std::strcmp(a, "--check") == 0) o->check = true;
        else if (std::strcmp(a, "--player") == 0) o->player = true;
        else if (std::strcmp(a, "--log-out") == 0) ok = slotName(v, 1, 10), o->logOut = v, ++i;
        else if (std::strcmp(a, "--replay") == 0) ok = slotName(v, 1, 10), o->replay = v, ++i;
        else if (std::strcmp(a, "--expect") == 0) ok = v != nullptr, o->expect = v, ++i;
        else if (a[0] == '-') ok = false;
        else if (!o->folder) o->folder = a;
        else ok = false;
        if (!ok) {
            std::fprintf(stderr, "daysim: bad option or value: %s\n", a);
            return false;
        }
    }
    if (!o->folder) return false;
    if (o->player && o->replay) {
        std::fprintf(stderr, "daysim: --player and --replay exclude each other\n");
        return false;
    }
    if (o->preset && o->save) {
        std::fprintf(stderr, "daysim: --preset and --save exclude each other\n");
        return false;
    }
    if (o->replay && o->save) {
        std::fprintf(stderr, "daysim: --replay and --save exclude each other (the log names its start)\n");
        return false;
    }
    if (o->logOut && !o->preset && !o->save) {
        // A log names the start preset its day is replayed from; none names
        // the start data alone.
        std::fprintf(stderr, "daysim: --log-out needs --preset or --save: a log's day starts from a start preset\n");
        return false;
    }
    return true;
}

void noWait(int) {}

// The day as the game sets it up, from the options.
int setUpFromOptions(const Options& o, ClockLoopState* loop) {
    char error[256];
    if (openGameFolder("daysim", editionYear, o.logLevel, error, sizeof error) != 0) {
        writeCp932Line(stderr, "daysim: ", error);
        return -1;
    }
    DayChoice choice;
    choice.runFlg = o.runMode;
    choice.rinjiOpt = o.extraLevel;
    choice.chienTime = o.recoveryStart;
    choice.preset = o.preset ? o.preset[1] - '0' : -1;
    choice.save = o.save;
    choice.replay = o.replay;
    const int r = setUpDay(choice, loop, error, sizeof error);
    if (r == setUpMissingSave) {
        std::fprintf(stderr, "daysim: save slot %s cannot be loaded\n", o.save);
        return -1;
    }
    if (r != 0) {
        writeCp932Line(stderr, "daysim: ", error);
        return -1;
    }
    return 0;
}

// The title daysim gives its operation logs: it names the edition, which the
// log's header does not hold.
constexpr char logTitleLead[] = "daysim edition ";

void formatLogTitle(char* out, std::size_t size) { formatText(out, size, "%s%d", logTitleLead, editionYear); }

// The edition of a recorded day: the one a daysim log names in its title; a
// log the game wrote names none and was recorded by the edition whose file
// prefix names it, the one in force. Returns -1 when the file cannot be read
// (the set-up then reports it).
int recordedEdition(const char* slot) {
    char name[dataFileNameBytes];
    operationLogFileName(name, sizeof name, slot);
    FileHandle f(openFile(name, "rb"));
    if (!f) return -1;
    int got = 0;
    GameFileHeader h;
    if (!readFileMagic(f.get(), &got) || std::fread(&h, 1, sizeof h, f.get()) != sizeof h || h.tag != tagOpLogFile)
        return -1;
    char title[sizeof h.title + 1];
    copyField(title, sizeof title, h.title, sizeof h.title);
    int year = 0;
    const std::size_t lead = sizeof logTitleLead - 1;
    if (std::strncmp(title, logTitleLead, lead) == 0 && parseInt(title + lead, editionYearFirst, editionYearLast, &year)) return year;
    return editionYear;
}

// A replay takes its start, run mode and options from the log, as the game
// does; an option given that differs from the log is refused.
bool contradicts(const char* option, int given, int recorded, const char* slot) {
    std::fprintf(stderr, "daysim: %s %d differs from operation log %s, which recorded %d\n", option, given, slot,
                 recorded);
    return true;
}

bool optionsContradictLog(const Options& o) {
    const bool recovery = recoveryRun(gL.runFlg);
    if (o.modeGiven && o.runMode != gL.runFlg) return contradicts("--mode", o.runMode, gL.runFlg, o.replay);
    if (o.extraGiven && o.extraLevel != gL.rinjiOpt)
        return contradicts("--extra", o.extraLevel, gL.rinjiOpt, o.replay);
    if (o.preset && o.preset[1] - '0' != recordedPreset(gL.sdataFlg)) {
        std::fprintf(stderr, "daysim: --preset %s differs from operation log %s, which recorded start preset U%d\n",
                     o.preset, o.replay, recordedPreset(gL.sdataFlg));
        return true;
    }
    if (o.recoveryStartGiven && (!recovery || o.recoveryStart != gL.chienTime)) {
        std::fprintf(stderr, "daysim: --recovery-start %02d:%02d differs from operation log %s, which recorded %s\n",
                     o.recoveryStart / 60, o.recoveryStart % 60, o.replay,
                     recovery ? "another start" : "no delay-recovery run");
        return true;
    }
    return false;
}

// The state hashes of a recorded run, by minute (-1: none printed).
constexpr int expectMinutes = 2000;
struct ExpectedHashes {
    bool present[expectMinutes] = {};
    std::uint64_t hash[expectMinutes] = {};
};

// Reads a --hash listing ("HH:MM hash" lines; other lines are skipped).
bool readExpectedHashes(const char* path, ExpectedHashes* e) {
    std::FILE* f = std::fopen(path, "r");
    if (!f) return false;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        int h = 0, m = 0;
        unsigned long long v = 0;
        if (std::sscanf(line, "%d:%d %llx", &h, &m, &v) != 3 || h < 0 || m < 0 || m > 59) continue;
        const int minute = h * 60 + m;
        if (minute >= expectMinutes) continue;
        e->present[minute] = true;
        e->hash[minute] = v;
    }
    std::fclose(f);
    return true;
}

struct RunContext {
    const Options* options;
    ClockLoopState* loop;
    bool saved = false;
    int saveResult = 0;
    const ExpectedHashes* expected = nullptr;
    int compared = 0;
    int firstDifference = -1;  // minute, -1 none
};

void onMinute(void* c, int minute) {
    auto* run = static_cast<RunContext*>(c);
    // The whole state is hashed only for a listing or a comparison.
    const std::uint64_t hash = run->options->hash || run->expected ? simulationStateHash() : 0;
    if (run->options->hash) std::printf("%02d:%02d %016" PRIx64 "\n", minute / 60, minute % 60, hash);
    if (run->expected && run->firstDifference < 0) {
        const bool known = minute >= 0 && minute < expectMinutes && run->expected->present[minute];
        if (!known || run->expected->hash[minute] != hash) run->firstDifference = minute;
        else ++run->compared;
    }
    if (!run->saved && run->options->saveAt >= 0 && minute >= run->options->saveAt) {
        run->saved = true;
        run->saveResult = saveDayNow(run->options->saveSlot, "daysim", run->loop);
        std::printf("save %s at %02d:%02d: %s\n", run->options->saveSlot, minute / 60, minute % 60,
                    run->saveResult == 0 ? "written" : "failed");
    }
}

void printTime(const char* label, int minute) {
    if (minute <= 0)
        std::printf("%s -", label);
    else
        std::printf("%s %02d:%02d", label, minute / 60, minute % 60);
}

void printSummary(const DaySummary& s) {
    printTime("start", s.startMinute);
    printTime("  end", s.endMinute);
    std::printf(" (%s), %ld passes\n", dayEndText(s.reason), s.passes);
    std::printf("trains: appeared %d, arrived %d, departed %d, left %d, stabled %d, most at once %d\n", s.appeared,
                s.arrived, s.departed, s.left, s.stabled, s.peakInArea);
    const int busiest = busiestHour(s);
    if (busiest >= 0)
        std::printf("busiest hour %02d:00-%02d:59: %d arrivals\n", busiest, busiest, s.arrivalsByHour[busiest]);
    std::printf("stuck: waiting for a platform %d, not moved for 60 minutes %d\n", s.stuckWaiting, s.stuckStill);
    const char* rows[6] = {"on time", "late <= 5", "  minutes", "late > 5", "  minutes", "on-time minutes"};
    std::printf("punctuality        cat0   cat1   cat2   cat3    all\n");
    for (int r = 0; r < 6; ++r) {
        std::printf("%-16s", rows[r]);
        for (int c = 0; c < 5; ++c) std::printf(" %6d", gD.delayStats[r][c]);
        std::printf("\n");
    }
    std::printf("on-time streak %d, ", gD.onTimeStreak);
    printTime("recoveryTime", gD.recoveryTime);
    std::printf("\n");
    if (s.invariants.breaches > 0) {
        char text[512];
        cp932ToUtf8(s.invariants.first, text, sizeof text);
        std::printf("invariant broken: %s\n", text);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parseOptions(argc, argv, &o)) {
        usage();
        return 2;
    }
    // The listing is named from where daysim was started, before it enters
    // the game folder.
    static ExpectedHashes expected;
    if (o.expect && !readExpectedHashes(o.expect, &expected)) {
        std::fprintf(stderr, "daysim: cannot read %s\n", o.expect);
        return 2;
    }
    if (chdir(o.folder) != 0) {
        std::fprintf(stderr, "daysim: cannot enter %s\n", o.folder);
        return 2;
    }
    setClockHooks(ClockHooks{nullptr, noWait});
    // The edition names the files read and written, as the game's name does.
    useEditionNames(o.edition);
    if (o.replay) {
        // A log under this edition's name that names another edition (copied
        // from another edition's files) cannot be replayed from these files.
        const int recorded = recordedEdition(o.replay);
        if (recorded > 0 && recorded != editionYear) {
            contradicts(o.editionGiven ? "--edition" : "edition", editionYear, recorded, o.replay);
            return 2;
        }
    }
    makeFolder(saveDataFolder);
    ClockLoopState& loop = gameLoop;
    setDataWorkerInline(true);
    if (setUpFromOptions(o, &loop) != 0) return 2;
    if (o.replay && optionsContradictLog(o)) return 2;
    if (o.replay)
        std::printf("replay of operation log %s: sdataFlg %d, run mode %d, extra-train level %d, edition %d\n",
                    o.replay, gL.sdataFlg, gL.runFlg, gL.rinjiOpt, editionYear);

    if (o.player && !manualRun()) {
        std::fprintf(stderr, "daysim: --player needs a manual run (mode 3 or 4)\n");
        return 2;
    }
    const bool operations = o.player || o.replay;
    if (operations) {
        resetScriptedPlayer();
        programPhase = phaseGame;
        installGameInput();
    }

    RunContext run{&o, &loop};
    if (o.expect) run.expected = &expected;
    DayOptions options;
    options.check = o.check;
    options.context = &run;
    options.onMinute = onMinute;
    if (o.player) options.beforeInput = scriptedPlayerInput;
    DaySummary summary;
    const int result = runDay(loop, options, &summary);
    stopDataWorker();
    const bool saveMissing = o.saveAt >= 0 && !run.saved;
    if (saveMissing)
        std::printf("save %s at %02d:%02d: not made, the day ended at %02d:%02d\n", o.saveSlot, o.saveAt / 60,
                    o.saveAt % 60, summary.endMinute / 60, summary.endMinute % 60);
    printSummary(summary);
    if (operations)
        std::printf("operations recorded %d, siding orders %d%s\n", gD.opLogCount, summary.sidingOrders,
                    o.replay ? (replayState == 1 ? ", replay unfinished" : ", replay finished") : "");
    int status = result == 0 ? 0 : 1;
    if (o.logOut) {
        gL.XopCnt = gD.opLogCount;
        char title[64];
        formatLogTitle(title, sizeof title);
        const int w = saveOperationLog(o.logOut, title);
        std::printf("operation log %s: %s\n", o.logOut, w == 0 ? "written" : "failed");
        if (w != 0) status = 1;
    }
    if (o.expect) {
        if (run.firstDifference >= 0) {
            std::printf("replay: state hashes differ first at %02d:%02d\n", run.firstDifference / 60,
                        run.firstDifference % 60);
            status = 1;
        } else {
            std::printf("replay: state hashes equal at every minute (%d)\n", run.compared);
        }
    }
    if (saveMissing || (run.saved && run.saveResult != 0)) return 1;
    return status;
}
