/*
 * Tests the archived file layer, which serves paths such as "Re2022a-u\\name" from the archive
 * Re2022a-u.<extension> in the working directory and takes anything that archive lacks from the
 * file system. SetUp stores the default key, the extension and the key text, installs
 * recordMessage as the message sink and starts the layer. It writes the archive only after that,
 * and the archive is still found on the first open. Tests call restartLayer after changing a
 * setting, the archive or the working folder, before they read again. openArchivedFile returns 0
 * on failure; readThrough reads one handle to its end and then closes it.
 */
#include "archive/archived_file_ops.h"
#include "archive/archive_key.h"
#include "archive_fixture.h"
#include "platform/kit/file_layer.h"
#include "scoped_state.h"
#include "temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::mutex messagesLock;
std::vector<std::u16string> messages;
// Messages are gathered under a lock because two threads open files at once in
// ThreadsOpenAndReadAtOnce.
void recordMessage(const char16_t* m) {
    std::lock_guard<std::mutex> g(messagesLock);
    messages.emplace_back(m);
}

// sampleData gives the same bytes for the same seed, so these strings are the expected contents
// for every test.
const std::string picture = sampleData(3000, 11);
const std::string sound = sampleData(9000, 12);

PackEntry gameTree() {
    // Stored forms are mixed: lz, plain, automatic, and lz again for a 64-byte file.
    return makeTree({{"Re2022M99.png", picture, StoredForm::lz},
                     {"SE\\Re2022tr02.ogg", sound, StoredForm::plain},
                     {"both.png", "from the archive"},
                     {"tiny.bin", std::string(64, 'z'), StoredForm::lz}});
}

class ArchivedFileOpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        storeArchiveDefaultKeyText(testDefaultKey);
        storeArchiveExtension(u"bin");
        storeArchiveKeyText(testArchiveKey);
        setArchiveMessageSink(recordMessage);
        messages.clear();
        initArchiveLayer();
        dir.write("Re2022a-u.bin", asString(pack(gameTree(), testOptions())));
    }
    void TearDown() override {
        endArchiveLayer();
        storeArchiveExtension(nullptr);
        storeArchiveKeyText(nullptr);
        storeArchiveDefaultKeyText(nullptr);
        setArchiveMessageSink(nullptr);
    }
    // The whole contents through the layer; "<none>" when it does not open.
    static std::string readThrough(const char16_t* path) {
        // A handle of 0 means that the open failed.
        const KitFileHandle h = openArchivedFile(path, 0, 1, 0);
        if (h == 0) return "<none>";
        std::string out;
        char buffer[1000];
        for (;;) {
            // Elements of size 1 are read, so the result counts bytes; 0 ends the loop and -1
            // reports a failure.
            const std::int64_t n = readArchivedFile(buffer, 1, sizeof buffer, h);
            if (n <= 0) break;
            out.append(buffer, static_cast<std::size_t>(n));
        }
        // The loop ends only at a read of 0, after which the handle reports its end.
        EXPECT_EQ(isArchivedFileAtEnd(h), -1);
        EXPECT_EQ(closeArchivedFile(h), 0);
        return out;
    }
    static void restartLayer() {
        endArchiveLayer();
        initArchiveLayer();
    }
    TempDir dir;
};

TEST_F(ArchivedFileOpsTest, AssetPathsAreReadFromTheArchiveWhateverTheCaseOfItsName) {
    for (const char* onDisk : {"Re2022a-u.bin", "RE2022A-U.BIN", "re2022A-U.Bin"}) {
        SCOPED_TRACE(onDisk);
        // The earlier name is removed first, so only one spelling of the archive exists on disk.
        std::filesystem::remove_all(dir.path() + "/Re2022a-u.bin");
        dir.write(onDisk, asString(pack(gameTree(), testOptions())));
        restartLayer();
        EXPECT_EQ(readThrough(u"Re2022a-u\\Re2022M99.png"), picture);
        EXPECT_EQ(readThrough(u"re2022a-u/RE2022M99.PNG"), picture);
        EXPECT_EQ(readThrough(u"Re2022a-u\\SE\\Re2022tr02.ogg"), sound);
        // All three reads share the one archive the layer opened.
        EXPECT_EQ(openArchiveCount(), 1);
        std::filesystem::remove(dir.path() + "/" + onDisk);
    }
}

