/*
 * Gives each test its own temporary working folder, plus small file helpers inside it. The
 * constructor makes the folder from a mkdtemp template and changes into it, keeping the old
 * working folder. The destructor returns to that folder before removing the tree. Names given to
 * write, makeFifo, read and exists are joined to the folder. The free functions build UTF-8, CP932
 * and long-path strings and read whole files.
 */
#include "temp_dir.h"

#include "platform/sys/text.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

TempDir::TempDir() {
    char cwd[PATH_MAX];
    // If getcwd fails, previous_ stays empty and the destructor does not change back.
    if (getcwd(cwd, sizeof cwd)) previous_ = cwd;
    std::string templ = (std::filesystem::temp_directory_path() / "khtest.XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp");
    path_ = templ;
    if (chdir(path_.c_str()) != 0) throw std::runtime_error("chdir");
}

TempDir::~TempDir() {
    if (!previous_.empty() && chdir(previous_.c_str()) != 0) {
    }
    std::error_code ec;
    // The error_code form keeps the destructor from throwing.
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
    std::filesystem::path p = std::filesystem::path(path_) / name;
    std::filesystem::create_directories(p.parent_path());
    std::error_code ec;
    std::filesystem::remove(p, ec);  // a FIFO left there would block the write
    std::ofstream(p, std::ios::binary) << bytes;
}

void TempDir::makeFifo(const std::string& name) const {
    std::filesystem::path p = std::filesystem::path(path_) / name;
    std::filesystem::create_directories(p.parent_path());
    std::error_code ec;
    // Anything already at the path is removed first, or mkfifo would fail.
    std::filesystem::remove(p, ec);
    if (mkfifo(p.c_str(), 0644) != 0) throw std::runtime_error("mkfifo");
}

std::string TempDir::read(const std::string& name) const {
    std::ifstream in(std::filesystem::path(path_) / name, std::ios::binary);
    std::ostringstream s;
    // A file that did not open yields an empty string.
    s << in.rdbuf();
    return s.str();
}

bool TempDir::exists(const std::string& name) const { return std::filesystem::exists(std::filesystem::path(path_) / name); }

std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

std::string cp932(const char8_t* text) {
    const std::string in = utf8(text);
    // Room for twice the input bytes plus one; a negative count throws.
    std::string out(in.size() * 2 + 1, '\0');
    const long n = utf8ToCp932(in.c_str(), out.data(), out.size());
    if (n < 0) throw std::runtime_error("no CP932 form");
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string folderOfUnits(const std::string& base, std::size_t units, std::size_t pairs) {
    std::string path = base;
    // The three units of each pair are counted up front; each slash adds one more unit.
    std::size_t counted = base.size() + 3 * pairs;
    for (std::size_t left = pairs; left > 0;) {
        const std::size_t here = left < 40 ? left : 40;  // 240 bytes, below a name's limit
        path += "/";
        for (std::size_t i = 0; i < here; ++i) path += utf8(u8"ああ");
        ++counted;
        left -= here;
    }
    // With base "/tmp/x" (6 units), 300 units and no pairs, 294 units are left, so one 101-unit
    // run of d's brings the count to 107. The remaining 193 units become a slash and 192 e's, 300
    // in all.
    while (units - counted > 201) {
        path += "/" + std::string(100, 'd');
        counted += 101;
    }
    return path + "/" + std::string(units - counted - 1, 'e');
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
