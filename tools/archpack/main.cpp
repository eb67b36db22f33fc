// archpack: packs a folder into an asset archive, or lists an archive
// through the game's own reader.
//   archpack --keys KEYFILE --out FILE.bin DIR
//   archpack --keys KEYFILE --list FILE.bin
#include "archive/archive_context.h"
#include "archive/archive_stream.h"
#include "archive/code_page.h"
#include "archive_writer.h"
#include "data/key_file.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>
#include <sys/stat.h>

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: archpack --keys KEYFILE --out FILE.bin DIR\n"
                 "       archpack --keys KEYFILE --list FILE.bin\n");
}

// Archive text to UTF-8 for the terminal.
std::string printable(int codePage, const std::uint8_t* text, std::size_t size) {
    // The conversion writes at most 1024 UTF-16 units into wide, and the loop below stops at the
    // first zero unit, so the text must end with a zero within that buffer.
    char16_t wide[1024];
    archiveTextToUtf16(codePage, text, size, wide, sizeof wide / sizeof wide[0], true);
    std::string out;
    for (std::size_t i = 0; wide[i]; ++i) {
        std::uint32_t c = wide[i];
        // A high surrogate followed by a low one becomes one code point; for example D83D DE00
        // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high surrogate without a low one after
        // it is encoded on its own, as a three-byte value.
        if (c >= 0xD800 && c <= 0xDBFF && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (wide[++i] - 0xDC00);
        // Standard UTF-8 lengths: one byte below 0x80, two below 0x800, three below 0x10000, else
        // four. For example U+00E9 gives 0xC0|3 = C3, then 0x80|0x29 = A9.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

const char* formName(const ArchiveFileRecord& r) {
    // A size equal to allOnes marks that coding stage as absent from the entry.
    const bool lz = r.lzSize != allOnes;
    const bool huffman = r.huffmanSize != allOnes;
    return lz && huffman ? "huffman+lz" : huffman ? "huffman" : lz ? "lz" : "plain";
}

std::uint64_t storedSize(const ArchiveFileRecord& r) {
    // Returns the size of the outermost coding: Huffman if present, else LZ, else the raw data
    // size.
    if (r.huffmanSize != allOnes) return r.huffmanSize;
    if (r.lzSize != allOnes) return r.lzSize;
    return r.dataSize;
}

// Reads an entry whole through a stream; true when every byte came.
bool readsWhole(ArchiveContext* ctx, const std::vector<std::uint8_t>& path, std::uint64_t size) {
    ArchiveStream s;
    if (openArchiveStream(&s, ctx, path.data(), path.size()) != 0) return false;
    std::vector<std::uint8_t> buffer(1 << 16);
    std::uint64_t total = 0;
    while (std::uint32_t n = readArchiveStream(&s, buffer.data(), static_cast<std::uint32_t>(buffer.size()))) total += n;
    closeArchiveStream(&s);
    return total == size;
}

// Lists one directory and, after it, its sub-directories; each directory once.
bool listDirectory(ArchiveContext* ctx, std::uint64_t dirOffset, const std::vector<std::uint8_t>& innerPrefix,
                   const std::string& shownPrefix, std::set<std::uint64_t>* seen, int* entries) {
    // Directories are keyed by offset. An offset already listed returns true at once, so a
    // directory reached twice, or through a cycle, is neither listed again nor recursed into
    // forever.
    if (!seen->insert(dirOffset).second) return true;
    ArchiveDirectoryRecord d;
    if (!readDirectoryRecord(*ctx, dirOffset, &d)) return false;
    bool ok = true;
    // Reader paths are built in the archive's code page from the upper-case names, with a
    // separator of one code unit. The shown path uses the display names converted to UTF-8.
    const std::size_t unit = codeUnitSize(ctx->codePage);
    std::uint8_t separator[4];
    encodeAscii(ctx->codePage, "\\", separator, sizeof separator);
    for (std::uint64_t i = 0; i < d.fileCount; ++i) {
        ArchiveFileRecord r;
        ArchiveName name;
        // File records form an array of fixed-size records from firstFileOffset. A record or name
        // that cannot be read ends this directory with false, whereas an unreadable entry only
        // marks the result.
        if (!readFileRecord(*ctx, d.firstFileOffset + i * sizeof r, &r) || !readName(*ctx, r.nameOffset, &name))
            return false;
        std::vector<std::uint8_t> inner = innerPrefix;
        inner.insert(inner.end(), name.upperName, name.upperName + nameLength(*ctx, name, name.upperName));
        const std::string shown =
            shownPrefix + printable(ctx->codePage, name.displayName, nameLength(*ctx, name, name.displayName));
        if (r.attributes & archiveDirectoryBit) {
            inner.insert(inner.end(), separator, separator + unit);
            // The recursion is placed before `&& ok` so that an earlier failure does not skip
            // listing the subtree.
            ok = listDirectory(ctx, r.dataAddress, inner, shown + "\\", seen, entries) && ok;
            continue;
        }
        const bool readable = readsWhole(ctx, inner, r.dataSize);
        std::printf("%s\t%llu\t%s\t%llu%s\n", shown.c_str(), static_cast<unsigned long long>(r.dataSize), formName(r),
                    static_cast<unsigned long long>(storedSize(r)), readable ? "" : "\tunreadable");
        ok = ok && readable;
        // Only files are counted; directories add nothing to entries.
        ++*entries;
    }
    return ok;
}

int listArchive(const char* path, const KeyTexts& keys) {
    {
        FileHandle f(std::fopen(path, "rb"));
        struct stat st{};
        // The file must open and stat as a regular file. The handle's scope ends before the
        // archive is opened.
        if (!f || ::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) {
            std::fprintf(stderr, "archpack: cannot open %s\n", path);
            return 1;
        }
    }
    ArchiveContext ctx;
    if (openArchiveFile(&ctx, path, keys.archiveKey) != 0) {
        std::fprintf(stderr, "archpack: %s is not an archive this key opens, or it is damaged\n", path);
        return 1;
    }
    std::set<std::uint64_t> seen;
    int entries = 0;
    // The root directory is at offset 0, with empty path prefixes.
    const bool ok = listDirectory(&ctx, 0, {}, "", &seen, &entries);
    closeArchive(&ctx);
    // The count is printed even when some entries failed. The exit code is 1 if any did.
    std::printf("%d entries\n", entries);
    if (!ok) std::fprintf(stderr, "archpack: %s has entries that cannot be read\n", path);
    return ok ? 0 : 1;
}

int packFolder(const char* out, const char* folder, const KeyTexts& keys) {
    PackEntry root;
    std::string error;
    if (readFolderTree(folder, &root, &error) != 0) {
        std::fprintf(stderr, "archpack: %s\n", error.c_str());
        return 1;
    }
    PackOptions options;
    options.keyText = keys.archiveKey;
    std::vector<std::uint8_t> bytes;
    const int built = buildArchive(root, options, &bytes, &error);
    // The copied key text is overwritten with zeros whether or not the build succeeded.
    options.keyText.assign(options.keyText.size(), '\0');
    if (built != 0) {
        std::fprintf(stderr, "archpack: %s\n", error.c_str());
        return 1;
    }
    // The output is written only after the whole archive has been built in memory.
    if (writeFileAtomically(out, bytes.data(), bytes.size()) != 0) {
        std::fprintf(stderr, "archpack: cannot write %s\n", out);
        return 1;
    }
    std::printf("%s: %zu bytes\n", out, bytes.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* keyPath = nullptr;
    const char* outPath = nullptr;
    const char* listPath = nullptr;
    const char* folder = nullptr;
    for (int i = 1; i < argc; ++i) {
        // An option given as the last argument has no value and so falls through to usage. So does
        // a second positional argument, or any other argument starting with '-'.
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--keys") == 0 && hasValue) {
            keyPath = argv[++i];
        } else if (std::strcmp(argv[i], "--out") == 0 && hasValue) {
            outPath = argv[++i];
        } else if (std::strcmp(argv[i], "--list") == 0 && hasValue) {
            listPath = argv[++i];
        } else if (argv[i][0] != '-' && !folder) {
            folder = argv[i];
        } else {
            usage();
            return 2;
        }
    }
    // Requires --keys and exactly one of --out or --list; --out needs a folder and --list forbids
    // one. Usage errors exit with 2, runtime failures with 1.
    if (!keyPath || (outPath != nullptr) == (listPath != nullptr) || (outPath && !folder) || (listPath && folder)) {
        usage();
        return 2;
    }
    KeyTexts keys{};
    char error[256];
    if (loadKeyFile(keyPath, &keys, error, sizeof error) != 0) {
        char shown[512];
        // The key file's error text is converted from CP932 to UTF-8 before it is printed.
        cp932ToUtf8(error, shown, sizeof shown);
        std::fprintf(stderr, "archpack: %s\n", shown);
        return 1;
    }
    // The default key text is stored before either mode runs and cleared with nullptr afterwards.
    // The key texts themselves are cleared first.
    storeArchiveDefaultKeyText(keys.archiveDefaultKey);
    const int result = outPath ? packFolder(outPath, folder, keys) : listArchive(listPath, keys);
    clearKeyTexts(&keys);
    storeArchiveDefaultKeyText(nullptr);
    return result;
}