TEST_F(ArchivedFileOpsTest, FilesTheArchiveLacksComeFromTheFileSystem) {
    dir.write("Re2022a-u/extra.png", "loose extra");
    dir.write("Re2022a-u/both.png", "loose both");
    dir.write("user/Re2022UserB-01.png", "user picture");
    EXPECT_EQ(readThrough(u"Re2022a-u\\extra.png"), "loose extra");
    // The archive entry wins over a loose file of the same name; only names the archive lacks come
    // from disk.
    EXPECT_EQ(readThrough(u"Re2022a-u\\both.png"), "from the archive");
    EXPECT_EQ(readThrough(u"user\\Re2022UserB-01.png"), "user picture");
    // "user" has no archive, so its paths come from the file system alone.
    EXPECT_EQ(readThrough(u"user\\missing.png"), "<none>");
    EXPECT_EQ(readThrough(u"Re2022a-u\\missing.png"), "<none>");
    // The archive's folder name is not a file, so it does not open.
    EXPECT_EQ(readThrough(u"Re2022a-u"), "<none>");
    EXPECT_TRUE(messages.empty());
    // Misses produce no messages, and every handle has been closed.
    EXPECT_EQ(openArchivedHandleCount(), 0);
}

TEST_F(ArchivedFileOpsTest, AnExtensionOutsideOneTo63CharactersLeavesDxa) {
    dir.write("Re2022a-u.DXA", asString(pack(makeTree({{"Re2022M99.png", "dxa"}}), testOptions())));
    const std::u16string ext63(63, u'x');
    // With an extension of 64 characters or an empty one, the layer uses "DXA" and finds
    // Re2022a-u.DXA.
    for (const std::u16string& ext : {std::u16string(64, u'x'), std::u16string()}) {
        storeArchiveExtension(ext.c_str());
        restartLayer();
        EXPECT_EQ(readThrough(u"Re2022a-u\\Re2022M99.png"), "dxa");
    }
    storeArchiveExtension(u"bin");
    restartLayer();
    EXPECT_EQ(readThrough(u"Re2022a-u\\Re2022M99.png"), picture);
    // An extension of exactly 63 characters is accepted and used.
    dir.write("Re2022a-u." + std::string(63, 'x'), asString(pack(makeTree({{"Re2022M99.png", "63"}}), testOptions())));
    storeArchiveExtension(ext63.c_str());
    restartLayer();
    EXPECT_EQ(readThrough(u"Re2022a-u\\Re2022M99.png"), "63");
}

TEST_F(ArchivedFileOpsTest, KeyTextsAreCutTo63BytesAndMissingOnesUseTheDefault) {
    const std::string key70(70, 'K');
    PackOptions o = testOptions();
    o.keyText = key70.substr(0, 63);
    dir.write("Re2022a-u.bin", asString(pack(gameTree(), o)));
    // The 70-byte key text is cut to the 63 bytes the archive was packed with.
    storeArchiveKeyText(key70.c_str());
    restartLayer();
    EXPECT_EQ(readThrough(u"Re2022a-u\\Re2022M99.png"), picture);

    o.keyText = testDefaultKey;
    dir.write("Re2022a-u.bin", asString(pack(gameTree(), o)));
    // With no key text stored, the default is used, which is the key this archive was packed with.
    storeArchiveKeyText(nullptr);
    restartLayer();
    EXPECT_EQ(readThrough(u"Re2022a-u\\Re2022M99.png"), picture);
    // With another key the archive does not open and nothing is served.
    storeArchiveKeyText(testArchiveKey);
    restartLayer();
    EXPECT_EQ(readThrough(u"Re2022a-u\\Re2022M99.png"), "<none>");
}

