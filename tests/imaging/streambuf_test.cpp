/*
 * Tests StreamBuf, which serves single bytes, blocks and skips from a TStream through a buffer,
 * here given the size 2048. Known data is fetched across several buffer lengths and compared by
 * index. Some tests repeat with a source that returns one byte per call, since a short read must
 * not be taken for the end. Running out of data raises EReadError.
 */
#include "imaging/base/streambuf.h"

#include <gtest/gtest.h>

#include <vector>

#include "imaging/base/exception.h"

namespace streambuf_test {

using namespace rasteron;

namespace {

// Delivers at most one byte per Read call.
class TrickleStream : public TCustomMemoryStream {
public:
  using TCustomMemoryStream::TCustomMemoryStream;
  int64_t Read(void* buffer, int64_t count) override { return TCustomMemoryStream::Read(buffer, count > 0 ? 1 : 0); }
};

std::vector<unsigned char> Bytes(int n) {
  std::vector<unsigned char> v(n);
  // Adding i / 256 keeps the pattern from repeating every 256 bytes; otherwise a slip of one whole
  // buffer, 2048 bytes, would go unnoticed.
  for (int i = 0; i < n; ++i) v[i] = static_cast<unsigned char>(i * 7 + i / 256);
  return v;
}

}  // namespace

TEST(StreamBuf, EmptyStreamRaisesOnFirstFetch) {
  TCustomMemoryStream s(nullptr, 0);
  StreamBuf b(&s, 2048);
  EXPECT_THROW(b.Get(), EReadError);
}

TEST(StreamBuf, FetchesUntilTheEnd) {
  const unsigned char data[] = {9, 8, 7};
  for (bool trickle : {false, true}) {
    TCustomMemoryStream plain(data, 3);
    TrickleStream slow(data, 3);
    StreamBuf b(trickle ? static_cast<TStream*>(&slow) : &plain, 2048);
    EXPECT_EQ(b.Get(), 9);
    EXPECT_EQ(b.Get(), 8);
    EXPECT_EQ(b.Get(), 7);
    EXPECT_THROW(b.Get(), EReadError);
  }
}

TEST(StreamBuf, ReadAcrossRefills) {
  const auto data = Bytes(6000);
  for (bool trickle : {false, true}) {
    TCustomMemoryStream plain(data.data(), 6000);
    TrickleStream slow(data.data(), 6000);
    StreamBuf b(trickle ? static_cast<TStream*>(&slow) : &plain, 2048);
    EXPECT_EQ(b.Get(), data[0]);
    std::vector<unsigned char> got(5000);
    // Starts at offset 1 and spans more than two buffers.
    b.Read(got.data(), 5000);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), data.begin() + 1));
    for (int i = 5001; i < 6000; ++i) ASSERT_EQ(b.Get(), data[i]) << i;
    EXPECT_THROW(b.Read(got.data(), 1), EReadError);
  }
}

TEST(StreamBuf, Skip) {
  const auto data = Bytes(5000);
  TCustomMemoryStream s(data.data(), 5000);
  StreamBuf b(&s, 2048);
  b.Skip(0);
  EXPECT_EQ(b.Get(), data[0]);
  // One byte is already taken, so this lands on offset 2048, exactly one buffer length in.
  b.Skip(2047);
  EXPECT_EQ(b.Get(), data[2048]);
  b.Skip(2900);
  EXPECT_EQ(b.Get(), data[4949]);
  // The refused skip must not move the position: 4950 plus the next 50 gives 5000.
  EXPECT_THROW(b.Skip(-1), EReadError);
  b.Skip(50);  // exactly what is left
  EXPECT_THROW(b.Get(), EReadError);
}

}  // namespace streambuf_test
