// Archive reading speed: LZ decoding beside zlib's inflate on the same data,
// and sequential reads of a plain entry beside reads of the same loose file,
// both through the archive-backed file operations.
#include "archive/archive_key.h"
#include "archive/archived_file_ops.h"
#include "archive/decoders.h"
#include "archive_writer.h"
#include "lz_encoder.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
// Passed to buildArchive as the key text and also stored with storeArchiveKeyText, so the archive
// layer is given the same key the archives were built with.
constexpr char benchKey[] = "BenchArchiveKey1";

// Picture-like data: smooth RGBA rows with noise and flat areas, then some
// repetitive text, as the game's pictures and tables are.
Bytes assetLikeData(std::size_t size) {
    Bytes out;
    out.reserve(size);
    // Fixed seed: every call with the same size returns the same bytes, which is why the archives
    // and the loose file hold identical data.
    std::uint32_t x = 1;
    std::size_t pixel = 0;
    while (out.size() < size) {
        // Linear congruential step; only its top four bits are used below, so the noise is 0 to
        // 15.
        x = x * 1103515245u + 12345u;
        // Pixels are laid out in rows of 1024, each pixel four bytes.
        const std::size_t col = pixel % 1024;
        const std::size_t row = pixel / 1024;
        // Flat blocks fall on bands of 64 rows and 128 columns: pixel (row 0, col 0) gives (0 + 0)
        // % 3 == 0 and has no noise, while col 128 gives 1 and is noisy.
        const bool flat = (row / 64 + col / 128) % 3 == 0;
        const auto noise = static_cast<std::uint8_t>(flat ? 0 : (x >> 28));
        // The sums wrap modulo 256: col / 4 reaches 255 and the noise can add up to 15 more.
        out.push_back(static_cast<std::uint8_t>(col / 4 + noise));
        out.push_back(static_cast<std::uint8_t>(row / 2 + noise));
        out.push_back(static_cast<std::uint8_t>((col + row) / 8));
        out.push_back(0xFF);
        ++pixel;
        // Every 50000 pixels, 40 copies of the text follow. The pixel counter does not count them,
        // so later rows sit at shifted byte offsets.
        if (pixel % 50000 == 0) {
            static const char text[] = "霧浜駅 1番線 普通 08:15 発 | 2番線 快速 08:21 発 | ";
            for (int k = 0; k < 40; ++k) out.insert(out.end(), text, text + sizeof text - 1);
        }
    }
    // The last pixel or text run can overshoot, so the result is trimmed to exactly `size`.
    out.resize(size);
    return out;
}

// The same 8 MiB in three forms: raw, LZ-encoded and deflated.
struct Coded {
    Bytes plain, lz, deflated;
};

const Coded& coded() {
    // Built once, on the first call. Each benchmark calls this before its timing loop, so the
    // encoding is never timed.
    static const Coded c = [] {
        Coded r;
        r.plain = assetLikeData(8u << 20);
        r.lz = lzEncode(r.plain.data(), r.plain.size());
        // compressBound gives the worst-case size. compress2 then replaces n with the real length,
        // and the buffer is shrunk to it.
        uLongf n = compressBound(r.plain.size());
        r.deflated.resize(n);
        compress2(r.deflated.data(), &n, r.plain.data(), r.plain.size(), 6);
        r.deflated.resize(n);
        return r;
    }();
    return c;
}

void BM_LzDecode(benchmark::State& state) {
    const Coded& c = coded();
    // Allocated once. Every iteration decodes into the same buffer.
    Bytes out(c.plain.size());
    for (auto _ : state) {
        const std::int64_t n = lzDecode(c.lz.data(), c.lz.size(), out.data(), out.size());
        benchmark::DoNotOptimize(n);
        // Any count other than the full plain size marks the run as failed.
        if (n != static_cast<std::int64_t>(out.size())) state.SkipWithError("LZ decode failed");
    }
    // Throughput counts decoded bytes, so both codecs are compared on the same output size.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.plain.size()));
    // Compressed size over plain size; smaller means better compression.
    state.counters["ratio"] = static_cast<double>(c.lz.size()) / static_cast<double>(c.plain.size());
}
BENCHMARK(BM_LzDecode)->Unit(benchmark::kMillisecond);

