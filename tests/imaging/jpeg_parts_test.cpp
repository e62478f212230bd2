// The JPEG reader's building blocks: inverse DCT, Huffman tables and bit
// reader, colour tables.
#include <gtest/gtest.h>

#include <cmath>

#include "imaging/base/exception.h"
#include "imaging/jpeg/jpeg_huffman.h"
#include "imaging/jpeg/jpeg_idct.h"
#include "imaging/jpeg/jpeg_tables.h"
#include "tests/imaging/jpeg_test_util.h"
#include "tests/imaging/refused.h"

namespace jpeg_parts_test {

using namespace rasteron;

namespace {

uint8_t Level(int16_t s) { return static_cast<uint8_t>(std::clamp(s + 128, 0, 255)); }

// Random coefficients shaped like real blocks: large low frequencies, small
// high ones, many zeros.
void RealisticBlock(uint32_t& seed, int16_t* b) {
  for (int i = 0; i < 64; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const int u = i % 8, v = i / 8, span = 1024 >> std::min(u + v, 6);
    const int r = static_cast<int>((seed >> 8) % (2 * span + 1)) - span;
    b[i] = static_cast<int16_t>((seed >> 4) % 3 == 0 ? r : 0);
  }
}

}  // namespace

TEST(JPEGIDCT, DCOnlyBlockIsFlat) {
  // DC 80 is 10 after the transform; the samples are 10 + 128.
  int16_t b[64] = {80};
  InverseDCT(b);
  for (int v : b) ASSERT_EQ(v, 10);
  int16_t c[64] = {-1024};
  uint8_t out[64];
  InverseDCTSamples(c, out, 8);
  for (uint8_t v : out) ASSERT_EQ(v, 0);  // -128 + 128
}

TEST(JPEGIDCT, CloseToTheExactTransform) {
  uint32_t seed = 7;
  int worst = 0;
  for (int n = 0; n < 2000; ++n) {
    int16_t b[64];
    RealisticBlock(seed, b);
    double exact[64];
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        double s = 0;
        for (int v = 0; v < 8; ++v)
          for (int u = 0; u < 8; ++u) {
            const double cu = u ? 1 : std::sqrt(0.5), cv = v ? 1 : std::sqrt(0.5);
            s += cu * cv * b[v * 8 + u] * std::cos((2 * x + 1) * u * M_PI / 16) * std::cos((2 * y + 1) * v * M_PI / 16);
          }
        exact[y * 8 + x] = s / 4;
      }
    InverseDCT(b);
    for (int i = 0; i < 64; ++i) worst = std::max(worst, static_cast<int>(std::lround(std::fabs(b[i] - exact[i]))));
  }
  EXPECT_LE(worst, 1);
}

// The fast forms must give exactly the reference transform's bytes, also for
// coefficients whose 32-bit arithmetic wraps.
TEST(JPEGIDCT, FastFormsMatchTheReference) {
  uint32_t seed = 99;
  for (int n = 0; n < 3000; ++n) {
    int16_t b[64];
    if (n % 3 == 0) {
      RealisticBlock(seed, b);
    } else {
      for (int16_t& v : b) {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<int16_t>(n % 3 == 1 ? seed >> 16 : ((seed >> 16) & 1 ? 32767 : -32768) * ((seed >> 8) & 1));
      }
    }
    int16_t ref[64];
    std::copy(b, b + 64, ref);
    InverseDCT(ref);
    uint8_t fast[8 * 12], scalar[64];
    InverseDCTSamples(b, fast, 12);
    InverseDCTSamplesScalar(b, scalar, 8);
    for (int i = 0; i < 64; ++i) {
      ASSERT_EQ(scalar[i], Level(ref[i])) << n << " " << i;
      ASSERT_EQ(fast[(i / 8) * 12 + i % 8], Level(ref[i])) << n << " " << i;
    }
  }
}

