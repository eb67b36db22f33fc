// tdfile: lists and deciphers the blocks of the game's binary data files:
// the start data, saves, start presets, operation logs and the settings file.
//   tdfile --keys KEYFILE dump FILE
//   tdfile --keys KEYFILE decode FILE TAG OUT
#include "data/block_io.h"
#include "data/key_file.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "tables/global_data_check.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Returns 1, the exit code for a bad command line; file and key errors return 2.
int usage() {
    std::fprintf(stderr,
                 "usage: tdfile --keys KEYFILE dump FILE\n"
                 "       tdfile --keys KEYFILE decode FILE TAG OUT\n");
    return 1;
}

void printCp932(std::FILE* out, const char* text) {
    // Messages are CP932, so they are converted before printing.
    char u[1024];
    cp932ToUtf8(text, u, sizeof u);
    std::fprintf(out, "%s\n", u);
}

// Names each tag for the dump; tagSaveFile and tagStartPreset both print as "tsA", with the kind
// after it.
const char* blockName(i32 tag) {
    switch (tag) {
        case tagTdA: return "tdA";
        case tagTdB: return "tdB";
        case tagSaveFile: return "tsA (save)";
        case tagStartPreset: return "tsA (start preset)";
        case tagOpLogFile: return "gL";
        case tagStartGD: return "gD (start data)";
        case tagTsB: return "tsB";
        case tagGameGD: return "gD";
        case tagGC: return "gC";
        case tagOpLog: return "gD.opLog";
        case tagEnd: return "end";
        default: return "unknown";
    }
}

// Blocks made of TrainRecord entries, whose count dump reports along with whether the size divides
// evenly.
bool isRecordBlock(i32 tag) {
    return tag == tagTdA || tag == tagTdB || tag == tagTsB || tag == tagSaveFile || tag == tagStartPreset;
}

bool isGameFileTag(i32 tag) { return tag == tagSaveFile || tag == tagStartPreset || tag == tagOpLogFile; }

// Unenciphered slot-index table in front of a block of a save or preset.
long slotIndexBytes(i32 tag) {
    // A save or preset block has 480 bytes in front of it and a tsB block 4096; walkFile seeks
    // past them before reading the block.
    if (tag == tagSaveFile || tag == tagStartPreset) return 120 * 4;
    if (tag == tagTsB) return 1024 * 4;
    return 0;
}
bool isGameDataBlock(i32 tag) { return tag == tagStartGD || tag == tagGameGD; }

// Walks the sections of a file; `visit` is called with each header and its
// deciphered block (or the cipher result). Returns 0, or 2 on a bad file.
template <typename Visit>
int walkFile(const char* path, Visit visit, void (*onGameHeader)(const GameFileHeader&) = nullptr) {
    FileHandle f(std::fopen(path, "rb"));
    if (!f) {
        std::fprintf(stderr, "tdfile: cannot open %s\n", path);
        return 2;
    }
    int got = 0;
    if (!readFileMagic(f.get(), &got)) {
        std::fprintf(stderr, "tdfile: %s: no magic \"TD\"\n", path);
        return 2;
    }
    // first is true only for the opening header, so a game-file tag further on is rejected.
    for (bool first = true;; first = false) {
        SectionHeader h;
        // Every data file ends with its end header; a file that stops before
        // it has lost blocks.
        if (readSectionHeader(f.get(), &h) != 0) {
            std::fprintf(stderr, "tdfile: %s: the file is cut short: it ends before its end header\n", path);
            return 2;
        }
        if (isGameFileTag(h.tag)) {
            // Only the first header of a save, preset or operation log is a game-file header.
            GameFileHeader g{};
            // GameFileHeader begins with the section header's bytes. The rest of it follows in the
            // file and is read into the bytes after them.
            std::memcpy(&g, &h, sizeof h);
            const std::size_t rest = sizeof g - sizeof h;
            if (!first || std::fread(reinterpret_cast<char*>(&g) + sizeof h, 1, rest, f.get()) != rest) {
                std::fprintf(stderr, "tdfile: %s: bad game-file header\n", path);
                return 2;
            }
            // The title is terminated here, so it can be used as a C string whatever the file
            // holds.
            g.title[sizeof g.title - 1] = '\0';
            if (onGameHeader) onGameHeader(g);
        }
        if (h.tag == tagEnd) {
            // The end header has no block: visit gets -1 and null, and the walk returns 0 whatever
            // visit answers.
            visit(h, -1, nullptr);
            return 0;
        }
        // The length is checked against the tag's limit before it sizes any read.
        if (!lengthWithinLimit(h.length, blockLimit(h.tag))) {
            std::fprintf(stderr, "tdfile: block %d: length %d outside 1..%d\n", h.tag, h.length, blockLimit(h.tag));
            return 2;
        }
        const long skip = slotIndexBytes(h.tag);
        if (skip > 0 && std::fseek(f.get(), skip, SEEK_CUR) != 0) {
            std::fprintf(stderr, "tdfile: block %d: the file is cut short inside its slot index\n", h.tag);
            return 2;
        }
        Buffer cipher;
        const int r = readBlockBytes(f.get(), h.length, &cipher);
        if (r != 0) {
            std::fprintf(stderr, "tdfile: block %d: the file is cut short inside the block\n", h.tag);
            return 2;
        }
        BlockLayers layers{};
        blockLayers(h.tag, &layers);
        Buffer plain;
        // A decipher failure is not fatal here; its result goes to visit, which decides whether to
        // stop.
        const int d = decipherBlock(layers, cipher.data(), cipher.size, &plain);
        // visit returning true ends the walk early with 0; decode uses this to stop at its block.
        if (visit(h, d, &plain)) return 0;
    }
}

