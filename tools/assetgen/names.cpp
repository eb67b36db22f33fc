#include "names.h"

#include "platform/sys/text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

std::string cp932Of(const std::string& utf8) {
    std::vector<char> buf(utf8.size() * 2 + 8);
    if (utf8ToCp932(utf8.c_str(), buf.data(), buf.size()) < 0) return {};
    return std::string(buf.data());
}

}  // namespace

int loadStationNames(const char* path, StationNames* out) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "assetgen: cannot read %s\n", path);
        return -1;
    }
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::size_t space = line.find(' ');
        const std::size_t eq = line.find('=');
        if (space == std::string::npos || eq == std::string::npos || eq < space) {
            std::fprintf(stderr, "assetgen: %s:%d: expected \"section index=text\"\n", path, lineNo);
            return -1;
        }
        const std::string section = line.substr(0, space);
        const int index = std::atoi(line.substr(space + 1, eq - space - 1).c_str());
        const std::string text = cp932Of(line.substr(eq + 1));
        std::string* slot = nullptr;
        if (section == "dest" && index >= 0 && index < 128) slot = &out->destination[index];
        if (section == "service" && index >= 0 && index < 128) slot = &out->service[index];
        if (section == "kind" && index >= 0 && index < 16) slot = &out->kind[index];
        if ((section == "line" || section == "track") && index >= 0 && index < 30) slot = &out->location[index];
        if (!slot || text.empty()) {
            std::fprintf(stderr, "assetgen: %s:%d: bad section, index or text\n", path, lineNo);
            return -1;
        }
        *slot = text;
    }
    return 0;
}
