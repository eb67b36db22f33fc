#include "kit_fixture.h"

#include "platform/backend/headless/headless.h"
#include "platform/kit/image.h"
#include "platform/kit/movie.h"
#include "platform/kit/window.h"

#include <cstdlib>

namespace {
// Every test of the kit may start it on the headless backend and open movies.
[[maybe_unused]] const bool registered = (registerHeadlessBackend(), registerKitMovies(), true);
}  // namespace

void KitTest::SetUp() {
    setenv("KH_BACKEND", "headless", 1);
    ASSERT_EQ(DxLib_Init(), 0);
    SetTextureFilter(0);
    ClearScreen();
}

void KitTest::TearDown() {
    EndKit();
    SetTextureFilter(0);
}

std::uint32_t KitTest::pixel(int x, int y) {
    return screenPixels()[static_cast<std::size_t>(y) * kitScreenWidth + x] & 0xFFFFFFu;
}

int KitTest::picture(const std::vector<std::uint32_t>& argb, int w, int h, bool alpha) {
    return createImageFromPixels(argb.data(), w, h, alpha ? 1 : 0);
}

void KitTest::fillScreen(std::uint32_t rgb) { DrawRect(0, 0, kitScreenWidth, kitScreenHeight, rgb, 1); }
