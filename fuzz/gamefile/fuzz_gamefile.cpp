// Fuzzes the reader of save files and start presets on plain blocks (the
// cipher layers are fuzzed by fuzz_cipher), the deferred merge of their tsB
// block and the save list's header scan: raw files, and well-formed files
// whose slot indexes and blocks come from the input.
#include "../common/scratch_file.h"
#include "../common/scratch_folder.h"
#include "data/block_io.h"
#include "data/data_worker.h"
#include "data/game_file.h"
#include "tables/names.h"
#include "tables/settings_record.h"
#include "data/slot_lists.h"
#include "tables/table_locks.h"
#include "platform/sys/paths.h"
#include "tables/global_data.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

bool setUp() {
    static ScratchFolder scratch("fuzz_gamefile");
    // The inputs are plain blocks: the cipher layers have a target of their own.
    setBlockCiphers(false);
    CreateMutexA(mutexTrainDB);
    makeFolder("SaveData");
    makeFolder("user");
    std::strcpy(filePrefix, "Re2022User");
    setDataWorkerInline(true);
    return true;
}


// Takes input bytes in turn; zeros once it runs out.
struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t used = 0;
    void take(void* out, std::size_t n) {
        auto* o = static_cast<unsigned char*>(out);
        const std::size_t k = used < size ? std::min(n, size - used) : 0;
        if (k > 0) std::memcpy(o, data + used, k);
        if (n > k) std::memset(o + k, 0, n - k);
        used += k;
    }
};

void wellFormedSave(Input& in, bool preset) {
    std::uint8_t counts[2];
    in.take(counts, 2);
    const int nA = counts[0] % 4, nB = counts[1] % 4;
    const int rb = sizeof(TrainRecord);
    i32 aIndex[tsASlots] = {}, bIndex[tsBSlots] = {};
    // Small indexes most of the time, so merges happen; any value otherwise.
    for (int i = 0; i < nA; ++i) in.take(&aIndex[i], 2);
    for (int i = 0; i < nB; ++i) in.take(&bIndex[i], 2);
    static unsigned char a[3 * sizeof(TrainRecord)], b[3 * sizeof(TrainRecord)];
    in.take(a, nA * rb);
    in.take(b, nB * rb);
    static auto gd = std::make_unique<GlobalData>();
    std::memset(gd.get(), 0, sizeof *gd);
    std::uint16_t at = 0;
    in.take(&at, 2);
    const std::size_t offset = static_cast<std::size_t>(at) * 3 % sizeof(GlobalData);
    in.take(reinterpret_cast<unsigned char*>(gd.get()) + offset, sizeof(GlobalData) - offset);
    SettingsRecord gc{};
    in.take(&gc, sizeof gc);

    BlockLayers layers{};
    blockLayers(tagSaveFile, &layers);
    const Buffer ca = encipherBlock(layers, a, nA * rb);
    blockLayers(tagTsB, &layers);
    const Buffer cb = encipherBlock(layers, b, nB * rb);
    GameFileHeader h{};
    h.tag = preset ? tagStartPreset : tagSaveFile;
    h.length = ca.size;
    // Everything before gD, and everything after it: gD itself (177 KB) is
    // written from where it was built, never copied into the image.
    static FileImage head, tail;
    head.bytes.clear();
    tail.bytes.clear();
    head.appendMagic();
    head.append(&h, sizeof h);
    head.append(aIndex, sizeof aIndex);
    head.append(ca.data(), static_cast<std::size_t>(ca.size));
    head.appendHeader(tagTsB, cb.size);
    head.append(bIndex, sizeof bIndex);
    head.append(cb.data(), static_cast<std::size_t>(cb.size));
    // The blocks are plain (the cipher layers are off): gD goes in as it is.
    head.appendHeader(tagGameGD, sizeof(GlobalData));
    if (!preset) tail.appendSection(tagGC, &gc, sizeof gc);
    tail.appendEndHeader();
    writeScratchFile(preset ? "user/Re2022UserU1.bin" : "SaveData/Re2022UsersU01.bin",
                     {{head.bytes.data(), head.bytes.size()},
                      {gd.get(), sizeof(GlobalData)},
                      {tail.bytes.data(), tail.bytes.size()}});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = setUp();
    (void)ready;
    if (size < 1) return 0;
    // Modes: raw save, raw preset, well-formed save, well-formed preset, and
    // the save list's header scan over a raw save.
    const int mode = data[0] % 5;
    Input in{data + 1, size - 1};
    gC.logLevel = 0;
    const bool preset = mode % 2 == 1;
    if (mode == 4) {
        writeScratchFile("SaveData/Re2022UsersU01.bin", {{in.data, in.size}});
        saveListLoaded = 0;
        scanSaveFiles();
        return 0;
    }
    if (mode < 2)
        writeScratchFile(preset ? "user/Re2022UserU1.bin" : "SaveData/Re2022UsersU01.bin", {{in.data, in.size}});
    else
        wellFormedSave(in, preset);
    resetDeferredData();
    if (loadGameFile(preset ? "U1" : "01") == 0) {
        if (startDataWorker() == 0) {
            waitForDataWorker();
            finishDataWorker();
        }
        gC.logLevel = 0;
    }
    return 0;
}
