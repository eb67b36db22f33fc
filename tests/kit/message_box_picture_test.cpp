// The message box's picture: its text wrapped within the width without a
// closing mark at a line's start or an ASCII word cut, its size, button and
// icons, and the same bytes for the same message, made without the kit's
// screen.
#include "kit_fixture.h"

#include "platform/kit/image.h"
#include "platform/kit/message_box_icon.h"
#include "platform/kit/message_box_picture.h"
#include "platform/kit/text_draw.h"

#include "platform/sys/message_box.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The box's font, measured as the kit measures it.
class BoxText : public ::testing::Test {
protected:
    // The font name is converted with cp932 before the call. A handle that is not positive stops
    // the test before it measures anything.
    void SetUp() override {
        font = CreateFontToHandle(cp932(u8"ＭＳＰゴシック").c_str(), 16, -1, fontTypeAntialiased);
        ASSERT_GT(font, 0);
    }
    void TearDown() override { DeleteFont(font); }
    // The text goes through a "%s" format, so a '%' in the text is measured as a character and not
    // read as a directive.
    int width(const std::string& text) const { return GetTextFormatWidth(font, "%s", text.c_str()); }
    // Copies of `a` and then of `b` that, followed by `tail`, fit a line
    // which the character `next` would then overflow; empty when the widths
    // allow none.
    std::string filledUpTo(const std::string& a, const std::string& b, const std::string& tail,
                           const std::string& next) const {
        // An empty tail counts as width 0 and is not measured.
        const int fixed = tail.empty() ? 0 : width(tail);
        // The search takes at least one copy of a, then more copies of b. It returns the first
        // pair whose width fits but leaves no room for next. With a width of 100, a, b and next
        // each 16 wide and no tail: na = 1 and nb = 5 give 96, 96 + 16 overflows, so it returns a
        // followed by five copies of b.
        for (int na = 1; fixed + na * width(a) <= messageBoxTextWidth; ++na)
            for (int nb = 0; fixed + na * width(a) + nb * width(b) <= messageBoxTextWidth; ++nb) {
                const int used = fixed + na * width(a) + nb * width(b);
                // This line still has room for next, so the search tries one more b.
                if (used + width(next) <= messageBoxTextWidth) continue;
                std::string s;
                for (int i = 0; i < na; ++i) s += a;
                for (int i = 0; i < nb; ++i) s += b;
                return s;
            }
        // No pair of counts gives a full line, so callers assert that the result is not empty.
        return {};
    }
    // The lines are joined with no separator, so equality with the source shows that no byte was
    // lost or added. Any text compared this way must have no spaces, because a wrap drops them.
    static std::string joined(const std::vector<std::string>& lines) {
        std::string s;
        for (const std::string& l : lines) s += l;
        return s;
    }
    // -1 until SetUp succeeds.
    int font = -1;
};

TEST_F(BoxText, LinesStayWithinTheWidthAndKeepEveryCharacter) {
    const std::string texts[] = {
        cp932(u8"ロックファイル：Temp\\instance.lockが作成できません。このフォルダで別のゲームが実行中でないことを"
              u8"確かめられないので、ゲームを開始できません。"),
        cp932(u8"「セーブデータ」（スロット０１）が、見つからないか、壊れています。「オペレーションログ」（スロット０２）も、"
              u8"読めません。ｾｰﾌﾞﾃﾞｰﾀ｡"),
        std::string(300, 'x'),  // a word wider than a line is cut where it must be
    };
    for (const std::string& text : texts) {
        const std::vector<std::string> lines = messageBoxLines(text.c_str());
        // Each text is long enough that it has to wrap.
        ASSERT_GT(lines.size(), 1u) << text;
        for (const std::string& line : lines) EXPECT_LE(width(line), messageBoxTextWidth) << line;
        EXPECT_EQ(joined(lines), text);
    }
}

