// The JPEG writer: exact bytes and layout, tables, round trips through our
// reader and libjpeg-turbo, and its refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>

#include "imaging/base/exception.h"
#include "imaging/base/stream.h"
#include "imaging/gfxfile.h"
#include "imaging/jpeg/jpeg_decoder.h"
#include "imaging/jpeg/jpeg_encoder.h"
#include "imaging/jpeg/jpeg_huffman.h"
#include "tests/imaging/jpeg_test_util.h"
#include "tests/imaging/refused.h"
#include "tests/support/files.h"
#include "tests/support/reference/libjpeg.h"
#include "tests/support/temp_dir.h"

namespace jpeg_encoder_test {

using namespace rasteron;
using jpegtest::Bytes;
using jpegtest::HookGuard;
using jpegtest::JPG;
using test_support::TempDir;

namespace {

// A picture with the detail of a photograph: gradients, soft discs, a hard
// black and white edge, fine texture and noise. The top byte carries flags
// the writer must ignore.
void Picture(Buffer& b, int w, int h, unsigned seed = 7) {
  b.Alloc(Pair<int>(w, h));
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double fx = x / std::max(w - 1.0, 1.0), fy = y / std::max(h - 1.0, 1.0);
      double r = 40 + 180 * fx, g = 60 + 150 * fy, bl = 200 - 160 * fx * fy;
      const double d = std::hypot(fx - 0.35, fy - 0.4) / 0.25;
      if (d < 1) {
        const double a = 1 - d * d;
        r = r * (1 - a) + 250 * a, g = g * (1 - a) + 20 * a, bl = bl * (1 - a) + 30 * a;
      }
      if (x > w * 2 / 3 && x < w * 2 / 3 + 3) r = g = bl = 0;
      if (x >= w * 2 / 3 + 3 && x < w * 2 / 3 + 6) r = g = bl = 255;
      const double tex = 12 * std::sin(x * 1.3) * std::cos(y * 0.9) + static_cast<int>(rng() % 11) - 5;
      auto c = [&](double v) { return static_cast<unsigned>(std::clamp(v + tex, 0.0, 255.0)); };
      *b.PixelAt(x, y) = (rng() & 0xFF000000u) | c(r) << 16 | c(g) << 8 | c(bl);
    }
}

Bytes Encode(const Buffer& b, int quality, bool grey, bool progressive, bool (*step)(int) = nullptr) {
  TMemoryStream s;
  JPEGEncodeOptions o;
  o.quality = quality;
  o.grey = grey;
  o.progressive = progressive;
  JPEGEncode(b, &s, o, step);
  const auto* p = static_cast<const uint8_t*>(s.Memory());
  return Bytes(p, p + s.Size());
}

bool Decode(const Bytes& data, Buffer& out) {
  TCustomMemoryStream s(data.data(), static_cast<int64_t>(data.size()));
  out.Free();
  return JPEGDecode(&s, out, {});
}

// What a grey save codes: the luminance of each pixel, rounded.
int Luma(unsigned p) {
  const int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
  return static_cast<int>(std::lround(0.299 * r + 0.587 * g + 0.114 * b));
}

double PSNR(double squares, double n) { return squares == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * n / squares); }

// PSNR of decoded pixels against the source (its luminance for grey).
double PSNRAgainst(const Buffer& src, const Buffer& dec, bool grey) {
  double sq = 0;
  const int w = src.Width(), h = src.Height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned s = *src.PixelAt(src.clip.left + x, src.clip.top + y), d = *dec.PixelAt(x, y);
      for (int sh = 0; sh < 24; sh += 8) {
        const int a = grey ? Luma(s) : static_cast<int>(s >> sh & 255);
        const int e = static_cast<int>(d >> sh & 255) - a;
        sq += e * e;
      }
    }
  return PSNR(sq, 3.0 * w * h);
}

// Largest channel difference between our reader's pixels and libjpeg's samples.
int MaxDiff(const Buffer& ours, const reference::LibjpegImage& ref) {
  int worst = 0;
  for (int y = 0; y < ref.height; ++y)
    for (int x = 0; x < ref.width; ++x) {
      const unsigned p = *ours.PixelAt(x, y);
      const uint8_t* q = &ref.samples[(static_cast<size_t>(y) * ref.width + x) * ref.components];
      for (int c = 0; c < 3; ++c) {
        const int mine = static_cast<int>(p >> (16 - 8 * c) & 255), theirs = q[ref.components == 1 ? 0 : c];
        worst = std::max(worst, std::abs(mine - theirs));
      }
    }
  return worst;
}

