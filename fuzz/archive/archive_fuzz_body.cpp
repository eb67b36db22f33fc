/*
 * Turns each fuzz input into work for the asset archive reader. The first byte picks a mode: the
 * LZ and Huffman decoders on the raw bytes, the input itself as the archive, or one of the
 * prebuilt valid archives with XOR patches and an optional cut. The result is written to one
 * scratch file, opened with the shared key text, and handed to one of four actions chosen by the
 * second byte: fixed-path lookups, a directory walk with or without a full read of one file, or
 * wildcard searches. baseArchives and scratchPath are built once and shared by every input.
 */
#include "archive_fuzz_body.h"

#include "archive/archive_context.h"
#include "archive/archive_search.h"
#include "archive/archive_stream.h"
#include "archive/decoders.h"
#include "archive_writer.h"
#include "huffman_encoder.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr char fuzzKey[] = "FuzzArchiveKey16";
using Bytes = std::vector<std::uint8_t>;

// Valid archives to patch, one per stored form, head form and Huffman rule.
const std::vector<Bytes>& baseArchives() {
    // Built once on first use; a variant whose build fails is left out, so the mode count below
    // follows how many succeeded.
    static const std::vector<Bytes> bases = [] {
        PackEntry root;
        root.isFolder = true;
        auto add = [](PackEntry* folder, const char* name, std::string data, StoredForm form) {
            PackEntry e;
            e.name = name;
            e.data = std::move(data);
            e.form = form;
            folder->children.push_back(e);
        };
        std::string text;
        // Squares mod 8 are only 0, 1 or 4 (i=0,1,2,3 give A, B, E, B), so the text uses three
        // letters and compresses well.
        for (int i = 0; i < 300; ++i) text += static_cast<char>("ABCDEFGH"[(i * i) % 8]);
        add(&root, "M99.PNG", text, StoredForm::lz);
        add(&root, "PLAIN.BIN", "plain bytes", StoredForm::plain);
        add(&root, "H.BIN", text + text + text + text + text + text + text, StoredForm::huffman);
        add(&root, "HL.BIN", text + "tail", StoredForm::huffmanLz);
        PackEntry se;
        se.name = "SE";
        se.isFolder = true;
        add(&se, "A.OGG", text.substr(0, 90), StoredForm::lz);
        PackEntry deep;
        deep.name = "DEEP";
        deep.isFolder = true;
        add(&deep, "X.BIN", "x", StoredForm::plain);
        se.children.push_back(deep);
        root.children.push_back(se);
        std::vector<Bytes> out;
        struct Variant {
            bool scramble;
            bool compressHead;
            int huffmanKB;
        };
        // The three variants differ in scrambling, head compression and huffmanKB, so each reader
        // path has a valid starting point.
        for (const Variant v : {Variant{false, false, 1}, Variant{true, true, 255}, Variant{true, false, 0}}) {
            PackOptions o;
            o.keyText = fuzzKey;
            o.scramble = v.scramble;
            o.compressHead = v.compressHead;
            o.huffmanKB = v.huffmanKB;
            o.huffmanEncoder = huffmanEncode;
            Bytes b;
            std::string error;
            if (buildArchive(root, o, &b, &error) == 0) out.push_back(b);
        }
        return out;
    }();
    return bases;
}

// A scratch folder for the archive file, removed when the program ends.
struct ScratchFile {
    std::string folder;
    std::string path;
    ScratchFile() {
        const char* tmp = std::getenv("TMPDIR");
        // Falls back to /tmp when TMPDIR is unset or empty.
        std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz_archive.XXXXXX";
        if (const char* dir = mkdtemp(templ.data())) folder = dir;
        // If mkdtemp fails, a fixed path is used and the destructor removes only the file.
        path = (folder.empty() ? std::string("/tmp/khfuzz") : folder) + "/archive.bin";
    }
    ~ScratchFile() {
        std::remove(path.c_str());
        if (!folder.empty()) rmdir(folder.c_str());
    }
};

const std::string& scratchPath() {
    // A function-local static, so the folder is made on first use and removed at program exit.
    static const ScratchFile scratch;
    return scratch.path;
}

void readWhole(ArchiveContext* ctx, const Bytes& path) {
    ArchiveStream s;
    if (openArchiveStream(&s, ctx, path.data(), path.size()) != 0) return;
    std::uint8_t buffer[4096];
    // Reads at most 64 chunks of 4096 bytes, which caps a file at 256 KiB, then does a seek and a
    // short read after the loop.
    for (int i = 0; i < 64 && readArchiveStream(&s, buffer, sizeof buffer) > 0; ++i) {
    }
    seekArchiveStream(&s, -3, 2);
    readArchiveStream(&s, buffer, 7);
    isArchiveStreamAtEnd(&s);
    closeArchiveStream(&s);
}

