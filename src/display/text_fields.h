// Comparisons of fixed-size text fields that may lack their NUL.
#pragma once
#include <cstddef>
#include <cstring>

// Length of the text in a field of `size` bytes.
inline std::size_t fieldLength(const char* field, std::size_t size) { return strnlen(field, size); }

// True when the texts of two fields are equal byte for byte.
inline bool fieldEquals(const char* a, std::size_t aSize, const char* b, std::size_t bSize) {
    const std::size_t n = fieldLength(a, aSize);
    return n == fieldLength(b, bSize) && std::memcmp(a, b, n) == 0;
}

template <std::size_t N>
inline bool fieldEquals(const char (&field)[N], const char* text) {
    return fieldEquals(field, N, text, std::strlen(text) + 1);
}
