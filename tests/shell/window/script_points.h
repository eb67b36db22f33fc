// The points a headless script (playscript's output) moves the pointer to,
// in order: where the window checks click the same elements in a real window.
#pragma once
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

inline std::vector<std::pair<int, int>> scriptMovePoints(const std::string& path) {
    std::vector<std::pair<int, int>> points;
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return points;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        long long at = 0;
        int x = 0, y = 0;
        if (std::sscanf(line, "%lld move %d %d", &at, &x, &y) == 3) points.emplace_back(x, y);
    }
    std::fclose(f);
    return points;
}
