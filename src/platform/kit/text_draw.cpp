// Fonts and text drawing: FreeType faces found by fontconfig, a glyph cache
// per font, outlines made with FreeType's stroker.
#include "platform/kit/text_draw.h"

#include "platform/kit/draw_core.h"
#include "platform/kit/handle_table.h"
#include "platform/kit/kit_internal.h"
#include "platform/kit/pixel_rows.h"
#include "platform/kit/screen_queue.h"

#include "platform/sys/text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include FT_ADVANCES_H

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

struct GlyphBitmap {
    int left = 0;  // from the pen position
    int top = 0;   // from the baseline, up
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> coverage;
};

struct Glyph {
    int advance = 0;
    GlyphBitmap body;
    GlyphBitmap edge;
};

// The coverage of a whole text in one drawing pass (body or edge), from the
// text's drawing position; kept when no two glyphs cover one pixel, so that
// blending it at once gives the bytes of blending glyph after glyph.
struct TextCoverage {
    int x0 = 0;
    int y0 = 0;
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> coverage;
};

struct TextLook {
    bool kept = false;  // false: glyphs overlap, drawn glyph by glyph
    TextCoverage edge;
    TextCoverage body;
};

std::atomic<std::uint64_t> fontCount{0};

struct Font {
    // Numbers fonts apart, for the keys of queued draws: a font made under a
    // deleted one's handle is another font.
    const std::uint64_t serial = fontCount.fetch_add(1, std::memory_order_relaxed) + 1;
    FT_Face face = nullptr;
    FT_Face fallback = nullptr;  // for characters the face lacks
    FT_Face digits = nullptr;    // condensed ASCII digits, when the face's are too wide
    int size = 16;
    int ascender = 0;
    int lineHeight = 0;
    bool antialias = true;
    bool outlined = false;
    int edgeSize = 1;
    std::mutex lock;
    std::map<char32_t, Glyph> glyphs;
    // Texts drawn before, by their code page 932 bytes.
    std::unordered_map<std::string, std::shared_ptr<const TextLook>> looks;
    std::size_t lookBytes = 0;
    ~Font() {
        if (face) FT_Done_Face(face);
        if (fallback) FT_Done_Face(fallback);
        if (digits) FT_Done_Face(digits);
    }
};

std::mutex libraryLock;  // FreeType's library and face creation
FT_Library library = nullptr;
std::atomic<int> defaultFontSize{16};

HandleTable<std::shared_ptr<Font>, 256, 3>& fonts() {
    static auto* t = new HandleTable<std::shared_ptr<Font>, 256, 3>();
    return *t;
}

// The installed face that stands for a game font name (code page 932), and
// how wide it draws the ASCII digits, in ems (0: as the face has them).
// IPAPGothic's digits are 0.63 em wide, wider than the game's panels leave
// room for (a two-digit hour at 20 pixels ran under the plate after it), so
// the proportional gothic draws them condensed to 0.55 em.
struct FaceChoice {
    const char* family = nullptr;
    double digitEm = 0;
};

constexpr double gothicDigitEm = 0.55;

FaceChoice faceFor(const char* name) {
    struct Mapping {
        const char* game;
        FaceChoice face;
    };
    static const Mapping map[] = {
        {"ＭＳＰゴシック", {"IPAPGothic", gothicDigitEm}},
        {"ＭＳ Ｐゴシック", {"IPAPGothic", gothicDigitEm}},
        {"ＭＳＰ明朝", {"IPAPMincho"}},
        {"ＭＳ Ｐ明朝", {"IPAPMincho"}},
        {"ＭＳゴシック", {"IPAGothic"}},
        {"ＭＳ ゴシック", {"IPAGothic"}},
        {"ＭＳ明朝", {"IPAMincho"}},
        {"ＭＳ 明朝", {"IPAMincho"}},
        {"Tahoma", {"DejaVu Sans"}},
    };
    for (const Mapping& m : map)
        if (std::strcmp(name, m.game) == 0) return m.face;
    return {};
}

// Opens the best match for a family; nullptr when nothing can be opened.
FT_Face openFamily(const char* familyUtf8) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return nullptr;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyUtf8));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FT_Face face = nullptr;
    if (match) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            if (FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) != 0) face = nullptr;
        }
        FcPatternDestroy(match);
    }
    return face;
}

