// Fuzzes the reader of operation-log files on plain blocks (the cipher layers
// are fuzzed by fuzz_cipher) with its content check, and the operation-log
// list's header scan: raw files, and well-formed files whose header and
// entries come from the input.
#include "../common/scratch_file.h"
#include "../common/scratch_folder.h"
#include "data/block_io.h"
#include "tables/names.h"
#include "data/operation_log_file.h"
#include "tables/settings_record.h"
#include "data/slot_lists.h"
#include "platform/sys/paths.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

bool setUp() {
    static ScratchFolder scratch("fuzz_oplog");
    // The inputs are plain blocks: the cipher layers have a target of their own.
    setBlockCiphers(false);
    makeFolder("SaveData");
    std::strcpy(filePrefix, "Re2022User");
    return true;
}


OperationLogEntry entries[opLogSlots];

void wellFormedLog(const std::uint8_t* data, std::size_t size) {
    OperationLogHeader h{};
    std::size_t used = std::min(size, sizeof h);
    std::memcpy(&h, data, used);
    std::memset(entries, 0, sizeof entries);
    std::memcpy(entries, data + used, std::min(size - used, sizeof entries));
    // Keep the count small now and then, so the entry checks run.
    if (h.XopCnt > 64) h.XopCnt = static_cast<i16>(h.XopCnt % 64);
    BlockLayers layers{};
    blockLayers(tagOpLogFile, &layers);
    const Buffer c = encipherBlock(layers, reinterpret_cast<const unsigned char*>(&h), sizeof h);
    GameFileHeader gh{};
    gh.tag = tagOpLogFile;
    gh.length = c.size;
    // The entries (24 KB) are written from where they were built.
    static FileImage head, tail;
    head.bytes.clear();
    tail.bytes.clear();
    head.appendMagic();
    head.append(&gh, sizeof gh);
    head.append(c.data(), static_cast<std::size_t>(c.size));
    // The blocks are plain (the cipher layers are off): the entries go in as they are.
    head.appendHeader(tagOpLog, sizeof entries);
    tail.appendEndHeader();
    writeScratchFile("SaveData/Re2022UserLU01.bin",
                     {{head.bytes.data(), head.bytes.size()}, {entries, sizeof entries}, {tail.bytes.data(), tail.bytes.size()}});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = setUp();
    (void)ready;
    if (size < 1) return 0;
    // Modes: raw file, well-formed file, and the list's header scan of a raw file.
    const int mode = data[0] % 3;
    gC.logLevel = 0;
    if (mode == 1)
        wellFormedLog(data + 1, size - 1);
    else
        writeScratchFile("SaveData/Re2022UserLU01.bin", {{data + 1, size - 1}});
    if (mode == 2) {
        logListLoaded = 0;
        scanOperationLogs();
    } else {
        loadOperationLog("01");
    }
    return 0;
}
