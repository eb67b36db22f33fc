// Text from code page 932: kanji, kana and half-width katakana draw, and the
// measured width is the drawn width.
#include "kit_fixture.h"

#include "platform/kit/image.h"
#include "platform/kit/text_draw.h"

#include <cstring>

namespace {

class TextTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        gothic = CreateFontToHandle(cp932(u8"ＭＳＰゴシック").c_str(), 20, -1, fontTypeAntialiased);
        ASSERT_GT(gothic, 0);
    }
    // Columns x0..x1 (exclusive) of rows y0..y1 that hold any non-black pixel.
    static void inkBox(int x0, int y0, int x1, int y1, int* left, int* right) {
        *left = x1;
        *right = x0 - 1;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (pixel(x, y) != 0) {
                    *left = std::min(*left, x);
                    *right = std::max(*right, x);
                }
    }
    static std::vector<unsigned> screenCopy() {
        return std::vector<unsigned>(screenPixels(), screenPixels() + kitScreenWidth * kitScreenHeight);
    }
    int gothic = -1;
};

TEST_F(TextTest, Cp932TextDrawsWithinItsMeasuredWidth) {
    const std::string texts[] = {cp932(u8"霧浜駅"), cp932(u8"ひらがなカタカナ"), cp932(u8"ｷﾘﾊﾏ ｴｷ"), cp932(u8"Re2022 12:34")};
    for (const std::string& t : texts) {
        ClearScreen();
        const int width = GetTextFormatWidth(gothic, "%s", t.c_str());
        ASSERT_GT(width, 0) << t;
        ASSERT_EQ(DrawTextFormat(100, 100, MakeColor(255, 255, 255), gothic, "%s", t.c_str()), 0);
        int left = 0, right = 0;
        inkBox(0, 80, 400, 140, &left, &right);
        ASSERT_LE(left, right) << "nothing drawn for " << t;
        EXPECT_GE(left, 100);
        EXPECT_LE(right, 100 + width);
        EXPECT_GE(right, 100 + width - 20);
    }
}

TEST_F(TextTest, WidthEqualsTheAdvanceOfTheDrawing) {
    // Drawing "AB" at once equals drawing "A", then "B" at A's measured width.
    const std::string a = cp932(u8"霧浜"), b = cp932(u8"ｴｷ駅です");
    DrawTextFormat(50, 60, 0xFFFFFFu, gothic, "%s%s", a.c_str(), b.c_str());
    const auto whole = screenCopy();
    ClearScreen();
    DrawTextFormat(50, 60, 0xFFFFFFu, gothic, "%s", a.c_str());
    DrawTextFormat(50 + GetTextFormatWidth(gothic, "%s", a.c_str()), 60, 0xFFFFFFu, gothic, "%s", b.c_str());
    EXPECT_TRUE(whole == screenCopy());
    EXPECT_EQ(GetTextFormatWidth(gothic, "%s%s", a.c_str(), b.c_str()),
              GetTextFormatWidth(gothic, "%s", a.c_str()) + GetTextFormatWidth(gothic, "%s", b.c_str()));
    // Half-width katakana are narrower than full-width ones.
    EXPECT_LT(GetTextFormatWidth(gothic, "%s", cp932(u8"ｶﾀｶﾅ").c_str()),
              GetTextFormatWidth(gothic, "%s", cp932(u8"カタカナ").c_str()));
    // Formatting happens before measuring.
    EXPECT_EQ(GetTextFormatWidth(gothic, "%d", 123), GetTextFormatWidth(gothic, "123"));
}