TEST_F(ArchivedFileOpsTest, ArchivesStayOpenUntilIdleOnesAreClosed) {
    const KitFileHandle a = openArchivedFile(u"Re2022a-u\\Re2022M99.png", 0, 1, 0);
    const KitFileHandle b = openArchivedFile(u"Re2022a-u\\SE\\Re2022tr02.ogg", 0, 1, 0);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    // Archive handles carry 0xF in their top four bits.
    EXPECT_EQ(a & 0xF0000000u, 0xF0000000u);
    EXPECT_NE(a, b);
    EXPECT_EQ(openArchiveCount(), 1);
    // The reference count of archive 0 counts its open handles, here one per handle.
    EXPECT_EQ(archiveReferenceCount(0), 2);
    EXPECT_EQ(openArchivedHandleCount(), 2);
    // Each handle reads through its own stream.
    char x[4], y[4];
    EXPECT_EQ(readArchivedFile(x, 1, 4, a), 4);
    EXPECT_EQ(readArchivedFile(y, 1, 4, b), 4);
    EXPECT_EQ(std::string(x, 4), picture.substr(0, 4));
    EXPECT_EQ(std::string(y, 4), sound.substr(0, 4));
    EXPECT_EQ(closeArchivedFile(a), 0);
    EXPECT_EQ(closeArchivedFile(b), 0);
    EXPECT_EQ(archiveReferenceCount(0), 0);
    EXPECT_EQ(openArchiveCount(), 1);  // kept open at count 0
    EXPECT_EQ(endArchiveLayer(), 0);
    // Ending twice fails the second time, and ending closes the archive that was kept open;
    // starting twice fails the same way.
    EXPECT_EQ(endArchiveLayer(), -1);
    EXPECT_EQ(openArchiveCount(), 0);
    EXPECT_EQ(initArchiveLayer(), 0);
    EXPECT_EQ(initArchiveLayer(), -1);
}

TEST_F(ArchivedFileOpsTest, ReadsCountWholeElementsAndConsumeTheRest) {
    const KitFileHandle h = openArchivedFile(u"Re2022a-u\\Re2022M99.png", 0, 1, 0);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(seekArchivedFile(h, -10, 2), 0);
    char buffer[12];
    // 4 × 3 bytes are asked for with 10 left: 2 whole elements are counted, but all 10 bytes are
    // copied and consumed, so the position moves to the end.
    EXPECT_EQ(readArchivedFile(buffer, 4, 3, h), 2);
    EXPECT_EQ(tellArchivedFile(h), picture.size());
    EXPECT_EQ(std::string(buffer, 10), picture.substr(picture.size() - 10));
    // The position is at the end, but the end flag is set only by the next read.
    EXPECT_EQ(isArchivedFileAtEnd(h), 0);
    EXPECT_EQ(readArchivedFile(buffer, 4, 3, h), 0);
    EXPECT_EQ(isArchivedFileAtEnd(h), -1);
    // An element size of 0 reads nothing and returns 0.
    EXPECT_EQ(readArchivedFile(buffer, 0, 3, h), 0);
    EXPECT_EQ(isArchivedFileIdle(h), 1);
    EXPECT_EQ(closeArchivedFile(h), 0);
}

