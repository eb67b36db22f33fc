// Owns one iconv descriptor for converting text between two encodings.
#pragma once
#include <cstddef>
#include <iconv.h>

class IconvConverter {
public:
    IconvConverter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~IconvConverter() {
        if (ok()) iconv_close(cd_);
    }
    IconvConverter(const IconvConverter&) = delete;
    IconvConverter& operator=(const IconvConverter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }
    // Converts `inBytes` bytes whole, shift state included; returns the bytes
    // written, or -1 when the descriptor is bad, a byte does not convert or
    // `out` is too small.
    long run(const char* in, std::size_t inBytes, char* out, std::size_t outBytes) {
        if (!ok()) return -1;
        char* ip = const_cast<char*>(in);
        char* op = out;
        std::size_t il = inBytes, ol = outBytes;
        if (iconv(cd_, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1)) return -1;
        if (iconv(cd_, nullptr, nullptr, &op, &ol) == static_cast<std::size_t>(-1)) return -1;
        return static_cast<long>(outBytes - ol);
    }

private:
    iconv_t cd_;
};