TEST(JPEGTables, ColourTablesTruncateTowardZero) {
  EXPECT_EQ(JPEGColor.rcr[127], 0);
  EXPECT_EQ(JPEGColor.rcr[126], -2);
  EXPECT_EQ(JPEGColor.rcr[128], 0);
  EXPECT_EQ(JPEGColor.bcb[255], 225);
  EXPECT_EQ(JPEGColor.bcb[0], -226);
  EXPECT_EQ(JPEGColor.gcr[0], -90);
  EXPECT_EQ(JPEGColor.gcb[255], 44);
}

namespace {

// Bit reader over bytes, through the 2048-byte stream reader as the decoder uses it.
struct Reader {
  explicit Reader(jpegtest::Bytes d)
      : data(std::move(d)), s(data.data(), static_cast<int64_t>(data.size())), sb(&s, 2048), br(sb) {}
  jpegtest::Bytes data;
  TCustomMemoryStream s;
  StreamBuf sb;
  JPEGBitReader br;
};

}  // namespace

TEST(JPEGHuffman, EverySymbolOfTheDefaultTablesDecodes) {
  for (const JPEGHuffSpec& spec : JPEGDefaultHuff) {
    JPEGHuffTable t;
    ASSERT_TRUE(BuildJPEGDecodeTable(spec.counts, spec.values, t));
    int n = 0;
    for (uint8_t c : spec.counts) n += c;
    // Every symbol, each followed by a few value bits, so both the lookahead
    // and the long-code path and byte stuffing are crossed.
    jpegtest::Writer w;
    for (int i = 0; i < n; ++i) {
      w.Symbol(spec, spec.values[i]);
      w.Bits(static_cast<uint32_t>(i), 5);
    }
    w.Flush();
    w.Marker(0xD0);
    Reader r(w.out);
    for (int i = 0; i < n; ++i) {
      r.br.Ensure(32);
      ASSERT_EQ(r.br.DecodeSymbol(t), spec.values[i]) << i;
      ASSERT_EQ(r.br.Get(5), i & 31);
    }
    r.br.Check();
    // The reader stopped at the marker without taking it.
    EXPECT_EQ(r.br.marker, 0xD0);
    EXPECT_LT(r.br.count, 8);
  }
}

TEST(JPEGHuffman, TablesThatAreNoPrefixCodeAreRefused) {
  JPEGHuffTable t;
  const uint8_t values[256] = {};
  const uint8_t three_of_one_bit[16] = {3};
  const uint8_t five_of_two_bits[16] = {0, 5};
  const uint8_t full_two_bits[16] = {0, 4};
  EXPECT_FALSE(BuildJPEGDecodeTable(three_of_one_bit, values, t));
  EXPECT_FALSE(BuildJPEGDecodeTable(five_of_two_bits, values, t));
  EXPECT_TRUE(BuildJPEGDecodeTable(full_two_bits, values, t));
}

TEST(JPEGHuffman, RunningOutOfDataIsReportedWhenBitsAreUsed) {
  // Two data bytes, then the end of the stream: bits beyond are invented and
  // reported as a short file once used.
  Reader r(jpegtest::Bytes{0xAB, 0xCD});
  r.br.Ensure(32);
  EXPECT_EQ(r.br.Get(16), 0xABCD);
  r.br.Check();
  r.br.Get(1);
  EXPECT_TRUE(Refused<EReadError>([&] { r.br.Check(); }, "file ends in the scan data"));
  // Fill bytes and a marker: the data stops there, and using more is damage.
  Reader m(jpegtest::Bytes{0x12, 0xFF, 0x00, 0xFF, 0xFF, 0xD9});
  m.br.Ensure(32);
  EXPECT_EQ(m.br.Get(16), 0x12FF);
  EXPECT_EQ(m.br.marker, 0xD9);
  m.br.Get(1);
  EXPECT_TRUE(Refused([&] { m.br.Check(); }, "marker 0xD9 inside the scan data"));
}

}  // namespace jpeg_parts_test
