/*
 * Implements the KitTest helpers. SetUp starts the kit with DxLib_Init, which must return 0,
 * resets the texture filter and clears the back buffer, and TearDown ends the kit. The other
 * helpers build and read pictures by handle, and read, fill and compare the back buffer through
 * screenPixels, whose rows are kitScreenWidth pixels long.
 */
#include "kit_fixture.h"

#include "platform/backend/headless/headless.h"
#include "platform/kit/image.h"
#include "platform/kit/movie.h"
#include "platform/kit/window.h"

#include <cstdlib>
#include <cstring>

namespace {
// Every test of the kit may start it on the headless backend and open movies.
[[maybe_unused]] const bool registered = (registerHeadlessBackend(), registerKitMovies(), true);
}  // namespace

void KitTest::SetUp() {
    ASSERT_EQ(DxLib_Init(), 0);
    SetTextureFilter(0);
    ClearScreen();
}

void KitTest::TearDown() {
    EndKit();
    SetTextureFilter(0);
}

std::uint32_t KitTest::pixel(int x, int y) {
    // The index is row-major, so (3, 2) reads element 2 * kitScreenWidth + 3. The mask keeps the
    // low 24 bits, the RGB.
    return screenPixels()[static_cast<std::size_t>(y) * kitScreenWidth + x] & 0xFFFFFFu;
}

int KitTest::picture(const std::vector<std::uint32_t>& argb, int w, int h, bool alpha) {
    return createImageFromPixels(argb.data(), w, h, alpha ? 1 : 0);
}

void KitTest::fillScreen(std::uint32_t rgb) { DrawRect(0, 0, kitScreenWidth, kitScreenHeight, rgb, 1); }

std::vector<std::uint32_t> KitTest::screenNow() {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(kitScreenWidth) * kitScreenHeight);
    std::memcpy(px.data(), screenPixels(), px.size() * sizeof(std::uint32_t));
    return px;
}

bool KitTest::screenIs(const std::vector<std::uint32_t>& want) {
    return want.size() == static_cast<std::size_t>(kitScreenWidth) * kitScreenHeight &&
           std::memcmp(screenPixels(), want.data(), want.size() * sizeof(std::uint32_t)) == 0;
}

std::vector<std::uint32_t> KitTest::pixelsOf(int image, int w, int h) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    // A failed read is recorded as a test failure, but the vector is still returned so the
    // caller's comparison goes on.
    EXPECT_EQ(readImagePixels(image, px.data(), w, h), 0);
    return px;
}
