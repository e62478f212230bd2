// The JPEG reader's building blocks: inverse DCT, Huffman tables and bit
// reader, colour tables.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "imaging/base/exception.h"
#include "imaging/jpeg/jpeg_color.h"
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

// The colour conversion's forms are arithmetic in place of the tables: every
// Y, Cb, Cr triple gives the tables' pixel (chroma per pixel), and the
// subsampled layouts, cut rows and columns write what the tables write and
// nothing outside the part asked for.
TEST(JPEGColour, EveryFormGivesTheTablesPixels) {
  using Form =
      void (*)(const uint8_t*, const uint8_t*, const uint8_t*, int, int, int, int, int, int, uint32_t*, ptrdiff_t);
  std::vector<std::pair<const char*, Form>> forms = {{"chosen", JPEGYCbCrMCU}};
#if defined(__x86_64__)
  forms.push_back({"SSE2", JPEGYCbCrMCUSSE2});
#endif
  constexpr ptrdiff_t kStride = 20;
  alignas(16) uint8_t y[256], cb[64], cr[64];
  std::vector<uint32_t> want(16 * kStride), got(16 * kStride);
  auto check = [&](int hs, int vs, int r0, int r1, int c0, int c1, const char* what) {
    std::fill(want.begin(), want.end(), 0xDEADBEEFu);
    JPEGYCbCrMCUScalar(y, cb, cr, hs, vs, r0, r1, c0, c1, want.data() + 2, kStride);
    for (const auto& [name, form] : forms) {
      std::fill(got.begin(), got.end(), 0xDEADBEEFu);
      form(y, cb, cr, hs, vs, r0, r1, c0, c1, got.data() + 2, kStride);
      if (got != want) return ::testing::AssertionFailure() << name << " " << what << " " << hs << vs;
    }
    return ::testing::AssertionSuccess();
  };
  // Each triple once: Cb and Cr from the MCU's number, Y along its 64 pixels.
  for (uint32_t mcu = 0; mcu < (1u << 18); ++mcu) {
    for (int i = 0; i < 64; ++i) {
      const uint32_t t = mcu * 64 + static_cast<uint32_t>(i);
      y[(i / 8) * 16 + i % 8] = static_cast<uint8_t>(t);
      cb[i] = static_cast<uint8_t>(t >> 16), cr[i] = static_cast<uint8_t>(t >> 8);
    }
    ASSERT_TRUE(check(0, 0, 0, 8, 0, 8, "every triple"));
  }
  // Subsampled and cut MCUs of random samples, extremes among them.
  uint32_t seed = 11;
  auto next = [&] { return static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24); };
  for (int n = 0; n < 3000; ++n) {
    for (uint8_t& v : y) v = n % 7 == 0 ? (next() & 1) * 255 : next();
    for (int i = 0; i < 64; ++i) cb[i] = next(), cr[i] = n % 5 == 0 ? (next() & 1) * 255 : next();
    for (const auto& [hs, vs] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{1, 1}}) {
      const int w = 8 << hs, h = 8 << vs;
      ASSERT_TRUE(check(hs, vs, 0, h, 0, w, "whole"));
      const int r0 = n % h, r1 = r0 + 1 + (n / 7) % (h - r0), c0 = (n / 3) % w, c1 = c0 + 1 + (n / 11) % (w - c0);
      ASSERT_TRUE(check(hs, vs, r0, r1, 0, w, "rows"));
      ASSERT_TRUE(check(hs, vs, r0, r1, c0, c1, "cut"));
    }
  }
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