// The segments of a file: marker and body; entropy-coded data is skipped.
struct Segment {
  int marker;
  Bytes body;
};
std::vector<Segment> Segments(const Bytes& d) {
  std::vector<Segment> out;
  size_t i = 0;
  while (i + 1 < d.size()) {
    if (d[i] != 0xFF) return {};
    const int m = d[i + 1];
    i += 2;
    if (m == 0xD8 || m == 0xD9) {
      out.push_back({m, {}});
      continue;
    }
    const size_t len = size_t{d[i]} << 8 | d[i + 1];
    out.push_back({m, Bytes(d.begin() + i + 2, d.begin() + i + len)});
    i += len;
    if (m == 0xDA)  // entropy-coded data up to the next marker
      while (i + 1 < d.size() && !(d[i] == 0xFF && d[i + 1] != 0)) ++i;
  }
  return out;
}

}  // namespace

TEST(JPEGWriter, MidGreyIsTheStandardFileWithOurComment) {
  struct Case {
    bool grey;
    const char* fixture;
  } cases[] = {{false, "enc_mid_grey.jpg"}, {true, "enc_mid_grey_grey.jpg"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    Buffer b;
    b.Alloc(Pair<int>(8, 8));
    b.Box(Rect(0, 0, 7, 7), 0x5A808080);  // the top byte is not the writer's
    // Through the format front end: the default quality is 75.
    TempDir dir;
    const std::string path = dir / (c.grey ? "mid_grey.jpg" : "mid.jpg");
    GFXSaveParams p;
    p.grey = c.grey;
    ASSERT_TRUE(GFXFile::Save(b, path, nullptr, &p));
    EXPECT_EQ(test_support::ReadBytes(path), test_support::ReadBytes(jpegtest::DataPath(c.fixture)));
  }
}

TEST(JPEGWriter, QuantisationTablesAreLibjpegsScaledTables) {
  for (int q : {1, 2, 10, 25, 49, 50, 51, 75, 90, 99, 100}) {
    SCOPED_TRACE(q);
    uint8_t ours[2][64];
    unsigned ref[2][64];
    JPEGScaleQuant(q, ours);
    ASSERT_TRUE(reference::LibjpegQuantTables(q, ref));
    for (int t = 0; t < 2; ++t)
      for (int k = 0; k < 64; ++k) ASSERT_EQ(ours[t][k], ref[t][JPEGZigzag[k]]) << "table " << t << " zigzag " << k;
  }
  // The fixed points: 50 is the standard table, 75 halves it rounding up, 100 is all ones.
  uint8_t t[2][64];
  JPEGScaleQuant(50, t);
  EXPECT_EQ(t[0][0], 16);
  EXPECT_EQ(t[1][63], 99);
  JPEGScaleQuant(75, t);
  EXPECT_EQ(t[0][1], 6);  // (11 + 1) / 2
  EXPECT_EQ(t[1][0], 9);  // (17 + 1) / 2
  JPEGScaleQuant(100, t);
  for (int k = 0; k < 64; ++k) EXPECT_EQ(t[0][k] | t[1][k], 1);
}

TEST(JPEGWriter, MarkerLayout) {
  Buffer b;
  Picture(b, 21, 10);
  struct Case {
    bool grey, progressive;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.grey ? "grey" : "colour") + (c.progressive ? " progressive" : " baseline"));
    const Bytes file = Encode(b, 75, c.grey, c.progressive);
    const Bytes head(file.begin(), file.begin() + 36);
    const Bytes want = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0,   1,   1,   0,   0,   1,   0,   1,
                        0,    0,    0xFF, 0xFE, 0, 14, 'D', 'o', 'r', 'v', 'a', 'i', 'n', ' ', 'L', 't', 'd', '.'};
    EXPECT_EQ(head, want);
    const auto segs = Segments(file);
    ASSERT_GE(segs.size(), 6u);
    size_t i = 3;  // after SOI, APP0, COM
    const int comps = c.grey ? 1 : 3;
    for (int t = 0; t < (c.grey ? 1 : 2); ++t, ++i) {
      ASSERT_EQ(segs[i].marker, 0xDB);
      ASSERT_EQ(segs[i].body.size(), 65u);
      EXPECT_EQ(segs[i].body[0], t);
    }
    ASSERT_EQ(segs[i].marker, c.progressive ? 0xC2 : 0xC0);
    Bytes sof = {8, 0, 10, 0, 21, static_cast<uint8_t>(comps), 1, 0x11, 0};
    if (!c.grey) sof.insert(sof.end(), {2, 0x11, 1, 3, 0x11, 1});
    EXPECT_EQ(segs[i++].body, sof);
    // Each scan with the Huffman tables written just before it.
    std::vector<std::pair<std::vector<int>, Bytes>> scans;
    std::vector<int> tables;
    for (; i < segs.size() && segs[i].marker != 0xD9; ++i) {
      if (segs[i].marker == 0xC4) {
        tables.push_back(segs[i].body[0]);
      } else {
        ASSERT_EQ(segs[i].marker, 0xDA);
        scans.push_back({tables, segs[i].body});
        tables.clear();
      }
    }
    ASSERT_EQ(i, segs.size() - 1) << "ends with EOI";
    using S = std::pair<std::vector<int>, Bytes>;
    std::vector<S> want_scans;
    if (!c.progressive) {
      want_scans = c.grey ? std::vector<S>{{{0x00, 0x10}, {1, 1, 0x00, 0, 63, 0}}}
                          : std::vector<S>{{{0x00, 0x10, 0x01, 0x11}, {3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0}}};
    } else if (c.grey) {
      want_scans = {{{0x00}, {1, 1, 0x00, 0, 0, 0x01}},  {{0x10}, {1, 1, 0x00, 1, 5, 0x02}},
                    {{0x10}, {1, 1, 0x00, 6, 63, 0x02}}, {{0x10}, {1, 1, 0x00, 1, 63, 0x21}},
                    {{}, {1, 1, 0x00, 0, 0, 0x10}},      {{0x10}, {1, 1, 0x00, 1, 63, 0x10}}};
    } else {
      want_scans = {{{0x00, 0x01}, {3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 0, 0x01}},
                    {{0x10}, {1, 1, 0x00, 1, 5, 0x02}},
                    {{0x11}, {1, 3, 0x11, 1, 63, 0x01}},
                    {{0x11}, {1, 2, 0x11, 1, 63, 0x01}},
                    {{0x10}, {1, 1, 0x00, 6, 63, 0x02}},
                    {{0x10}, {1, 1, 0x00, 1, 63, 0x21}},
                    {{}, {3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 0, 0x10}},
                    {{0x11}, {1, 3, 0x11, 1, 63, 0x10}},
                    {{0x11}, {1, 2, 0x11, 1, 63, 0x10}},
                    {{0x10}, {1, 1, 0x00, 1, 63, 0x10}}};
    }
    EXPECT_EQ(scans, want_scans);
    if (!c.progressive) {
      // Baseline: the standard tables as they stand.
      for (const Segment& s : segs)
        if (s.marker == 0xC4) {
          const int which[] = {0, 2, 1, 3};
          const JPEGHuffSpec& spec = JPEGDefaultHuff[which[(s.body[0] >> 4) | (s.body[0] & 1) << 1]];
          Bytes want_dht(spec.counts, spec.counts + 16);
          int n = 0;
          for (int k = 0; k < 16; ++k) n += spec.counts[k];
          want_dht.insert(want_dht.end(), spec.values, spec.values + n);
          EXPECT_EQ(Bytes(s.body.begin() + 1, s.body.end()), want_dht);
        }
    }
  }
}

