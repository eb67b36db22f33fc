// Fuzzes the readers of the start data file and the settings file: raw files,
// and well-formed files whose plain blocks come from the input (so the checks
// of the game-data block and the record operations see arbitrary contents).
#include "data/block_io.h"
#include "data/key_file.h"
#include "data/settings_file.h"
#include "tables/settings_record.h"
#include "data/start_data.h"
#include "platform/sys/named_mutex.h"
#include "platform/sys/paths.h"
#include "tables/global_data.h"
#include "sim/train_table.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

bool setUp() {
    char dir[] = "/tmp/fuzz_startdata.XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) std::abort();
    // Fixed keys of the base64 alphabet; the values do not matter here.
    const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    char* base = reinterpret_cast<char*>(&keyTexts);
    for (std::size_t i = 0; i < sizeof keyTexts; ++i) base[i] = letters[(i * 7) % 64];
    keyTexts.dataKey[36] = keyTexts.defaultXor[32] = keyTexts.tdAXor1[32] = keyTexts.tdAAes[16] = 0;
    keyTexts.tdAXor2[32] = keyTexts.tdBXor2[32] = keyTexts.startGDAes[16] = keyTexts.gCXor[32] = 0;
    keyTexts.gCAes[16] = 0;
    CreateMutexA(mutexTrainDB);
    return true;
}

void writeFile(const char* name, const std::uint8_t* data, std::size_t size) {
    FileHandle f(std::fopen(name, "wb"));
    if (f && size > 0) std::fwrite(data, 1, size, f.get());
}

// Runs the table operations over every loaded record.
void exerciseTrains() {
    countLiveTrains();
    countPendingTrains();
    earliestStartTime();
    for (int i = 0; i < gD.trainCount && i < trainTableSlots; ++i) {
        if (i % 2) reverseTrain(i);
        else compactCars(i);
    }
}

// A start data file whose plain blocks are cut from the input.
void wellFormedStartData(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return;
    const std::size_t recordBytes = sizeof(TrainRecord);
    const std::size_t nA = data[0] % 4, nB = data[1] % 3;
    const std::size_t gdOffset = (static_cast<std::size_t>(data[2]) << 8 | data[3]) * 3 % sizeof(GlobalData);
    data += 4;
    size -= 4;
    auto plainA = std::make_unique<unsigned char[]>(nA * recordBytes + 1);
    auto plainB = std::make_unique<unsigned char[]>(nB * recordBytes + 1);
    auto gd = std::make_unique<unsigned char[]>(sizeof(GlobalData));
    std::memset(plainA.get(), 0, nA * recordBytes + 1);
    std::memset(plainB.get(), 0, nB * recordBytes + 1);
    std::memset(gd.get(), 0, sizeof(GlobalData));
    // Records take the input in turn; the rest goes into gD at the chosen offset.
    std::size_t used = 0;
    for (std::size_t i = 0; i < nA * recordBytes && used < size; ++i) plainA[i] = data[used++];
    for (std::size_t i = 0; i < nB * recordBytes && used < size; ++i) plainB[i] = data[used++];
    for (std::size_t i = gdOffset; i < sizeof(GlobalData) && used < size; ++i) gd[i] = data[used++];
    FileImage image;
    image.appendMagic();
    image.appendSection(tagTdA, plainA.get(), static_cast<int>(nA * recordBytes));
    image.appendSection(tagTdB, plainB.get(), static_cast<int>(nB * recordBytes));
    image.appendSection(tagStartGD, gd.get(), static_cast<int>(sizeof(GlobalData)));
    image.appendEndHeader();
    writeFile("Re2022b-u.bin", image.bytes.data(), image.bytes.size());
}

void wellFormedSettings(const std::uint8_t* data, std::size_t size) {
    unsigned char plain[sizeof(SettingsRecord)] = {};
    std::memcpy(plain, data, size < sizeof plain ? size : sizeof plain);
    FileImage image;
    image.appendMagic();
    image.appendSection(tagGC, plain, static_cast<int>(size < sizeof plain ? size : sizeof plain));
    image.appendEndHeader();
    writeFile("Re2022z.bin", image.bytes.data(), image.bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = setUp();
    (void)ready;
    if (size < 1) return 0;
    const int mode = data[0] % 4;
    ++data;
    --size;
    gC.logLevel = 0;
    switch (mode) {
        case 0:
        case 2:
            if (mode == 0) writeFile("Re2022b-u.bin", data, size);
            else wellFormedStartData(data, size);
            resetTrainTable();
            if (loadStartData("fuzz") == 0) {
                exerciseTrains();
                mergeTdB();
                exerciseTrains();
            }
            pendingTdB = Buffer();
            break;
        default:
            if (mode == 1) writeFile("Re2022z.bin", data, size);
            else wellFormedSettings(data, size);
            loadEnvironment();
            break;
    }
    return 0;
}