TEST_F(ArchivedFileOpsTest, LooseFilesReadSeekAndEndLikeArchiveOnes) {
    dir.write("user/u.bin", "0123456789");
    const KitFileHandle h = openArchivedFile(u"user\\u.bin", 0, 1, 0);
    ASSERT_NE(h, 0u);
    char buffer[12];
    EXPECT_EQ(seekArchivedFile(h, 6, 0), 0);
    // From position 6, 4 bytes remain: one whole element of 4 bytes.
    EXPECT_EQ(readArchivedFile(buffer, 4, 3, h), 1);
    EXPECT_EQ(tellArchivedFile(h), 10u);
    // Unlike an archive entry, a loose file reports its end as soon as a read reaches it.
    EXPECT_EQ(isArchivedFileAtEnd(h), -1);
    EXPECT_EQ(seekArchivedFile(h, -3, 1), 0);
    // A seek back clears the end flag.
    EXPECT_EQ(isArchivedFileAtEnd(h), 0);
    EXPECT_EQ(isArchivedFileIdle(h), 1);
    EXPECT_EQ(closeArchivedFile(h), 0);
}

TEST_F(ArchivedFileOpsTest, HandlesThatNameNoOpenSlotAreRefused) {
    const KitFileHandle open = openArchivedFile(u"Re2022a-u\\Re2022M99.png", 0, 1, 0);
    const KitFileHandle closed = openArchivedFile(u"Re2022a-u\\tiny.bin", 0, 1, 0);
    ASSERT_NE(closed, 0u);
    ASSERT_EQ(closeArchivedFile(closed), 0);
    char buffer[4];
    // The refused handles are 0, a value without the tag, slot 0x8000 (one past the 32,768 slots),
    // the largest tagged value, a closed slot, and an open slot with its tag stripped.
    for (const KitFileHandle h : {0u, 0x00000001u, 0xF0000000u | 0x8000u, 0xF0FFFFFFu, closed, open & 0x0FFFFFFFu}) {
        SCOPED_TRACE(h);
        EXPECT_EQ(closeArchivedFile(h), -1);
        // tell reports all ones when it fails.
        EXPECT_EQ(tellArchivedFile(h), ~std::uint64_t{0});
        EXPECT_EQ(seekArchivedFile(h, 0, 0), -1);
        EXPECT_EQ(readArchivedFile(buffer, 1, 4, h), -1);
        EXPECT_EQ(isArchivedFileAtEnd(h), -1);
        EXPECT_EQ(isArchivedFileIdle(h), -1);
    }
    // findNextArchived refuses unknown search handles, while findCloseArchived on one still
    // returns 0.
    EXPECT_EQ(findNextArchived(-1, nullptr), -1);
    EXPECT_EQ(findNextArchived(12345, nullptr), -1);
    EXPECT_EQ(findCloseArchived(12345), 0);
    EXPECT_EQ(closeArchivedFile(open), 0);
}

TEST_F(ArchivedFileOpsTest, The32769thOpenFailsWithTheLimitMessage) {
    std::vector<KitFileHandle> handles;
    handles.reserve(archivedSlotCount);
    for (std::size_t i = 0; i < archivedSlotCount; ++i) {
        const KitFileHandle h = openArchivedFile(u"Re2022a-u\\tiny.bin", 0, 1, 0);
        ASSERT_NE(h, 0u) << i;
        handles.push_back(h);
    }
    // The open past archivedSlotCount returns 0 and sends the limit message exactly once.
    EXPECT_EQ(openArchivedFile(u"Re2022a-u\\tiny.bin", 0, 1, 0), 0u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], u"同時に開けるファイルの数が限界を超えました\n");
    // The failed open leaves the reference count at archivedSlotCount.
    EXPECT_EQ(archiveReferenceCount(0), static_cast<int>(archivedSlotCount));
    // A freed slot is taken again.
    ASSERT_EQ(closeArchivedFile(handles[100]), 0);
    handles[100] = openArchivedFile(u"Re2022a-u\\tiny.bin", 0, 1, 0);
    // The freed slot index is reused, so the new handle is the tag plus 100.
    EXPECT_EQ(handles[100], 0xF0000000u | 100u);
    for (const KitFileHandle h : handles) ASSERT_EQ(closeArchivedFile(h), 0);
    EXPECT_EQ(archiveReferenceCount(0), 0);
}

