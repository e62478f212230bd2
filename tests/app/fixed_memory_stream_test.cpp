// The read-only stream over a caller's block: reads end at the block's end
// whatever the position, writes keep nothing.
#include <gtest/gtest.h>

#include <array>

#include "app/services/fixed_memory_stream.h"
#include "imaging/base/exception.h"

namespace fixed_memory_stream_test {

using pixmora::TFixedMemoryStream;

TEST(FixedMemoryStream, ReadsTheBlockAndNothingPastIt) {
  // The block sits inside a larger buffer whose bytes past it must not show.
  std::array<unsigned char, 8> memory = {1, 2, 3, 4, 5, 0xEE, 0xEE, 0xEE};
  TFixedMemoryStream s(memory.data(), 5);
  EXPECT_EQ(s.Size(), 5);
  std::array<unsigned char, 8> out{};
  EXPECT_EQ(s.Read(out.data(), 8), 5);
  EXPECT_EQ(out, (std::array<unsigned char, 8>{1, 2, 3, 4, 5, 0, 0, 0}));
  EXPECT_EQ(s.Read(out.data(), 1), 0);

  s.Seek(3, rasteron::soBeginning);
  EXPECT_EQ(s.Read(out.data(), 8), 2);
  s.Seek(100, rasteron::soBeginning);
  EXPECT_EQ(s.Read(out.data(), 8), 0);
  s.Seek(-1, rasteron::soEnd);
  EXPECT_EQ(s.Read(out.data(), 8), 1);
  EXPECT_EQ(out[0], 5);
  EXPECT_THROW(s.Seek(-6, rasteron::soEnd), rasteron::EStreamError);
}

TEST(FixedMemoryStream, WritesKeepNothingAndSaySo) {
  std::array<unsigned char, 4> memory = {9, 9, 9, 9};
  {
    TFixedMemoryStream s(memory.data(), 4);
    const unsigned char data[2] = {1, 2};
    EXPECT_EQ(s.Write(data, 2), 0);
    EXPECT_THROW(s.WriteBuffer(data, 2), rasteron::EWriteError);
  }
  EXPECT_EQ(memory, (std::array<unsigned char, 4>{9, 9, 9, 9})) << "kept, and not freed";
}

TEST(FixedMemoryStream, ANegativeSizeIsAnEmptyBlock) {
  unsigned char byte = 7;
  TFixedMemoryStream s(&byte, -4);
  EXPECT_EQ(s.Size(), 0);
  EXPECT_EQ(s.Read(&byte, 1), 0);
}

}  // namespace fixed_memory_stream_test