// Another face of the family, its width scaled so that its ASCII digits are
// `digitEm` ems wide at `size` pixels; nullptr when the digits of `face`
// are no wider than that or the face cannot be opened again.
FT_Face condensedDigits(const char* family, FT_Face face, int size, double digitEm) {
    FT_Fixed advance = 0;
    const FT_UInt zero = FT_Get_Char_Index(face, '0');
    if (zero == 0 || FT_Get_Advance(face, zero, FT_LOAD_NO_SCALE, &advance) != 0 || advance <= 0) return nullptr;
    const double own = static_cast<double>(advance) / face->units_per_EM;
    if (own <= digitEm) return nullptr;
    FT_Face digits = openFamily(family);
    if (!digits) return nullptr;
    const auto width = static_cast<FT_F26Dot6>(size * 64 * digitEm / own + 0.5);
    if (FT_Set_Char_Size(digits, width, static_cast<FT_F26Dot6>(size) * 64, 72, 72) != 0) {
        FT_Done_Face(digits);
        return nullptr;
    }
    return digits;
}

bool ensureLibrary() {
    if (library) return true;
    if (!FcInit()) return false;
    // fontconfig keeps its configuration until told to let it go.
    std::atexit([] { FcFini(); });
    return FT_Init_FreeType(&library) == 0;
}

void copyBitmap(const FT_Bitmap& bm, int left, int top, GlyphBitmap* out) {
    out->left = left;
    out->top = top;
    out->w = static_cast<int>(bm.width);
    out->h = static_cast<int>(bm.rows);
    out->coverage.assign(static_cast<std::size_t>(out->w) * out->h, 0);
    for (int y = 0; y < out->h; ++y) {
        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < out->w; ++x) {
            std::uint8_t c;
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                c = (row[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
            else
                c = row[x];
            out->coverage[static_cast<std::size_t>(y) * out->w + x] = c;
        }
    }
}

constexpr char32_t longVowelMark = U'\u30FC';  // "ー"

// Renders a glyph into the cache. Called with the font's lock held.
const Glyph& glyphOf(Font& f, char32_t cp) {
    auto it = f.glyphs.find(cp);
    if (it != f.glyphs.end()) return it->second;
    Glyph g;
    FT_Face face = f.face;
    if (f.digits && cp >= U'0' && cp <= U'9')
        face = f.digits;
    else if (FT_Get_Char_Index(face, cp) == 0 && f.fallback && FT_Get_Char_Index(f.fallback, cp) != 0)
        face = f.fallback;
    FT_Int32 target = f.antialias ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
    // The Mincho faces' own hints split the long-vowel mark at several small
    // sizes (12, 15, 17, 18, 20 and 23 px) into two short strokes that read as
    // a hyphen; the light hinter keeps its stroke whole at every size.
    if (cp == longVowelMark) target = FT_LOAD_TARGET_LIGHT;
    if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT | target) == 0) {
        g.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
        FT_Glyph glyph = nullptr;
        if (FT_Get_Glyph(face->glyph, &glyph) == 0) {
            const FT_Render_Mode mode = f.antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO;
            if (f.outlined && glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
                FT_Glyph stroked = nullptr;
                FT_Stroker stroker = nullptr;
                if (FT_Glyph_Copy(glyph, &stroked) == 0 && FT_Stroker_New(library, &stroker) == 0) {
                    FT_Stroker_Set(stroker, f.edgeSize * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
                    if (FT_Glyph_StrokeBorder(&stroked, stroker, 0, 1) == 0 &&
                        FT_Glyph_To_Bitmap(&stroked, mode, nullptr, 1) == 0) {
                        auto* bg = reinterpret_cast<FT_BitmapGlyph>(stroked);
                        copyBitmap(bg->bitmap, bg->left, bg->top, &g.edge);
                    }
                }
                if (stroker) FT_Stroker_Done(stroker);
                if (stroked) FT_Done_Glyph(stroked);
            }
            if (FT_Glyph_To_Bitmap(&glyph, mode, nullptr, 1) == 0) {
                auto* bg = reinterpret_cast<FT_BitmapGlyph>(glyph);
                copyBitmap(bg->bitmap, bg->left, bg->top, &g.body);
            }
            FT_Done_Glyph(glyph);
        }
    }
    return f.glyphs.emplace(cp, std::move(g)).first->second;
}

