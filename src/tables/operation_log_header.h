// Header gL of an operation log: the start settings of the recorded game.
#pragma once
#include <cstddef>

#include "tables/train_record.h"

struct OperationLogHeader {
    i16 sdataFlg;
    i16 chienTime;
    i16 runFlg;
    i16 amaiFlg;
    i16 platformClosed[12];
    i16 rinjiOpt;
    i16 XopCnt;
};
static_assert(sizeof(OperationLogHeader) == 36);
static_assert(offsetof(OperationLogHeader, chienTime) == 2);
static_assert(offsetof(OperationLogHeader, runFlg) == 4);
static_assert(offsetof(OperationLogHeader, amaiFlg) == 6);
static_assert(offsetof(OperationLogHeader, platformClosed) == 8);
static_assert(offsetof(OperationLogHeader, rinjiOpt) == 32);
static_assert(offsetof(OperationLogHeader, XopCnt) == 34);
