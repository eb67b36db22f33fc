// The message box's layout: the wrapped text beside the icon, the OK button
// at the bottom right, all drawn into the picture's own pixels.
#include "platform/kit/message_box_picture.h"

#include "platform/kit/message_box_icon.h"
#include "platform/kit/text_draw.h"

#include "platform/sys/text.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* boxFontName = "ＭＳＰゴシック";
constexpr int boxTextSize = 16;
constexpr int margin = 16;          // around the contents
constexpr int iconGap = 12;         // between the icon and the text
constexpr int buttonGap = 16;       // between the contents and the button
constexpr int buttonWidth = 88;
constexpr int buttonHeight = 28;
constexpr int narrowest = 240;      // the picture's least width
constexpr std::uint32_t backgroundColour = 0xFFF0F0F0u;
constexpr std::uint32_t textColour = 0xFF000000u;
constexpr std::uint32_t buttonFace = 0xFFE1E1E1u;
constexpr std::uint32_t buttonEdge = 0xFF0078D7u;  // the default button's ring
constexpr const char* buttonText = "OK";

// Marks that may not begin a line, and those that may not end one.
constexpr const char* closingMarks = "。、，．・：；？！）」』】〕〉》］｝ー～ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ"
                                     "｡､｣ｧｨｩｪｫｬｭｮｯｰﾞﾟ),.:;!?]}";
constexpr const char* openingMarks = "（「『【〔〈《［｛｢([{";

// A font of the kit, deleted with its owner.
class BoxFont {
public:
    BoxFont() : handle(CreateFontToHandle(boxFontName, boxTextSize, -1, fontTypeAntialiased)) {}
    ~BoxFont() {
        if (handle > 0) DeleteFont(handle);
    }
    BoxFont(const BoxFont&) = delete;
    BoxFont& operator=(const BoxFont&) = delete;
    int id() const { return handle; }

private:
    int handle;
};

// One character of CP932 text: its bytes and its advance.
struct Character {
    std::string bytes;
    int width = 0;
};

std::size_t characterLength(const char* p) { return isCp932LeadByte(static_cast<unsigned char>(p[0])) && p[1] ? 2 : 1; }

bool listed(const std::string& c, const char* list) {
    for (const char* p = list; *p; p += characterLength(p))
        if (c.size() == characterLength(p) && std::memcmp(c.data(), p, c.size()) == 0) return true;
    return false;
}

bool isSpace(const std::string& c) { return c == " "; }
// A letter of an ASCII word (digits and signs within it included).
bool isWordByte(const std::string& c) {
    const auto b = static_cast<unsigned char>(c[0]);
    return c.size() == 1 && b > ' ' && b < 0x7F;
}

// Whether a line may end after `a` and the next begin with `b`.
bool mayBreak(const std::string& a, const std::string& b) {
    if (isWordByte(a) && isWordByte(b)) return false;
    return !listed(b, closingMarks) && !listed(a, openingMarks);
}

std::string joined(const std::vector<Character>& cs, std::size_t from, std::size_t to) {
    while (to > from && isSpace(cs[to - 1].bytes)) --to;
    std::string s;
    for (std::size_t i = from; i < to; ++i) s += cs[i].bytes;
    return s;
}

// The end of the line that starts at `start`: the last break that fits, or,
// where none does (a word wider than the line), the last character that fits,
// moved back so that no closing mark begins the next line.
std::size_t lineEnd(const std::vector<Character>& cs, std::size_t start) {
    int width = 0;
    std::size_t lastBreak = start;
    std::size_t i = start;
    for (; i < cs.size(); ++i) {
        if (i > start && mayBreak(cs[i - 1].bytes, cs[i].bytes)) lastBreak = i;
        if (i > start && !isSpace(cs[i].bytes) && width + cs[i].width > messageBoxTextWidth) break;
        width += cs[i].width;
    }
    if (i == cs.size()) return i;
    if (lastBreak > start) return lastBreak;
    while (i > start + 1 && listed(cs[i].bytes, closingMarks)) --i;
    return i;
}

