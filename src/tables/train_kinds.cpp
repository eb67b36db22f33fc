/*
 * Walks the game-data block's train kinds in index order and returns the first whose stored prefix
 * matches `prefix` in both length and bytes.
 */
#include "tables/train_kinds.h"

#include <cstring>

#include "tables/global_data.h"

int findKindByPrefix(const char* prefix) {
    if (!prefix || prefix[0] == '\0') return 0;
    const TrainKind* kinds = gD.trainKinds();
    constexpr std::size_t field = sizeof(TrainKind::prefix);
    const std::size_t len = std::strlen(prefix);
    for (int k = 0; k < trainKindCount; ++k) {
        // A category below -1 marks an empty kind, which never matches.
        if (kinds[k].category < -1) continue;
        // The stored prefix may fill its field without a NUL.
        const std::size_t stored = strnlen(kinds[k].prefix, field);
        if (stored == len && std::memcmp(kinds[k].prefix, prefix, len) == 0) return k;
    }
    return 0;
}
