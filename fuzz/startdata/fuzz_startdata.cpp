// Fuzzes the readers of the start data file and the settings file on plain
// blocks (the cipher layers are fuzzed by fuzz_cipher): raw files, and
// well-formed files whose blocks come from the input, so the checks of the
// records and the game-data block and the record operations see arbitrary
// contents.
#include "../common/scratch_file.h"
#include "../common/scratch_folder.h"
#include "data/block_io.h"
#include "data/data_worker.h"
#include "data/settings_file.h"
#include "tables/settings_record.h"
#include "data/start_data.h"
#include "tables/table_locks.h"
#include "platform/sys/paths.h"
#include "tables/global_data.h"
#include "sim/train_table.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

bool setUp() {
    static ScratchFolder scratch("fuzz_startdata");
    // The inputs are plain blocks: the cipher layers have a target of their own.
    setBlockCiphers(false);
    CreateMutexA(mutexTrainDB);
    resetTrainTable();
    setDataWorkerInline(true);
    return true;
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
    static std::vector<unsigned char> plainA(3 * recordBytes), plainB(2 * recordBytes), gd(sizeof(GlobalData));
    std::memset(plainA.data(), 0, plainA.size());
    std::memset(plainB.data(), 0, plainB.size());
    std::memset(gd.data(), 0, gd.size());
    // Records take the input in turn; the rest goes into gD at the chosen offset.
    std::size_t used = 0;
    auto take = [&](unsigned char* out, std::size_t n) {
        const std::size_t k = std::min(n, size - used);
        if (k > 0) std::memcpy(out, data + used, k);
        used += k;
    };
    take(plainA.data(), nA * recordBytes);
    take(plainB.data(), nB * recordBytes);
    take(gd.data() + gdOffset, sizeof(GlobalData) - gdOffset);
    // gD itself (177 KB) is written from where it was built, never copied
    // into the image of the blocks around it.
    static FileImage head, tail;
    head.bytes.clear();
    tail.bytes.clear();
    head.appendMagic();
    head.appendSection(tagTdA, plainA.data(), static_cast<int>(nA * recordBytes));
    head.appendSection(tagTdB, plainB.data(), static_cast<int>(nB * recordBytes));
    // The blocks are plain (the cipher layers are off): gD goes in as it is.
    head.appendHeader(tagStartGD, sizeof(GlobalData));
    tail.appendEndHeader();
    writeScratchFile("Re2022b-u.bin", {{head.bytes.data(), head.bytes.size()},
                                       {gd.data(), sizeof(GlobalData)},
                                       {tail.bytes.data(), tail.bytes.size()}});
}

void wellFormedSettings(const std::uint8_t* data, std::size_t size) {
    unsigned char plain[sizeof(SettingsRecord)] = {};
    std::memcpy(plain, data, size < sizeof plain ? size : sizeof plain);
    FileImage image;
    image.appendMagic();
    image.appendSection(tagGC, plain, static_cast<int>(size < sizeof plain ? size : sizeof plain));
    image.appendEndHeader();
    writeScratchFile("Re2022z.bin", {{image.bytes.data(), image.bytes.size()}});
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
            if (mode == 0) writeScratchFile("Re2022b-u.bin", {{data, size}});
            else wellFormedStartData(data, size);
            // A refused file leaves the table as it was, so it is reset
            // only after a load that placed records.
            if (loadStartData("fuzz") == 0) {
                exerciseTrains();
                // The tdB merge as the game takes it: the worker decodes the
                // pending block, the loop's poll merges it.
                startDataWorker();
                finishDataWorker();
                exerciseTrains();
                resetTrainTable();
            }
            pendingTdB = Buffer();
            break;
        default:
            if (mode == 1) writeScratchFile("Re2022z.bin", {{data, size}});
            else wellFormedSettings(data, size);
            loadEnvironment();
            break;
    }
    return 0;
}