TEST_F(ArchivedFileOpsTest, ArchivesOutsideTheWorkingDirectoryServeNothing) {
    // An archive beside the game folder would stand for the game folder itself.
    std::filesystem::create_directories(dir.path() + "/game/Re2022a-u");
    // game.bin sits beside the game folder, outside the working directory.
    dir.write("game.bin", asString(pack(makeTree({{"Re2022a-u\\Re2022M99.png", "intruder"}}), testOptions())));
    dir.write("game/Re2022a-u/Re2022M99.png", "loose");
    dir.write("other.bin", asString(pack(makeTree({{"x.png", "intruder"}}), testOptions())));
    dir.write("other/x.png", "outside loose");
    {
        // The working directory becomes dir/game for this scope.
        const ScopedWorkingFolder game(dir.path() + "/game");
        ASSERT_TRUE(game.ok());
        // The loose file is read, not the entry in game.bin.
        EXPECT_EQ(readThrough(u"Re2022a-u\\Re2022M99.png"), "loose");
        const std::u16string outside = std::u16string(dir.path().begin(), dir.path().end()) + u"/other/x.png";
        EXPECT_EQ(readThrough(outside.c_str()), "outside loose");
        // Paths that leave the working directory, whether absolute or through "..", get no
        // archive, so other.bin stays closed.
        EXPECT_EQ(readThrough(u"..\\other\\x.png"), "outside loose");
        EXPECT_EQ(openArchiveCount(), 0);
    }
    // An absolute path inside the working directory is served as usual.
    const std::u16string inside = std::u16string(dir.path().begin(), dir.path().end()) + u"/Re2022a-u/Re2022M99.png";
    EXPECT_EQ(readThrough(inside.c_str()), picture);
    // "." and ".." that stay inside the working directory are resolved, and the path still reaches
    // the archive.
    EXPECT_EQ(readThrough(u"user\\..\\Re2022a-u\\.\\Re2022M99.png"), picture);
}

// The game folder may lie under any path: "\", spaces and letters of any
// script in its folders' names are characters of those names. Some names'
// bytes, read as code page 932, do not come back the same from UTF-16 (ED 95
// and FA B1 read as one character, which converts back as FA B1): their
// folder is still found.
TEST_F(ArchivedFileOpsTest, AnyGameFolderPathServesItsArchive) {
    const char8_t* const games[] = {u8"game", u8"a\\b/game", u8"c\\/game", u8"霧浜 駅\\d/game", u8"霧浜駅", u8"🚃",
                                    u8"ｷﾘﾊﾏ", u8"한", u8"풰", u8"한국", u8"한/game", u8"駅한"};
    for (const char8_t* name : games) {
        SCOPED_TRACE(utf8(name));
        const std::string game = dir.path() + "/" + utf8(name);
        std::filesystem::create_directories(game);
        const ScopedWorkingFolder inGame(game);
        ASSERT_TRUE(inGame.ok());
        // A relative destination puts the copy into the current working folder, which is the game
        // folder.
        std::filesystem::copy_file(dir.path() + "/Re2022a-u.bin", "Re2022a-u.bin");
        dir.write(utf8(name) + "/user/Re2022UserB-01.png", "user picture");
        dir.write(utf8(name) + "/SaveData/Re2022UsU01.bin", "save");
        restartLayer();
        EXPECT_TRUE(readThrough(u"Re2022a-u\\Re2022M99.png") == picture);
        EXPECT_TRUE(readThrough(u"Re2022a-u\\SE\\Re2022tr02.ogg") == sound);
        EXPECT_EQ(readThrough(u"user\\Re2022UserB-01.png"), "user picture");
        FindDataW found;
        // Searches in a folder with no archive run on the file system.
        const KitSearchHandle s = findFirstArchived(u"SaveData\\*.bin", &found);
        ASSERT_NE(s, -1);
        EXPECT_EQ(std::u16string(found.name), u"Re2022UsU01.bin");
        EXPECT_EQ(findCloseArchived(s), 0);
    }
}

