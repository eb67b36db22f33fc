/*
 * Looks up texts in the name tables of the game-data block and reaches the train-kind table. The
 * destination and service searches share one template that scans the user rows before the
 * station's rows. A user name equal to a station name is therefore found at its user row.
 */
#include "display/name_tables.h"

#include "display/text_fields.h"
#include "platform/sys/text.h"
#include "tables/global_data.h"
#include "tables/train_kinds.h"

namespace {

int clampCount(int n, int max) { return n < 0 ? 0 : (n > max ? max : n); }

// Scans the user rows, then the station's rows, of a name table.
template <int Rows>
int findRow(const char (&table)[Rows][nameRowBytes], i16 mainCount, int mainMax, const char* text, int size) {
    // The user count is byte 0 of row 124, read as signed and clamped to 0..60, so a stored
    // negative or oversized count cannot push the scan past row 123.
    const int users = clampCount(static_cast<signed char>(table[userCountRow][0]), userNameMax);
    for (int r = userNameFirst; r < userNameFirst + users; ++r)
        if (fieldEquals(table[r], nameRowBytes, text, static_cast<std::size_t>(size))) return r;
    // The station count is clamped the same way, to the rows that hold station names in that
    // table.
    const int mains = clampCount(mainCount, mainMax);
    for (int r = 0; r < mains; ++r)
        if (fieldEquals(table[r], nameRowBytes, text, static_cast<std::size_t>(size))) return r;
    return nameNotFound;
}

}  // namespace

int findDestinationRow(const char* text, int size) {
    return findRow(gD.destinationNames, gD.destinationNameCount, mainNameRows, text, size);
}

int findServiceRow(const char* text, int size) {
    // The station's service names end below the rows that hold the kind table.
    return findRow(gD.serviceNames, gD.serviceNameCount, trainKindFirstRow, text, size);
}

int kindIndexOfPrefix(const char* field, int size) {
    char text[64];
    // The field is copied into a 64-byte local buffer, and findKindByPrefix reads that copy
    // instead of the raw field.
    copyField(text, sizeof text, field, static_cast<std::size_t>(size));
    return findKindByPrefix(text);
}

const TrainKind* kindAt(int k) {
    // k is checked against trainKindCount before the kind table is indexed.
    if (k < 0 || k >= trainKindCount) return nullptr;
    return &gD.trainKinds()[k];
}