TEST(JPEGWriter, RoundTripsThroughBothReaders) {
  // PSNR floors measured on this picture, a little below what the writer reaches.
  struct Case {
    int w, h, quality;
    bool grey;
    double floor;
  } cases[] = {
      {61, 47, 75, false, 33.5}, {61, 47, 90, false, 37.0}, {61, 47, 75, true, 36.5}, {61, 47, 100, false, 45.5},
      {17, 9, 75, false, 27.0},  {1, 1, 90, false, 23.5},   {9, 23, 50, true, 30.5},
  };
  for (const Case& c : cases) {
    Buffer src;
    Picture(src, c.w, c.h);
    Buffer decoded[2];
    for (bool progressive : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " q" << c.quality << (c.grey ? " grey" : "")
                                      << (progressive ? " progressive" : ""));
      const Bytes file = Encode(src, c.quality, c.grey, progressive);
      Buffer& ours = decoded[progressive];
      ASSERT_TRUE(Decode(file, ours));
      ASSERT_EQ(ours.Width(), c.w);
      ASSERT_EQ(ours.Height(), c.h);
      EXPECT_GE(PSNRAgainst(src, ours, c.grey), c.floor);
      const reference::LibjpegImage ref = reference::LibjpegDecode(file);
      ASSERT_TRUE(ref.ok) << ref.error;
      EXPECT_EQ(ref.warnings, 0);
      EXPECT_EQ(ref.progressive, progressive);
      EXPECT_EQ(ref.scans, progressive ? (c.grey ? 6 : 10) : 1);
      ASSERT_EQ(ref.components, c.grey ? 1 : 3);
      // The readers' inverse transforms and colour conversions differ a little.
      EXPECT_LE(MaxDiff(ours, ref), c.grey ? 1 : 5);
    }
    // Both modes code the same quantised coefficients.
    EXPECT_EQ(jpegtest::Hash(decoded[0], c.w, c.h), jpegtest::Hash(decoded[1], c.w, c.h));
  }
}

