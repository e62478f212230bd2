// The tangent table components are handed: its stored entries and its shape.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/core/trig_tables.h"

namespace trig_tables_test {

TEST(TanTable, HoldsTheStoredEntriesAndTheTangentIn1024thsElsewhere) {
  const std::pair<int, int> telling[] = {{0, -6},       {1, 6},   {128, 1024},   {255, 167761},  {256, -167772},
                                         {257, -83463}, {512, 6}, {767, 167772}, {768, -167772}, {1023, -6}};
  for (const auto& [i, v] : telling) EXPECT_EQ(tools::TanTable[i], v) << i;
  // Away from the poles, close to 1024 tan.
  for (int i = 0; i < tools::TanTableSize; ++i) {
    if (i % 512 == 0 || std::abs(i % 512 - 256) < 8) continue;
    EXPECT_NEAR(tools::TanTable[i], 1024 * std::tan(2 * M_PI * i / 1024), 1.0) << i;
  }
}

}  // namespace trig_tables_test
