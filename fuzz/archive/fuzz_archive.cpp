// libFuzzer target for the asset archive reader: open, lookup, search,
// streams and both decoders.
#include "archive_fuzz_body.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    runArchiveFuzzInput(data, size);
    return 0;
}
