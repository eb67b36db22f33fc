// archpack end to end: pack a folder, list it, read it back with the reader.
#include "archive/archive_stream.h"
#include "archive_fixture.h"
#include "data/key_file.h"
#include "temp_dir.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <utime.h>

namespace {

class ArchpackTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* bin = std::getenv("KH_BIN_DIR");
        // Without this variable every test in the fixture is skipped, not failed.
        if (!bin) GTEST_SKIP() << "KH_BIN_DIR names the folder of the tools";
        archpack = std::string(bin) + "/archpack";
        ASSERT_TRUE(std::filesystem::exists(archpack));
        writeKeys("keys.cnf", testArchiveKey);
        dir.write("assets/Re2022M99.png", sampleData(20000, 1));
        dir.write("assets/SE/Re2022tr02.ogg", sampleData(7000, 2));
        std::string noise;
        // Fixed-seed xorshift steps give the same 3000 noise bytes on every run, so listings and
        // byte comparisons stay repeatable.
        std::uint32_t x = 2463534242u;
        for (int i = 0; i < 3000; ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            noise += static_cast<char>(x >> 24);  // does not compress: stored plain
        }
        dir.write("assets/SE/noise.bin", noise);
        // An empty file must still appear in the listing, with size 0 and stored plain.
        dir.write("assets/empty.txt", "");
        // The blank folder holds no files. The listing test expects exactly 4 entries, so an empty
        // folder adds none.
        std::filesystem::create_directories(dir.path() + "/assets/blank");
    }
    // Builds a keys file whose other fields are all the same filler, so only archiveKey changes
    // between keys.cnf and other.cnf. The archive default key is always testDefaultKey.
    void writeKeys(const std::string& name, const char* archiveKey) {
        KeyTexts keys{};
        auto fill = [](char* field, std::size_t size, char c) {
            // Fills all but the last byte and terminates, so each field holds the longest string
            // it fits. A 17-byte field gets 16 'B's.
            std::memset(field, c, size - 1);
            field[size - 1] = '\0';
        };
#define FILL(f) fill(keys.f, sizeof keys.f, 'B')
        FILL(dataKey); FILL(defaultXor); FILL(tdAXor1); FILL(tdAAes); FILL(tdAXor2); FILL(tdBXor2);
        FILL(startGDAes); FILL(gCXor); FILL(gCAes); FILL(tsAXor); FILL(tsAAes); FILL(tsBXor);
        FILL(gameGDXor); FILL(gameGDAes); FILL(gLXor); FILL(gLAes); FILL(opLogXor); FILL(opLogAes);
#undef FILL
        std::strcpy(keys.archiveKey, archiveKey);
        std::strcpy(keys.archiveDefaultKey, testDefaultKey);
        char text[4096];
        // A formatted length of 0 or less fails the setup before any file is written.
        const long n = formatKeyText(keys, text, sizeof text);
        ASSERT_GT(n, 0);
        dir.write(name, std::string(text, static_cast<std::size_t>(n)));
    }
    // Quotes the tool path and sends stdout to out.txt and stderr to err.txt, which later checks
    // read. It returns the exit code, or -1 when the tool did not exit normally. The tests expect
    // 2 for bad arguments and 1 for other failures.
    int run(const std::string& args, std::string* out = nullptr) {
        const std::string command = "'" + archpack + "' " + args + " > out.txt 2> err.txt";
        const int status = std::system(command.c_str());
        // out.txt is read even when the tool failed.
        if (out) *out = dir.read("out.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    TempDir dir;
    std::string archpack;
};

TEST_F(ArchpackTest, PacksListsAndReadsBack) {
    ASSERT_EQ(run("--keys keys.cnf --out Re2022a-u.bin assets"), 0);
    std::string listing;
    ASSERT_EQ(run("--keys keys.cnf --list Re2022a-u.bin", &listing), 0);
    // Lines are name, size, stored form and a fourth field, separated by tabs. That field is only
    // pinned for plain entries, where it equals the size.
    EXPECT_NE(listing.find("Re2022M99.png\t20000\tlz\t"), std::string::npos);
    // Stored names are relative to the packed folder and use backslashes.
    EXPECT_NE(listing.find("SE\\Re2022tr02.ogg\t7000\tlz\t"), std::string::npos);
    EXPECT_NE(listing.find("SE\\noise.bin\t3000\tplain\t3000\n"), std::string::npos);
    EXPECT_NE(listing.find("empty.txt\t0\tplain\t0\n"), std::string::npos);
    EXPECT_NE(listing.find("4 entries\n"), std::string::npos);
    // Sorted by name, each folder's files before its sub-folders' files.
    EXPECT_LT(listing.find("Re2022M99.png"), listing.find("SE\\Re2022tr02.ogg"));
    EXPECT_LT(listing.find("SE\\Re2022tr02.ogg"), listing.find("SE\\noise.bin"));
    // The archive key from keys.cnf must never appear in the listing.
    EXPECT_EQ(listing.find(testArchiveKey), std::string::npos);

    // The reader needs the default key text set before opening. It is cleared at the end so no
    // later test inherits it.
    storeArchiveDefaultKeyText(testDefaultKey);
    ArchiveContext ctx;
    ASSERT_EQ(openArchiveFile(&ctx, "Re2022a-u.bin", testArchiveKey), 0);
    for (const char* name : {"Re2022M99.png", "SE\\Re2022tr02.ogg", "SE\\noise.bin", "empty.txt"}) {
        SCOPED_TRACE(name);
        ArchiveStream s;
        ASSERT_EQ(openArchiveStream(&s, &ctx, reinterpret_cast<const std::uint8_t*>(name), std::strlen(name)), 0);
        // The buffer is sized from the entry's record. The read must return that whole count,
        // which is 0 for empty.txt.
        std::string data(s.fileRecord.dataSize, '\0');
        EXPECT_EQ(readArchiveStream(&s, data.data(), static_cast<std::uint32_t>(data.size())), data.size());
        std::string onDisk = name;
        // Turns the stored backslashes back into slashes to find the source file under assets.
        for (char& c : onDisk)
            if (c == '\\') c = '/';
        EXPECT_EQ(data, dir.read("assets/" + onDisk));
        closeArchiveStream(&s);
    }
    closeArchive(&ctx);
    storeArchiveDefaultKeyText(nullptr);
}

TEST_F(ArchpackTest, OutputIsTheSameForTheSameFolder) {
    ASSERT_EQ(run("--keys keys.cnf --out first.bin assets"), 0);
    utimbuf old{1000000, 1000000};
    // Moves one file's time between the two packs. Equal outputs show that file times do not reach
    // the archive bytes.
    ASSERT_EQ(utime((dir.path() + "/assets/Re2022M99.png").c_str(), &old), 0);
    ASSERT_EQ(run("--keys keys.cnf --out second.bin assets"), 0);
    EXPECT_EQ(dir.read("first.bin"), dir.read("second.bin"));
}

// Exit code 2 comes from a missing --out or --list, or from both given together. Code 1 comes from
// a missing keys file or folder, a wrong archive key, or an archive path that is missing or is a
// folder.
TEST_F(ArchpackTest, RefusesBadArgumentsAndOtherKeys) {
    EXPECT_EQ(run("--keys keys.cnf"), 2);
    EXPECT_EQ(run("--out x.bin assets"), 2);
    EXPECT_EQ(run("--keys keys.cnf --out x.bin --list y.bin assets"), 2);
    EXPECT_EQ(run("--keys missing.cnf --out x.bin assets"), 1);
    EXPECT_EQ(run("--keys keys.cnf --out x.bin missing"), 1);
    ASSERT_EQ(run("--keys keys.cnf --out a.bin assets"), 0);
    // other.cnf differs from keys.cnf only in archiveKey, so the failed listing of a.bin is due to
    // that key alone.
    writeKeys("other.cnf", "OtherArchiveKey2");
    EXPECT_EQ(run("--keys other.cnf --list a.bin"), 1);
    EXPECT_EQ(run("--keys keys.cnf --list missing.bin"), 1);
    EXPECT_NE(dir.read("err.txt").find("cannot open missing.bin"), std::string::npos) << dir.read("err.txt");
    EXPECT_EQ(run("--keys keys.cnf --list assets"), 1);  // a folder
    EXPECT_NE(dir.read("err.txt").find("cannot open assets"), std::string::npos);
}

// Names come from the file system as UTF-8 and are stored in code page 932,
// so the game finds them by their code page 932 path.
TEST_F(ArchpackTest, StoresNamesInCodePage932) {
    // Written to disk as UTF-8, and listed as UTF-8 again. Reader lookups below must use the code
    // page 932 bytes instead.
    dir.write(utf8(u8"assets/SE/発車ベル.ogg"), "bell");
    dir.write(utf8(u8"assets/表示/a.png"), "a");
    ASSERT_EQ(run("--keys keys.cnf --out Re2022a-u.bin assets"), 0);
    std::string listing;
    ASSERT_EQ(run("--keys keys.cnf --list Re2022a-u.bin", &listing), 0);
    EXPECT_NE(listing.find(utf8(u8"SE\\発車ベル.ogg\t4\t")), std::string::npos) << listing;
    EXPECT_NE(listing.find(utf8(u8"表示\\a.png\t1\t")), std::string::npos) << listing;
    storeArchiveDefaultKeyText(testDefaultKey);
    ArchiveContext ctx;
    ASSERT_EQ(openArchiveFile(&ctx, "Re2022a-u.bin", testArchiveKey), 0);
    for (const auto& [path, data] : {std::pair{cp932(u8"SE\\発車ベル.ogg"), std::string("bell")},
                                     std::pair{cp932(u8"表示\\a.png"), std::string("a")}}) {
        ArchiveStream st;
        ASSERT_EQ(openArchiveStream(&st, &ctx, reinterpret_cast<const std::uint8_t*>(path.data()), path.size()), 0);
        std::string got(st.fileRecord.dataSize, '\0');
        EXPECT_EQ(readArchiveStream(&st, got.data(), static_cast<std::uint32_t>(got.size())), got.size());
        EXPECT_EQ(got, data);
        closeArchiveStream(&st);
    }
    closeArchive(&ctx);
    storeArchiveDefaultKeyText(nullptr);
}

// Each bad name alone must fail the whole pack with exit 1 and leave no x.bin. The final run shows
// that once every bad name is removed, the same folder packs.
TEST_F(ArchpackTest, RefusesNamesWithoutACodePage932Form) {
    const struct {
        std::string file;     // written under assets/
        std::string removed;  // taken away again after the case
    } cases[] = {
        {utf8(u8"SE/ĉ.ogg"), utf8(u8"SE/ĉ.ogg")},      // no code page 932 form
        {utf8(u8"😀/a.png"), utf8(u8"😀")},             // a folder's name
        {"\xff.png", "\xff.png"},                      // not UTF-8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        dir.write("assets/" + c.file, "x");
        EXPECT_EQ(run("--keys keys.cnf --out x.bin assets"), 1);
        EXPECT_NE(dir.read("err.txt").find("has no form in code page 932"), std::string::npos) << dir.read("err.txt");
        EXPECT_FALSE(dir.exists("x.bin"));
        // Removes the topmost added path; for the folder case that is the whole folder. Only one
        // bad name is then present in each run.
        std::filesystem::remove_all(dir.path() + "/assets/" + c.removed);
    }
    EXPECT_EQ(run("--keys keys.cnf --out x.bin assets"), 0);
}

}  // namespace
