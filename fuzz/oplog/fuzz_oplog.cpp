// Fuzzes the reader of operation-log files on plain blocks (the cipher layers
// are fuzzed by fuzz_cipher) with its content check, and the operation-log
// list's header scan: raw files, and well-formed files whose header and
// entries come from the input.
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

// Replaces the file by a new one: rewriting it in place would make the file
// system flush it on every close.
void writeFile(const char* name, const std::uint8_t* data, std::size_t size) {
    removeFile(name);
    FileHandle f(openFile(name, "wb"));
    if (f && size > 0) std::fwrite(data, 1, size, f.get());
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
    FileImage image;
    image.appendMagic();
    image.append(&gh, sizeof gh);
    image.append(c.data(), static_cast<std::size_t>(c.size));
    image.appendSection(tagOpLog, entries, sizeof entries);
    image.appendEndHeader();
    writeFile("SaveData/Re2022UserLU01.bin", image.bytes.data(), image.bytes.size());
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
        writeFile("SaveData/Re2022UserLU01.bin", data + 1, size - 1);
    if (mode == 2) {
        logListLoaded = 0;
        scanOperationLogs();
    } else {
        loadOperationLog("01");
    }
    return 0;
}