// Decodes UTF-8 into code points (bad bytes become U+FFFD).
std::u32string decodeUtf8(const char* s) {
    std::u32string out;
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        char32_t cp;
        int extra;
        if (*p < 0x80) {
            cp = *p;
            extra = 0;
        } else if ((*p & 0xE0) == 0xC0) {
            cp = *p & 0x1F;
            extra = 1;
        } else if ((*p & 0xF0) == 0xE0) {
            cp = *p & 0x0F;
            extra = 2;
        } else if ((*p & 0xF8) == 0xF0) {
            cp = *p & 0x07;
            extra = 3;
        } else {
            out.push_back(0xFFFD);
            ++p;
            continue;
        }
        ++p;
        bool ok = true;
        for (int i = 0; i < extra; ++i) {
            if ((*p & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (*p & 0x3F);
            ++p;
        }
        out.push_back(ok ? cp : 0xFFFD);
    }
    return out;
}

constexpr std::size_t textBytes = 2048;

// CP932 text as code points.
std::u32string toText(const char* cp932) {
    std::vector<char> utf8(textBytes * 3 + 1);
    cp932ToUtf8(cp932, utf8.data(), utf8.size());
    return decodeUtf8(utf8.data());
}

// Formats CP932 text and converts it to code points.
std::u32string formatToText(const char* format, va_list args) {
    char cp932[textBytes];
    formatTextV(cp932, sizeof cp932, format, args);
    return toText(cp932);
}

int measure(Font& f, const std::u32string& text) {
    std::lock_guard<std::mutex> g(f.lock);
    int widest = 0, line = 0;
    for (char32_t cp : text) {
        if (cp == U'\n') {
            widest = std::max(widest, line);
            line = 0;
            continue;
        }
        line += glyphOf(f, cp).advance;
    }
    return std::max(widest, line);
}

void blitCoverage(const Surface& s, const GlyphBitmap& b, int penX, int baseY, std::uint32_t colour) {
    const int x0 = penX + b.left, y0 = baseY - b.top;
    const int cx0 = std::max(0, -x0), cx1 = std::min(b.w, s.w - x0);
    if (cx1 <= cx0) return;
    for (int y = std::max(0, -y0); y < b.h; ++y) {
        const int sy = y0 + y;
        if (sy >= s.h) break;
        // From the first column that lands on the target.
        std::uint32_t* row = s.px + static_cast<std::size_t>(sy) * s.stride + (x0 + cx0);
        const std::uint8_t* cov = b.coverage.data() + static_cast<std::size_t>(y) * b.w + cx0;
        if (!s.alpha) {
            blendCoverageRow(row, colour, cov, cx1 - cx0);
            continue;
        }
        for (int x = 0; x < cx1 - cx0; ++x) putPixel(row + x, colour, cov[x], true);
    }
}

void render(Font& f, const Surface& s, int x, int y, std::uint32_t colour, const std::u32string& text) {
    std::lock_guard<std::mutex> g(f.lock);
    for (int pass = f.outlined ? 0 : 1; pass < 2; ++pass) {
        int penX = x, baseY = y + f.ascender;
        for (char32_t cp : text) {
            if (cp == U'\n') {
                penX = x;
                baseY += f.lineHeight;
                continue;
            }
            const Glyph& gl = glyphOf(f, cp);
            if (pass == 0)
                blitCoverage(s, gl.edge, penX, baseY, 0xFF000000u);
            else
                blitCoverage(s, gl.body, penX, baseY, colour);
            penX += gl.advance;
        }
    }
}

// Calls visit(bitmap, left, top) for each glyph of a pass, positions from
// the text's drawing position. Called with the font's lock held.
template <typename Visit>
void eachGlyph(Font& f, const std::u32string& text, bool edge, Visit visit) {
    int penX = 0, baseY = f.ascender;
    for (char32_t cp : text) {
        if (cp == U'\n') {
            penX = 0;
            baseY += f.lineHeight;
            continue;
        }
        const Glyph& gl = glyphOf(f, cp);
        const GlyphBitmap& b = edge ? gl.edge : gl.body;
        if (b.w > 0 && b.h > 0) visit(b, penX + b.left, baseY - b.top);
        penX += gl.advance;
    }
}

// The coverage of one pass; false when two glyphs cover one pixel.
bool coverText(Font& f, const std::u32string& text, bool edge, TextCoverage* out) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    eachGlyph(f, text, edge, [&](const GlyphBitmap& b, int left, int top) {
        x0 = any ? std::min(x0, left) : left;
        y0 = any ? std::min(y0, top) : top;
        x1 = any ? std::max(x1, left + b.w) : left + b.w;
        y1 = any ? std::max(y1, top + b.h) : top + b.h;
        any = true;
    });
    out->x0 = x0;
    out->y0 = y0;
    out->w = x1 - x0;
    out->h = y1 - y0;
    out->coverage.assign(static_cast<std::size_t>(out->w) * static_cast<std::size_t>(out->h), 0);
    bool apart = true;
    eachGlyph(f, text, edge, [&](const GlyphBitmap& b, int left, int top) {
        for (int y = 0; y < b.h && apart; ++y) {
            std::uint8_t* row = out->coverage.data() + static_cast<std::size_t>(top - y0 + y) * out->w + (left - x0);
            const std::uint8_t* cov = b.coverage.data() + static_cast<std::size_t>(y) * b.w;
            for (int x = 0; x < b.w; ++x) {
                if (cov[x] == 0) continue;
                if (row[x] != 0) apart = false;
                row[x] = cov[x];
            }
        }
    });
    return apart;
}

