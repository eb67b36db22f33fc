// Runs each test on a started headless kit with a black back buffer.
#pragma once
#include "scoped_state.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

class KitTest : public ::testing::Test {
    ScopedEnv backend_{"KH_BACKEND", "headless"};  // the kit starts headless; restored after the test

protected:
    void SetUp() override;
    void TearDown() override;
    // The back buffer pixel at (x, y), alpha dropped.
    static std::uint32_t pixel(int x, int y);
    // A picture from ARGB rows.
    static int picture(const std::vector<std::uint32_t>& argb, int w, int h, bool alpha = true);
    // Fills the back buffer with one colour.
    static void fillScreen(std::uint32_t rgb);
    // The whole back buffer, alpha kept, and whether it equals `want`
    // (copied and compared with memcpy and memcmp: the address sanitizer's
    // memmove goes byte by byte).
    static std::vector<std::uint32_t> screenNow();
    static bool screenIs(const std::vector<std::uint32_t>& want);
    // The w x h pixels of a picture, alpha kept.
    static std::vector<std::uint32_t> pixelsOf(int image, int w, int h);
};