void BM_ZlibInflate(benchmark::State& state) {
    const Coded& c = coded();
    Bytes out(c.plain.size());
    for (auto _ : state) {
        // Reset each iteration, because uncompress overwrites n with the length it produced.
        uLongf n = out.size();
        const int r = uncompress(out.data(), &n, c.deflated.data(), c.deflated.size());
        benchmark::DoNotOptimize(n);
        if (r != Z_OK) state.SkipWithError("inflate failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.plain.size()));
    state.counters["ratio"] = static_cast<double>(c.deflated.size()) / static_cast<double>(c.plain.size());
}
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);

// A game folder with a 32 MiB entry stored plain (scrambled or not) in
// Re2022a-u.bin and the same bytes as a loose file.
constexpr std::size_t readSize = 32u << 20;

struct GameFolder {
    std::string path;
    GameFolder() {
        // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array.
        char templ[] = "/tmp/khbench.XXXXXX";
        path = mkdtemp(templ);
        // Every file name written below is relative, so it lands in this folder.
        if (chdir(path.c_str()) != 0) std::fprintf(stderr, "cannot enter %s\n", path.c_str());
        const Bytes data = assetLikeData(readSize);
        // One archive scrambled, named Re2022a-u.bin, and one unscrambled, named plain.bin. Both
        // hold big.bin stored plain.
        for (const bool scramble : {true, false}) {
            PackEntry root;
            root.isFolder = true;
            PackEntry e;
            e.name = "big.bin";
            e.data.assign(data.begin(), data.end());
            e.form = StoredForm::plain;
            root.children.push_back(e);
            PackOptions o;
            o.keyText = benchKey;
            o.scramble = scramble;
            Bytes bytes;
            std::string error;
            buildArchive(root, o, &bytes, &error);
            write(scramble ? "Re2022a-u.bin" : "plain.bin", bytes);
        }
        mkdir("user", 0777);
        write("user/big.bin", data);
        // The extension and the key are set before the archive layer is started.
        storeArchiveExtension(u"bin");
        storeArchiveKeyText(benchKey);
        initArchiveLayer();
    }
    ~GameFolder() {
        endArchiveLayer();
        // The path is quoted for the shell; it comes from mkdtemp.
        std::string command = "rm -rf '" + path + "'";
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", path.c_str());
    }
    static void write(const char* name, const Bytes& bytes) {
        std::FILE* f = std::fopen(name, "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
};

GameFolder& gameFolder() {
    // Created on first use and destroyed at program exit, which ends the layer and removes the
    // folder.
    static GameFolder folder;
    return folder;
}

void readWhole(benchmark::State& state, const char16_t* path) {
    // Forces the folder to be built before the timing loop starts.
    gameFolder();
    Bytes buffer(64 * 1024);
    for (auto _ : state) {
        // Each iteration opens, reads and closes, so the open cost is part of the time. A handle
        // of 0 is treated as failure.
        const KitFileHandle h = ArchivedFileOps.open(path, 0, 1, 0);
        if (h == 0) {
            state.SkipWithError("open failed");
            break;
        }
        std::size_t total = 0;
        while (const std::int64_t n = ArchivedFileOps.read(buffer.data(), 1, buffer.size(), h)) total += static_cast<std::size_t>(n);
        ArchivedFileOps.close(h);
        // The whole entry must come back: 32 MiB in chunks of 64 KiB.
        if (total != readSize) state.SkipWithError("short read");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * readSize));
}

// Entries inside an archive are named by the archive's name without .bin, then a backslash and the
// entry name.
void BM_ArchivePlainScrambledRead(benchmark::State& state) { readWhole(state, u"Re2022a-u\\big.bin"); }
void BM_ArchivePlainUnscrambledRead(benchmark::State& state) { readWhole(state, u"plain\\big.bin"); }
// The loose file is read through the same file operations as the archive entries.
void BM_LooseFileRead(benchmark::State& state) { readWhole(state, u"user\\big.bin"); }
BENCHMARK(BM_ArchivePlainScrambledRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchivePlainUnscrambledRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LooseFileRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
