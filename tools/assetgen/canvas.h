// A picture being drawn by the asset generator: ARGB pixels (straight
// alpha) with fills, gradients and shapes of its own, text drawn through the
// kit's FreeType text on the headless backend, and PNG output through the
// kit's writer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

using Argb = std::uint32_t;

constexpr Argb rgb(int r, int g, int b) {
    return 0xFF000000u | (static_cast<Argb>(r) << 16) | (static_cast<Argb>(g) << 8) | static_cast<Argb>(b);
}
constexpr Argb withAlpha(Argb c, int a) { return (c & 0x00FFFFFFu) | (static_cast<Argb>(a) << 24); }
// Mixes two colours, t in 0..255 (0 gives a).
Argb mix(Argb a, Argb b, int t);
// A well-mixed 32-bit hash: the pictures' fixed pseudo-random choices.
std::uint32_t hash32(std::uint32_t x);

enum class Face { gothic, mincho, sans };

struct TextStyle {
    Face face = Face::gothic;
    int size = 20;
    Argb colour = rgb(255, 255, 255);
    bool edge = false;  // black outline
};

class Canvas {
public:
    Canvas(int w, int h, Argb fill = 0);
    int width() const { return w_; }
    int height() const { return h_; }
    Argb at(int x, int y) const { return px_[static_cast<std::size_t>(y) * w_ + x]; }
    const std::vector<Argb>& pixels() const { return px_; }

    // Source-over blend of one pixel (clipped).
    void blend(int x, int y, Argb c);
    void set(int x, int y, Argb c);
    void fill(int x, int y, int w, int h, Argb c);
    // Replaces pixels (no blending).
    void clear(int x, int y, int w, int h, Argb c);
    void gradient(int x, int y, int w, int h, Argb top, Argb bottom);
    void gradientH(int x, int y, int w, int h, Argb left, Argb right);
    void frame(int x, int y, int w, int h, int t, Argb c);
    void roundRect(int x, int y, int w, int h, int r, Argb c);
    void disc(double cx, double cy, double r, Argb c);
    void ring(double cx, double cy, double r, double t, Argb c);
    void line(double x0, double y0, double x1, double y1, double t, Argb c);
    void polygon(const double* xy, int n, Argb c);
    // A glossy panel: gradient body, a light upper edge and a dark frame.
    void panel(int x, int y, int w, int h, Argb top, Argb bottom, Argb border);
    void paste(const Canvas& src, int x, int y);

    // Text in code page 932 (as every narrow literal of the program). Returns
    // the drawn width.
    int text(int x, int y, const std::string& text, const TextStyle& s);
    // Text squeezed horizontally when wider than w, centred in the box
    // (x, y, w, h) both ways.
    void textInBox(int x, int y, int w, int h, const std::string& text, const TextStyle& s);
    // One character under another, centred in the column (x, w) from y.
    void textVertical(int x, int y, int w, int h, const std::string& text, const TextStyle& s);

    int savePng(const std::string& path) const;

private:
    int w_;
    int h_;
    std::vector<Argb> px_;
};

// The text as a picture of its own (tight width, font line height).
Canvas renderText(const std::string& text, const TextStyle& s);
int textWidth(const std::string& text, const TextStyle& s);
// Splits code page 932 text into characters.
std::vector<std::string> textChars(const std::string& text);
