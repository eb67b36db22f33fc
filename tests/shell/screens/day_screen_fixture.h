// A game day on the headless kit: the menu fixture's window and resources,
// the built game folder (start data, key file, presets), a day set up from a
// preset and run by the model pass, a drawn stand-in for the game screen,
// and the ending music loaded in its slot.
#pragma once
#include "menu_fixture.h"
#include "sim/game_clock.h"

#include <string>

class DayScreenTest : public MenuTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Sets up the day from `preset` (or the save `save`) in run mode 0.
    void setUpDayFrom(int preset, const char* save = nullptr);
    // Model passes until the clock reaches `minute`.
    void runTo(int minute);
    // Runs the day to its end.
    void runToEnd();
    // Draws a screen that stands for the game screen: a dark field with a
    // green block at (200, 200)-(600, 400).
    static void drawGameScreen();
    // Writes the back buffer as a PNG into the test output folder and
    // returns its path.
    static std::string dumpScreen(const std::string& name);
    bool fileExists(const std::string& name) const { return dir->exists(name); }
    std::size_t fileSize(const std::string& name) const { return dir->read(name).size(); }

    ClockLoopState loop;
};

constexpr std::uint32_t gameScreenGreen = 0x30A050;