// The game folder's path is counted as the archive's path limit counts it, in
// UTF-16 units, at any length: the archive opens from a folder of 505 units
// (whatever its length in bytes) and not from one of 506, and the count names
// the units even beyond a path of 1,024 bytes.
TEST_F(ArchivedFileOpsTest, TheFolderPathIsCountedInTheArchivesUnitAtAnyLength) {
    const std::string archive = dir.read("Re2022a-u.bin");
    // The archive allows a folder path of up to 505 units.
    ASSERT_EQ(archiveFolderPathMax("Re2022a-u.bin"), 505u);
    ASSERT_LT(dir.path().size(), 250u) << "the temporary folder's path is too long for this test";
    const struct {
        std::size_t units;
        std::size_t pairs;  // of "あ", six bytes and three units each
    } cases[] = {{505, 0}, {506, 0}, {1100, 0}, {505, 100}, {506, 100}, {900, 200}};
    for (const auto& c : cases) {
        const std::string game = folderOfUnits(dir.path() + "/g", c.units, c.pairs);
        SCOPED_TRACE(std::to_string(c.units) + " units, " + std::to_string(game.size()) + " bytes");
        // Bytes exceed units by 3 per pair: 505 units with 100 pairs make 805 bytes.
        ASSERT_EQ(game.size(), c.units + 3 * c.pairs);
        std::filesystem::create_directories(game);
        // dir.write takes a path relative to dir, so dir's path and its slash are cut off.
        dir.write(game.substr(dir.path().size() + 1) + "/Re2022a-u.bin", archive);
        {
            const ScopedWorkingFolder inGame(game);
            ASSERT_TRUE(inGame.ok());
            restartLayer();
            std::size_t units = 0;
            EXPECT_EQ(archiveFolderTooLong("Re2022a-u.bin", &units), c.units > 505);
            // The unit count is reported even when the path runs past 1,024 bytes.
            EXPECT_EQ(units, c.units);
            EXPECT_EQ(readThrough(u"Re2022a-u\\Re2022M99.png") == picture, c.units <= 505);
            // The archive opened in this folder is closed before the folder is removed.
            restartLayer();
        }
        std::filesystem::remove_all(dir.path() + "/g");
    }
}

TEST_F(ArchivedFileOpsTest, SearchesRunInTheArchiveOrOnTheFileSystem) {
    dir.write("SaveData/Re2022UsU01.bin", "save");
    dir.write("SaveData/Re2022UsU02.bin", "save 2");
    FindDataW found;
    KitSearchHandle s = findFirstArchived(u"Re2022a-u\\*.png", &found);
    ASSERT_NE(s, -1);
    std::vector<std::u16string> names{found.name};
    while (findNextArchived(s, &found) == 0) names.emplace_back(found.name);
    // Only archive entries match, in table order.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Re2022M99.png", u"both.png"}));
    // An open search holds one reference on the archive until it is closed.
    EXPECT_EQ(archiveReferenceCount(0), 1);
    EXPECT_EQ(findCloseArchived(s), 0);
    EXPECT_EQ(archiveReferenceCount(0), 0);

    s = findFirstArchived(u"SaveData\\*.bin", &found);
    ASSERT_NE(s, -1);
    EXPECT_EQ(std::u16string(found.name), u"Re2022UsU01.bin");
    EXPECT_EQ(found.size, 4u);
    // Results from the file system carry real times, greater than 0.
    EXPECT_GT(found.lastWriteTime, 0);
    ASSERT_EQ(findNextArchived(s, &found), 0);
    EXPECT_EQ(std::u16string(found.name), u"Re2022UsU02.bin");
    EXPECT_EQ(findNextArchived(s, &found), -1);
    EXPECT_EQ(findCloseArchived(s), 0);

    EXPECT_EQ(findFirstArchived(u"Re2022a-u\\*.gif", &found), -1);
    EXPECT_EQ(findFirstArchived(u"Re2022a-u\\nope\\*", &found), -1);
    EXPECT_EQ(findFirstArchived(u"SaveData\\*.gif", &found), -1);
    // Searches that fail hold no reference.
    EXPECT_EQ(archiveReferenceCount(0), 0);
}

