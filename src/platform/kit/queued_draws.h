// The kinds of draw that wait in the screen's queue (screen_queue.h). Each
// kind is one plain struct of the inputs its drawing reads. Its key is made
// from every field of the struct, found by structured binding, and its replay
// reads the same struct: a field added to a kind is in its key without being
// listed anywhere else, and a kind whose field has no key part does not
// compile.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <variant>

// A hash step for keys.
inline std::uint64_t mixKey(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15u + (h << 6) + (h >> 2);
    h *= 0xFF51AFD7ED558CCDu;
    return h ^ (h >> 32);
}

// An image a draw reads: the handle it is drawn by, and the key of what the
// handle stands for when the draw was queued (the buffer, its count of
// changes, the window), which is what its key holds.
struct ImageInput {
    int handle = -1;
    std::uint64_t key = 0;
};

// A font a text draw uses: its handle, and the font's serial for the key.
struct FontInput {
    int handle = -1;
    std::uint64_t serial = 0;
};

// A text in the queue's store: its hash and length for the key, and where
// the store keeps it (not what it draws, so not in the key).
struct QueuedText {
    std::uint64_t hash = 0;
    std::uint32_t length = 0;
    std::uint32_t at = 0;
};

// The mask's luminances under each tile of a fade (draw_queueing.cpp).
struct FadeTiles;

// A fade's border, and the mask's luminances by tile when the fade is keyed
// tile by tile: then each tile's key holds what the border does there
// (see fadeTileKey), and the draw's key leaves the border out.
struct FadeBorder {
    int border = 0;
    std::shared_ptr<const FadeTiles> tiles;
};

// The kinds, one for each drawing operation, with the operation's arguments
// as the draw was asked for (positions on the screen).
struct ClearDraw {};
struct RectDraw {
    int x1, y1, x2, y2;
    unsigned colour;  // 0x00RRGGBB
    bool filled;
};
struct ImageDraw {
    int x, y;
    ImageInput image;
    bool transparent;
};
struct StretchedDraw {
    int x1, y1, x2, y2;
    ImageInput image;
    bool transparent;
    int filter;  // the texture filter when it was asked for
};
struct TurnedDraw {
    int cx, cy;
    double scale, angle;
    ImageInput image;
    bool transparent, mirror;
    int filter;
};
struct MaskedDraw {
    int x, y;
    ImageInput image;
    bool transparent;
    ImageInput mask;
    int border, range;
};
struct FadeDraw {
    int x, y;
    ImageInput under, over, mask;
    FadeBorder border;
    int range;
};
struct TextDraw {
    int x, y;
    unsigned colour;  // 0x00RRGGBB
    FontInput font;
    QueuedText text;
};

using QueuedDrawArgs =
    std::variant<ClearDraw, RectDraw, ImageDraw, StretchedDraw, TurnedDraw, MaskedDraw, FadeDraw, TextDraw>;

// Each kind's drawing, made at once with every position moved by (-dx, -dy).
// The text's is in the text library.
void replayDraw(const ClearDraw& d, int dx, int dy);
void replayDraw(const RectDraw& d, int dx, int dy);
void replayDraw(const ImageDraw& d, int dx, int dy);
void replayDraw(const StretchedDraw& d, int dx, int dy);
void replayDraw(const TurnedDraw& d, int dx, int dy);
void replayDraw(const MaskedDraw& d, int dx, int dy);
void replayDraw(const FadeDraw& d, int dx, int dy);
void replayDraw(const TextDraw& d, int dx, int dy);

// The part of a key that each type of field gives. There is none for a
// pointer or any other type not named here.
template <class T>
    requires std::is_integral_v<T>
std::uint64_t keyPart(std::uint64_t h, T v) {
    return mixKey(h, static_cast<std::uint64_t>(v));
}
inline std::uint64_t keyPart(std::uint64_t h, double v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof v);
    return mixKey(h, bits);
}
inline std::uint64_t keyPart(std::uint64_t h, const ImageInput& v) { return mixKey(h, v.key); }
inline std::uint64_t keyPart(std::uint64_t h, const FontInput& v) { return mixKey(h, v.serial); }
inline std::uint64_t keyPart(std::uint64_t h, const QueuedText& v) { return mixKey(mixKey(h, v.hash), v.length); }
inline std::uint64_t keyPart(std::uint64_t h, const FadeBorder& v) {
    return v.tiles ? h : mixKey(h, static_cast<std::uint64_t>(v.border));
}

namespace draw_fields {

// Stands for a field of any type when counting a kind's fields.
struct AnyField {
    template <class T>
    operator T() const;
};

template <class K, class... Fields>
constexpr int fieldCount() {
    if constexpr (requires { K{Fields{}..., AnyField{}}; })
        return fieldCount<K, Fields..., AnyField>();
    else
        return static_cast<int>(sizeof...(Fields));
}

template <class K, class... Kinds>
constexpr std::uint64_t kindNumber(const std::variant<Kinds...>*) {
    constexpr bool same[] = {std::is_same_v<K, Kinds>...};
    for (std::size_t i = 0; i < sizeof...(Kinds); ++i)
        if (same[i]) return i + 1;
    return 0;
}

template <class... Fields>
std::uint64_t keyOfFields(std::uint64_t h, const Fields&... fields) {
    ((h = keyPart(h, fields)), ...);
    return h;
}

}  // namespace draw_fields

// The key of a draw: its kind and every one of its fields, in order.
template <class K>
std::uint64_t drawKey(const K& k) {
    using draw_fields::keyOfFields;
    constexpr std::uint64_t kind = draw_fields::kindNumber<K>(static_cast<const QueuedDrawArgs*>(nullptr));
    static_assert(kind != 0, "a kind of queued draw is one of QueuedDrawArgs");
    constexpr int n = draw_fields::fieldCount<K>();
    static_assert(n <= 10, "a kind of queued draw has at most 10 fields");
    const std::uint64_t h = mixKey(0x6A09E667F3BCC908u, kind);
    if constexpr (n == 0) {
        return h;
    } else if constexpr (n == 1) {
        const auto& [a] = k;
        return keyOfFields(h, a);
    } else if constexpr (n == 2) {
        const auto& [a, b] = k;
        return keyOfFields(h, a, b);
    } else if constexpr (n == 3) {
        const auto& [a, b, c] = k;
        return keyOfFields(h, a, b, c);
    } else if constexpr (n == 4) {
        const auto& [a, b, c, d] = k;
        return keyOfFields(h, a, b, c, d);
    } else if constexpr (n == 5) {
        const auto& [a, b, c, d, e] = k;
        return keyOfFields(h, a, b, c, d, e);
    } else if constexpr (n == 6) {
        const auto& [a, b, c, d, e, f] = k;
        return keyOfFields(h, a, b, c, d, e, f);
    } else if constexpr (n == 7) {
        const auto& [a, b, c, d, e, f, g] = k;
        return keyOfFields(h, a, b, c, d, e, f, g);
    } else if constexpr (n == 8) {
        const auto& [a, b, c, d, e, f, g, i] = k;
        return keyOfFields(h, a, b, c, d, e, f, g, i);
    } else if constexpr (n == 9) {
        const auto& [a, b, c, d, e, f, g, i, j] = k;
        return keyOfFields(h, a, b, c, d, e, f, g, i, j);
    } else {
        const auto& [a, b, c, d, e, f, g, i, j, l] = k;
        return keyOfFields(h, a, b, c, d, e, f, g, i, j, l);
    }
}
