/*
 * Fills gD's destination and service name tables and its train kinds from names.json. loadNames
 * parses the text without exceptions and clears both name tables. fillRows then fills each table
 * from its list. Each of the trainKindCount kinds gets its name, prefix, category, colour and
 * strip. Faults are counted and each gets a message, and most of them do not stop the reading, so
 * one run reports as many as it can find.
 */
#include "demo_sources.h"

#include <nlohmann/json.hpp>

#include <cstring>

#include "tables/global_data.h"

using nlohmann::json;

namespace {

// Fills rows 0..n-1 of a name table; returns the row count or -1.
int fillRows(const json& list, char (*rows)[nameRowBytes], int maxRows, const char* what, Messages& messages,
             int& faults) {
    // A missing key arrives here as null, which is not an array. Null or an over-long list rejects
    // the whole table and returns -1, so loadNames sets its count to 0.
    if (!list.is_array() || static_cast<int>(list.size()) > maxRows) {
        messages.push_back(std::string("names.json: \"") + what + "\" must be a list of at most " +
                           std::to_string(maxRows) + " texts");
        ++faults;
        return -1;
    }
    int row = 0;
    for (const json& name : list) {
        // A bad row is reported but still counted, so every later row keeps its index in the list.
        if (!name.is_string() || !sourceText(name.get<std::string>(), rows[row], nameRowBytes)) {
            messages.push_back(std::string("names.json: ") + what + " row " + std::to_string(row) +
                               " is not a text of at most 63 bytes in code page 932");
            ++faults;
        }
        ++row;
    }
    return row;
}

}  // namespace

int loadNames(const std::string& jsonText, Messages& messages) {
    int faults = 0;
    // With exceptions off, malformed JSON yields a discarded value instead of throwing.
    json names = json::parse(jsonText, nullptr, false);
    if (names.is_discarded() || !names.is_object()) {
        messages.push_back("names.json: not a JSON object");
        return 1;
    }
    std::memset(gD.destinationNames, 0, sizeof gD.destinationNames);
    std::memset(gD.serviceNames, 0, sizeof gD.serviceNames);
    // Main names only: the user rows (64 on) and their counts stay empty.
    const int destinations = fillRows(names.value("destinations", json()), gD.destinationNames, 53, "destinations",
                                      messages, faults);
    const int services =
        fillRows(names.value("services", json()), gD.serviceNames, 64, "services", messages, faults);
    gD.destinationNameCount = static_cast<i16>(destinations < 0 ? 0 : destinations);
    gD.serviceNameCount = static_cast<i16>(services < 0 ? 0 : services);

    const json kinds = names.value("kinds", json());
    if (!kinds.is_array() || kinds.size() != trainKindCount) {
        messages.push_back("names.json: \"kinds\" must list the 16 train kinds");
        // A wrong kinds list returns here, and the kind table is neither cleared nor filled.
        return faults + 1;
    }
    TrainKind* table = gD.trainKinds();
    for (int k = 0; k < trainKindCount; ++k) {
        const json& row = kinds[k];
        TrainKind& kind = table[k];
        // The kind is zeroed first, so fields left unread when a key throws stay 0.
        std::memset(&kind, 0, sizeof kind);
        const std::string where = "names.json: kind " + std::to_string(k);
        try {
            if (!sourceText(row.at("name").get<std::string>(), kind.name, sizeof kind.name) ||
                !sourceText(row.at("prefix").get<std::string>(), kind.prefix, sizeof kind.prefix)) {
                messages.push_back(where + ": name or prefix does not fit");
                ++faults;
            }
            const int category = row.at("category").get<int>(), colour = row.at("colour").get<int>();
            const int strip = row.at("strip").get<int>();
            // Out-of-range values are reported but still stored below; each allowed range fits an
            // i8.
            if (category < -3 || category > 3 || colour < 0 || colour > 2 || strip < 0 || strip > 124) {
                messages.push_back(where + ": category -3..3, colour 0..2 and strip 0..124");
                ++faults;
            }
            kind.category = static_cast<i8>(category);
            kind.numberColour = static_cast<i8>(colour);
            kind.boardStrip = static_cast<i8>(strip);
        } catch (const json::exception&) {
            messages.push_back(where + ": needs name, prefix, category, colour and strip");
            ++faults;
        }
    }
    return faults;
}
