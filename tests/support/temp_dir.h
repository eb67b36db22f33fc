// A fresh temporary folder that a test works in; the previous working folder
// is restored and the folder removed when the test ends.
#pragma once
#include <cstddef>
#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    // Writes a file (path relative to the folder), replacing whatever was there.
    void write(const std::string& name, const std::string& bytes) const;
    // Puts a FIFO in the place of a file: opening it for reading or writing
    // would wait for ever.
    void makeFifo(const std::string& name) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

private:
    std::string path_;
    std::string previous_;
};

// The whole file at `path` (file-system path); empty when it cannot be read.
std::string fileBytes(const std::string& path);

// A folder path under `base` (ASCII) of `units` UTF-16 units as the asset
// archive counts a game folder's path, with `pairs` pairs of "あ" among its
// letters. The archive reads a path's bytes as code page 932: an ASCII letter
// is one unit, and a pair of "あ" (six UTF-8 bytes, E3 81 82 E3 81 82) reads
// as three double-byte characters, three units. The path holds
// `units` + 3 x `pairs` bytes; nothing is created.
std::string folderOfUnits(const std::string& base, std::size_t units, std::size_t pairs);

// Narrow literals are compiled to CP932; u8 literals stay UTF-8.
std::string cp932(const char8_t* utf8);
std::string utf8(const char8_t* text);