// The kept look of a text, made on its first drawing. Called with the
// font's lock held.
std::shared_ptr<const TextLook> lookOf(Font& f, const char* cp932) {
    auto it = f.looks.find(cp932);
    if (it != f.looks.end()) return it->second;
    auto look = std::make_shared<TextLook>();
    const std::u32string text = toText(cp932);
    look->kept = coverText(f, text, false, &look->body) && (!f.outlined || coverText(f, text, true, &look->edge));
    if (!look->kept) look->body = look->edge = TextCoverage{};
    // Texts that change every frame come and go; all are let go now and then.
    constexpr std::size_t keptBytes = std::size_t{8} << 20;
    const std::size_t bytes = look->body.coverage.size() + look->edge.coverage.size() + 64;
    if (f.lookBytes + bytes > keptBytes) {
        f.looks.clear();
        f.lookBytes = 0;
    }
    f.looks.emplace(cp932, look);
    f.lookBytes += bytes;
    return look;
}

// Blends a kept coverage in one colour with the text's position at (x, y),
// on an opaque target.
void blitText(const Surface& s, const TextCoverage& t, int x, int y, std::uint32_t colour) {
    const long long left = static_cast<long long>(x) + t.x0, top = static_cast<long long>(y) + t.y0;
    const long long cx0 = std::max(0LL, -left), cx1 = std::min<long long>(t.w, s.w - left);
    if (cx1 <= cx0) return;
    const long long cy0 = std::max(0LL, -top), cy1 = std::min<long long>(t.h, s.h - top);
    for (long long r = cy0; r < cy1; ++r) {
        std::uint32_t* row = s.px + static_cast<std::size_t>(top + r) * s.stride + static_cast<std::size_t>(left + cx0);
        blendCoverageRow(row, colour, t.coverage.data() + static_cast<std::size_t>(r) * t.w + cx0,
                         static_cast<int>(cx1 - cx0));
    }
}

// The box of a text's pixels at (x, y), glyph by glyph. Called with the
// font's lock held.
ScreenBox textBox(Font& f, const char* cp932, int x, int y) {
    ScreenBox box;
    const std::u32string text = toText(cp932);
    for (int pass = f.outlined ? 0 : 1; pass < 2; ++pass)
        eachGlyph(f, text, pass == 0, [&](const GlyphBitmap& b, int left, int top) {
            box = joinedBoxes(box, {x + left, y + top, x + left + b.w, y + top + b.h});
        });
    return box;
}

ScreenBox coverageBox(const TextCoverage& t, int x, int y) { return {x + t.x0, y + t.y0, x + t.x0 + t.w, y + t.y0 + t.h}; }

void queueText(Font& f, int font, int x, int y, unsigned colour, const char* cp932) {
    const std::size_t length = std::strlen(cp932);
    const TextDraw kind{x, y, colour & 0xFFFFFFu, {font, f.serial},
                        {std::hash<std::string_view>{}({cp932, length}), static_cast<std::uint32_t>(length), 0}};
    ScreenBox box;
    {
        std::lock_guard<std::mutex> g(f.lock);
        const auto look = lookOf(f, cp932);
        if (look->kept)
            box = joinedBoxes(coverageBox(look->body, x, y), f.outlined ? coverageBox(look->edge, x, y) : ScreenBox{});
        else
            box = textBox(f, cp932, x, y);
    }
    queueScreenDraw(queuedDrawOf(kind, box), cp932, length);
}

}  // namespace

