#include "shell/startup.h"

#include "tables/names.h"
#include "tables/settings_record.h"
#include "platform/sys/instance_lock.h"
#include "platform/sys/paths.h"
#include "shell/pass_state.h"
#include "tables/global_data.h"
#include "scoped_state.h"
#include "start_data_fixture.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(PrepareGlobals, SettingDefaultsAndEditionRules) {
    TempDir dir;
    const ScopedEnv temp("TEMP"), tmp("TMP");  // a pass points them at "Temp"
    editionYear = 2015;
    gC.runFlg = 0;
    gC.speedSetting = 9;
    const i16 before = passCount;
    prepareGlobals();
    EXPECT_EQ(passCount, before + 1);
    EXPECT_EQ(gC.runFlg, 3);
    EXPECT_EQ(gC.speedSetting, 5);
    EXPECT_EQ(gC.musicVolume, 7);
    EXPECT_EQ(gC.rinjiOpt, 1);
    EXPECT_EQ(gC.chienTime, 900);
    EXPECT_EQ(programPhase, 1);
    EXPECT_STREQ(versionText, "Ver.1.52a");
    EXPECT_EQ(std::string(windowCaption), cp932(u8"【Re2022User】 霧浜駅2015 《ユーザ》"));
    editionYear = 2022;
}

// Runs the game binary under another name in an empty folder.
int runGameAs(const std::string& name) {
    const char* bin = std::getenv("KH_BIN_DIR");
    if (!bin) return -100;
    const std::string target = std::string(bin) + "/Re2022";
    if (symlink(target.c_str(), name.c_str()) != 0) return -101;
    const std::string command = "./" + name + " 2>stderr.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -102;
}

TEST(GameProgram, EditionBefore1994IsRefused) {
    TempDir dir;
    EXPECT_EQ(runGameAs("Hx1990"), 255);
    EXPECT_TRUE(dir.exists("SaveData"));
    EXPECT_TRUE(dir.exists("Temp"));
    const std::string log = dir.read("Hx1990Userx.log");
    const std::string refusal = cp932(u8"1994年より前を設定してゲームを実行することはできません。1990");
    ASSERT_GE(log.size(), 18 + refusal.size() + 2);
    EXPECT_EQ(log.substr(18), refusal + "\r\n");
    EXPECT_NE(dir.read("stderr.txt").find(utf8(u8"1994年より前を設定してゲームを実行することはできません。1990")),
              std::string::npos);
}

TEST(GameProgram, NormalNameRunsAPassAndLogsItsStart) {
    TempDir dir;
    dir.write("Hx2019Userx.log", "old contents\r\n");
    const KeyTexts keys = makeTestKeys(11);
    auto g = makeGlobalData();
    writeStartDataFiles(makeStartDataFile(recordBytes({makeTrain(0, 1)}), "", globalDataBytes(*g), keys), keys);
    dir.write("Re2022d.cnf", "dbgflg=2\n");
    dir.write("Temp/tmp1.tmp", "movie");
    // No asset archive here: the pass gets as far as the splash picture.
    const ScopedEnv backend("KH_BACKEND", "headless");
    EXPECT_EQ(runGameAs("Hx2019"), 255);
    const std::string log = dir.read("Hx2019Userx.log");
    EXPECT_NE(log.find(cp932(u8"必須ファイル：Re2022a.binが存在しないか異常です。-1")), std::string::npos);
    EXPECT_EQ(log.find("old contents"), std::string::npos);  // emptied at start
    EXPECT_NE(log.find(cp932(u8"プログラムの実行を開始しました。(Ver.1.52a)")), std::string::npos);
    EXPECT_NE(log.find(cp932(u8"環境ファイル：Re2022z.binがないので、初期値で起動します。")), std::string::npos);
    EXPECT_NE(log.find(cp932(u8"初期設定ファイル(gD)の入力が正常終了しました : 181328")), std::string::npos);
    EXPECT_FALSE(dir.exists("Temp/tmp1.tmp"));  // purged when the pass ends
    // Key values never reach the log, even at the most talkative level.
    const std::string keyText = keyFileText(keys);
    for (std::size_t at = keyText.find('='); at != std::string::npos; at = keyText.find('=', at + 1))
        EXPECT_EQ(log.find(keyText.substr(at + 1, 8)), std::string::npos);
}

