// A game folder with the built start data, presets and asset archive, and a
// game pass started on the headless backend up to its title menu; a test
// picks its start in the menu items and runs the day through the drawing
// loop, watching every full pass.
#pragma once
#include "scoped_state.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class GameTest : public ::testing::Test {
    ScopedEnv backend_{"KH_BACKEND", "headless"};  // the kit starts headless; restored after the test

public:
    // The back buffer pixel at (x, y), alpha dropped.
    static std::uint32_t pixel(int x, int y);
    // Keeps the frame as a test output: <build>/tests/frames/<name>.png.
    static void keepFrame(const std::string& name);

protected:
    void SetUp() override;
    void TearDown() override;

    // Starts a game pass up to its title menu (SetUp does it; a test starts
    // another after the loop has ended the kit).
    void openPass();

    // The folder of the built game data ("" when this build has none).
    static std::string gameDataFolder();
    // Runs daysim in the game folder with these options; its exit status.
    int daysim(const std::string& options, std::string* out = nullptr) const;

    // Game set-up with the menu items as they are now.
    int start();
    // The loop; `eachPass` is called after every full pass and returns false
    // to close the window. Returns what the loop returns.
    int run(const std::function<bool()>& eachPass);

    std::string log() const;

    std::unique_ptr<TempDir> dir;
};

// Colours as the kit stores them.
constexpr std::uint32_t rgb(int r, int g, int b) {
    return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}