int CreateFontToHandle(const char* name, int size, int, int fontType, int, int edgeSize, int, int) {
    if (size <= 0) size = defaultFontSize.load();
    if (size > 512) return -1;
    auto f = std::make_shared<Font>();
    {
        std::lock_guard<std::mutex> g(libraryLock);
        if (!ensureLibrary()) return -1;
        char utf8[256];
        cp932ToUtf8(name ? name : "", utf8, sizeof utf8);
        const FaceChoice choice = name ? faceFor(name) : FaceChoice{};
        const char* family = choice.family ? choice.family : utf8;
        for (const char* tried : {family, "IPAPGothic", "sans-serif"}) {
            f->face = openFamily(tried);
            family = tried;
            if (f->face) break;
        }
        if (!f->face) return -1;
        f->fallback = openFamily("IPAPGothic");
        FT_Set_Pixel_Sizes(f->face, 0, static_cast<FT_UInt>(size));
        if (f->fallback) FT_Set_Pixel_Sizes(f->fallback, 0, static_cast<FT_UInt>(size));
        if (choice.digitEm > 0) f->digits = condensedDigits(family, f->face, size, choice.digitEm);
    }
    f->size = size;
    f->ascender = static_cast<int>((f->face->size->metrics.ascender + 32) >> 6);
    f->lineHeight = static_cast<int>((f->face->size->metrics.height + 32) >> 6);
    f->antialias = fontType == fontTypeAntialiased || fontType == fontTypeAntialiasedEdge || fontType >= 0x10;
    f->outlined = fontType == fontTypeEdge || fontType == fontTypeAntialiasedEdge || (fontType >= 0x10 && (fontType & 1));
    f->edgeSize = edgeSize < 1 ? 1 : std::min(edgeSize, 16);
    return fonts().add(f);
}

void replayDraw(const TextDraw& d, int dx, int dy) {
    DrawTextFormat(d.x - dx, d.y - dy, d.colour, d.font.handle, "%s", queuedDrawText(d.text));
}

int DeleteFont(int font) {
    resolveScreen();
    return fonts().remove(font) ? 0 : -1;
}

void deleteAllFonts() { fonts().clear(); }

// Whenever text is linked, the kit frees every font when it ends.
namespace {
const KitPartHooks textPart = {nullptr, deleteAllFonts};
[[maybe_unused]] const bool textPartRegistered = registerKitPart(&textPart);
}  // namespace

int SetDefaultFontSize(int size) {
    if (size <= 0 || size > 512) return -1;
    defaultFontSize.store(size);
    return 0;
}

int GetFontLineHeight(int font) {
    std::shared_ptr<Font> f;
    if (!fonts().find(font, &f)) return -1;
    return f->lineHeight;
}

int DrawTextFormat(int x, int y, unsigned int colour, int font, const char* format, ...) {
    std::shared_ptr<Font> f;
    Surface s;
    if (!format || !fonts().find(font, &f) || !currentSurface(&s)) return -1;
    char cp932[textBytes];
    va_list args;
    va_start(args, format);
    formatTextV(cp932, sizeof cp932, format, args);
    va_end(args);
    const std::uint32_t argb = (colour & 0xFFFFFFu) | 0xFF000000u;
    if (queueingScreenDraws()) {
        queueText(*f, font, x, y, colour, cp932);
        return 0;
    }
    if (!s.alpha) {
        std::lock_guard<std::mutex> g(f->lock);
        const auto look = lookOf(*f, cp932);
        if (look->kept) {
            if (f->outlined) blitText(s, look->edge, x, y, 0xFF000000u);
            blitText(s, look->body, x, y, argb);
            return 0;
        }
    }
    render(*f, s, x, y, argb, toText(cp932));
    return 0;
}

int GetTextFormatWidth(int font, const char* format, ...) {
    std::shared_ptr<Font> f;
    if (!format || !fonts().find(font, &f)) return -1;
    va_list args;
    va_start(args, format);
    const std::u32string text = formatToText(format, args);
    va_end(args);
    return measure(*f, text);
}

int drawTextToPixels(int font, std::uint32_t* argb, int w, int h, int stride, int x, int y, unsigned colour,
                     const char* cp932) {
    std::shared_ptr<Font> f;
    if (!argb || !cp932 || w <= 0 || h <= 0 || stride < w || !fonts().find(font, &f)) return -1;
    Surface s;
    s.px = argb;
    s.stride = stride;
    s.w = w;
    s.h = h;
    render(*f, s, x, y, (colour & 0xFFFFFFu) | 0xFF000000u, toText(cp932));
    return 0;
}
