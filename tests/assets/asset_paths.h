// Every picture, sound and movie the game loads from its asset archive, as
// the file names inside the archive folder (product code "Re2022"), and the
// size each picture is drawn at where the game relies on it.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

struct AssetPath {
    std::string name;  // inside the archive folder "Re2022a-u"
    int width = 0;     // 0: any size
    int height = 0;
};

inline std::vector<AssetPath> assetPaths() {
    std::vector<AssetPath> paths = {
        {"Re2022M99.png", 1920, 1024},      {"BlendGraphT.bmp"},
        {"Re2022MenuData0.png", 1024, 1024}, {"Re2022MenuData1u.png", 1024, 1024},
        {"Re2022MenuData3u.png", 1024, 1024}, {"Re2022MenuData4.png", 1024, 1024},
        {"Re2022MenuData5.png", 1024, 1024}, {"Re2022MenuData6.png", 1024, 1024},
        {"Re2022MenuData7.png", 1024, 1024}, {"Re2022M00b.png"},
        {"Re2022M00u.png", 1920, 1024},      {"Re2022Credits.png"},
        {"Re2022M97.png", 1920, 1024},       {"Re2022M98.png", 1920, 1024},
        {"Re2022M91.png", 1920, 1024},       {"Re2022M95.png", 1920, 1024},
        {"Re2022M95a.png", 1920, 1024},      {"Re2022M95c.png", 1920, 1024},
        {"Re2022M93.png", 1920, 1024},       {"Re2022End01.png"},
        {"Re2022End02.png"},                 {"Re2022u.mp4"},
        {"Re2022PngDataA.png"},              {"Re2022PngDataB.png"},
        {"Re2022PngDataC.png"},              {"Re2022PngDataD.png"},
        {"Re2022T-all.png"},                 {"Re2022B-After.png", 1920, 1024},
        {"Re2022B-LastN.png", 1920, 1024},   {"Re2022B-Before.png", 1920, 1024},
        {"Re2022tr01u.ogg"},
    };
    for (int i = 1; i <= 5; ++i) paths.push_back({"Re2022B-0" + std::to_string(i) + ".png", 1920, 1024});
    for (int n = 2; n <= 32; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "Re2022tr%02d.ogg", n);
        paths.push_back({name});
    }
    return paths;
}