// Same size and fidelity as libjpeg-turbo's baseline at the same quality,
// sampling and transform, on a picture of whole blocks.
TEST(JPEGWriter, AsGoodAsLibjpegAtTheSameSettings) {
  Buffer src;
  Picture(src, 64, 48, 3);
  for (bool grey : {false, true})
    for (int q : {50, 75, 90, 100}) {
      SCOPED_TRACE(testing::Message() << "q" << q << (grey ? " grey" : ""));
      std::vector<uint8_t> samples;
      for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
          const unsigned p = *src.PixelAt(x, y);
          if (grey) samples.push_back(static_cast<uint8_t>(Luma(p)));
          else samples.insert(samples.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
        }
      reference::LibjpegEncodeOptions options;
      options.quality = q;
      const Bytes theirs =
          reference::LibjpegEncode(samples.data(), 64, 48, samples.size() / 48,
                                   grey ? reference::JpegSamples::kGrey : reference::JpegSamples::kRgb, options);
      const reference::LibjpegImage t = reference::LibjpegDecode(theirs);
      ASSERT_TRUE(t.ok);
      const Bytes ours = Encode(src, q, grey, false);
      const reference::LibjpegImage o = reference::LibjpegDecode(ours);
      ASSERT_TRUE(o.ok);
      double sq_t = 0, sq_o = 0;
      for (size_t i = 0; i < samples.size(); ++i) {
        sq_t += (t.samples[i] - samples[i]) * (t.samples[i] - samples[i]);
        sq_o += (o.samples[i] - samples[i]) * (o.samples[i] - samples[i]);
      }
      const double psnr_ours = PSNR(sq_o, samples.size()), psnr_theirs = PSNR(sq_t, samples.size());
      if (q < 100) {
        EXPECT_GE(psnr_ours, psnr_theirs - 0.4);
        EXPECT_LE(ours.size() - 16, theirs.size() * 1.02);  // less our comment
      } else {
        // All ones: what is left is the rounding of the 7-bit colour tables and the transform.
        EXPECT_GE(psnr_ours, 46.5);
      }
    }
}

TEST(JPEGWriter, ForwardDCTIsTheStandardTransform) {
  // T.81 A.3.3 in floating point; the integer transform stays within a unit of it.
  std::mt19937 rng(11);
  double worst = 0, total = 0;
  for (int n = 0; n < 300; ++n) {
    int16_t block[64];
    for (int i = 0; i < 64; ++i)
      block[i] = static_cast<int16_t>(n < 2 ? (n ? 127 : -128) : static_cast<int>(rng() % 256) - 128);
    if (n >= 100 && n < 200)  // smooth blocks, where most of the energy is low
      for (int i = 0; i < 64; ++i) block[i] = static_cast<int16_t>((i % 8) * (n % 17) - (i / 8) * (n % 13));
    int16_t c[64];
    std::memcpy(c, block, sizeof c);
    ForwardDCT(c);
    for (int v = 0; v < 8; ++v)
      for (int u = 0; u < 8; ++u) {
        double sum = 0;
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x)
            sum += block[y * 8 + x] * std::cos((2 * x + 1) * u * M_PI / 16) * std::cos((2 * y + 1) * v * M_PI / 16);
        const double want = 0.25 * (u ? 1 : M_SQRT1_2) * (v ? 1 : M_SQRT1_2) * sum;
        worst = std::max(worst, std::abs(c[v * 8 + u] - want));
        total += std::abs(c[v * 8 + u] - want);
      }
  }
  // The first pass rounds to whole numbers, which the second spreads a little.
  EXPECT_LT(worst, 2.0);
  EXPECT_LT(total / (300 * 64), 0.4);
}

