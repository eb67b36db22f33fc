// assetgen: makes the game's placeholder pictures, sounds and ending movie
// into a folder that archpack turns into the asset archive.
//   assetgen --source DEMO --out DIR [--sheet SHEET.png]
//   assetgen --source DEMO --sheet SHEET.png
// DEMO is the demo's source folder (station.json, names.json, timetable.csv):
// the pictures draw its station and name its tracks. DIR receives the files under the names the game loads from its archive
// folder (product code + name), and the blend mask "BlendGraphT.bmp".
#include "demo_sources.h"
#include "help_text.h"
#include "movie.h"
#include "names.h"
#include "ogg_vorbis_writer.h"
#include "pictures.h"
#include "sounds.h"

#include "tables/names.h"
#include "platform/backend/headless/headless.h"
#include "platform/kit/image.h"
#include "platform/kit/picture_codec.h"
#include "platform/kit/window.h"
#include "platform/sys/paths.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: assetgen --source DEMO --out DIR [--sheet SHEET.png]\n"
                 "       assetgen --source DEMO --sheet SHEET.png\n");
}

bool writeBmp(const std::string& path, const Canvas& c) {
    std::vector<std::uint8_t> bytes;
    encodeBmp24(c.pixels().data(), c.width(), c.height(), c.width(), &bytes);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

bool written(bool ok, const std::string& path) {
    if (!ok) std::fprintf(stderr, "assetgen: could not write %s\n", path.c_str());
    return ok;
}

// The sounds: synthesized and encoded without the kit. Returns the files not written.
int writeSounds(const std::string& stem) {
    int failures = 0;
    int serial = 0x4B480100;  // fixed stream serial numbers, one per file
    for (const NamedSound& s : makeSounds())
        if (!written(writeOggVorbis(stem + s.fileName, s.samples, 1, s.rate, 0.2f, serial++) == 0, stem + s.fileName))
            ++failures;
    return failures;
}

int generate(const std::string& dir, const std::map<int, Canvas>& cutPictures, const StationNames& names) {
    const std::string stem = dir + "/" + productCode;
    // The sounds share nothing with the pictures: they are made on a thread
    // of their own meanwhile (joined when the thread object goes).
    int soundFailures = 0;
    std::jthread sounds([&soundFailures, &stem] { soundFailures = writeSounds(stem); });
    int failures = 0;
    auto check = [&](bool ok, const std::string& path) {
        if (!written(ok, path)) ++failures;
    };
    for (const auto& [picture, canvas] : cutPictures) {
        const CutPictureInfo& info = cutPictureInfo(picture);
        if (!info.inArchive) continue;
        check(canvas.savePng(stem + info.fileName) == 0, stem + info.fileName);
    }
    const std::vector<NamedPicture> screens = makeScreenPictures(names);
    const Canvas* lastSlide = nullptr;
    for (const NamedPicture& p : screens) {
        check(p.canvas.savePng(stem + p.fileName) == 0, stem + p.fileName);
        if (p.fileName == endingLastSlide) lastSlide = &p.canvas;
    }
    check(writeBmp(dir + "/BlendGraphT.bmp", makeBlendMask()), dir + "/BlendGraphT.bmp");
    check(lastSlide && writeEndingMovie(stem + "u.mp4", *lastSlide) == 0, stem + "u.mp4");
    sounds.join();
    return failures + soundFailures == 0 ? 0 : 1;
}

bool loadStation(const std::string& sourceDir) {
    Messages messages;
    std::string station, names;
    int faults = 0;
    if (readTextFile(sourceDir + "/station.json", &station, messages) &&
        readTextFile(sourceDir + "/names.json", &names, messages))
        faults = buildStation(station, messages) + loadNames(names, messages);
    else
        faults = 1;
    for (const std::string& m : messages) std::fprintf(stderr, "assetgen: %s\n", m.c_str());
    if (faults == 0) return true;
    std::fprintf(stderr, "assetgen: the demo sources in %s have %d faults\n", sourceDir.c_str(), faults);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const char* sourceDir = nullptr;
    const char* outDir = nullptr;
    const char* sheetPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--source") == 0 && hasValue) {
            sourceDir = argv[++i];
        } else if (std::strcmp(argv[i], "--out") == 0 && hasValue) {
            outDir = argv[++i];
        } else if (std::strcmp(argv[i], "--sheet") == 0 && hasValue) {
            sheetPath = argv[++i];
        } else {
            usage();
            return 2;
        }
    }
    if (!sourceDir || (!outDir && !sheetPath)) {
        usage();
        return 2;
    }
    const std::string namesPath = std::string(sourceDir) + "/names.json";
    StationNames names;
    if (loadStationNames(namesPath.c_str(), &names) != 0) return 1;
    // The station's cells, tracks and boxes into gD, for the pictures drawn
    // after them (diagram, board places, plates).
    if (!loadStation(sourceDir)) return 1;
    // The help lists every key the decoders know; a key without words stops the build.
    setHelpNames(names);
    if (makeHelp().empty()) return 1;
    if (outDir && !folderExists(outDir) && makeFolder(outDir) != 0) {
        std::fprintf(stderr, "assetgen: cannot make %s\n", outDir);
        return 1;
    }
    // The kit draws the text; it runs without a window.
    registerHeadlessBackend();
    setenv("KH_BACKEND", "headless", 1);
    if (DxLib_Init() != 0) {
        std::fprintf(stderr, "assetgen: the kit did not start\n");
        return 1;
    }
    const std::map<int, Canvas> cutPictures = makeCutPictures(names);
    int result = 0;
    if (outDir) result = generate(outDir, cutPictures, names);
    if (sheetPath && makeContactSheet(cutPictures).savePng(sheetPath) != 0) {
        std::fprintf(stderr, "assetgen: could not write %s\n", sheetPath);
        result = 1;
    }
    EndKit();
    return result;
}
