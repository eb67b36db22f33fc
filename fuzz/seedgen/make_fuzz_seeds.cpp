// make_fuzz_seeds OUT: writes small seed inputs for every data-file fuzz
// target into OUT/<target>/, each in the layout that target reads (a mode
// byte, then a file or the parts of one). The data readers are fuzzed on
// plain blocks, so the files here carry no cipher layers.
#include "archive_writer.h"
#include "data/container.h"
#include "data/game_file.h"
#include "data/key_file.h"
#include "tables/global_data.h"
#include "tables/operation_log_header.h"
#include "tables/settings_record.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::string;

template <typename T>
Bytes bytesOf(const T& v) {
    // Copies the object's raw bytes, padding included, in native byte order.
    return Bytes(reinterpret_cast<const char*>(&v), sizeof v);
}

Bytes i32s(std::initializer_list<std::int32_t> values) {
    Bytes out;
    for (std::int32_t v : values) out += bytesOf(v);
    return out;
}

// A block header of tag, block size and two zero words, followed by the block.
Bytes section(std::int32_t tag, const Bytes& block) { return i32s({tag, static_cast<std::int32_t>(block.size()), 0, 0}) + block; }
Bytes endHeader() { return i32s({tagEnd, 0, endHeaderReserved, endHeaderReserved}); }

// A train record as the step sees one: a train at platform 3 bound for line
// end 21, with an itinerary, a path of cells and four cars.
TrainRecord runningTrain(int state, int number) {
    TrainRecord t;
    // Zeroed first so the padding copied out by bytesOf is fixed, and the same seed bytes come out
    // on every run.
    std::memset(&t, 0, sizeof t);
    t.state = static_cast<i16>(state);
    t.location = 3;
    t.destination = 21;
    t.plannedTrack = 21;
    t.trainNo = static_cast<u16>(number);
    // Unused via slots are -1; only the first two hold stops.
    for (i16& v : t.viaTrackArea) v = -1;
    t.viaTrackArea[0] = 3;
    t.viaTrackArea[1] = 21;
    t.viaTime[0] = 600;
    t.viaTime[1] = 610;
    t.trViaP = 1;
    for (i16& c : t.path) c = -1;
    // Cells 100 to 111 fill path[0..11]. pathPos 7 points at path[7] = 107, the headCell, and
    // tailCell 101 is path[1].
    for (int i = 0; i < 12; ++i) t.path[i] = static_cast<i16>(100 + i);
    t.pathPos = 7;
    t.headCell = 107;
    t.tailCell = 101;
    t.direction = 1;
    t.carCount = 4;
    t.effectiveLength = 4;
    for (int i = 0; i < 4; ++i) t.cars[i] = static_cast<unsigned char>(10 + i);
    t.nextTime = 605;
    t.entryLocation = 20;
    t.exitLine = 21;
    t.parentNumber = -1;
    t.linkedTrain() = -1;
    t.shuntPermit() = -1;
    return t;
}

