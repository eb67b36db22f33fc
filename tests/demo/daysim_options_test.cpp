// daysim on the compiled game folder: a replay takes how the day started,
// its run mode, options and edition from the operation log and refuses an
// option that says otherwise; delay-recovery runs start the deferred-data
// worker after their own start; saves carry the player's sound settings.
#include "demo_fixture.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/key_file.h"
#include "data/operation_log_file.h"
#include "data/settings_file.h"
#include "demo_presets.h"
#include "play/day_setup.h"
#include "play/pass_start.h"
#include "tables/global_data.h"
#include "tool_run.h"
#include "temp_dir.h"

namespace {

using DaysimOptions = DemoTest;

std::string hashLines(const std::string& out) {
    std::istringstream in(out);
    std::string line, lines;
    while (std::getline(in, line))
        if (line.size() > 6 && line[2] == ':' && line[5] == ' ') lines += line + "\n";
    return lines;
}

// The compiled game folder as the subfolder "game" of the test's folder.
void useGameSubfolder() {
    ASSERT_EQ(gameFolder().result, 0) << joined(gameFolder().messages);
    ASSERT_EQ(std::system(("mkdir game && cp -r " + gameFolder().path + "/. game/").c_str()), 0);
}

TEST_F(DaysimOptions, AReplayTakesItsStartAndOptionsFromTheLogOfItsEdition) {
    useGameSubfolder();
    const ToolRun recorded = runDaysim("--preset U1 --edition 2019 --extra 2 --hash --log-out 07 game");
    ASSERT_EQ(recorded.status, 0) << recorded.out;
    ASSERT_NE(recorded.out.find("start 08:00"), std::string::npos) << recorded.out;
    // The log is among the edition's own files.
    ASSERT_TRUE(dir.exists("game/SaveData/Hx2019UserLU07.bin"));
    EXPECT_FALSE(dir.exists("game/SaveData/Re2022UserLU07.bin"));
    // The listing lies where daysim is started, not in the game folder.
    std::ofstream("recorded.txt") << hashLines(recorded.out);

    // Options that agree with the log are taken (one whole-day run checks
    // them and the hashes together).
    const ToolRun replayed =
        runDaysim("--replay 07 --edition 2019 --mode 0 --extra 2 --preset U1 --hash --expect recorded.txt game");
    EXPECT_EQ(replayed.status, 0) << replayed.out;
    EXPECT_NE(replayed.out.find("replay of operation log 07: sdataFlg 11, run mode 0, extra-train level 2, "
                                "edition 2019"),
              std::string::npos)
        << replayed.out;
    EXPECT_NE(replayed.out.find("start 08:00"), std::string::npos) << replayed.out;
    EXPECT_NE(replayed.out.find("replay: state hashes equal at every minute"), std::string::npos) << replayed.out;
    EXPECT_NE(replayed.out.find("replay finished"), std::string::npos) << replayed.out;

    struct Case {
        const char* options;
        int status;
        const char* message;
    } cases[] = {
        {"--mode 3", 2, "--mode 3 differs from operation log 07, which recorded 0"},
        {"--extra 0", 2, "--extra 0 differs from operation log 07, which recorded 2"},
        {"--preset U2", 2, "--preset U2 differs from operation log 07, which recorded start preset U1"},
        {"--preset U0", 2, "--preset U0 differs from operation log 07, which recorded start preset U1"},
        {"--recovery-start 15:00", 2, "--recovery-start 15:00 differs from operation log 07, which recorded no "
                                      "delay-recovery run"},
        {"--save 02", 2, "--replay and --save exclude each other"},
    };
    for (const Case& c : cases) {
        const ToolRun run = runDaysim(std::string("--replay 07 --edition 2019 ") + c.options + " game");
        EXPECT_EQ(run.status, c.status) << c.options << "\n" << run.out;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << c.options << "\n" << run.out;
    }

    // The log put among the files of edition 2022 still names 2019: it is
    // refused there, whether the edition is given or not.
    const std::string log = fileBytes("game/SaveData/Hx2019UserLU07.bin");
    std::ofstream("game/SaveData/Re2022UserLU07.bin", std::ios::binary) << log;
    const struct {
        const char* options;
        const char* message;
    } elsewhere[] = {
        {"", "edition 2022 differs from operation log 07, which recorded 2019"},
        {"--edition 2022 ", "--edition 2022 differs from operation log 07, which recorded 2019"},
    };
    for (const auto& c : elsewhere) {
        const ToolRun run = runDaysim(std::string("--replay 07 ") + c.options + "game");
        EXPECT_EQ(run.status, 2) << c.options << "\n" << run.out;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << c.options << "\n" << run.out;
    }

    // A log the game Hx2019 wrote names its day in the title, not the
    // edition: it was recorded by the edition whose files hold it.
    std::string gameLog = log;
    ASSERT_GT(gameLog.size(), 2u + 16u + 128u);
    const std::string summary = cp932(u8"（通常実行，08:00開始，臨時列車：中，番線：[○○○○○○○○○○○]）  ");
    gameLog.replace(2 + 16, 128, summary + std::string(128 - summary.size(), '\0'));
    std::ofstream("game/SaveData/Hx2019UserLU08.bin", std::ios::binary) << gameLog;
    const ToolRun fromGame = runDaysim("--replay 08 --edition 2019 --hash --expect recorded.txt game");
    EXPECT_EQ(fromGame.status, 0) << fromGame.out;
    EXPECT_NE(fromGame.out.find("edition 2019"), std::string::npos) << fromGame.out;
    EXPECT_NE(fromGame.out.find("replay: state hashes equal at every minute"), std::string::npos) << fromGame.out;
}

// An edition's run reads that edition's start presets and writes its saves
// and log under its own prefix, as the game run under the edition's name
// does: a folder with the presets of edition 2019 alone serves it.
TEST_F(DaysimOptions, AnEditionReadsAndWritesItsOwnFiles) {
    useGameFolder();
    for (const StartChoice& c : startChoices)
        std::remove((std::string("user/Re2022User") + presetName(c.item) + ".bin").c_str());
    const ToolRun run = runDaysim("--edition 2019 --preset U1 --save-at 09:00 --save-slot 04 .");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("start 08:00"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("save 04 at 09:00: written"), std::string::npos) << run.out;
    EXPECT_TRUE(dir.exists("SaveData/Hx2019UsersU04.bin"));
    EXPECT_FALSE(dir.exists("SaveData/Re2022UsersU04.bin"));
    EXPECT_TRUE(dir.exists("Hx2019Userx.log"));
    EXPECT_FALSE(dir.exists("Re2022Userx.log"));
    const ToolRun fromSave = runDaysim("--edition 2019 --save 04 .");
    EXPECT_EQ(fromSave.status, 0) << fromSave.out;
    EXPECT_NE(fromSave.out.find("start 09:00"), std::string::npos) << fromSave.out;

    // Edition 2022 finds none of its presets here.
    const ToolRun other = runDaysim("--preset U1 .");
    EXPECT_EQ(other.status, 2) << other.out;
    EXPECT_NE(other.out.find("Re2022UserU1.bin"), std::string::npos) << other.out;
}

// A day restored from a save keeps part of its trains for a later merge; a
// save asked for before it merges them first, as the game's saves do, and
// is written, its log line saying so at log level 0.
TEST_F(DaysimOptions, ASaveBeforeTheDeferredMergeMergesAndIsWritten) {
    useGameFolder();
    ASSERT_EQ(runDaysim("--preset U6 --save-at 21:00 --save-slot 04 .").status, 0);
    std::remove("Re2022Userx.log");
    const ToolRun early = runDaysim("--save 04 --save-at 21:10 --save-slot 05 .");  // the merge is due at 21:55
    EXPECT_EQ(early.status, 0) << early.out;
    EXPECT_NE(early.out.find("save 05 at 21:10: written"), std::string::npos) << early.out;
    const std::string log = fileBytes("Re2022Userx.log");
    EXPECT_EQ(log.find(cp932(u8"セーブ処理を通過しました。")), std::string::npos);
    EXPECT_NE(log.find(cp932(u8"セーブ(U)ファイル：SaveData\\Re2022UsersU05.binを、保留中の列車データ(tsB)を統合してから作成しました。")),
              std::string::npos)
        << log;
    // The save holds the whole day: from it the day ends as from the first.
    const ToolRun from4 = runDaysim("--save 04 .");
    const ToolRun from5 = runDaysim("--save 05 .");
    ASSERT_EQ(from5.status, 0) << from5.out;
    const auto tail = [](const std::string& out) { return out.substr(out.find("punctuality")); };
    EXPECT_EQ(tail(from5.out), tail(from4.out));
}

// Loads operation-log slot `slot` of the game folder "game" in this process:
// its header into gL, its entries into replayLog.
void loadGameLog(const char* slot) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path("game");
    char error[256];
    ASSERT_EQ(openGameFolder("test", editionYearDefault, 0, error, sizeof error), 0) << error;
    EXPECT_EQ(loadOperationLog(slot), 0);
    std::filesystem::current_path(before);
}

