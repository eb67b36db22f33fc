// A bounded run of the fuzz target's body on generated inputs: patched valid
// archives of every form and raw bytes, under the sanitizers of the tests.
#include "archive_fuzz_body.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(ArchiveFuzzBody, PatchedAndRawInputsRunClean) {
    std::uint32_t x = 12345;
    auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    };
    for (int round = 0; round < 600; ++round) {
        std::vector<std::uint8_t> input;
        input.push_back(static_cast<std::uint8_t>(next()));
        const std::size_t length = next() % 64;
        for (std::size_t i = 0; i < length; ++i) input.push_back(static_cast<std::uint8_t>(next()));
        runArchiveFuzzInput(input.data(), input.size());
    }
    SUCCEED();
}

}  // namespace
