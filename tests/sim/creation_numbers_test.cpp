// Deadhead numbers.
#include <gtest/gtest.h>

#include "sim/train_creation.h"

namespace {

struct DeadheadCase {
    i16 v, d, m, expected;
};

class DeadheadNumberTest : public ::testing::TestWithParam<DeadheadCase> {};

TEST_P(DeadheadNumberTest, FollowsTheDigitRule) {
    const DeadheadCase& c = GetParam();
    EXPECT_EQ(deadheadNumber(c.v, c.d, c.m), c.expected) << c.v << " " << c.d << " " << c.m;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeadheadNumberTest,
    ::testing::Values(DeadheadCase{1234, 1, 1, 5235},   // hundreds set: thousands raised to 5, made odd
                      DeadheadCase{25, -1, 2, 5225},    // small number: 5, hundreds 2; even, then back up
                      DeadheadCase{25, -1, 1, 5224},
                      DeadheadCase{8, 1, 1, 5109},      // hundreds 1 for direction 1; made odd
                      DeadheadCase{8, 1, 2, 5108},
                      DeadheadCase{45, -1, 1, 4244},    // above 30: thousands 4
                      DeadheadCase{3045, 0, 1, 3045},   // other direction: hundreds 0, odd stays
                      DeadheadCase{3046, 0, 2, 3046},   // even made odd, then back
                      DeadheadCase{7312, -1, 1, 7312},  // thousands above 5 stay
                      DeadheadCase{12345, 1, 1, 5345}   // digits above the thousands are dropped
                      ));

}  // namespace