TEST(JPEGWriter, SimdFormsGiveTheScalarResults) {
  std::mt19937 rng(5);
  // Tables of every divisor, the special ones (1, 2, powers of two) included.
  std::vector<std::array<uint8_t, 64>> tables;
  for (int q : {1, 10, 50, 75, 90, 95, 100}) {
    uint8_t t[2][64];
    JPEGScaleQuant(q, t);
    for (auto& one : t) tables.push_back(std::to_array(one));
  }
  for (int base = 1; base < 256; base += 64) {
    std::array<uint8_t, 64> t;
    for (int k = 0; k < 64; ++k) t[k] = static_cast<uint8_t>(std::min(base + k, 255));
    tables.push_back(t);
  }
  for (int k = 0; k < 64; k += 8) tables.push_back({});  // placeholder, filled below
  for (size_t i = tables.size() - 8, s = 0; i < tables.size(); ++i, ++s)
    for (int k = 0; k < 64; ++k) tables[i][k] = static_cast<uint8_t>(1u << ((k + s) % 8));

  auto block = [&](int kind, int16_t* b) {
    for (int i = 0; i < 64; ++i) {
      const int x = i % 8, y = i / 8;
      switch (kind % 5) {
        case 0: b[i] = static_cast<int16_t>(static_cast<int>(rng() % 256) - 128); break;
        case 1: b[i] = ((x + y) & 1) ? 127 : -128; break;  // the highest frequencies at full swing
        case 2: b[i] = (((x >> 1) ^ (y >> 2)) & 1) ? 127 : -128; break;
        case 3: b[i] = static_cast<int16_t>(x * 30 - 105 + y); break;
        default: b[i] = kind & 8 ? 127 : -128; break;
      }
    }
  };
  for (size_t t = 0; t < tables.size(); ++t) {
    JPEGQuantizer qa, qb;
    MakeJPEGQuantizer(tables[t].data(), qa);
    MakeJPEGQuantizer(tables[(t + 3) % tables.size()].data(), qb);
    for (int n = 0; n < 40; ++n) {
      int16_t a[64], b[64], out_a[64], out_b[64], want_a[64], want_b[64];
      block(n, a);
      block(n / 5 + 1, b);
      uint64_t masks[2];
      FDCTQuantize2(a, b, qa, qb, out_a, out_b, masks);
      EXPECT_EQ(masks[0], FDCTQuantizeScalar(a, qa, want_a));
      EXPECT_EQ(masks[1], FDCTQuantizeScalar(b, qb, want_b));
      ASSERT_EQ(std::memcmp(out_a, want_a, sizeof out_a), 0) << "table " << t << " block " << n;
      ASSERT_EQ(std::memcmp(out_b, want_b, sizeof out_b), 0) << "table " << t << " block " << n;
    }
  }

  // Colour conversion: every value of each channel alone, then mixtures.
  std::vector<uint32_t> row;
  for (int v = 0; v < 256; ++v)
    row.insert(row.end(), {uint32_t(v) << 16, uint32_t(v) << 8, uint32_t(v), v * 0x010101u});
  for (int i = 0; i < 4096; ++i) row.push_back(rng());
  const int n = static_cast<int>(row.size());
  const size_t plane = 8 * static_cast<size_t>(n);  // one row of n / 8 blocks
  std::vector<int16_t> got(3 * plane, 99), want(got.size(), 99);
  JPEGRowToSamples(row.data(), n, got.data(), got.data() + plane, got.data() + 2 * plane);
  JPEGRowToSamplesScalar(row.data(), n, want.data(), want.data() + plane, want.data() + 2 * plane);
  EXPECT_EQ(got, want);
  // Spot values of the conversion itself: black, white, and a grey that is 0 everywhere.
  int16_t y[64], cb[64], cr[64];
  const uint32_t px[8] = {0, 0xFFFFFF, 0x808080, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000u, 0};
  JPEGRowToSamplesScalar(px, 8, y, cb, cr);
  EXPECT_EQ((std::vector<int16_t>{y[0], cb[0], cr[0], y[1], cb[1], cr[1], y[2], cb[2], cr[2]}),
            (std::vector<int16_t>{-128, 0, 0, 127, 0, 0, 0, 0, 0}));
  // Red: Y 76, Cb 84 (the tables truncate 84.97), Cr 255, less 128; the top byte is ignored.
  EXPECT_EQ((std::vector<int16_t>{y[3], cb[3], cr[3], y[6]}), (std::vector<int16_t>{76 - 128, 84 - 128, 127, -128}));
}

// The vector colour conversion is arithmetic in place of the tables: it must
// give their samples for every colour, in the 16-pixel steps and the 8-pixel
// tail, colour and grey, whatever the top byte holds.
TEST(JPEGWriter, ColourConversionIsTheTablesForEveryColour) {
  constexpr int n = 4096 + 8;
  const size_t plane = 8 * static_cast<size_t>(n);
  std::vector<uint32_t> row(n);
  std::vector<int16_t> got(3 * plane), want(3 * plane);
  for (uint32_t first = 0; first < (1u << 24); first += n) {
    for (int i = 0; i < n; ++i) row[i] = ((first + i) & 0xFFFFFF) | (i * 0x9E3779B9u & 0xFF000000u);
    JPEGRowToSamples(row.data(), n, got.data(), got.data() + plane, got.data() + 2 * plane);
    JPEGRowToSamplesScalar(row.data(), n, want.data(), want.data() + plane, want.data() + 2 * plane);
    ASSERT_EQ(got, want) << "colours from " << first;
    JPEGRowToSamples(row.data(), n, got.data(), nullptr, nullptr);
    ASSERT_TRUE(std::equal(want.begin(), want.begin() + plane, got.begin())) << "grey from " << first;
  }
}

TEST(JPEGWriter, PortableKernelsWriteTheSameFiles) {
  struct Portable {
    Portable() { JPEGEncoderPortable(true); }
    ~Portable() { JPEGEncoderPortable(false); }
  };
  Buffer b;
  Picture(b, 77, 45, 9);
  for (int q : {30, 95, 100})
    for (bool grey : {false, true})
      for (bool progressive : {false, true}) {
        SCOPED_TRACE(testing::Message() << "q" << q << grey << progressive);
        const Bytes fast = Encode(b, q, grey, progressive);
        Portable portable;
        EXPECT_EQ(Encode(b, q, grey, progressive), fast);
      }
}

