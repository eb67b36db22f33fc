// MessageBoxA through the kit: the headless backend records every box, with
// the kit started or not; the SDL backend without a display that shows
// leaves the stderr line alone and returns at once.
#include "kit_fixture.h"

#include "platform/backend/headless/headless.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/kit/window.h"

#include "platform/sys/message_box.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or unsets a variable of the environment for a scope.
class EnvSetting {
public:
    EnvSetting(const char* name, const char* value) : name_(name) {
        if (const char* v = std::getenv(name)) old_ = v;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvSetting() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    EnvSetting(const EnvSetting&) = delete;
    EnvSetting& operator=(const EnvSetting&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(KitMessageBox, HeadlessRecordsBoxesBeforeTheKitStartsAndAfterItEnds) {
    const EnvSetting backend("KH_BACKEND", "headless");
    ASSERT_FALSE(kitRunning());
    const std::string text = cp932(u8"必須ファイル：Re2022b.binがオープンできません。");
    const std::string recorded = "Re2022User: " + utf8(u8"必須ファイル：Re2022b.binがオープンできません。");
    const std::size_t before = headlessMessages().size();
    MessageBoxA(nullptr, text.c_str(), "Re2022User", MB_ICONERROR);
    ASSERT_EQ(headlessMessages().size(), before + 1);
    EXPECT_EQ(headlessMessages().back(), recorded);

    ASSERT_EQ(DxLib_Init(), 0);
    ASSERT_EQ(EndKit(), 0);
    MessageBoxA(nullptr, text.c_str(), "Re2022User", MB_ICONERROR);
    ASSERT_EQ(headlessMessages().size(), before + 2);
    EXPECT_EQ(headlessMessages().back(), recorded);
}

TEST(KitMessageBox, SdlWithoutADisplayThatShowsLeavesOnlyTheStderrLine) {
    registerSdlBackend();
    const EnvSetting backend("KH_BACKEND", "sdl");
    struct Case {
        const char* name;
        const char* driver;  // SDL_VIDEODRIVER, nullptr unset
    };
    // No display named first: a driver named once stays up in the process.
    const Case cases[] = {{"no display", nullptr}, {"SDL's dummy driver", "dummy"}};
    const EnvSetting display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr);
    for (const Case& c : cases) {
        const EnvSetting driver("SDL_VIDEODRIVER", c.driver);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(MessageBoxA(nullptr, cp932(u8"このフォルダでは、すでにゲームが実行中です。").c_str(), "Re2022User",
                              MB_ICONERROR),
                  1);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "[Re2022User] " + utf8(u8"このフォルダでは、すでにゲームが実行中です。") + "\n")
            << c.name;
    }
}

}  // namespace
