// Fuzzes the reader of the debug configuration "%sd.cnf" at every log level
// it may start with: whatever the file holds, the settings it sets stay in
// their ranges.
#include "../common/scratch_folder.h"
#include "data/debug_config.h"
#include "data/file_names.h"
#include "data/log.h"
#include "platform/sys/paths.h"
#include "tables/names.h"
#include "tables/settings_record.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ScratchFolder scratch("fuzz_debugconfig");
    if (size < 1) return 0;
    std::strcpy(filePrefix, "Re2022User");
    char name[64];
    std::snprintf(name, sizeof name, "%sd.cnf", productCode);
    removeFile(name);
    {
        FileHandle f(openFile(name, "wb"));
        if (f && size > 1) std::fwrite(data + 1, 1, size - 1, f.get());
    }
    gC.logLevel = static_cast<i16>(data[0] % 4);
    dbgspd = 0;
    winflg = 0;
    require(loadDebugConfig() == 0);
    require(gC.logLevel >= 0 && gC.logLevel <= 3);
    require(dbgspd == 0 || dbgspd == 1);
    require(winflg == 0 || winflg == 1);
    // The log the reader wrote at levels 2 and 3 starts afresh for the next input.
    char log[64];
    logFileName(log, sizeof log);
    removeFile(log);
    return 0;
}
