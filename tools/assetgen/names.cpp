#include "names.h"

#include <nlohmann/json.hpp>

#include "display/name_tables.h"
#include "platform/sys/text.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

using nlohmann::json;

namespace {

// The board strips from this row on carry the train kinds' names.
constexpr int kindStripFirst = 48;

std::string cp932Of(const std::string& utf8) {
    std::vector<char> buf(utf8.size() * 2 + 8);
    if (utf8ToCp932(utf8.c_str(), buf.data(), buf.size()) < 0) return {};
    return std::string(buf.data());
}

bool fail(const char* path, const std::string& what) {
    std::fprintf(stderr, "assetgen: %s: %s\n", path, what.c_str());
    return false;
}

// A text in code page 932; an empty text stays empty (an unused row).
bool textOf(const char* path, const json& value, const std::string& where, std::string* out) {
    if (!value.is_string()) return fail(path, where + " is not a text");
    const std::string utf8 = value.get<std::string>();
    *out = cp932Of(utf8);
    if (!utf8.empty() && out->empty()) return fail(path, where + " does not convert to code page 932");
    return true;
}

// A list of texts into rows first.. of `rows`.
bool listOf(const char* path, const json& names, const char* key, std::string* rows, int first, int max) {
    const json list = names.value(key, json());
    if (!list.is_array() || static_cast<int>(list.size()) > max - first)
        return fail(path, std::string("\"") + key + "\" must be a list of at most " + std::to_string(max - first) +
                              " texts");
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!textOf(path, list[i], std::string(key) + " row " + std::to_string(i), &rows[first + i])) return false;
    return true;
}

// An object of "row": text pairs into `rows` (rows low..high).
bool rowsOf(const char* path, const json& names, const char* key, std::string* rows, int low, int high,
            bool required) {
    const json table = names.value(key, json());
    if (table.is_null() && !required) return true;
    if (!table.is_object()) return fail(path, std::string("\"") + key + "\" must map row numbers to texts");
    for (const auto& [row, text] : table.items()) {
        char* end = nullptr;
        const long r = std::strtol(row.c_str(), &end, 10);
        if (row.empty() || *end != '\0' || r < low || r > high)
            return fail(path, std::string(key) + " row \"" + row + "\" is not " + std::to_string(low) + ".." +
                                  std::to_string(high));
        if (!textOf(path, text, std::string(key) + " row " + row, &rows[r])) return false;
    }
    return true;
}

}  // namespace

int loadStationNames(const char* path, StationNames* out) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "assetgen: cannot read %s\n", path);
        return -1;
    }
    std::stringstream text;
    text << in.rdbuf();
    const json names = json::parse(text.str(), nullptr, false);
    if (names.is_discarded() || !names.is_object()) {
        fail(path, "not a JSON object");
        return -1;
    }
    *out = StationNames{};
    // Plate rows are the station's destination rows; "plates" adds the
    // game's own plates beyond them (an unknown destination). The plate of
    // no destination shown, the first row after the destinations, has no
    // text.
    if (!listOf(path, names, "destinations", out->destination, 0, plateBlank) ||
        !rowsOf(path, names, "plates", out->destination, plateBlank + 1, plateNotFound, false) ||
        !listOf(path, names, "services", out->service, 0, kindStripFirst))
        return -1;
    const json kinds = names.value("kinds", json());
    if (!kinds.is_array() || kinds.size() != 16) {
        fail(path, "\"kinds\" must list the 16 train kinds");
        return -1;
    }
    for (int k = 0; k < 16; ++k) {
        if (!kinds[k].is_object() || !textOf(path, kinds[k].value("name", json()), "kind " + std::to_string(k),
                                              &out->kind[k]))
            return -1;
        out->service[kindStripFirst + k] = out->kind[k];
    }
    // The headings of the statistics columns, one per category in order.
    const json categories = names.value("categories", json());
    if (!categories.is_array() || categories.size() != 4) {
        fail(path, "\"categories\" must list the names of the 4 statistics categories");
        return -1;
    }
    for (int c = 0; c < 4; ++c)
        if (!textOf(path, categories[c], "categories row " + std::to_string(c), &out->category[c])) return -1;
    if (!rowsOf(path, names, "lines", out->location, 20, 29, true) ||
        !rowsOf(path, names, "tracks", out->location, 12, 19, true))
        return -1;
    return 0;
}
