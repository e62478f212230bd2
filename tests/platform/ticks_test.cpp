#include <gtest/gtest.h>

#include "platform/ticks.h"

namespace ticks_test {

using namespace platform;

TEST(Ticks, TheTickWrapsAt32Bits) {
  TManualTickSource clock((std::uint64_t(1) << 32) - 10);
  TScopedTickSource scope(&clock);
  const std::uint32_t before = GetTickCount();
  EXPECT_EQ(before, 0xFFFFFFF6u);
  clock.Advance(25);
  const std::uint32_t after = GetTickCount();
  EXPECT_EQ(after, 15u);
  // Elapsed time is the 32-bit difference, across the wrap.
  EXPECT_EQ(std::uint32_t(after - before), 25u);
}

TEST(Ticks, TheScopePutsThePreviousSourceBack) {
  TManualTickSource outer(1000), inner(5);
  {
    TScopedTickSource a(&outer);
    {
      TScopedTickSource b(&inner);
      EXPECT_EQ(GetTickCount(), 5u);
    }
    EXPECT_EQ(GetTickCount(), 1000u);
  }
  // The system clock is current again.
  EXPECT_EQ(SetTickSource(nullptr), nullptr);
}

}  // namespace ticks_test
