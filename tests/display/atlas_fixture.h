// A game folder with the built asset archive, served through the archive's
// file layer as the game installs it, and a headless kit with the display's
// sprite tables loaded from the archive's atlases.
#pragma once
#include "scoped_state.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <memory>

class AtlasTest : public ::testing::Test {
    ScopedEnv backend_{"KH_BACKEND", "headless"};  // the kit starts headless; restored after the test

protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<TempDir> dir;
    bool skip = false;
};