// Writes gL with replayLog's entries to slot `slot` of the game folder.
void saveGameLog(const char* slot, const char* title) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path("game");
    std::memcpy(gD.opLog, replayLog, sizeof gD.opLog);
    EXPECT_EQ(saveOperationLog(slot, title), 0);
    clearKeyTexts(&keyTexts);
    std::filesystem::current_path(before);
}

// A plain start (preset U0) writes sdataFlg 0 into its log, and the log is
// replayed from U0; a log the game wrote before, which names 10, replays the
// same day.
TEST_F(DaysimOptions, APlainStartsLogNames0AndReplaysFromU0AsOneNaming10) {
    useGameSubfolder();
    const ToolRun recorded = runDaysim("--preset U0 --mode 3 --player --hash --log-out 05 game");
    ASSERT_EQ(recorded.status, 0) << recorded.out;
    ASSERT_NE(recorded.out.find("start 04:20"), std::string::npos) << recorded.out;
    ASSERT_GT(daysimSidingOrders(recorded.out), 0) << recorded.out;
    std::ofstream("recorded.txt") << hashLines(recorded.out);
    loadGameLog("05");
    EXPECT_EQ(gL.sdataFlg, 0);
    EXPECT_GT(gL.XopCnt, 100);
    gL.sdataFlg = 10;
    saveGameLog("06", "daysim edition 2022");

    for (const char* slot : {"05", "06"}) {
        const ToolRun replayed = runDaysim(std::string("--replay ") + slot + " --preset U0 --hash --expect recorded.txt game");
        EXPECT_EQ(replayed.status, 0) << slot << "\n" << replayed.out;
        EXPECT_NE(replayed.out.find("start 04:20"), std::string::npos) << slot << "\n" << replayed.out;
        EXPECT_NE(replayed.out.find("replay: state hashes equal at every minute"), std::string::npos)
            << slot << "\n" << replayed.out;
        EXPECT_NE(replayed.out.find("replay finished"), std::string::npos) << slot << "\n" << replayed.out;
        EXPECT_EQ(daysimSidingOrders(replayed.out), daysimSidingOrders(recorded.out)) << slot << "\n" << replayed.out;
    }
}

