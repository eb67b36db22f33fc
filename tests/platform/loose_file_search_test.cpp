#include "platform/sys/loose_file_search.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/time.h>

namespace {

void setWriteTime(const std::string& path, long seconds) {
    const timeval times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimes(path.c_str(), times), 0) << path;
}

// The write time is read through the pattern's folder, whatever case the
// pattern gives it, and in the working folder when the pattern has none.
TEST(LooseFileSearch, RecordsCarrySizeAndTheMatchesOwnWriteTime) {
    TempDir dir;
    dir.write("SaveData/ReUsersU01.bin", "12345");
    dir.write("SaveData/ReUsersU02.bin", "");
    dir.write("ReUsersU01.bin", "1");  // same name outside the folder, another time
    dir.write("SaveData/sub.bin/inner", "");
    setWriteTime(dir.path() + "/SaveData/ReUsersU01.bin", 86400 * 400);
    setWriteTime(dir.path() + "/SaveData/ReUsersU02.bin", 86400 * 500);
    setWriteTime(dir.path() + "/ReUsersU01.bin", 86400 * 600);

    LooseFileSearch search;
    FindData found;
    ASSERT_TRUE(search.first("savedata\\*.bin", &found));
    FindDataW r = search.record(found);
    EXPECT_STREQ(found.name, "ReUsersU01.bin");
    EXPECT_EQ(r.name[0], u'\0');
    EXPECT_EQ(r.size, 5u);
    EXPECT_EQ(r.attributes, 0u);
    EXPECT_EQ(r.lastWriteTime, 86400 * 400);
    ASSERT_TRUE(search.next(&found));
    EXPECT_EQ(search.record(found).lastWriteTime, 86400 * 500);
    ASSERT_TRUE(search.next(&found));
    EXPECT_STREQ(found.name, "sub.bin");
    EXPECT_EQ(search.record(found).attributes, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(search.next(&found));

    LooseFileSearch here;
    ASSERT_TRUE(here.first("ReUsersU*.bin", &found));
    EXPECT_EQ(here.record(found).lastWriteTime, 86400 * 600);

    // A match gone before its record is read has no write time.
    ASSERT_TRUE(search.first("SaveData\\ReUsersU02.bin", &found));
    std::filesystem::remove(dir.path() + "/SaveData/ReUsersU02.bin");
    EXPECT_EQ(search.record(found).lastWriteTime, 0);
}

TEST(LooseFileSearch, MissingFolderOrNoMatchReportsNothing) {
    TempDir dir;
    dir.write("SaveData/a.txt", "");
    LooseFileSearch search;
    FindData found;
    EXPECT_FALSE(search.first("nofolder\\*.bin", &found));
    EXPECT_FALSE(search.first("SaveData\\*.bin", &found));
    EXPECT_FALSE(search.first(std::string(2000, 'a').append("\\*.bin").c_str(), &found));
}

}  // namespace