TEST_F(BoxText, NoLineBeginsWithAClosingMarkOrEndsWithAnOpeningOne) {
    const char8_t* closing[] = {u8"。", u8"、", u8"」", u8"）", u8"ー", u8"っ", u8"！"};
    for (const char8_t* mark : closing) {
        // The filler fills the line so that the mark itself would overflow it. The mark cannot
        // begin the next line alone.
        const std::string filler = filledUpTo(cp932(u8"漢"), cp932(u8"あ"), "", cp932(mark));
        ASSERT_FALSE(filler.empty());
        const std::string text = filler + cp932(mark) + cp932(u8"次の行");
        const std::vector<std::string> lines = messageBoxLines(text.c_str());
        ASSERT_EQ(lines.size(), 2u) << utf8(mark);
        // The last character of the line goes down with the mark.
        EXPECT_EQ(lines[1].substr(0, 2), filler.substr(filler.size() - 2)) << utf8(mark);
        EXPECT_EQ(joined(lines), text);
    }
    // Nor where a word wider than the line has to be cut.
    const std::string letters = filledUpTo("x", "x", "", ".");
    ASSERT_FALSE(letters.empty());
    const std::vector<std::string> cut = messageBoxLines((letters + ".xyz").c_str());
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[1], "x.xyz");

    // An opening mark that fits at a line's end goes down with what follows it.
    const std::string opening = cp932(u8"「");
    // The tail makes the opening mark fit at the line's end, while the following character would
    // not.
    const std::string filler = filledUpTo(cp932(u8"漢"), cp932(u8"あ"), opening, cp932(u8"あ"));
    ASSERT_FALSE(filler.empty());
    const std::string text = filler + opening + cp932(u8"あいう」");
    const std::vector<std::string> lines = messageBoxLines(text.c_str());
    ASSERT_EQ(lines.size(), 2u);
    // The first line holds the filler alone, so the opening mark moved down.
    EXPECT_EQ(lines[0], filler);
    EXPECT_EQ(lines[1], opening + cp932(u8"あいう」"));
}

TEST_F(BoxText, AsciiWordsGoWholeToTheNextLineAndSpacesAtAWrapAreDropped) {
    const std::string word = "Re2022b.bin";
    const std::string filler = filledUpTo(cp932(u8"漢"), cp932(u8"あ"), "", "R");
    ASSERT_FALSE(filler.empty());
    // Cut back so the word begins within the line but does not fit in it.
    const std::string start = filler.substr(0, filler.size() - 4);
    std::vector<std::string> lines = messageBoxLines((start + word + cp932(u8"がない")).c_str());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], start);
    EXPECT_EQ(lines[1], word + cp932(u8"がない"));

    std::string words;
    // Twenty copies, ending in a space. Every line must be non-empty, have no space at either end,
    // and split into whole words only.
    for (int i = 0; i < 20; ++i) words += "alpha beta ";
    lines = messageBoxLines(words.c_str());
    ASSERT_GT(lines.size(), 1u);
    for (const std::string& line : lines) {
        ASSERT_FALSE(line.empty());
        EXPECT_NE(line.front(), ' ');
        EXPECT_NE(line.back(), ' ');
        std::size_t at = 0;
        // at marks the start of the current word, and space marks the next space. The last word
        // runs to npos and the loop then stops.
        for (std::size_t space = line.find(' '); at <= line.size(); space = line.find(' ', at)) {
            const std::string word = line.substr(at, space == std::string::npos ? std::string::npos : space - at);
            EXPECT_TRUE(word == "alpha" || word == "beta") << "a word was cut: " << line;
            if (space == std::string::npos) break;
            at = space + 1;
        }
    }
}