TEST(GameProgram, MissingStartDataEndsWith255) {
    TempDir dir;
    dir.write("Re2022k.cnf", keyFileText(makeTestKeys(11)));
    dir.write("SaveData/Re2022UsersU10.bin.kh-writing.Ab12Cd", "a save killed while it was written");
    EXPECT_EQ(runGameAs("Re2022"), 255);
    EXPECT_FALSE(dir.exists("SaveData/Re2022UsersU10.bin.kh-writing.Ab12Cd"));  // removed at start
    const std::string message = utf8(u8"必須ファイル：Re2022b.binがオープンできません。");
    EXPECT_NE(dir.read("Re2022Userx.log").find(cp932(u8"必須ファイル：Re2022b.binがオープンできません。")),
              std::string::npos);
    EXPECT_NE(dir.read("stderr.txt").find(message), std::string::npos);  // the error box
}

// A folder where a first game runs: its key file, its half-written save and
// its log, with its lock held while the object lives.
struct FirstGame {
    static constexpr const char* savePath = "SaveData/Re2022UsersU02.bin.kh-writing.Ab12Cd";
    static constexpr const char* save = "the first game's save, half written";
    static constexpr const char* log = "the first game's log\r\n";
    InstanceLock lock;

    explicit FirstGame(const TempDir& dir) {
        dir.write("Re2022k.cnf", keyFileText(makeTestKeys(11)));
        dir.write(savePath, save);
        dir.write("Re2022Userx.log", log);
        EXPECT_EQ(makeFolder("Temp"), 0);
        EXPECT_EQ(lock.acquire("Temp\\instance.lock"), InstanceLock::acquired);
    }
    // Its save and its log are as it left them.
    static void expectUntouched(const TempDir& dir) {
        EXPECT_EQ(dir.read(savePath), save);
        EXPECT_EQ(dir.read("Re2022Userx.log"), log);
    }
};

// A second game in a folder where one already runs is refused before it
// touches anything: the first game's half-written save and its log stay.
TEST(GameProgram, ASecondGameInTheSameFolderIsRefused) {
    TempDir dir;
    FirstGame first(dir);
    EXPECT_EQ(runGameAs("Re2022"), 255);
    FirstGame::expectUntouched(dir);
    EXPECT_NE(dir.read("stderr.txt").find(utf8(u8"このフォルダでは、すでにゲームが実行中です。")), std::string::npos);
    // Once the first game has ended, a game starts there and clears what it left.
    first.lock.release();
    std::filesystem::remove("Re2022");
    EXPECT_EQ(runGameAs("Re2022"), 255);  // no start data here
    EXPECT_FALSE(dir.exists(FirstGame::savePath));
    EXPECT_NE(dir.read("Re2022Userx.log").find(cp932(u8"必須ファイル：Re2022b.binがオープンできません。")),
              std::string::npos);
}

// Whatever becomes of the first game's lock file under it (deleted, replaced
// by a new file or by something no lock can be taken on), a second game is
// refused as one started where a game runs, and the first game's log and
// half-written save stay. With no game running, a lock file that cannot be
// had still refuses the game (a file of mode 000 stops no root: there the
// game takes the lock and runs, up to the missing start data).
TEST(GameProgram, ASecondGameIsRefusedWhateverBecomesOfTheLockFile) {
    const bool root = geteuid() == 0;
    const std::string running = utf8(u8"このフォルダでは、すでにゲームが実行中です。");
    const std::string noLock = utf8(u8"ロックファイル：Temp\\instance.lockが作成できません。");
    const std::string ran = utf8(u8"必須ファイル：Re2022b.binがオープンできません。");
    const struct {
        const char* what;
        std::function<void()> make;
        const std::string* alone;  // shown when no game runs; nullptr: the game would just run
    } forms[] = {
        {"deleted", [] {}, nullptr},
        {"a new file", [] { std::ofstream("Temp/instance.lock") << ""; }, nullptr},
        {"a folder", [] { std::filesystem::create_directory("Temp/instance.lock"); }, &noLock},
        {"a FIFO", [] { ASSERT_EQ(mkfifo("Temp/instance.lock", 0644), 0); }, &noLock},
        {"a link to /dev/null", [] { std::filesystem::create_symlink("/dev/null", "Temp/instance.lock"); }, &noLock},
        {"a link to a folder", [] { std::filesystem::create_directory_symlink("../SaveData", "Temp/instance.lock"); },
         &noLock},
        {"a link to itself", [] { std::filesystem::create_symlink("instance.lock", "Temp/instance.lock"); }, &noLock},
        {"mode 000", [] { std::ofstream("Temp/instance.lock") << ""; ASSERT_EQ(chmod("Temp/instance.lock", 0), 0); },
         root ? &ran : &noLock},
        {"Temp a file",
         [] {
             std::filesystem::rename("Temp", "Temp.first");
             std::ofstream("Temp") << "not a folder";
         },
         &noLock},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.what);
        for (const bool firstRuns : {true, false}) {
            if (!firstRuns && !f.alone) continue;
            SCOPED_TRACE(firstRuns ? "a first game runs" : "no game runs");
            TempDir dir;
            FirstGame first(dir);
            if (!firstRuns) first.lock.release();
            if (std::string(f.what) != "Temp a file") std::filesystem::remove("Temp/instance.lock");
            f.make();
            EXPECT_EQ(runGameAs("Re2022"), 255);
            const std::string shown = dir.read("stderr.txt");
            if (firstRuns || f.alone != &ran) FirstGame::expectUntouched(dir);
            EXPECT_NE(shown.find(firstRuns ? running : *f.alone), std::string::npos) << shown;
        }
    }
}

