#include "help_text.h"

#include "menu_words.h"

#include "play/input_keys.h"
#include "play/operation_codes.h"
#include "platform/sys/text.h"
#include "tables/global_data.h"
#include "tables/names.h"

#include <cstdio>
#include <optional>

namespace {

StationNames stationNames;

// What a key does on one screen: head + the details of the keys merged on
// one line + tail. Keys next to each other whose lines share head and tail
// and have details are merged. All empty: the key does nothing there.
struct Meaning {
    std::string head, detail, tail;
    bool nothing() const { return head.empty() && detail.empty() && tail.empty(); }
};
using MeaningOf = std::optional<Meaning> (*)(int code);

Meaning says(const char* text) { return Meaning{text, "", ""}; }
Meaning part(const char* head, const char* detail, const char* tail = "") { return Meaning{head, detail, tail}; }
const Meaning nothing{};

// M, as the title menu's mute box names it.
Meaning muteMeaning() { return Meaning{std::string(optionWord(55)) + "（入／切）", "", ""}; }

bool isTrack(int code) { return code >= firstKeyedTrack && code <= lastTrackCode; }

std::string trackName(int t) {
    const std::string& n = t >= 0 && t < locationCount ? stationNames.location[t] : std::string();
    return n.empty() ? std::to_string(t) + "番" : n;
}

std::optional<Meaning> gameScreen(int code) {
    switch (code) {
        case opEscape: return says("一時停止メニューを開く");
        case opToggleManual: return says("手動と自動運転を切り替える");
        // F12 is read here but only the pause menu acts on it.
        case opEnter: case opNextItem: case opSaveLog: return nothing;
        case opMute: return muteMeaning();
        case opEffectsUp: return part("効果音を", "大きく");
        case opEffectsDown: return part("効果音を", "小さく");
        case opNo: return says("いいえ：指示を取り消す");
        case opYes: return says("はい：発車を止める／許す");
        case opMusicDown: return part("音楽を", "小さく");
        case opMusicUp: return part("音楽を", "大きく");
        case opSpeedDown: return part("速度を", "下げる");
        case opSpeedUp: return part("速度を", "上げる");
        case 0: return says("10番線を選ぶ");
        case 11: return says("11番線を選ぶ");
        default: break;
    }
    if (code >= 1 && code <= 9) return part("", std::to_string(code).c_str(), "番線を選ぶ");
    if (code >= 20 && isTrack(code)) return Meaning{trackName(code) + "の列車を選ぶ", "", ""};
    if (isTrack(code)) return Meaning{trackName(code) + "を選ぶ", "", ""};
    return std::nullopt;
}

std::optional<Meaning> titleMenu(int code) {
    switch (code) {
        case opEscape: return says("終わる（曲が鳴っていないとき）");
        case opEnter: return says("選んだボタンを押す");
        case opNextItem: return says("ボタンを順に選ぶ");
        case opMute: return muteMeaning();
        case opEffectsUp: return part("効果音を", "大きく");
        case opEffectsDown: return part("効果音を", "小さく");
        case opMusicDown: return part("音楽を", "小さく");
        case opMusicUp: return part("音楽を", "大きく");
        case opSpeedDown: return part("速度を", "下げる");
        case opSpeedUp: return part("速度を", "上げる");
        case opYes: case opNo: case opToggleManual: case opSaveLog: return nothing;
        case 0: return Meaning{std::string(optionWord(0)) + "から始める", "", ""};
        case 7: case 8: case 9: return part("運転方法の入切：", optionWord(code));
        // "-", Q, A and Z: the extra-train items 10..13.
        case 10: return part("臨時列車を", optionWord(10));
        case 21: return part("臨時列車を", optionWord(11));
        case 11: return part("臨時列車を", optionWord(12));
        case 12: return part("臨時列車を", optionWord(13));
        case 23: return Meaning{std::string(optionWord(64)) + "（入／切）", "", ""};
        default: break;
    }
    if (code >= 1 && code <= 6) return part("", optionWord(code), "から始める");
    return std::nullopt;
}

std::optional<Meaning> pauseMenu(int code) {
    switch (code) {
        case opEscape: return says("ゲームに戻る（一覧では前の画面）");
        case opSaveLog: return Meaning{std::string(logWord) + "の保存画面を開く", "", ""};
        case opEnter: return says("選んだボタンを押す");
        case opNextItem: return says("ボタンや枠を順に選ぶ");
        case opEffectsDown: return part("ボタンを", "左へ");
        case opEffectsUp: return part("ボタンを", "右へ");
        case opToggleManual: case opMute: case opNo: case opYes: case opMusicDown: case opMusicUp:
        case opSpeedDown: case opSpeedUp:
            return nothing;
        default: break;
    }
    if (code >= 0 && code <= lastTrackCode) return nothing;
    return std::nullopt;
}

std::optional<Meaning> ending(int code) {
    switch (code) {
        case opEscape: return says("タイトルへ戻る（音楽と動画の後）");
        case opEnter: return says("選んだボタンを押す");
        case opNextItem: return says("ボタンや枠を順に選ぶ");
        case opMute: return muteMeaning();
        case opEffectsUp: return part("効果音を", "大きく");
        case opEffectsDown: return part("効果音を", "小さく");
        case opMusicDown: return part("音楽を", "小さく");
        case opMusicUp: return part("音楽を", "大きく");
        case opToggleManual: case opSaveLog: case opNo: case opYes: case opSpeedDown: case opSpeedUp:
            return nothing;
        default: break;
    }
    if (code >= 0 && code <= 23) return nothing;  // digits, "-" and the menu letters
    return std::nullopt;
}

// The help's name of a key: the kit's name, the minus and the arrows as the
// help writes them; keypad keys are marked (the help names them once in a
// note) and named as their main keys.
struct HelpKeyName {
    std::string name;
    bool keypad;
};

std::optional<HelpKeyName> keyName(int scan) {
    static constexpr struct {
        const char* kit;
        const char* help;
    } shown[] = {{"Minus", "－"}, {"Up", "↑"}, {"Left", "←"}, {"Right", "→"}, {"Down", "↓"}};
    for (const KeyName& k : keyNames) {
        if (k.scan != scan) continue;
        std::string name = k.name;
        const bool keypad = name.rfind("Pad", 0) == 0;
        if (keypad) name.erase(0, 3);
        for (const auto& s : shown)
            if (name == s.kit) name = s.help;
        return HelpKeyName{name, keypad};
    }
    return std::nullopt;
}

// The scan codes in the order the help lists them: Esc and the command keys
// as the decoder ranks them, the digits 1..9 and 0, "-", then the station's
// track keys in the game or the letters of the menus; every other scan code
// after them.
std::vector<int> helpOrder(int mode) {
    std::vector<int> order{scanEsc};
    for (const KeyCode& k : commandKeys) order.push_back(k.scan);
    for (int d = 1; d <= 10; ++d) {
        order.push_back(mainDigitScan[d % 10]);
        order.push_back(padDigitScan[d % 10]);
    }
    order.push_back(scanMinus);
    order.push_back(scanPadMinus);
    if (mode == keyModeGame) {
        for (int t = firstKeyedTrack; t < locationCount; ++t)
            if (gD.loc.trackKeyCode[t] > 0 && gD.loc.trackKeyCode[t] < 256) order.push_back(gD.loc.trackKeyCode[t]);
    }
    for (const KeyCode& k : menuLetters) order.push_back(k.scan);
    for (int scan = 1; scan < 256; ++scan) order.push_back(scan);
    return order;
}

struct Screen {
    const char* heading;
    int mode;
    int phase;
    MeaningOf meaning;
};

std::string joined(const std::vector<std::string>& parts, bool range) {
    if (range && parts.size() > 3) return parts.front() + "～" + parts.back();
    std::string s;
    for (const std::string& p : parts) s += (s.empty() ? "" : "／") + p;
    return s;
}

// The lines of one screen: each key the decoder reports there, asked of the
// decoder itself one key at a time.
bool sectionOf(const Screen& screen, HelpSection* out) {
    out->heading = screen.heading;
    std::vector<bool> listed(256, false);
    struct Pending {
        Meaning meaning;
        std::vector<std::string> keys, details;
    };
    std::optional<Pending> open;
    auto close = [&]() {
        if (!open) return;
        const Meaning& m = open->meaning;
        out->lines.push_back({joined(open->keys, true), m.head + joined(open->details, true) + m.tail});
        open.reset();
    };
    for (int scan : helpOrder(screen.mode)) {
        if (listed[scan]) continue;
        listed[scan] = true;
        char keys[256] = {};
        keys[scan] = 1;
        const int code = decodeKeys(keys, screen.mode, screen.phase, editionYearDefault);
        if (code == opNone) continue;
        const std::optional<HelpKeyName> name = keyName(scan);
        const std::optional<Meaning> m = screen.meaning(code);
        if (!name || !m) {
            std::fprintf(stderr, "assetgen: the help does not know key %d (code %d) on the %s\n", scan, code,
                         screen.heading);
            return false;
        }
        if (m->nothing() || name->keypad) continue;
        const bool merges = open && !m->detail.empty() && open->meaning.head == m->head &&
                            open->meaning.tail == m->tail && !open->meaning.detail.empty();
        if (!merges) {
            close();
            open = Pending{*m, {}, {}};
        }
        open->keys.push_back(name->name);
        open->details.push_back(m->detail);
    }
    close();
    return true;
}

}  // namespace

void setHelpNames(const StationNames& names) { stationNames = names; }

std::vector<HelpSection> makeHelp() {
    static const Screen screens[] = {
        {"ゲーム画面", keyModeGame, phaseGame, gameScreen},
        {"タイトルメニュー", keyModeTitle, phaseMenu, titleMenu},
        {"一時停止メニュー", keyModeGame, phaseGame, pauseMenu},
        {"エンディング", keyModeEnding, phaseEnding, ending},
    };
    std::vector<HelpSection> help;
    for (const Screen& s : screens) {
        HelpSection section;
        if (!sectionOf(s, &section)) return {};
        help.push_back(std::move(section));
    }
    return help;
}
