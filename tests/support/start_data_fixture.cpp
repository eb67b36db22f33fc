/*
 * Builds the bytes of start data files and key files for tests, from keys drawn out of a seed.
 * makeTestKeys fills every key text from one shared pseudo-random state, and keyFileText formats
 * those keys. makeTrain and makeGlobalData give plain records, whose bytes recordBytes and
 * globalDataBytes copy raw. makeStartDataFile enciphers three plain blocks with the keys behind a
 * "TD" mark, each block behind a 16-byte header, and startDataOffsets walks those headers back by
 * their length fields. writeStartDataFiles puts the result in the working folder under fixed
 * names.
 */
#include "start_data_fixture.h"

#include "data/cipher.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace {

const char base64Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Writes `length` characters plus a terminator at field[length], so callers pass a buffer size
// minus one. Each character takes one linear congruential step; r keeps bits 16 to 30 of the state
// (0..32767) and picks a capital by r % 26 or a base64 letter by r % 64.
void fill(char* field, std::size_t length, unsigned& state, bool capitals) {
    for (std::size_t i = 0; i < length; ++i) {
        state = state * 1103515245u + 12345u;
        const unsigned r = (state >> 16) & 0x7fff;
        field[i] = capitals ? static_cast<char>('A' + r % 26) : base64Letters[r % 64];
    }
    field[length] = '\0';
}

// One enciphered block as written: a third XOR (start data only), AES, XOR.
std::string encipher(const std::string& plain, const char* xorKey, const char* aesKey, const char* xorKey2) {
    std::string work = plain;
    // The optional third key works on the plain text before AES; a null key skips this layer.
    if (xorKey2) xorScramble(xorKey2, reinterpret_cast<unsigned char*>(work.data()), static_cast<int>(work.size()));
    Buffer c = aesEncrypt(aesKey, reinterpret_cast<const unsigned char*>(work.data()), static_cast<int>(work.size()));
    // An empty result from aesEncrypt counts as failure.
    if (!c) throw std::runtime_error("aesEncrypt");
    // The outer XOR works in place on the AES output.
    xorScramble(xorKey, c.data(), c.size);
    return std::string(reinterpret_cast<const char*>(c.data()), static_cast<std::size_t>(c.size));
}

// Four bytes in the host's byte order.
void appendI32(std::string& out, std::int32_t v) {
    char b[4];
    std::memcpy(b, &v, 4);
    out.append(b, 4);
}

// The header is 16 bytes: tag, body length and two zero words, then the body follows.
void appendSection(std::string& out, int tag, const std::string& cipher) {
    appendI32(out, tag);
    appendI32(out, static_cast<std::int32_t>(cipher.size()));
    appendI32(out, 0);
    appendI32(out, 0);
    out += cipher;
}

std::int32_t i32At(const std::string& s, std::size_t at) {
    std::int32_t v = 0;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

}  // namespace

KeyTexts makeTestKeys(unsigned seed) {
    KeyTexts k{};
    // All fields share one state in the order listed, so moving, adding or resizing a field
    // changes every key after it; fields and sizes must match index by index.
    unsigned state = seed * 2654435761u + 1;
    char* fields[] = {k.dataKey, k.defaultXor, k.tdAXor1,  k.tdAAes,    k.tdAXor2, k.tdBXor2, k.startGDAes,
                      k.gCXor,   k.gCAes,      k.tsAXor,   k.tsAAes,    k.tsBXor,  k.gameGDXor, k.gameGDAes,
                      k.gLXor,   k.gLAes,      k.opLogXor, k.opLogAes,  k.archiveKey};
    const std::size_t sizes[] = {sizeof k.dataKey, sizeof k.defaultXor, sizeof k.tdAXor1,   sizeof k.tdAAes,
                                 sizeof k.tdAXor2, sizeof k.tdBXor2,    sizeof k.startGDAes, sizeof k.gCXor,
                                 sizeof k.gCAes,   sizeof k.tsAXor,     sizeof k.tsAAes,     sizeof k.tsBXor,
                                 sizeof k.gameGDXor, sizeof k.gameGDAes, sizeof k.gLXor,     sizeof k.gLAes,
                                 sizeof k.opLogXor, sizeof k.opLogAes,  sizeof k.archiveKey};
    for (std::size_t i = 0; i < sizeof fields / sizeof fields[0]; ++i) fill(fields[i], sizes[i] - 1, state, false);
    // Drawn last and in capitals, so it does not shift the keys above.
    fill(k.archiveDefaultKey, sizeof k.archiveDefaultKey - 1, state, true);
    return k;
}

