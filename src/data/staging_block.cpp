/*
 * Recycles one GlobalData block through an atomic slot, allocating only when the slot holds none.
 */
#include "data/staging_block.h"

#include <atomic>
#include <new>

namespace {

std::atomic<GlobalData*> spareBlock{nullptr};

}  // namespace

void StagingBlockReturn::operator()(GlobalData* block) const {
    // The returned block becomes the spare, and any spare it displaces is freed.
    delete spareBlock.exchange(block);
}

StagingGlobalData takeStagingGlobalData() {
    GlobalData* block = spareBlock.exchange(nullptr);
    if (!block) block = new (std::nothrow) GlobalData;
    return StagingGlobalData(block);
}