// A save asked for at a minute after the day's end is reported as not made,
// and the run fails.
TEST_F(DaysimOptions, ASaveAtAMinuteTheDayNeverReachesIsNotMadeAndFails) {
    useGameFolder();
    const ToolRun run = runDaysim("--preset U6 --save-at 29:30 --save-slot 04 .");
    EXPECT_EQ(run.status, 1) << run.out;
    const std::size_t end = run.out.find("  end ");
    ASSERT_NE(end, std::string::npos) << run.out;
    EXPECT_NE(run.out.find("save 04 at 29:30: not made, the day ended at " + run.out.substr(end + 6, 5)),
              std::string::npos)
        << run.out;
    EXPECT_FALSE(dir.exists("SaveData/Re2022UsersU04.bin"));
}

TEST_F(DaysimOptions, DelayRecoveryRunsStartTheDeferredWorkerAfterTheirStart) {
    useGameFolder();
    const std::string merged = cp932(u8"(tdB)の入力が正常終了しました");
    const std::string worker = cp932(u8"ゲームデータの更新処理(Step6)が進行しました");
    struct Case {
        const char* options;
        const char* start;
        const char* workerMinute;  // as the log's timed lines show it
    } cases[] = {
        {"--mode 2", "start 15:00", " 15:55("},
        {"--mode 4 --recovery-start 10:00", "start 10:00", " 10:55("},
    };
    for (const Case& c : cases) {
        std::remove("Re2022Userx.log");
        const ToolRun run = runDaysim(std::string(c.options) + " --log-level 3 .");
        EXPECT_EQ(run.status, 0) << c.options << "\n" << run.out;
        EXPECT_NE(run.out.find(c.start), std::string::npos) << c.options << "\n" << run.out;
        const std::string log = fileBytes("Re2022Userx.log");
        EXPECT_NE(log.find(merged), std::string::npos) << c.options;
        const std::size_t at = log.find(worker);
        ASSERT_NE(at, std::string::npos) << c.options;
        const std::size_t lineStart = log.rfind('\n', at) + 1;
        EXPECT_NE(log.substr(lineStart, at - lineStart).find(c.workerMinute), std::string::npos)
            << c.options << ": " << log.substr(lineStart, at - lineStart);
    }
}

TEST_F(DaysimOptions, SavesCarryThePlayersSoundSettings) {
    useGameFolder();
    struct Case {
        bool settingsFile;
        i32 music, effects;  // in the settings file, then in the save
    } cases[] = {
        {false, 7, 7},  // no settings file: the game's defaults
        {true, 3, 9},
    };
    for (const Case& c : cases) {
        if (c.settingsFile) {
            char error[256];
            ASSERT_EQ(loadKeyFile("Re2022k.cnf", &keyTexts, error, sizeof error), 0);
            gC = SettingsRecord{};
            applySettingDefaults(&gC);
            gC.musicVolume = c.music;
            gC.effectsVolume = c.effects;
            ASSERT_EQ(saveEnvironment(), 0);
            clearKeyTexts(&keyTexts);
        }
        const ToolRun run = runDaysim("--preset U6 --save-at 21:00 --save-slot 04 .");
        ASSERT_EQ(run.status, 0) << run.out;
        ASSERT_NE(run.out.find("save 04 at 21:00: written"), std::string::npos) << run.out;
        const ToolRun decoded = runTool("tdfile", "--keys Re2022k.cnf decode SaveData/Re2022UsersU04.bin 87 gc.bin");
        ASSERT_EQ(decoded.status, 0) << decoded.out;
        const std::string saved = fileBytes("gc.bin");
        ASSERT_EQ(saved.size(), sizeof(SettingsRecord));
        SettingsRecord record;
        std::memcpy(&record, saved.data(), sizeof record);
        EXPECT_EQ(record.musicVolume, c.music);
        EXPECT_EQ(record.effectsVolume, c.effects);
    }
}

}  // namespace
