#include "imaging/zlib/crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace crc32_test {

using rasteron::Adler32;
using rasteron::Crc32;

TEST(Crc32, KnownValues) {
  // Every PNG file stores this CRC after its IEND chunk type.
  EXPECT_EQ(Crc32(0, "IEND", 4), 0xAE426082u);
  EXPECT_EQ(Crc32(0, "123456789", 9), 0xCBF43926u);
  EXPECT_EQ(Crc32(0x12345678u, nullptr, 0), 0x12345678u);
  EXPECT_EQ(Crc32(0, "", 0), 0u);
}

TEST(Adler32, KnownValues) {
  EXPECT_EQ(Adler32(1, nullptr, 0), 1u);
  EXPECT_EQ(Adler32(1, "Wikipedia", 9), 0x11E60398u);
}

// Against zlib over every length and alignment up to 70, then long runs that
// exceed the Adler sums' reduction interval, each also chained in pieces.
TEST(Crc32, MatchesZlibChainedOrWhole) {
  std::mt19937 rng(5);
  std::vector<uint8_t> data(200000);
  for (auto& b : data) b = uint8_t(rng() >> 24 | (rng() % 3 == 0 ? 0xFF : 0));
  std::vector<std::pair<size_t, size_t>> cases;
  for (size_t off = 0; off < 8; ++off)
    for (size_t len = 0; len <= 70; ++len) cases.push_back({off, len});
  cases.push_back({3, 5552});
  cases.push_back({1, 5553});
  cases.push_back({0, data.size()});
  for (auto [off, len] : cases) {
    const uint8_t* p = data.data() + off;
    const uint32_t zc = uint32_t(crc32(0, p, uInt(len)));
    const uint32_t za = uint32_t(adler32(1, p, uInt(len)));
    ASSERT_EQ(Crc32(0, p, int64_t(len)), zc) << off << " " << len;
    ASSERT_EQ(Adler32(1, p, int64_t(len)), za) << off << " " << len;
    const size_t cut = len / 3;
    ASSERT_EQ(Crc32(Crc32(0, p, int64_t(cut)), p + cut, int64_t(len - cut)), zc);
    ASSERT_EQ(Adler32(Adler32(1, p, int64_t(cut)), p + cut, int64_t(len - cut)), za);
  }
  // All 0xFF is the worst case for the Adler sums.
  std::vector<uint8_t> ones(100000, 0xFF);
  EXPECT_EQ(Adler32(1, ones.data(), int64_t(ones.size())), uint32_t(adler32(1, ones.data(), uInt(ones.size()))));
}

}  // namespace crc32_test