// The long-vowel mark is one unbroken stroke across most of its advance in
// every font and size the game might use; the Mincho faces' own hints once
// split it into two short strokes that read as a hyphen ("デ-タ").
TEST_F(TextTest, TheLongVowelMarkIsOneStrokeInEveryFont) {
    const char8_t* names[] = {u8"ＭＳＰ明朝", u8"ＭＳＰゴシック", u8"ＭＳ明朝", u8"ＭＳゴシック", u8"Tahoma"};
    const std::string mark = cp932(u8"ー");
    for (int n = 0; n < 5; ++n) {
        for (int size = 10; size <= 32; ++size) {
            SCOPED_TRACE("font " + std::to_string(n) + ", " + std::to_string(size) + " px");
            const int font = CreateFontToHandle(cp932(names[n]).c_str(), size, -1, fontTypeAntialiased);
            ASSERT_GT(font, 0);
            ClearScreen();
            DrawTextFormat(100, 100, 0xFFFFFFu, font, "%s", mark.c_str());
            // The strongest coverage of each column, by its green channel.
            int strongest[80] = {};
            for (int x = 0; x < 80; ++x)
                for (int y = 90; y < 150; ++y) strongest[x] = std::max(strongest[x], static_cast<int>((pixel(100 + x, y) >> 8) & 0xFF));
            int first = -1, last = -1;
            for (int x = 0; x < 80; ++x)
                if (strongest[x] >= 96) {
                    if (first < 0) first = x;
                    last = x;
                }
            ASSERT_GE(first, 0) << "nothing drawn";
            for (int x = first; x <= last; ++x) EXPECT_GE(strongest[x], 96) << "a gap at column " << x;
            EXPECT_GE((last - first + 1) * 10, GetTextFormatWidth(font, "%s", mark.c_str()) * 6);
            DeleteFont(font);
        }
    }
}

// The proportional gothic's digits are condensed to 0.55 em, as narrow as
// the game's panels leave room for: at every size as tall as the face draws
// them, each within its own advance, and the letters beside them as wide as
// the face has them.
TEST_F(TextTest, TheProportionalGothicDrawsCondensedDigits) {
    // Rows and columns with ink in the box (x0, y0)-(x1, y1).
    struct Ink {
        int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    };
    auto inkOf = [](int x0, int y0, int x1, int y1) {
        Ink ink;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (pixel(x, y) != 0) {
                    ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
                    ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
                }
        return ink;
    };
    for (int size : {13, 15, 16, 20, 24, 32}) {
        SCOPED_TRACE(std::to_string(size) + " px");
        const int game = CreateFontToHandle(cp932(u8"ＭＳＰゴシック").c_str(), size, -1, fontTypeAntialiased);
        const int face = CreateFontToHandle("IPAPGothic", size, -1, fontTypeAntialiased);
        ASSERT_GT(game, 0);
        ASSERT_GT(face, 0);
        for (char d = '0'; d <= '9'; ++d) {
            SCOPED_TRACE(std::string(1, d));
            const int advance = GetTextFormatWidth(game, "%c", d);
            EXPECT_EQ(advance, static_cast<int>(size * 0.55 + 0.5));
            ClearScreen();
            DrawTextFormat(100, 100, 0xFFFFFFu, game, "%c", d);
            const Ink condensed = inkOf(60, 60, 200, 200);
            ClearScreen();
            DrawTextFormat(100, 100, 0xFFFFFFu, face, "%c", d);
            const Ink own = inkOf(60, 60, 200, 200);
            ASSERT_LE(condensed.left, condensed.right) << "nothing drawn";
            EXPECT_GE(condensed.left, 100);
            EXPECT_LT(condensed.right, 100 + advance);
            EXPECT_EQ(condensed.top, own.top);
            EXPECT_EQ(condensed.bottom, own.bottom);
        }
        EXPECT_EQ(GetTextFormatWidth(game, "AMx:"), GetTextFormatWidth(face, "AMx:"));
        DeleteFont(game);
        DeleteFont(face);
    }
}

TEST_F(TextTest, OutlinedFontDrawsABlackEdge) {
    const int clock = CreateFontToHandle("Tahoma", 72, -1, fontTypeAntialiasedEdge);
    ASSERT_GT(clock, 0);
    fillScreen(0x808080u);
    DrawTextFormat(10, 10, 0xFFFFFFu, clock, "%02d:%02d", 12, 34);
    int white = 0, black = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 400; ++x) {
            white += pixel(x, y) == 0xFFFFFFu;
            black += pixel(x, y) == 0u;
        }
    EXPECT_GT(white, 50);
    EXPECT_GT(black, 50);
}

