// The gD block a reader fills and checks before anything is placed. The last
// one given back is kept for the next reader instead of being freed: a new
// 177 KB block for every load cost a fresh mapping and a fault on each page.
#pragma once
#include "tables/global_data.h"

#include <memory>

struct StagingBlockReturn {
    void operator()(GlobalData* block) const;
};
using StagingGlobalData = std::unique_ptr<GlobalData, StagingBlockReturn>;

// A block for one reader (its contents are whatever it held before), or
// nullptr when none can be had. Safe on any thread.
StagingGlobalData takeStagingGlobalData();