void wrapParagraph(int font, const char* text, std::size_t length, std::vector<std::string>* lines) {
    std::vector<Character> cs;
    for (std::size_t at = 0; at < length;) {
        const std::size_t n = std::min(characterLength(text + at), length - at);
        Character c{std::string(text + at, n), 0};
        c.width = std::max(0, GetTextFormatWidth(font, "%s", c.bytes.c_str()));
        cs.push_back(std::move(c));
        at += n;
    }
    std::size_t start = 0;
    do {
        const std::size_t end = lineEnd(cs, start);
        lines->push_back(joined(cs, start, end));
        start = end;
        while (start < cs.size() && isSpace(cs[start].bytes)) ++start;
    } while (start < cs.size());
}

std::vector<std::string> wrapText(int font, const char* textCp932) {
    std::string text(textCp932 ? textCp932 : "");
    text.resize(cp932PrefixLength(text.c_str(), messageBoxTextBytes - 1));
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    std::vector<std::string> lines;
    for (std::size_t at = 0;;) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        wrapParagraph(font, text.c_str() + at, end - at, &lines);
        if (end == text.size()) break;
        at = end + 1;
    }
    return lines;
}

void fillRect(MessageBoxPicture* p, int x, int y, int w, int h, std::uint32_t colour) {
    for (int row = y; row < y + h; ++row)
        std::fill_n(p->argb.begin() + static_cast<std::ptrdiff_t>(row) * p->w + x, w, colour);
}

void drawText(int font, MessageBoxPicture* p, int x, int y, std::uint32_t colour, const std::string& text) {
    drawTextToPixels(font, p->argb.data(), p->w, p->h, p->w, x, y, colour, text.c_str());
}

void drawButton(int font, MessageBoxPicture* p) {
    fillRect(p, p->buttonX, p->buttonY, p->buttonW, p->buttonH, buttonEdge);
    fillRect(p, p->buttonX + 1, p->buttonY + 1, p->buttonW - 2, p->buttonH - 2, buttonFace);
    const int textW = GetTextFormatWidth(font, "%s", buttonText);
    const int textH = GetFontLineHeight(font);
    drawText(font, p, p->buttonX + (p->buttonW - textW) / 2, p->buttonY + (p->buttonH - textH) / 2, textColour,
             buttonText);
}

}  // namespace

std::vector<std::string> messageBoxLines(const char* textCp932) {
    const BoxFont font;
    if (font.id() <= 0) return {};
    return wrapText(font.id(), textCp932);
}

bool drawMessageBoxPicture(const char* textCp932, unsigned type, MessageBoxPicture* out) {
    const BoxFont font;
    if (!out || font.id() <= 0) return false;
    const std::vector<std::string> lines = wrapText(font.id(), textCp932);
    const int lineHeight = GetFontLineHeight(font.id());
    int widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, GetTextFormatWidth(font.id(), "%s", line.c_str()));
    const int textH = lineHeight * static_cast<int>(lines.size());
    const int contentH = std::max(messageBoxIconSize, textH);
    const int textLeft = margin + messageBoxIconSize + iconGap;
    const int textTop = margin + (contentH > textH ? (contentH - textH) / 2 : 0);

    MessageBoxPicture& p = *out;
    p.w = std::max({narrowest, textLeft + widest + margin, buttonWidth + 2 * margin});
    p.buttonW = buttonWidth;
    p.buttonH = buttonHeight;
    p.buttonX = p.w - margin - buttonWidth;
    p.buttonY = margin + contentH + buttonGap;
    p.h = p.buttonY + buttonHeight + margin;
    p.argb.assign(static_cast<std::size_t>(p.w) * p.h, backgroundColour);
    drawMessageBoxIcon(type, p.argb.data(), p.w, margin, margin);
    for (std::size_t i = 0; i < lines.size(); ++i)
        drawText(font.id(), &p, textLeft, textTop + lineHeight * static_cast<int>(i), textColour, lines[i]);
    drawButton(font.id(), &p);
    return true;
}