TEST_F(ArchivedFileOpsTest, WorkingDirectoryIsSetAndReadWithABound) {
    std::filesystem::create_directories(dir.path() + "/sub");
    char16_t buffer[1024];
    // The size is given in bytes, that is, sizeof buffer.
    ASSERT_EQ(getWorkingDirectorySized(buffer, sizeof buffer), 0);
    EXPECT_EQ(std::u16string(buffer), std::u16string(dir.path().begin(), dir.path().end()));
    EXPECT_EQ(getWorkingDirectorySized(buffer, 8), -1);  // refused, not cut
    EXPECT_EQ(setWorkingDirectory(u"SUB"), 0);
    ASSERT_EQ(getWorkingDirectorySized(buffer, sizeof buffer), 0);
    // "SUB" finds the folder "sub", and the stored path uses the name as it is on disk.
    EXPECT_EQ(std::u16string(buffer), std::u16string(dir.path().begin(), dir.path().end()) + u"/sub");
    EXPECT_EQ(setWorkingDirectory(u"missing"), -1);
    EXPECT_EQ(setWorkingDirectory(u".."), 0);
}

TEST_F(ArchivedFileOpsTest, TheInstalledTableServesTheKit) {
    const KitArchiveHooks layer = {&ArchivedFileOps, storeArchiveExtension, storeArchiveKeyText, initArchiveLayer,
                                   endArchiveLayer};
    setKitArchiveHooks(&layer);
    const auto readThroughKit = [] {
        const KitFileOps& ops = kitFileOps();
        const KitFileHandle h = ops.open(u"Re2022a-u\\Re2022M99.png", 0, 1, 0);
        if (h == 0) return std::string("<none>");
        std::string data(picture.size() + 1, '\0');
        // A negative read result becomes an empty string.
        data.resize(static_cast<std::size_t>(std::max<std::int64_t>(ops.read(data.data(), 1, data.size(), h), 0)));
        EXPECT_EQ(ops.close(h), 0);
        return data;
    };
    // The kit's archive settings reach the layer: with another extension no
    // archive stands for the folder, and the file is not on disk.
    SetArchiveExtension("dxa");
    EXPECT_EQ(readThroughKit(), "<none>");
    SetArchiveExtension("bin");
    EXPECT_EQ(readThroughKit(), picture);
    SetUseArchive(0);  // the plain operations: not on disk
    // With archives turned off, kitFileOps hands out the plain table.
    EXPECT_EQ(&kitFileOps(), &plainFileOps());
    EXPECT_EQ(readThroughKit(), "<none>");
    SetUseArchive(1);
    EXPECT_EQ(readThroughKit(), picture);
    setKitArchiveHooks(nullptr);
    // Removing the hooks also falls back to the plain table.
    EXPECT_EQ(&kitFileOps(), &plainFileOps());
}

TEST_F(ArchivedFileOpsTest, ThreadsOpenAndReadAtOnce) {
    // readThrough is static, so the threads can call it without the fixture.
    auto work = [](const char16_t* path, const std::string* expected, int* good) {
        for (int i = 0; i < 40; ++i)
            if (readThrough(path) == *expected) ++*good;
    };
    int a = 0, b = 0;
    std::thread first(work, u"Re2022a-u\\Re2022M99.png", &picture, &a);
    std::thread second(work, u"Re2022a-u\\SE\\Re2022tr02.ogg", &sound, &b);
    first.join();
    second.join();
    EXPECT_EQ(a, 40);
    EXPECT_EQ(b, 40);
    // Every handle of both threads has been closed by the end.
    EXPECT_EQ(archiveReferenceCount(0), 0);
}

}  // namespace