TEST(JPEGWriter, OptimalTablesStayWithinSixteenBits) {
  auto check = [](const uint64_t counts[256], const char* what) {
    SCOPED_TRACE(what);
    JPEGHuffSpec spec;
    BuildOptimalHuffman(counts, spec);
    double kraft = 0;
    for (int l = 1; l <= 16; ++l) kraft += spec.counts[l - 1] * std::ldexp(1.0, -l);
    std::vector<int> len(256, 0);
    for (int l = 1, k = 0; l <= 16; ++l)
      for (int i = 0; i < spec.counts[l - 1]; ++i, ++k) {
        EXPECT_EQ(len[spec.values[k]], 0) << "symbol listed twice";
        len[spec.values[k]] = l;
      }
    for (int s = 0; s < 256; ++s) EXPECT_EQ(len[s] != 0, counts[s] != 0) << "symbol " << s;
    // No code space is wasted but the all-ones code of the longest length.
    const int longest = *std::max_element(len.begin(), len.end());
    EXPECT_EQ(kraft + std::ldexp(1.0, -longest), 1.0);
    // The reader builds its table from it.
    JPEGHuffTable table;
    EXPECT_TRUE(BuildJPEGDecodeTable(spec.counts, spec.values, table));
    return spec;
  };
  uint64_t counts[256] = {};
  // Fibonacci counts make the deepest tree: about 40 levels before the limit.
  uint64_t a = 1, b = 1;
  for (int s = 0; s < 42; ++s, std::swap(a, b), b += a) counts[s * 5] = a;
  check(counts, "fibonacci");
  // Every symbol once, and one symbol far above the rest.
  for (uint64_t& c : counts) c = 1;
  counts[0xF0] = uint64_t{1} << 40;
  check(counts, "flat with a giant");
  // Powers of two over all symbols: a chain of 256 levels.
  for (int s = 0; s < 256; ++s) counts[s] = uint64_t{1} << (s / 5);
  check(counts, "powers of two");
  // Small cases with known answers.
  std::fill(std::begin(counts), std::end(counts), 0);
  counts[0x31] = 5;
  JPEGHuffSpec one = check(counts, "one symbol");
  EXPECT_EQ(one.counts[0], 1);
  EXPECT_EQ(one.values[0], 0x31);
  counts[0x02] = 2;
  counts[0x31] = 3;
  counts[0x11] = 1;
  // With the reserved code (count 1): 0x31 takes one bit, the others three and two.
  JPEGHuffSpec three = check(counts, "three symbols");
  EXPECT_EQ((std::vector<int>{three.counts[0], three.counts[1], three.counts[2], three.counts[3]}),
            (std::vector<int>{1, 1, 1, 0}));
  EXPECT_EQ((std::vector<int>{three.values[0], three.values[1], three.values[2]}),
            (std::vector<int>{0x31, 0x02, 0x11}));
}

TEST(JPEGWriter, RefusesEmptyAndOversizedImagesBeforeWriting) {
  Buffer empty;
  TMemoryStream s;
  EXPECT_TRUE(Refused([&] { JPEGEncode(empty, &s, {}, nullptr); }, "no pixels"));
  EXPECT_EQ(s.Size(), 0);
  // The format object itself, called without the front end.
  {
    GFXFile::TOutputStream out(s, "empty.jpg");
    GFXSaveParams p;
    EXPECT_TRUE(Refused([&] { JPG()->SaveStream(empty, &out, &p, nullptr); }, "no pixels"));
  }
  EXPECT_EQ(s.Size(), 0);
  // The front end: an error and no file, not a file of no bytes.
  TempDir dir;
  const std::string path = dir / "empty.jpg";
  EXPECT_TRUE(Refused([&] { GFXFile::Save(empty, path, nullptr, nullptr); }, "no pixels"));
  EXPECT_FALSE(std::filesystem::exists(path));
  // Sides above 65535 do not fit the frame header.
  for (Pair<int> size : {Pair<int>(65536, 1), Pair<int>(1, 65536)}) {
    Buffer big;
    big.Alloc(size);
    ASSERT_TRUE(big.pixels);
    EXPECT_TRUE(Refused([&] { JPEGEncode(big, &s, {}, nullptr); },
                        "size " + std::to_string(size.x) + "x" + std::to_string(size.y)));
    EXPECT_EQ(s.Size(), 0);
  }
  // 65535 is the largest side written.
  Buffer wide;
  wide.Alloc(Pair<int>(65535, 1));
  wide.Box(Rect(0, 0, 65534, 0), 0x336699);
  const Bytes file = Encode(wide, 50, true, false);
  Buffer back;
  ASSERT_TRUE(Decode(file, back));
  EXPECT_EQ(back.Width(), 65535);
}

namespace {
std::vector<int> g_steps;
int g_stop_at = -1;
bool RecordStep(int percent) {
  g_steps.push_back(percent);
  return static_cast<int>(g_steps.size()) != g_stop_at;
}
}  // namespace