int dump(const char* path) {
    std::printf("magic: TD\n");
    return walkFile(path, [](const SectionHeader& h, int result, const Buffer* plain) {
        if (h.tag == tagEnd) {
            std::printf("block %d %s: length %d, reserved %d %d\n", h.tag, blockName(h.tag), h.length, h.reserved1,
                        h.reserved2);
            return true;
        }
        std::printf("block %d %s: length %d, ", h.tag, blockName(h.tag), h.length);
        // dump reports the bad block and goes on to the next one.
        if (result != 0) {
            std::printf("plain: bad block (wrong key or damaged)\n");
            return false;
        }
        std::printf("plain %d", plain->size);
        if (isRecordBlock(h.tag))
            std::printf(" (%d records%s)", plain->size / static_cast<int>(sizeof(TrainRecord)),
                        plain->size % static_cast<int>(sizeof(TrainRecord)) ? ", not whole" : "");
        if (isGameDataBlock(h.tag)) {
            // Only a block of exactly sizeof(GlobalData) bytes is copied and range-checked, so the
            // copy never reads past the plain bytes.
            if (plain->size != static_cast<int>(sizeof(GlobalData))) {
                std::printf(" (not the size of gD)");
            } else {
                auto g = std::make_unique<GlobalData>();
                std::memcpy(g.get(), plain->data(), sizeof *g);
                const char* failed = nullptr;
                if (checkGlobalData(*g, &failed) == 0) std::printf(" (checked)");
                else std::printf(" (%s out of range)", failed);
            }
        }
        std::printf("\n");
        return false;
    }, [](const GameFileHeader& g) {
        // CP932 characters take at most three UTF-8 bytes each, so three bytes per title byte
        // leave room for the converted title.
        char title[sizeof g.title * 3];
        cp932ToUtf8(g.title, title, sizeof title);
        std::printf("game file %d: clock %d, run mode %d, title \"%s\"\n", g.tag, g.gameClock, g.runFlg, title);
    });
}

int decode(const char* path, i32 tag, const char* out) {
    bool found = false;
    int written = 0;
    const int r = walkFile(path, [&](const SectionHeader& h, int result, const Buffer* plain) {
        // Other tags are passed over. The end header returns true, though the walk stops there
        // anyway.
        if (h.tag != tag) return h.tag == tagEnd;
        found = true;
        if (result != 0) {
            std::fprintf(stderr, "tdfile: block %d: bad block (wrong key or damaged)\n", tag);
            written = 2;
        } else if (writeFileAtomically(out, plain->data(), static_cast<std::size_t>(plain->size)) != 0) {
            std::fprintf(stderr, "tdfile: cannot write %s\n", out);
            written = 2;
        }
        // The first block with the tag ends the walk, so a later block with the same tag is never
        // written.
        return true;
    });
    // A damaged or unreadable file is reported as such, ahead of any missing block.
    if (r != 0) return r;
    if (!found) {
        std::fprintf(stderr, "tdfile: no block %d in %s\n", tag, path);
        return 2;
    }
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    // --keys must come first. The key texts are loaded into keyTexts once, before either command,
    // and cleared after it.
    if (argc < 5 || std::strcmp(argv[1], "--keys") != 0) return usage();
    char error[256];
    if (loadKeyFile(argv[2], &keyTexts, error, sizeof error) != 0) {
        printCp932(stderr, error);
        return 2;
    }
    int r;
    if (std::strcmp(argv[3], "dump") == 0 && argc == 5) {
        r = dump(argv[4]);
    } else if (std::strcmp(argv[3], "decode") == 0 && argc == 7) {
        char* end = nullptr;
        const long tag = std::strtol(argv[5], &end, 10);
        // The tag must be a whole decimal number in 0..255; "7x" or "300" give the usage message.
        if (!end || *end != '\0' || tag < 0 || tag > 255) return usage();
        r = decode(argv[4], static_cast<i32>(tag), argv[6]);
    } else {
        r = usage();
    }
    // This runs on every path after the keys have loaded, the usage path included.
    clearKeyTexts(&keyTexts);
    return r;
}