// Writes each seed to OUT/target/name and creates folders as needed. A write that fails only sets
// failed, so the other seeds are still written.
class Writer {
public:
    explicit Writer(std::string root) : root_(std::move(root)) {}
    void put(const std::string& target, const std::string& name, const Bytes& bytes) {
        const std::filesystem::path dir = std::filesystem::path(root_) / target;
        std::filesystem::create_directories(dir);
        if (std::FILE* f = std::fopen((dir / name).c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        } else {
            failed = true;
        }
    }
    bool failed = false;

private:
    std::string root_;
};

// The first input byte, which each target reduces with its own modulus to pick a mode.
Bytes mode(int m) { return Bytes(1, static_cast<char>(m)); }

void startDataSeeds(Writer& w) {
    // a holds two records for the tdA block and b one for tdB.
    const Bytes a = bytesOf(runningTrain(1, 101)) + bytesOf(runningTrain(0, 102));
    const Bytes b = bytesOf(runningTrain(0, 201));
    // Raw files: the record blocks, then a game-data block cut short.
    w.put("startdata", "raw_records", mode(0) + "TD" + section(tagTdA, a) + section(tagTdB, b) +
                                          i32s({tagStartGD, static_cast<std::int32_t>(sizeof(GlobalData)), 0, 0}));
    // State 4 is outside the states the other seeds use.
    w.put("startdata", "raw_bad_state", mode(0) + "TD" + section(tagTdA, bytesOf(runningTrain(4, 1))) + endHeader());
    SettingsRecord gc{};
    gc.musicVolume = 5;
    gc.effectsVolume = 5;
    gc.speedSetting = 3;
    gc.runFlg = 2;
    w.put("startdata", "raw_settings", mode(1) + "TD" + section(tagGC, bytesOf(gc)) + endHeader());
    // Well-formed files: record counts, the offset of the input in gD, records.
    w.put("startdata", "records", mode(2) + Bytes{2, 1, 0, 0} + a + b);
    w.put("startdata", "settings", mode(3) + bytesOf(gc));
}

void gameFileSeeds(Writer& w) {
    const Bytes record = bytesOf(runningTrain(11, 301));
    // Zeroed slot indexes of 4 bytes each; only the first entry is set, to slot 2 for A and slot 5
    // for B.
    Bytes aIndex(tsASlots * 4, '\0'), bIndex(tsBSlots * 4, '\0');
    const std::int32_t slotA = 2, slotB = 5;
    std::memcpy(&aIndex[0], &slotA, 4);
    std::memcpy(&bIndex[0], &slotB, 4);
    GameFileHeader h{};
    h.tag = tagSaveFile;
    h.length = static_cast<std::int32_t>(record.size());
    h.gameClock = 600;
    h.runFlg = 0;
    std::strcpy(h.title, "seed");
    const Bytes head = "TD" + bytesOf(h) + aIndex + record + i32s({tagTsB, static_cast<std::int32_t>(record.size()), 0, 0}) +
                       bIndex + record;
    // Ends with a gD header that promises a full GlobalData and no bytes after it.
    w.put("gamefile", "raw_save", mode(0) + head + i32s({tagGameGD, static_cast<std::int32_t>(sizeof(GlobalData)), 0, 0}));
    GameFileHeader p = h;
    p.tag = tagStartPreset;
    w.put("gamefile", "raw_preset", mode(1) + "TD" + bytesOf(p) + aIndex + record);
    // Well-formed: counts, 16-bit slot indexes, records, the gD offset.
    const Bytes parts = Bytes{1, 1} + Bytes{2, 0} + Bytes{5, 0} + record + record + Bytes{0, 0};
    w.put("gamefile", "save", mode(2) + parts);
    w.put("gamefile", "preset", mode(3) + parts);
    w.put("gamefile", "list", mode(4) + "TD" + bytesOf(h));
}

void operationLogSeeds(Writer& w) {
    OperationLogHeader h{};
    h.sdataFlg = 12;
    h.chienTime = 900;
    h.runFlg = 1;
    h.rinjiOpt = 2;
    h.platformClosed[3] = 1;
    h.XopCnt = 3;
    // XopCnt is 3, matching the three entries.
    const OperationLogEntry entries[3] = {{600, 1, 3}, {601, 20, 210}, {602, 59, 256}};
    const Bytes e(reinterpret_cast<const char*>(entries), sizeof entries);
    GameFileHeader gh{};
    gh.tag = tagOpLogFile;
    gh.length = static_cast<std::int32_t>(sizeof h);
    gh.gameClock = 602;
    w.put("oplog", "raw", mode(0) + "TD" + bytesOf(gh) + bytesOf(h) + section(tagOpLog, e) + endHeader());
    // Mode 1 makes fuzz_oplog build the file itself from a header followed by entries.
    w.put("oplog", "entries", mode(1) + bytesOf(h) + e);
    // Mode 2 runs the list's header scan, which needs only the file header and the log header.
    w.put("oplog", "list", mode(2) + "TD" + bytesOf(gh) + bytesOf(h));
}

void archiveSeeds(Writer& w) {
    // A root holding one file and a folder SE with one sound stored plain. The archive seed is
    // written only if buildArchive succeeds.
    PackEntry root;
    root.isFolder = true;
    PackEntry file;
    file.name = "M99.PNG";
    file.data = "ABABABABABABABABCDCDCDCD seed";
    root.children.push_back(file);
    PackEntry folder;
    folder.name = "SE";
    folder.isFolder = true;
    PackEntry sound;
    sound.name = "A.OGG";
    sound.data = "plain";
    sound.form = StoredForm::plain;
    folder.children.push_back(sound);
    root.children.push_back(folder);
    PackOptions o;
    o.keyText = "FuzzArchiveKey16";
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (buildArchive(root, o, &bytes, &error) == 0)
        w.put("archive", "archive", mode(1) + Bytes(bytes.begin(), bytes.end()));
    // A 4-byte length of 8 in native order, then four bytes of data.
    w.put("archive", "lz_block", mode(0) + Bytes{8, 0, 0, 0, 'a', 'b', 'c', 'd'});
    // A patched valid archive: the action byte, then offset and XOR patches.
    for (int action = 0; action < 4; ++action)
        w.put("archive", "patched_" + std::to_string(action), mode(2) + Bytes(1, static_cast<char>(action)) + Bytes{0x10, 0, 1});
}

void cipherSeeds(Writer& w) {
    // A length byte of 32, then 32 + 16 + 32 key bytes filled with the pattern i * 7.
    Bytes keys(1 + 32 + 16 + 32, '\0');
    keys[0] = 32;
    for (std::size_t i = 1; i < keys.size(); ++i) keys[i] = static_cast<char>(i * 7);
    const Bytes data = "sixteen bytes!!!and some more";
    // One seed for each operation 0 to 4, all with the same keys and data.
    for (int op = 0; op < 5; ++op) w.put("cipher", "op" + std::to_string(op), mode(op) + keys + data);
}

void keyFileSeeds(Writer& w) {
    KeyTexts keys{};
    const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    char* base = reinterpret_cast<char*>(&keys);
    // Each byte gets a capital letter, since i * 5 % 26 never reaches past Z.
    for (std::size_t i = 0; i < sizeof keys; ++i) base[i] = letters[(i * 5) % 26];
    // Terminate every field and keep the archive default key in capitals.
    keys.dataKey[36] = keys.defaultXor[32] = keys.tdAXor1[32] = keys.tdAAes[16] = keys.tdAXor2[32] = '\0';
    keys.tdBXor2[32] = keys.startGDAes[16] = keys.gCXor[32] = keys.gCAes[16] = keys.tsAXor[32] = '\0';
    keys.tsAAes[16] = keys.tsBXor[32] = keys.gameGDXor[32] = keys.gameGDAes[16] = keys.gLXor[32] = '\0';
    keys.gLAes[16] = keys.opLogXor[32] = keys.opLogAes[16] = keys.archiveKey[16] = keys.archiveDefaultKey[8] = '\0';
    char text[4096];
    const long n = formatKeyText(keys, text, sizeof text);
    // If the keys do not format, no key-file seed is written and the run reports failure.
    if (n <= 0) {
        w.failed = true;
        return;
    }
    const Bytes good(text, static_cast<std::size_t>(n));
    w.put("keyfile", "text", mode(1) + "# keys\n" + good);
    // The file form starts with a UTF-8 byte order mark.
    w.put("keyfile", "file", mode(0) + "\xEF\xBB\xBF" + good);
    // The first line is repeated at the end, so one key appears twice.
    w.put("keyfile", "twice", mode(1) + good + good.substr(0, good.find('\n') + 1));
}

void debugConfigSeeds(Writer& w) {
    // Comment lines, trailing text after a value, and a key repeated in capitals.
    w.put("debugconfig", "levels", mode(2) + "# debug\ndbgflg=2 remark\ndbgspd=1\nwinflg=1\nDBGFLG=3\n");
    // An out-of-range level, an empty value, a non-number and a blank line with a tab.
    w.put("debugconfig", "bad", mode(0) + "dbgflg=9\ndbgflg=\nwinflg=x\n\t\n");
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly one argument, the output root, is required.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds OUT\n");
        return 1;
    }
    Writer w(argv[1]);
    startDataSeeds(w);
    gameFileSeeds(w);
    operationLogSeeds(w);
    archiveSeeds(w);
    cipherSeeds(w);
    keyFileSeeds(w);
    debugConfigSeeds(w);
    if (w.failed) std::fprintf(stderr, "make_fuzz_seeds: could not write every seed\n");
    // Returns 1 if any seed could not be written, even though the rest were written.
    return w.failed ? 1 : 0;
}
