// Every file the kit reads goes through the installed archive's table of file
// operations; the archive settings reach the hooks installed with it.
#include "kit_fixture.h"

#include "platform/kit/file_layer.h"
#include "platform/kit/files.h"
#include "platform/kit/image.h"
#include "platform/kit/picture_codec.h"
#include "platform/kit/window.h"

#include "platform/sys/file_ops.h"
#include "platform/sys/paths.h"

#include <cstring>
#include <string>

namespace {

// A table that serves one file, "PACKED\PIC.PNG", from memory and counts opens.
std::string served;
// Read position into served that the table's tell, seek, read and atEnd entries all share; memOpen
// rewinds it to 0 on each successful open, so it is in effect one open file at a time.
std::size_t servedPos = 0;
// Counts every call to memOpen, served path or not, so the picture test can check the loader
// opened its file once.
int opens = 0;
// Holds the path of the latest open after utf16ToCp932 converts it, so a test can see which path
// reached the table.
std::string lastPath;

// Serves only "packed\\pic.png" and returns handle 7 for it; any other path returns 0, and the
// loader then reports -1.
KitFileHandle memOpen(const char16_t* path, int, int, int) {
    char p[512];
    utf16ToCp932(path, p, sizeof p);
    lastPath = p;
    ++opens;
    // The comparison is exact and case-sensitive, so the tests must ask for this spelling.
    if (lastPath != "packed\\pic.png") return 0;
    servedPos = 0;
    return 7;
}
// Only the one handle that memOpen hands out closes successfully.
int memClose(KitFileHandle h) { return h == 7 ? 0 : -1; }
std::uint64_t memTell(KitFileHandle) { return servedPos; }
int memSeek(KitFileHandle, std::int64_t offset, int origin) {
    // Origin 0 counts from the start, 1 from the current position, and any other value from the
    // end; for example, seek(-4, 2) on 100 served bytes moves to 96.
    const std::int64_t base = origin == 0 ? 0 : origin == 1 ? static_cast<std::int64_t>(servedPos) : static_cast<std::int64_t>(served.size());
    // A target before the start is refused and leaves the position as it was. A target past the
    // end is accepted, and reads then return 0.
    if (base + offset < 0) return -1;
    servedPos = static_cast<std::size_t>(base + offset);
    return 0;
}
std::int64_t memRead(void* buffer, std::size_t size, std::size_t count, KitFileHandle) {
    // Clamped to 0 when a seek has moved past the end, so the unsigned subtraction cannot wrap.
    const std::size_t left = servedPos < served.size() ? served.size() - servedPos : 0;
    // Counts whole elements only: with 10 bytes left, size 4 and count 3, n is 2, so 8 bytes are
    // copied and the position moves on by 8.
    const std::size_t n = std::min(left / size, count);
    std::memcpy(buffer, served.data() + servedPos, n * size);
    servedPos += n * size;
    return static_cast<std::int64_t>(n);
}
// Returns -1 at or past the end and 0 while bytes remain, matching what the plain table reports
// below.
int memAtEnd(KitFileHandle) { return servedPos >= served.size() ? -1 : 0; }
int memIdle(KitFileHandle) { return 1; }
int memSetCwd(const char16_t*) { return 0; }
// Reports an empty current directory and ignores the length, so b must hold at least one
// character.
int memGetCwd(char16_t* b, std::size_t) {
    b[0] = 0;
    return 0;
}
// Whatever the pattern, finds the single entry PIC.PNG with its other fields zeroed. memFindNext
// then ends the search.
KitSearchHandle memFindFirst(const char16_t*, FindDataW* out) {
    *out = FindDataW{};
    cp932ToUtf16("PIC.PNG", out->name, 260);
    // That is 400 whole days after the epoch, far from any zone's day boundary.
    out->lastWriteTime = 86400 * 400;  // early February 1971 in any time zone
    return 3;
}
int memFindNext(KitSearchHandle, FindDataW*) { return -1; }
int memFindClose(KitSearchHandle) { return 0; }

// The entries are matched to KitFileOps members by position, so their order must follow the
// struct's member order.
const KitFileOps memoryOps = {memOpen, memClose, memTell, memSeek, memRead, memAtEnd, memIdle,
                              memSetCwd, memGetCwd, memFindFirst, memFindNext, memFindClose};
// Installs the table alone. The extension, key, start and end callbacks are null here; the
// settings test fills them in.
const KitArchiveHooks memoryLayer = {&memoryOps, nullptr, nullptr, nullptr, nullptr};

class FileOpsTest : public KitTest {
protected:
    // The installed hooks and the archive switch are global to the kit, so both are reset before
    // the base teardown.
    void TearDown() override {
        setKitArchiveHooks(nullptr);
        SetUseArchive(1);
        KitTest::TearDown();
    }
    // Relative paths in these tests, such as pic.png, are read back through this directory.
    TempDir dir;
};

TEST_F(FileOpsTest, PicturesLoadThroughTheInstalledTable) {
    // The second pixel carries a partial alpha, which must survive the round trip through the
    // table.
    const std::uint32_t px[2] = {0xFF112233u, 0x80445566u};
    ASSERT_EQ(writePngFile("pic.png", px, 2, 1, 2, true), 0);
    served = dir.read("pic.png");
    removeFile("pic.png");  // only the table has it now
    setKitArchiveHooks(&memoryLayer);
    // Reset after the hooks are installed, so that only the loader's opens are counted.
    opens = 0;
    const int img = LoadImageFile("packed\\pic.png", 0);
    ASSERT_GT(img, 0);
    EXPECT_EQ(opens, 1);
    unsigned got[2];
    readImagePixels(img, got, 2, 1);
    EXPECT_EQ(got[1], 0x80445566u);
    // A path the table does not serve fails instead of falling back to disk. lastPath shows the
    // path reached the table unchanged.
    EXPECT_EQ(LoadImageFile("elsewhere.png", 0), -1);
    EXPECT_EQ(lastPath, "elsewhere.png");
    KitFindData fd{};
    const long long search = FindFileFirst("packed\\*.png", &fd);
    ASSERT_NE(search, -1);
    EXPECT_STREQ(fd.name, "PIC.PNG");
    // The year is taken from the table's lastWriteTime and converted into the kit's date fields.
    EXPECT_EQ(fd.lastWrite.year, 1971);
    EXPECT_EQ(FindFileNext(search, &fd), -1);
    EXPECT_EQ(FindFileClose(search), 0);
    setKitArchiveHooks(nullptr);
    EXPECT_EQ(LoadImageFile("packed\\pic.png", 0), -1);  // not on disk
}

TEST_F(FileOpsTest, PlainTableSearchesTheFileSystem) {
    makeFolder("SaveData");
    dir.write("SaveData/ReUsersU01.bin", "x");
    dir.write("SaveData/ReUsersU02.bin", "yy");
    dir.write("SaveData/other.txt", "z");
    KitFindData fd{};
    // The folder was made as "SaveData" but is searched as "savedata", so the folder name matches
    // without regard to case. The entries come back in the order 01, then 02, and other.txt is
    // left out.
    const long long search = FindFileFirst("savedata\\ReUsersU*.bin", &fd);
    ASSERT_NE(search, -1);
    EXPECT_STREQ(fd.name, "ReUsersU01.bin");
    EXPECT_EQ(fd.size, 1);
    // The timestamps come from files just written, so only a lower bound is checked.
    EXPECT_GE(fd.lastWrite.year, 2020);
    ASSERT_EQ(FindFileNext(search, &fd), 0);
    EXPECT_STREQ(fd.name, "ReUsersU02.bin");
    EXPECT_EQ(FindFileNext(search, &fd), -1);
    FindFileClose(search);
    EXPECT_EQ(FindFileFirst("Nothing\\*.bin", &fd), -1);
    // The plain table reads, seeks and reports the end.
    const KitFileOps& ops = plainFileOps();
    char16_t path[64];
    // An upper-case path still opens the mixed-case file on disk.
    cp932ToUtf16("SAVEDATA\\REUSERSU02.BIN", path, 64);
    const KitFileHandle h = ops.open(path, 0, 1, 0);
    ASSERT_NE(h, 0u);
    char buf[4] = {};
    // The file holds 2 bytes, so no 4-byte element can be completed and the count is 0; atEnd then
    // reports -1.
    EXPECT_EQ(ops.read(buf, 4, 1, h), 0);  // a partial element is not counted
    EXPECT_EQ(ops.atEnd(h), -1);
    // Origin 0 seeks from the start, so tell then gives 1.
    EXPECT_EQ(ops.seek(h, 1, 0), 0);
    EXPECT_EQ(ops.tell(h), 1u);
    EXPECT_EQ(ops.close(h), 0);
    // A second close of the same handle fails, and tell on the closed handle returns all bits set.
    EXPECT_EQ(ops.close(h), -1);
    EXPECT_EQ(ops.tell(h), ~std::uint64_t{0});
}

std::u16string extension;
std::string key;
int starts = 0, ends = 0;
void storeExtension(const char16_t* e) { extension = e; }
// A null key is stored as "(none)", so the string is never assigned a null pointer.
void storeKey(const char* k) { key = k ? k : "(none)"; }
// The comma operator counts the call and returns 0 as success.
int start() { return ++starts, 0; }
int end() { return ++ends, 0; }
// The same table as before, now with all four setting callbacks attached.
const KitArchiveHooks hooks = {&memoryOps, storeExtension, storeKey, start, end};

TEST_F(FileOpsTest, ArchiveSettingsReachTheHooks) {
    setKitArchiveHooks(&hooks);
    SetArchiveExtension("bin");
    SetArchiveKey("ABCDEFGHIJKLMNOP");
    SetUseArchive(1);
    EXPECT_EQ(extension, u"bin");
    EXPECT_EQ(key, "ABCDEFGHIJKLMNOP");
    // With archive use on, kitFileOps hands back the installed table itself, not a copy.
    EXPECT_EQ(&kitFileOps(), &memoryOps);
    starts = ends = 0;
    // The counters are cleared first, so exactly one end call and then one start call are seen.
    EndKit();
    EXPECT_EQ(ends, 1);
    ASSERT_EQ(DxLib_Init(), 0);
    EXPECT_EQ(starts, 1);
    // Switching the archive off gives the plain table, and on again the archive's.
    SetUseArchive(0);
    EXPECT_EQ(&kitFileOps(), &plainFileOps());
    SetUseArchive(1);
    EXPECT_EQ(&kitFileOps(), &memoryOps);
    // Removing the hooks while archive use is on also falls back to the plain table.
    setKitArchiveHooks(nullptr);
    EXPECT_EQ(&kitFileOps(), &plainFileOps());
}

}  // namespace
