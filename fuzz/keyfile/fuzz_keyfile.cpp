// Fuzzes the key file: its text parsed from the input, and now and then the
// same text read from a file. Keys that parse must write back into text that
// parses to the same keys.
#include "../common/scratch_folder.h"
#include "data/key_file.h"
#include "platform/sys/paths.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ScratchFolder scratch("fuzz_keyfile");
    if (size < 1) return 0;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const std::size_t length = size - 1;
    KeyTexts keys{};
    char error[256];
    int r;
    if (data[0] % 4 == 0) {
        removeFile("keys.cnf");
        {
            FileHandle f(openFile("keys.cnf", "wb"));
            if (f && length > 0) std::fwrite(text, 1, length, f.get());
        }
        r = loadKeyFile("keys.cnf", &keys, error, sizeof error);
    } else {
        r = parseKeyText(text, length, &keys, error, sizeof error);
    }
    require(r == 0 || r == -1);
    if (r == 0) {
        char again[4096];
        const long n = formatKeyText(keys, again, sizeof again);
        require(n > 0);
        KeyTexts back{};
        require(parseKeyText(again, static_cast<std::size_t>(n), &back, error, sizeof error) == 0);
        require(std::memcmp(&keys, &back, sizeof keys) == 0);
    } else {
        require(std::memchr(error, '\0', sizeof error) != nullptr);
        KeyTexts empty{};
        require(std::memcmp(&keys, &empty, sizeof keys) == 0);  // nothing taken from a refused file
    }
    return 0;
}