std::string keyFileText(const KeyTexts& keys) {
    char text[4096];
    // Fixed 4096-byte buffer; a negative count throws.
    const long n = formatKeyText(keys, text, sizeof text);
    if (n < 0) throw std::runtime_error("formatKeyText");
    return std::string(text, static_cast<std::size_t>(n));
}

TrainRecord makeTrain(int state, int trainNo) {
    TrainRecord t;
    std::memset(&t, 0, sizeof t);
    // After zeroing, -1 marks the empty slots.
    for (i16& v : t.viaTrackArea) v = -1;
    for (i16& v : t.path) v = -1;
    for (i16& v : t.splitTrack) v = -1;
    t.parentNumber = -1;
    t.state = static_cast<i16>(state);
    t.trainNo = static_cast<u16>(trainNo);
    return t;
}

std::string recordBytes(const std::vector<TrainRecord>& records) {
    return std::string(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(TrainRecord));
}

std::string globalDataBytes(const GlobalData& g) { return std::string(reinterpret_cast<const char*>(&g), sizeof g); }

std::unique_ptr<GlobalData> makeGlobalData() {
    auto g = std::make_unique<GlobalData>();
    std::memset(g.get(), 0, sizeof(GlobalData));
    for (auto& row : g->candidateTracks)
        for (i16& v : row) v = -1;
    g->zahyo.cellCount = 10;
    g->routes.routeCount = 1;
    g->routes.routeFrom[0] = 20;
    g->routes.routeTo[0] = 1;
    // Route 0 runs from 20 to 1 over cells 0..4; its remaining cells are -1.
    for (int j = 0; j < routeCellMax; ++j) g->routes.routeCells[0][j] = j < 5 ? static_cast<i16>(j) : -1;
    for (ZaisenEntry& e : g->zaisen)
        for (ZaisenPair& p : e.pairs) p = {-1, 0};
    for (i16& w : g->waitingTrain) w = -1;
    g->selection = -1;
    g->dataVersion = 1510;
    return g;
}

std::string makeStartDataFile(const std::string& tdAPlain, const std::string& tdBPlain, const std::string& gdPlain,
                              const KeyTexts& k) {
    std::string out = "TD";
    appendSection(out, 81, encipher(tdAPlain, k.tdAXor1, k.tdAAes, k.tdAXor2));
    // The tdB keys are the texts of dataKey from its third and fourteenth characters on.
    appendSection(out, 82, encipher(tdBPlain, k.dataKey + 2, k.dataKey + 13, k.tdBXor2));
    appendSection(out, 83, encipher(gdPlain, k.defaultXor, k.startGDAes, k.gCXor));
    // The end header has the same 16-byte shape, with tag 255 and a zero length.
    appendI32(out, 255);
    appendI32(out, 0);
    appendI32(out, 32767);
    appendI32(out, 32767);
    return out;
}

StartDataOffsets startDataOffsets(const std::string& file) {
    StartDataOffsets o{};
    o.tdA = 2;
    // Each header starts 16 bytes plus the previous body's length after the one before; with a
    // 32-byte tdA body, tdB is at 2 + 16 + 32 = 50.
    o.tdB = o.tdA + 16 + static_cast<std::size_t>(i32At(file, o.tdA + 4));
    o.gD = o.tdB + 16 + static_cast<std::size_t>(i32At(file, o.tdB + 4));
    o.end = o.gD + 16 + static_cast<std::size_t>(i32At(file, o.gD + 4));
    return o;
}

void writeStartDataFiles(const std::string& startData, const KeyTexts& keys) {
    // Relative names, so the files land in the current working folder.
    std::ofstream("Re2022b-u.bin", std::ios::binary) << startData;
    std::ofstream("Re2022k.cnf", std::ios::binary) << keyFileText(keys);
}