TEST_F(BoxText, NewLinesBreakAndEmptyLinesStay) {
    struct Case {
        const char8_t* text;
        std::vector<const char8_t*> lines;
    };
    const Case cases[] = {
        {u8"一行目\n二行目", {u8"一行目", u8"二行目"}},
        {u8"上\r\n\n下", {u8"上", u8"", u8"下"}},
        {u8"", {u8""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> want;
        // messageBoxLines returns CP932 bytes, so the expected lines are converted too. utf8 makes
        // the failure message readable.
        for (const char8_t* l : c.lines) want.push_back(cp932(l));
        EXPECT_EQ(messageBoxLines(cp932(c.text).c_str()), want) << utf8(c.text);
    }
}

bool inside(const MessageBoxPicture& p, int x, int y, int w, int h) {
    // The rectangle must have a positive size and lie wholly inside the picture.
    return x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= p.w && y + h <= p.h;
}

TEST(MessageBoxPicture, ALongerTextGivesATallerBoxWithItsButtonInside) {
    const std::string shortText = cp932(u8"このフォルダでは、すでにゲームが実行中です。");
    std::string longText;
    for (int i = 0; i < 8; ++i) longText += shortText;
    MessageBoxPicture small, tall;
    ASSERT_TRUE(drawMessageBoxPicture(shortText.c_str(), MB_ICONERROR, &small));
    ASSERT_TRUE(drawMessageBoxPicture(longText.c_str(), MB_ICONERROR, &tall));
    // Eight copies must add more than three 16-pixel lines of height.
    EXPECT_GT(tall.h, small.h + 3 * 16);
    EXPECT_GE(tall.w, small.w);
    // The width stays bounded, which shows the text was wrapped and not laid out as one long line.
    EXPECT_LE(tall.w, messageBoxTextWidth + 120);  // wrapped, not one long line
    for (const MessageBoxPicture* p : {&small, &tall}) {
        ASSERT_EQ(p->argb.size(), static_cast<std::size_t>(p->w) * p->h);
        EXPECT_TRUE(inside(*p, p->buttonX, p->buttonY, p->buttonW, p->buttonH));
        // At the bottom right, below the text.
        EXPECT_GT(p->buttonX, p->w / 2);
        EXPECT_GT(p->buttonY, p->h / 2);
        // Every pixel must be fully opaque.
        EXPECT_TRUE(std::all_of(p->argb.begin(), p->argb.end(), [](std::uint32_t v) { return v >> 24 == 0xFF; }));
    }
}

// Pixels of the icon's square (where the box draws it) of a colour family.
struct IconColours {
    // The thresholds exclude one another: red needs g < 90 where amber needs g > 140, and blue
    // needs r < 60. So each pixel counts in at most one family.
    int red = 0, amber = 0, blue = 0;
};

IconColours iconColours(unsigned type) {
    MessageBoxPicture p;
    IconColours c;
    // A failed draw returns all zeros, and the caller's lower bounds then fail.
    if (!drawMessageBoxPicture("OK?", type, &p)) return c;
    // The scan covers the top-left 64 x 64 square, clipped to the picture's size.
    for (int y = 0; y < 64 && y < p.h; ++y)
        for (int x = 0; x < 64 && x < p.w; ++x) {
            const std::uint32_t v = p.argb[static_cast<std::size_t>(y) * p.w + x];
            const int r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
            c.red += r > 150 && g < 90 && b < 90;
            c.amber += r > 200 && g > 140 && b < 60;
            c.blue += b > 140 && r < 60;
        }
    return c;
}

TEST(MessageBoxPicture, EachIconHasItsOwnColours) {
    const IconColours error = iconColours(MB_ICONERROR), warning = iconColours(MB_ICONWARNING),
                      information = iconColours(MB_ICONINFORMATION);
    // Each icon needs many pixels of its own family and none of the other two.
    EXPECT_GT(error.red, 300);
    EXPECT_EQ(error.amber + error.blue, 0);
    EXPECT_GT(warning.amber, 200);
    EXPECT_EQ(warning.red + warning.blue, 0);
    EXPECT_GT(information.blue, 300);
    EXPECT_EQ(information.red + information.amber, 0);
}

TEST(MessageBoxPicture, TheIconValueChoosesTheIcon) {
    // These extra bits are mixed into the type to show that they do not change which icon is
    // chosen.
    constexpr unsigned okCancel = 0x1, systemModal = 0x1000;
    const struct {
        unsigned type;
        MessageBoxIcon icon;
    } cases[] = {
        {MB_OK, MessageBoxIcon::information},
        {MB_ICONERROR, MessageBoxIcon::error},
        {MB_ICONWARNING, MessageBoxIcon::warning},  // shares bit 0x10 with the error
        {MB_ICONINFORMATION, MessageBoxIcon::information},
        {MB_ICONQUESTION, MessageBoxIcon::information},
        {MB_ICONWARNING | okCancel, MessageBoxIcon::warning},
        {MB_ICONERROR | systemModal, MessageBoxIcon::error},
    };
    for (const auto& c : cases) EXPECT_EQ(messageBoxIconOf(c.type), c.icon) << "type " << c.type;
}

using MessageBoxPictureWithKit = KitTest;

TEST_F(MessageBoxPictureWithKit, TheSameMessageGivesTheSameBytesAndLeavesTheScreenAlone) {
    const std::string text = cp932(u8"必須ファイル：Re2022b.binがオープンできません。");
    MessageBoxPicture before;
    // The first picture is made before anything is drawn on the screen.
    ASSERT_TRUE(drawMessageBoxPicture(text.c_str(), MB_ICONERROR, &before));
    fillScreen(0x336699u);
    const int font = CreateFontToHandle(cp932(u8"ＭＳＰゴシック").c_str(), 16, -1, fontTypeAntialiased);
    DrawTextFormat(10, 10, 0xFFFFFFu, font, "%s", text.c_str());
    const std::vector<std::uint32_t> screen = screenNow();
    MessageBoxPicture again;
    // The second picture is made over a filled screen with text on it. The screen must stay
    // byte-for-byte the same, and the picture must match the first.
    ASSERT_TRUE(drawMessageBoxPicture(text.c_str(), MB_ICONERROR, &again));
    EXPECT_TRUE(screenIs(screen));
    EXPECT_EQ(again.w, before.w);
    EXPECT_EQ(again.h, before.h);
    // Using EXPECT_TRUE with == reports only that the pixels differ, without printing both whole
    // vectors.
    EXPECT_TRUE(again.argb == before.argb);
    DeleteFont(font);
}

}  // namespace