TEST(JPEGWriter, ReportsProgressAndStops) {
  HookGuard guard;
  GFXFile::SetProgFunc(nullptr, RecordStep, nullptr);
  Buffer b;
  Picture(b, 30, 20);
  struct Case {
    bool grey, progressive;
    std::vector<int> steps;
  } cases[] = {
      {false, false, {0, 40, 80}},                            // after each row of blocks: its top over the height
      {true, true, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}},  // after each scan, skipped ones too
      {false, true, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}},
  };
  TempDir dir;
  const std::string path = dir / "steps.jpg";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.grey << c.progressive);
    GFXSaveParams p;
    p.grey = c.grey;
    p.interlaced = c.progressive;
    g_steps.clear();
    g_stop_at = -1;
    ASSERT_TRUE(GFXFile::Save(b, path, nullptr, &p));
    EXPECT_EQ(g_steps, c.steps);
    GFXFileDesc desc;
    Buffer back;
    ASSERT_TRUE(GFXFile::Load(back, path, nullptr, 0, &desc));
    EXPECT_EQ(desc.interlaced, c.progressive);
    EXPECT_EQ(desc.color, !c.grey);
    // A stop at the second call: no file.
    std::remove(path.c_str());
    g_steps.clear();
    g_stop_at = 2;
    EXPECT_FALSE(GFXFile::Save(b, path, nullptr, &p));
    EXPECT_EQ(g_steps.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  // The codec's own answer to a stop: no end marker.
  g_steps.clear();
  g_stop_at = 1;
  const Bytes cut = Encode(b, 75, false, false, RecordStep);
  ASSERT_GE(cut.size(), 2u);
  EXPECT_FALSE(cut[cut.size() - 2] == 0xFF && cut.back() == 0xD9);
}

TEST(JPEGWriter, WritesTheClipRectangle) {
  Buffer src;
  Picture(src, 40, 30);
  const Rect area(5, 3, 25, 20);
  Buffer view(src, area, true);  // the parent's coordinates
  Buffer copy;
  copy.Alloc(Pair<int>(21, 18));
  copy.Copy(view, Pair<int>(-area.left, -area.top), 0xFFFFFFFF);
  for (bool progressive : {false, true})
    EXPECT_EQ(Encode(view, 80, false, progressive), Encode(copy, 80, false, progressive));
}

TEST(JPEGWriter, PadsEdgeBlocksWithBlack) {
  // An image of a part of a block codes as the whole block with black around it.
  struct Case {
    int w, h, padded_w, padded_h;
  } cases[] = {{1, 1, 8, 8}, {9, 3, 16, 8}, {17, 9, 24, 16}};
  for (const Case& c : cases)
    for (bool grey : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (grey ? " grey" : ""));
      Buffer small, padded;
      Picture(small, c.w, c.h);
      padded.Alloc(Pair<int>(c.padded_w, c.padded_h));
      padded.Box(Rect(0, 0, c.padded_w - 1, c.padded_h - 1), 0);
      padded.Copy(small, Pair<int>(0, 0), 0xFFFFFFFF);
      Bytes a = Encode(small, 85, grey, false), b = Encode(padded, 85, grey, false);
      // Same bytes but for the frame size (SOF at 36 + DQTs).
      const size_t sof = 36 + (grey ? 69 : 138);
      ASSERT_EQ(a.size(), b.size());
      ASSERT_EQ(a[sof + 1], 0xC0);
      for (size_t i : {sof + 5, sof + 6, sof + 7, sof + 8}) a[i] = b[i] = 0;
      EXPECT_EQ(a, b);
    }
}

TEST(JPEGWriter, ExtremeBlocksStayBaseline) {
  // Full-swing patterns of every basis function (the largest coefficients
  // there are) and neighbouring black and white blocks (the largest DC
  // steps), at the finest and the coarsest tables: every value must have a
  // code in the standard tables.
  Buffer b;
  b.Alloc(Pair<int>(128, 64));
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 128; ++x) {
      const int u = (x / 8) % 8, v = y / 8;
      unsigned p;
      if (x < 64) {
        const double c = std::cos((2 * (x % 8) + 1) * u * M_PI / 16) * std::cos((2 * (y % 8) + 1) * v * M_PI / 16);
        p = c >= 0 ? 0xFFFFFF : 0;
        if (v & 1) p ^= 0xFF00FF;  // colour swings for the chroma
      } else {
        p = ((x / 8 + y / 8) & 1) ? 0xFFFFFF : 0;
      }
      *b.PixelAt(x, y) = p;
    }
  for (int q : {100, 1})
    for (bool grey : {false, true})
      for (bool progressive : {false, true}) {
        SCOPED_TRACE(testing::Message() << "q" << q << (grey ? " grey" : "") << (progressive ? " progressive" : ""));
        const Bytes file = Encode(b, q, grey, progressive);
        const reference::LibjpegImage ref = reference::LibjpegDecode(file);
        ASSERT_TRUE(ref.ok) << ref.error;
        EXPECT_EQ(ref.warnings, 0);
        Buffer ours;
        ASSERT_TRUE(Decode(file, ours));
        if (q == 100) {
          EXPECT_GE(PSNRAgainst(b, ours, grey), grey ? 59.0 : 52.0);  // measured: 60.3 and 53.1
        }
      }
}

