// Run-length coders of the PCX and IFF codecs.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "imaging/base/exception.h"
#include "imaging/iff/iff.h"
#include "imaging/pcx/pcx.h"
#include "tests/imaging/refused.h"

namespace codec_rle_test {

using namespace rasteron;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes PCX(const Bytes& in, int step = 1) {
  Bytes out(2 * in.size() / step + 2);
  out.resize(PCXEncode(in.data(), static_cast<int>(in.size() / step), step, out.data()));
  return out;
}

Bytes IFF(const Bytes& in) {
  Bytes out(IFFEncodeBound(static_cast<int>(in.size())));
  out.resize(IFFEncode(in.data(), static_cast<int>(in.size()), out.data()));
  return out;
}

template <typename Decode>
Bytes DecodeAll(const Bytes& code, int n, Decode decode) {
  TCustomMemoryStream s(code.data(), static_cast<int64_t>(code.size()));
  StreamBuf in(&s, 2048);
  Bytes out(n);
  decode(in, out.data(), n);
  EXPECT_THROW(in.Get(), EReadError) << "decoder left bytes unread";
  return out;
}

// Rows mixing short and long runs of low and high bytes, the shapes both coders split on.
std::vector<Bytes> RunRows() {
  std::mt19937 rng(7);
  std::vector<Bytes> rows = {{},
                             {0xC0},
                             {0xFF, 0xFF},
                             Bytes(63, 1),
                             Bytes(64, 1),
                             Bytes(127, 0xC5),
                             Bytes(128, 9),
                             Bytes(129, 9),
                             Bytes(130, 9),
                             Bytes(257, 9),
                             Bytes(258, 9)};
  for (int k = 0; k < 60; ++k) {
    Bytes r;
    const int n = static_cast<int>(rng() % 400);
    while (static_cast<int>(r.size()) < n) {
      const unsigned char b = static_cast<unsigned char>(rng() % 4 == 0 ? 0xC0 + rng() % 64 : rng() % 3);
      const int run = rng() % 5 == 0 ? static_cast<int>(rng() % 200) : 1 + static_cast<int>(rng() % 3);
      r.insert(r.end(), run, b);
    }
    rows.push_back(r);
  }
  return rows;
}

}  // namespace

TEST(PCXRle, EncodesTheKnownVectors) {
  EXPECT_EQ(PCX(Bytes(130, 0x41)), (Bytes{0xFF, 0x41, 0xFF, 0x41, 0xC4, 0x41}));
  EXPECT_EQ(PCX({0xC8}), (Bytes{0xC1, 0xC8}));
  EXPECT_EQ(PCX({5, 5}), (Bytes{5, 5}));
  EXPECT_EQ(PCX({5, 5, 5}), (Bytes{0xC3, 5}));
  EXPECT_EQ(PCX(Bytes(64, 7)), (Bytes{0xFF, 7, 7}));
  EXPECT_EQ(PCX({1, 2, 0xC0, 0xC0}), (Bytes{1, 2, 0xC2, 0xC0}));
}

TEST(PCXRle, EncodesEveryStepthByte) {
  // The red bytes of four pixels 0x00RRGGBB read at offset 2 with a step of 4.
  const Bytes px = {1, 2, 9, 0, 3, 4, 9, 0, 5, 6, 9, 0, 7, 8, 0xD0, 0};
  Bytes out(16);
  out.resize(PCXEncode(px.data() + 2, 4, 4, out.data()));
  EXPECT_EQ(out, (Bytes{0xC3, 9, 0xC1, 0xD0}));
}

TEST(PCXRle, RoundTripsAndStaysWithinTwiceTheInput) {
  for (const Bytes& row : RunRows()) {
    const Bytes code = PCX(row);
    EXPECT_LE(code.size(), 2 * row.size());
    EXPECT_EQ(DecodeAll(code, static_cast<int>(row.size()), PCXDecode), row);
  }
}

TEST(PCXRle, DecodeRefusesRunsAcrossTheLineAndTakesZeroCounts) {
  const Bytes cross = {0xC3, 1};
  TCustomMemoryStream s(cross.data(), 2);
  StreamBuf in(&s, 2048);
  Bytes out(2);
  EXPECT_TRUE(Refused([&] { PCXDecode(in, out.data(), 2); }, "run of 3 crosses the scan line"));
  // A count of 0 consumes its data byte and writes nothing.
  EXPECT_EQ(DecodeAll({0xC0, 0x77, 0xC2, 3}, 2, PCXDecode), (Bytes{3, 3}));
  // Data that ends inside the line.
  EXPECT_THROW(DecodeAll({0xC5}, 5, PCXDecode), EReadError);
}

TEST(IFFRle, EncodesTheKnownVectors) {
  EXPECT_EQ(IFF({1, 1, 2, 3}), (Bytes{3, 1, 1, 2, 3}));
  EXPECT_EQ(IFF({5, 5, 5, 5}), (Bytes{0xFD, 5}));
  // A long run in 128-byte pieces; a rest of two joins the literals that follow...
  Bytes in(130, 8);
  in.push_back(4);
  EXPECT_EQ(IFF(in), (Bytes{0x81, 8, 2, 8, 8, 4}));
  // ...but at the end it is written as a run of its own.
  EXPECT_EQ(IFF(Bytes(130, 8)), (Bytes{0x81, 8, 0xFF, 8}));
  EXPECT_EQ(IFF(Bytes(129, 8)), (Bytes{0x81, 8, 0, 8}));
  // Literals in groups of 128 bytes.
  Bytes lit(130);
  for (int i = 0; i < 130; ++i) lit[i] = static_cast<unsigned char>(i);
  const Bytes code = IFF(lit);
  ASSERT_EQ(code.size(), 132u);
  EXPECT_EQ(code[0], 127);
  EXPECT_EQ(code[129], 1);
  EXPECT_EQ(code[130], 128);
}

TEST(IFFRle, RoundTripsWithinTheBound) {
  for (const Bytes& row : RunRows()) EXPECT_EQ(DecodeAll(IFF(row), static_cast<int>(row.size()), IFFDecode), row);
}

TEST(IFFRle, DecodeSkipsNoOpsAndRefusesOverlongControls) {
  EXPECT_EQ(DecodeAll({0x80, 1, 7, 8, 0x80, 0xFF, 9}, 4, IFFDecode), (Bytes{7, 8, 9, 9}));
  const struct {
    Bytes code;
    const char* reason;
  } bad[] = {{{2, 1, 2, 3}, "literal of 3 past the row"}, {{0, 1, 0xFE, 4}, "run of 3 past the row"}};
  for (const auto& c : bad) {
    TCustomMemoryStream s(c.code.data(), static_cast<int64_t>(c.code.size()));
    StreamBuf in(&s, 2048);
    Bytes out(2);
    EXPECT_TRUE(Refused([&] { IFFDecode(in, out.data(), 2); }, c.reason));
  }
  EXPECT_THROW(DecodeAll({4, 1, 2}, 5, IFFDecode), EReadError);
}

}  // namespace codec_rle_test
