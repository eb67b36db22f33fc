#include "shell/start_files.h"

#include "data/key_file.h"
#include "data/log.h"
#include "platform/sys/text.h"
#include "shell/pass_state.h"
#include "tables/names.h"
#include "start_data_fixture.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The game reports a key file it cannot use in its log (and a box) and ends
// the pass; with the key file the start goes on to the start data.
TEST(StartFiles, ABadKeyFileIsReportedAndEndsThePass) {
    TempDir dir;
    useEditionNames(editionYearDefault);
    copyText(windowCaption, sizeof windowCaption, "test");
    EXPECT_EQ(loadStartFiles(), -1);
    EXPECT_NE(dir.read("Re2022Userx.log").find(cp932(u8"キーファイル：Re2022k.cnfがありません。")), std::string::npos);

    const KeyTexts keys = makeTestKeys(21);
    dir.write("Re2022k.cnf", keyFileText(keys));
    EXPECT_EQ(loadStartFiles(), -1);  // no start data
    EXPECT_EQ(std::memcmp(&keyTexts, &keys, sizeof keys), 0);
    clearKeyTexts(&keyTexts);
}

}  // namespace
