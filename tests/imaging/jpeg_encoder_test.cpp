// The JPEG writer: exact bytes and layout, tables, round trips through our
// reader and libjpeg-turbo, and its refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>

#include <unistd.h>

#include "imaging/base/exception.h"
#include "imaging/base/stream.h"
#include "imaging/codecs/jpeg_decoder.h"
#include "imaging/codecs/jpeg_encoder.h"
#include "imaging/codecs/jpeg_huffman.h"
#include "imaging/gfxfile.h"
#include "tests/imaging/jpeg_test_util.h"
#include "tests/imaging/libjpeg_oracle.h"

using namespace rasteron;
using jpegtest::Bytes;

namespace {

GFXFile* JPG() {
  for (GFXFile* f = GFXFile::Formats(); f; f = f->next)
    if (f->description == "JPEG") return f;
  return nullptr;
}

struct HookGuard {
  ~HookGuard() { GFXFile::SetProgFunc(nullptr, nullptr, nullptr); }
};

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("pixmora_jpegenc_" + std::to_string(::getpid()) + "_" + name))
      .string();
}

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
int MaxDiff(const Buffer& ours, const oracle::Decoded& ref) {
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
    const std::string path = TempPath(c.grey ? "mid_grey.jpg" : "mid.jpg");
    GFXSaveParams p;
    p.grey = c.grey;
    ASSERT_TRUE(GFXFile::Save(b, path, nullptr, &p));
    EXPECT_EQ(jpegtest::ReadFile(path), jpegtest::ReadFile(jpegtest::DataPath(c.fixture)));
    std::remove(path.c_str());
  }
}

TEST(JPEGWriter, QuantisationTablesAreLibjpegsScaledTables) {
  for (int q : {1, 2, 10, 25, 49, 50, 51, 75, 90, 99, 100}) {
    SCOPED_TRACE(q);
    uint8_t ours[2][64];
    unsigned ref[2][64];
    JPEGScaleQuant(q, ours);
    ASSERT_TRUE(oracle::QuantTables(q, ref));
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
    const Bytes want = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0,
                        0xFF, 0xFE, 0, 14, 'D', 'o', 'r', 'v', 'a', 'i', 'n', ' ', 'L', 't', 'd', '.'};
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
      {61, 47, 75, false, 33.5}, {61, 47, 90, false, 37.0}, {61, 47, 75, true, 36.5},
      {61, 47, 100, false, 45.5}, {17, 9, 75, false, 27.0},  {1, 1, 90, false, 23.5},
      {9, 23, 50, true, 30.5},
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
      const oracle::Decoded ref = oracle::Decode(file);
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
          if (grey)
            samples.push_back(static_cast<uint8_t>(Luma(p)));
          else
            samples.insert(samples.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
        }
      const Bytes theirs = oracle::Encode(samples, 64, 48, grey ? 1 : 3, q, false);
      const oracle::Decoded t = oracle::Decode(theirs);
      ASSERT_TRUE(t.ok);
      const Bytes ours = Encode(src, q, grey, false);
      const oracle::Decoded o = oracle::Decode(ours);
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