// Where the game can write nothing in its folder, a missing lock costs
// nothing: the game runs as it always did (here up to the missing start data).
TEST(GameProgram, AGameInAFolderItCannotWriteRunsWithoutTheLock) {
    TempDir dir;
    dir.write("Re2022k.cnf", keyFileText(makeTestKeys(11)));
    const std::string err = dir.path() + ".stderr";
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
    // Root writes anywhere: there the game runs as nobody.
    const std::string as = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups -- " : "";
    const std::string check = as + "sh -c 'test ! -w . && test -x \"$KH_BIN_DIR/Re2022\"' 2>/dev/null";
    if (std::system(check.c_str()) != 0) {
        chmod(dir.path().c_str(), 0700);
        GTEST_SKIP() << "no way to run the game in a folder it cannot write here";
    }
    const int status = std::system((as + "\"$KH_BIN_DIR/Re2022\" 2>" + err).c_str());
    chmod(dir.path().c_str(), 0700);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 255);
    const std::string shown = fileBytes(err);
    std::filesystem::remove(err);
    EXPECT_NE(shown.find(utf8(u8"必須ファイル：Re2022b.binがオープンできません。")), std::string::npos) << shown;
    EXPECT_EQ(shown.find(utf8(u8"ゲームを開始できません")), std::string::npos) << shown;
    EXPECT_FALSE(dir.exists("Temp"));
}

TEST(GameProgram, StartDataWithOtherKeysEndsWith255) {
    TempDir dir;
    auto g = makeGlobalData();
    writeStartDataFiles(makeStartDataFile("", "", globalDataBytes(*g), makeTestKeys(1)), makeTestKeys(2));
    EXPECT_EQ(runGameAs("Re2022"), 255);
    EXPECT_NE(dir.read("Re2022Userx.log").find(cp932(u8"必須ファイル：Re2022b.binをキーファイルのキーで復号できません　1-(81)。16")),
              std::string::npos);
}

TEST(GameProgram, MissingOrBadKeyFileEndsWith255) {
    const KeyTexts keys = makeTestKeys(4);
    std::string badKeys = keyFileText(keys);
    badKeys.replace(badKeys.find("gCAes=") + 6, 1, "*");
    const struct {
        const char* what;
        std::string keyFile;  // empty: none
        const char8_t* message;
    } cases[] = {
        {"missing", "", u8"キーファイル：Re2022k.cnfがありません。"},
        {"bad", badKeys, u8"キーファイルのgCAesの値が不正です"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        auto g = makeGlobalData();
        dir.write("Re2022b-u.bin", makeStartDataFile("", "", globalDataBytes(*g), keys));
        if (!c.keyFile.empty()) dir.write("Re2022k.cnf", c.keyFile);
        EXPECT_EQ(runGameAs("Re2022"), 255) << c.what;
        const std::string log = dir.read("Re2022Userx.log");
        EXPECT_NE(log.find(cp932(c.message)), std::string::npos) << c.what;
        // No key value reaches the log or the error box.
        const std::string value(keys.gCAes + 1, 15);
        EXPECT_EQ(log.find(value), std::string::npos) << c.what;
        EXPECT_EQ(dir.read("stderr.txt").find(value), std::string::npos) << c.what;
    }
}

}  // namespace