TEST(JPEGWriter, LongEndOfBandRuns) {
  // 32770 blocks with nothing above DC: the progressive AC scans' end-of-band
  // runs reach their longest (0x7FFF) and start again.
  constexpr int kW = 40, kH = 8 * 6554;
  Buffer b;
  b.Alloc(Pair<int>(kW, kH));
  b.Box(Rect(0, 0, kW - 1, kH - 1), 0x404040);
  *b.PixelAt(kW - 1, kH - 1) = 0xFFFFFF;  // one block with detail, in the second run
  const Bytes file = Encode(b, 75, true, true);
  const reference::LibjpegImage ref = reference::LibjpegDecode(file);
  ASSERT_TRUE(ref.ok) << ref.error;
  EXPECT_EQ(ref.warnings, 0);
  Buffer ours, seq;
  ASSERT_TRUE(Decode(file, ours));
  ASSERT_TRUE(Decode(Encode(b, 75, true, false), seq));
  EXPECT_EQ(jpegtest::Hash(ours, kW, kH), jpegtest::Hash(seq, kW, kH));
}

// The files of a photograph-like picture as this writer makes them, pinned by
// digest: a faster transform, conversion or coder must keep every byte.
TEST(JPEGWriter, KeepsItsFilesByteForByte) {
  Buffer b;
  Picture(b, 203, 101, 3);
  auto fnv = [](const Bytes& d) {
    uint64_t h = 1469598103934665603u;
    for (uint8_t c : d) h = (h ^ c) * 1099511628211u;
    return h;
  };
  struct Case {
    int quality;
    bool grey, progressive;
    uint64_t digest;
    size_t size;
  } cases[] = {
      {85, false, false, 0x663355DA3D96D972u, 7301},  {85, true, false, 0x46CEB5B2BCE1986Bu, 4697},
      {85, false, true, 0x4BD3BD89F99BE91Bu, 6845},   {30, false, false, 0xC67660EBA1D2FCC3u, 3157},
      {100, false, true, 0x0B98DA19FD6A4110u, 23575}, {100, true, true, 0x6FB51A6F6665DA79u, 13879},
  };
  for (const Case& c : cases) {
    const Bytes file = Encode(b, c.quality, c.grey, c.progressive);
    EXPECT_EQ(fnv(file), c.digest) << "q" << c.quality << " grey " << c.grey << " progressive " << c.progressive;
    EXPECT_EQ(file.size(), c.size);
  }
}

// Rows handed out one at a time make the file the whole buffer makes, for a
// clip rectangle with a partial last block; a source's error ends the save.
TEST(JPEGWriter, RowSourceWritesTheBuffersFile) {
  Buffer b;
  Picture(b, 90, 70, 5);
  b.clip = Rect(3, 2, 80, 60);  // 78 x 59
  struct Rows : JPEGRowSource {
    const Buffer& b;
    int next = 0;
    bool fail_at_20 = false;
    explicit Rows(const Buffer& buf) : b(buf) {}
    const uint32_t* Row(int y) override {
      EXPECT_EQ(y, next++);  // once each, top to bottom
      if (fail_at_20 && y == 20) throw EReadError("Stream read error");
      return b.PixelAt(b.clip.left, b.clip.top + y);
    }
  };
  for (bool progressive : {false, true})
    for (bool grey : {false, true}) {
      SCOPED_TRACE(testing::Message() << "progressive " << progressive << " grey " << grey);
      JPEGEncodeOptions o;
      o.quality = 85;
      o.grey = grey;
      o.progressive = progressive;
      TMemoryStream s;
      Rows rows(b);
      ASSERT_TRUE(JPEGEncodeRows(78, 59, rows, &s, o, nullptr));
      EXPECT_EQ(rows.next, 59);
      const auto* p = static_cast<const uint8_t*>(s.Memory());
      EXPECT_EQ(Bytes(p, p + s.Size()), Encode(b, 85, grey, progressive));
    }
  TMemoryStream s;
  Rows failing(b);
  failing.fail_at_20 = true;
  EXPECT_THROW(JPEGEncodeRows(78, 59, failing, &s, {}, nullptr), EReadError);
  Rows none(b);
  EXPECT_TRUE(Refused([&] { JPEGEncodeRows(0, 59, none, &s, {}, nullptr); }, "no pixels"));
  EXPECT_TRUE(Refused([&] { JPEGEncodeRows(65536, 1, none, &s, {}, nullptr); }, "size 65536x1"));
  EXPECT_EQ(none.next, 0);
}

}  // namespace jpeg_encoder_test