// Texts on opaque targets are kept and blended whole the next times; the
// colours are those of blending glyph after glyph, which a target with alpha
// always does. Outlines, lines, overlapping glyphs and clipped text alike.
TEST_F(TextTest, KeptTextsBlendAsGlyphAfterGlyph) {
    const int outlined = CreateFontToHandle("Tahoma", 30, -1, fontTypeAntialiasedEdge, -1, 2);
    const int mono = CreateFontToHandle(cp932(u8"ＭＳゴシック").c_str(), 16, -1, fontTypeNormal);
    ASSERT_GT(outlined, 0);
    ASSERT_GT(mono, 0);
    struct Case {
        int font;
        std::string text;
        int x, y;
    } cases[] = {{gothic, cp932(u8"霧浜駅 ｷﾘﾊﾏ\n２行目 3番線"), 12, 8},
                 {gothic, "AVAWAY fij //\\", -7, -5},
                 {outlined, "12:34 Wy", 20, 30},
                 {outlined, "-", -3, 100},
                 {mono, cp932(u8"各駅停車 Local"), 150, 90}};
    const int w = 320, h = 130;
    const int target = CreateRenderTargetImage(w, h, 1);
    ASSERT_GT(target, 0);
    std::vector<unsigned> glyphs(static_cast<std::size_t>(w) * h);
    for (const Case& c : cases)
        for (int again = 0; again < 2; ++again) {
            ASSERT_EQ(SetDrawTarget(target), 0);
            DrawRect(0, 0, w, h, 0x336699u, 1);
            ASSERT_EQ(DrawTextFormat(c.x, c.y, 0xF0E0D0u, c.font, "%s", c.text.c_str()), 0);
            ASSERT_EQ(SetDrawTarget(drawTargetBackBuffer), 0);
            ASSERT_EQ(readImagePixels(target, glyphs.data(), w, h), 0);
            DrawRect(0, 0, w, h, 0x336699u, 1);
            ASSERT_EQ(DrawTextFormat(c.x, c.y, 0xF0E0D0u, c.font, "%s", c.text.c_str()), 0);
            int differ = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) differ += pixel(x, y) != (glyphs[static_cast<std::size_t>(y) * w + x] & 0xFFFFFFu);
            EXPECT_EQ(differ, 0) << c.text << " drawing " << again;
        }
}

TEST_F(TextTest, FontsFallBackAndBadHandlesDrawNothing) {
    const int unknown = CreateFontToHandle("NoSuchFontAnywhere", 15, -1, fontTypeAntialiased);
    ASSERT_GT(unknown, 0);
    EXPECT_GT(GetTextFormatWidth(unknown, "%s", cp932(u8"駅").c_str()), 0);
    const int mincho = CreateFontToHandle(cp932(u8"ＭＳＰ明朝").c_str(), 13, -1, fontTypeAntialiased);
    ASSERT_GT(mincho, 0);
    EXPECT_EQ(DrawTextFormat(0, 0, 0xFFFFFFu, -1, "x"), -1);
    EXPECT_EQ(GetTextFormatWidth(-1, "x"), -1);
    DeleteFont(mincho);
    EXPECT_EQ(DrawTextFormat(0, 0, 0xFFFFFFu, mincho, "x"), -1);
    // Text far outside the screen is clipped.
    EXPECT_EQ(DrawTextFormat(1910, 1015, 0xFFFFFFu, gothic, "%s", cp932(u8"霧浜駅霧浜駅").c_str()), 0);
    EXPECT_EQ(DrawTextFormat(-30, -10, 0xFFFFFFu, gothic, "%s", cp932(u8"霧浜駅").c_str()), 0);
}

}  // namespace