// Every entry reachable from the root, each directory once; the file with
// index *readIndex in walking order is read whole (-1: none).
void walk(ArchiveContext* ctx, std::uint64_t dirOffset, const Bytes& prefix, std::set<std::uint64_t>* seen, int* budget,
          int* readIndex) {
    // A patched archive can point a directory back at itself or an ancestor; the seen set stops
    // such loops.
    if (!seen->insert(dirOffset).second) return;
    ArchiveDirectoryRecord d;
    if (!readDirectoryRecord(*ctx, dirOffset, &d)) return;
    // The budget is shared by the whole recursion and decremented before each entry, so at most
    // 255 entries are visited per input.
    for (std::uint64_t i = 0; i < d.fileCount && --*budget > 0; ++i) {
        ArchiveFileRecord r;
        ArchiveName name;
        if (!readFileRecord(*ctx, d.firstFileOffset + i * sizeof r, &r) || !readName(*ctx, r.nameOffset, &name)) return;
        Bytes path = prefix;
        path.insert(path.end(), name.upperName, name.upperName + nameLength(*ctx, name, name.upperName));
        if (r.attributes & archiveDirectoryBit) {
            path.push_back('\\');
            walk(ctx, r.dataAddress, path, seen, budget, readIndex);
        } else if ((*readIndex)-- == 0) {
            readWhole(ctx, path);
        }
    }
}

void search(ArchiveContext* ctx, const std::string& pattern) {
    FindDataW found;
    auto s = findFirstInArchive(ctx, reinterpret_cast<const std::uint8_t*>(pattern.data()), pattern.size(), &found);
    for (int i = 0; s && i < 64 && findNextInArchive(s.get(), &found) == 0; ++i) {
    }
}

}  // namespace

void runArchiveFuzzInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    const std::vector<Bytes>& bases = baseArchives();
    // With three bases this gives modes 0 to 4; modes from 2 up select bases[mode - 2].
    const std::size_t mode = data[0] % (bases.size() + 2);
    // Mode 0: both decoders on the raw input.
    if (mode == 0) {
        // Static, so the 64 KiB output buffer is allocated once and reused across inputs.
        static Bytes out(1 << 16);
        lzDecode(data + 1, size - 1, out.data(), out.size());
        huffmanDecode(data + 1, size - 1, out.data(), out.size());
        return;
    }
    // Mode 1: the input is the archive; otherwise a valid archive patched.
    // The byte after the mode chooses what is done with the opened archive.
    Bytes archive;
    int action = 0;
    if (mode == 1) {
        archive.assign(data + 1, data + size);
    } else {
        // Patches of three bytes: offset (16 bits) and a value to XOR; a
        // lone byte left over cuts the archive short.
        archive = bases[mode - 2];
        action = size > 1 ? data[1] : 0;
        std::size_t i = 2;
        for (; i + 3 <= size; i += 3) {
            // Little-endian 16-bit offset wrapped to the archive size: bytes 0x10 0x01 name offset
            // 272 in an archive of more than 272 bytes.
            const std::size_t at = (data[i] | (data[i + 1] << 8)) % archive.size();
            archive[at] ^= data[i + 2];
        }
        // One or two leftover bytes scale the length by the first of them over 256: 128 halves a
        // 1000-byte archive to 500, and 0 empties it.
        if (i < size) archive.resize(archive.size() * data[i] / 256);
    }
    const std::string& path = scratchPath();
    std::remove(path.c_str());  // a new file: rewriting in place flushes on every close
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (!archive.empty()) std::fwrite(archive.data(), 1, archive.size(), f);
        std::fclose(f);
    }
    storeArchiveDefaultKeyText("FUZZDEFK");
    ArchiveContext ctx;
    if (openArchiveFile(&ctx, path.c_str(), fuzzKey) != 0) return;
    std::set<std::uint64_t> seen;
    int budget = 256;
    int readIndex = -1;
    switch (action % 4) {
        case 0:
            // Lower-case, parent-folder and trailing-separator paths go through the lookup next to
            // exact names.
            for (const char* p : {"M99.PNG", "se\\a.ogg", "SE\\DEEP\\X.BIN", "\\SE\\..\\X", "SE\\"}) {
                ArchiveEntry e;
                findArchiveFile(&ctx, reinterpret_cast<const std::uint8_t*>(p), std::string(p).size(), &e);
            }
            break;
        case 1:
            // Bits above the low two choose which of the first eight files is read.
            readIndex = (action / 4) % 8;  // one entry read whole
            walk(&ctx, 0, {}, &seen, &budget, &readIndex);
            break;
        case 2:
            walk(&ctx, 0, {}, &seen, &budget, &readIndex);
            break;
        default:
            search(&ctx, "*");
            search(&ctx, "SE\\*.O?G");
            break;
    }
    closeArchive(&ctx);
}
