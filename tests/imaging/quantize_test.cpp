#include "imaging/quantize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace quantize_test {

using namespace rasteron;

namespace {

// A w x h buffer holding the given pixels row by row.
void Make(Buffer& b, int w, int h, const std::vector<unsigned>& px) {
  b.Alloc(Pair<int>(w, h));
  ASSERT_NE(b.pixels, nullptr);
  ASSERT_EQ(px.size(), static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) *b.PixelAt(x, y) = px[static_cast<size_t>(y) * w + x];
}

unsigned Entry(const unsigned char* pal, int i) {
  return (unsigned{pal[3 * i]} << 16) | (unsigned{pal[3 * i + 1]} << 8) | pal[3 * i + 2];
}

std::vector<unsigned> Entries(const unsigned char* pal, int n) {
  std::vector<unsigned> v;
  for (int i = 0; i < n; ++i) v.push_back(Entry(pal, i));
  return v;
}

std::vector<unsigned char> Indices(Buffer& b, unsigned char* pal, int count, unsigned T, bool dither) {
  std::vector<unsigned char> out(static_cast<size_t>(b.Width()) * b.Height(), 0xEE);
  Quantize(b, pal, count, T, dither, out.data(), b.Width());
  return out;
}

constexpr unsigned kNone = 0xFFFFFFFFu;

}  // namespace

TEST(CreatePalette, ThreeColoursGiveThreeExactEntries) {
  Buffer b;
  const unsigned a = 0x102030, c = 0xC08040, d = 0x00FFFF;
  Make(b, 4, 2, {a, c, d, a, d, d, c, a});
  std::array<unsigned char, 768> pal;
  pal.fill(0x55);
  const int n = CreatePalette(b, pal.data(), 256, kNone, nullptr);
  ASSERT_EQ(n, 3);
  std::vector<unsigned> got = Entries(pal.data(), 3);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<unsigned>{d, a, c}));
  for (size_t i = 9; i < pal.size(); ++i) ASSERT_EQ(pal[i], 0) << i;
  // Each colour maps to its own entry exactly, and dst null writes it back.
  const auto idx = Indices(b, pal.data(), n, kNone, false);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Entry(pal.data(), idx[i]), b.pixels[i] & 0xFFFFFF);
}

// Splits worked out by hand: the box means, the split that loses the most
// squared error, and entries in the order the boxes were made.
TEST(CreatePalette, SplitsByLargestGain) {
  Buffer b;
  Make(b, 6, 1, {0, 0, 10, 10, 10, 200});
  unsigned char pal[9];
  ASSERT_EQ(CreatePalette(b, pal, 2, kNone, nullptr), 2);
  EXPECT_EQ(Entries(pal, 2), (std::vector<unsigned>{6, 200}));  // 32/5 rounds to 6
  ASSERT_EQ(CreatePalette(b, pal, 3, kNone, nullptr), 3);
  EXPECT_EQ(Entries(pal, 3), (std::vector<unsigned>{0, 200, 10}));

  // Equal gains on blue and red: blue, examined first, is split.
  Make(b, 4, 1, {0x000000, 0x640000, 0x000064, 0x640064});
  ASSERT_EQ(CreatePalette(b, pal, 2, kNone, nullptr), 2);
  EXPECT_EQ(Entries(pal, 2), (std::vector<unsigned>{0x320000, 0x320064}));
}

namespace {

// A plain model of the box splitting: each box a list of pixels, every
// statistic recomputed from them, gains in doubles.
struct ModelBox {
  std::vector<unsigned> px;
  int mean[3];
  int split[3];
  double gain[3];
};

void ModelAnalyse(ModelBox& box) {
  for (int c = 0; c < 3; ++c) {
    double count[256] = {};
    for (unsigned p : box.px) count[(p >> (8 * c)) & 0xFF] += 1;
    double N = 0, S1 = 0, S2 = 0;
    for (int v = 0; v < 256; ++v) {
      N += count[v];
      S1 += v * count[v];
      S2 += double(v) * v * count[v];
    }
    const double mean = std::floor((S1 + std::floor(N / 2)) / N);
    box.mean[c] = static_cast<int>(mean);
    const double E = S2 - 2 * mean * S1 + N * mean * mean;
    double n = 0, s = 0;
    box.gain[c] = 0;
    for (int j = 0; j < 256; ++j) {
      n += count[j];
      s += j * count[j];
      if (n == N) break;
      if (n == 0) continue;
      const double B = std::floor((s + std::floor(n / 2)) / n);
      const double A = std::floor((S1 - s + std::floor((N - n) / 2)) / (N - n));
      const double C = S2 - 2 * B * s + n * B * B - 2 * A * (S1 - s) + (N - n) * A * A;
      if (E - C > box.gain[c]) {
        box.gain[c] = E - C;
        box.split[c] = std::max(static_cast<int>(std::floor((A + B) / 2)), j);
      }
    }
  }
}

std::vector<unsigned> ModelPalette(const std::vector<unsigned>& px, int count, unsigned T) {
  std::vector<unsigned> out;
  ModelBox first;
  for (unsigned p : px) {
    const bool left_out = T == 0xFFFFFFFFu ? false : T < 0x1000000u ? (p & 0xFFFFFF) == T : (p & T) == 0;
    if (!left_out) first.px.push_back(p);
  }
  if (T < 0x1000000u) {
    out.push_back(T);
    --count;
  }
  std::vector<ModelBox> boxes;
  ModelAnalyse(first);
  boxes.push_back(first);
  while (static_cast<int>(boxes.size()) < count) {
    size_t bi = 0;
    int bc = 0;
    double best = 0;
    for (size_t i = 0; i < boxes.size(); ++i)
      for (int c = 0; c < 3; ++c)
        if (boxes[i].gain[c] > best) best = boxes[i].gain[c], bi = i, bc = c;
    if (best == 0) break;
    ModelBox lo, hi;
    for (unsigned p : boxes[bi].px)
      (static_cast<int>((p >> (8 * bc)) & 0xFF) <= boxes[bi].split[bc] ? lo : hi).px.push_back(p);
    ModelAnalyse(lo);
    ModelAnalyse(hi);
    boxes[bi] = lo;
    boxes.push_back(hi);
  }
  for (const ModelBox& b : boxes)
    out.push_back((unsigned(b.mean[2]) << 16) | (unsigned(b.mean[1]) << 8) | unsigned(b.mean[0]));
  return out;
}

}  // namespace

// Images large enough for the block partitioning, with and without a
// transparent colour or mask, against the model.
TEST(CreatePalette, AgreesWithModel) {
  std::mt19937 rng(3);
  const int w = 90, h = 70;
  std::vector<unsigned> px(w * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned r = (x * 255 / w + rng() % 24) & 0xFF, g = (y * 3 + rng() % 40) & 0xFF;
      const unsigned b = (x < 30 ? 200 : (x + y) % 64) + rng() % 8;
      px[y * w + x] = (rng() % 4 == 0 ? 0x4000000u : 0) | (r << 16) | (g << 8) | (b & 0xFF);
    }
  for (int i = 0; i < 500; ++i) px[rng() % px.size()] = 0x00FF00;
  Buffer b;
  Make(b, w, h, px);
  for (unsigned T : {kNone, 0x00FF00u, 0x4000000u})
    for (int count : {2, 5, 16, 100, 256}) {
      std::vector<unsigned char> pal(count * 3);
      const int n = CreatePalette(b, pal.data(), count, T, nullptr);
      EXPECT_EQ(Entries(pal.data(), n), ModelPalette(px, count, T))
          << "T " << std::hex << T << std::dec << " count " << count;
    }
}

TEST(CreatePalette, TransparentColourTakesEntryZero) {
  Buffer b;
  Make(b, 3, 2, {0x00FF00, 0x7F00FF00, 0x123456, 0x00FF00, 0x123456, 0x00FF00});
  unsigned char pal[16 * 3];
  ASSERT_EQ(CreatePalette(b, pal, 16, 0x00FF00, nullptr), 2);
  EXPECT_EQ(Entries(pal, 2), (std::vector<unsigned>{0x00FF00, 0x123456}));
  const auto idx = Indices(b, pal, 2, 0x00FF00, false);
  EXPECT_EQ(idx, (std::vector<unsigned char>{0, 0, 1, 0, 1, 0}));

  // Even a colour equal to entry 0 never gets index 0 unless it is transparent.
  Make(b, 2, 1, {0x00FE00, 0x00FF00});
  unsigned char two[6] = {0, 255, 0, 0, 0, 0};
  EXPECT_EQ(Indices(b, two, 2, 0x00FF00, false), (std::vector<unsigned char>{1, 0}));
}

TEST(CreatePalette, MaskSelectsCountedPixels) {
  Buffer b;
  Make(b, 4, 1, {0x04FF0000, 0x000000FF, 0x04FF0000, 0x0000FF00});
  unsigned char pal[8 * 3];
  ASSERT_EQ(CreatePalette(b, pal, 8, 0x4000000, nullptr), 1);
  EXPECT_EQ(Entry(pal, 0), 0xFF0000u);
  // Pixels without the bit get index 0; all entries are candidates for the rest.
  unsigned char two[6] = {0, 0, 255, 255, 0, 0};
  EXPECT_EQ(Indices(b, two, 2, 0x4000000, false), (std::vector<unsigned char>{1, 0, 1, 0}));
}

TEST(CreatePalette, NothingCounted) {
  Buffer b;
  Make(b, 2, 2, {0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00});
  unsigned char pal[4 * 3];
  std::fill(std::begin(pal), std::end(pal), 0x55);
  EXPECT_EQ(CreatePalette(b, pal, 4, 0x00FF00, nullptr), 1);  // only the transparent entry
  EXPECT_EQ(Entries(pal, 4), (std::vector<unsigned>{0x00FF00, 0, 0, 0}));
  std::fill(std::begin(pal), std::end(pal), 0x55);
  EXPECT_EQ(CreatePalette(b, pal, 4, 0x8000000, nullptr), 1);  // one black entry
  EXPECT_EQ(Entries(pal, 4), (std::vector<unsigned>{0, 0, 0, 0}));
  Buffer empty;
  std::fill(std::begin(pal), std::end(pal), 0x55);
  EXPECT_EQ(CreatePalette(empty, pal, 4, kNone, nullptr), 1);
  EXPECT_EQ(Entries(pal, 4), (std::vector<unsigned>{0, 0, 0, 0}));
  // A count below 2 is taken as 2.
  Make(b, 3, 1, {0x0000FF, 0xFF0000, 0x00FF00});
  std::fill(std::begin(pal), std::end(pal), 0x55);
  EXPECT_EQ(CreatePalette(b, pal, 0, kNone, nullptr), 2);
  EXPECT_EQ(pal[6], 0x55);  // nothing past two entries
}

TEST(CreatePalette, ViewAnywhereInItsParent) {
  Buffer parent;
  std::vector<unsigned> px(8 * 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) px[y * 8 + x] = x < 4 ? 0xFF0000 : 0x0000FF;
  Make(parent, 8, 6, px);
  for (bool keep : {true, false}) {
    Buffer right(parent, Rect(4, 1, 7, 4), keep);
    unsigned char pal[4 * 3];
    ASSERT_EQ(CreatePalette(right, pal, 4, kNone, nullptr), 1) << keep;
    EXPECT_EQ(Entry(pal, 0), 0x0000FFu);
    const auto idx = Indices(right, pal, 1, kNone, false);
    EXPECT_EQ(idx, std::vector<unsigned char>(16, 0));
  }
}

TEST(CreatePalette, WorkBuffer) {
  Buffer b;
  Make(b, 4, 2, {1, 2, 3, 4, 5, 6, 7, 8});
  unsigned char pal[2 * 3];
  // Large enough and contiguous: its memory is the scratch array.
  Buffer work;
  work.Alloc(Pair<int>(3, 3));
  work.Box(work.clip, 0x00ABCDEF);
  EXPECT_EQ(CreatePalette(b, pal, 2, kNone, &work), 2);
  EXPECT_NE(*work.PixelAt(0, 0), 0x00ABCDEFu);
  EXPECT_EQ(*work.PixelAt(2, 2), 0x00ABCDEFu);  // past width * height
  // Too small, or a view with gaps between its rows: left alone.
  work.Box(work.clip, 0x00ABCDEF);
  Buffer small(work, Rect(0, 0, 2, 1), false);  // 6 pixels for 8
  EXPECT_EQ(CreatePalette(b, pal, 2, kNone, &small), 2);
  Buffer wide;
  wide.Alloc(Pair<int>(10, 10));
  wide.Box(wide.clip, 0x00ABCDEF);
  Buffer inner(wide, Rect(1, 1, 8, 8), false);  // 64 pixels, stride 10
  EXPECT_EQ(CreatePalette(b, pal, 2, kNone, &inner), 2);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) ASSERT_EQ(*work.PixelAt(x, y), 0x00ABCDEFu);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(*wide.PixelAt(x, y), 0x00ABCDEFu);
}

TEST(QuantizeColour, NearestFirstOfEquals) {
  unsigned char pal[] = {10, 10, 10, 200, 0, 0, 10, 10, 10, 0, 0, 200};
  struct {
    unsigned color;
    int count;
    int want;
  } cases[] = {
      {0x0A0A0A, 4, 0},    // exact, and equal to entry 2: the lower index
      {0xFF0000, 4, 1},    // top byte ignored below
      {0x7F0000C8, 4, 3},  //
      {0x0000C8, 3, 0},    // entry 3 is not among the first 3
      {0x0000C8, 0, 0},    // no entries
      {0x0000C8, -5, 0},   //
  };
  for (const auto& c : cases) EXPECT_EQ(Quantize(c.color, pal, c.count), c.want) << std::hex << c.color;
}

// The mapping of a whole buffer must agree with the exhaustive search of the
// single-colour form for every pixel, whatever the palette's spread.
TEST(QuantizeBuffer, AgreesWithExhaustiveSearch) {
  {
    // Nearest to (16,16,16) is (9,9,9), farther from the cell centre.
    Buffer b;
    Make(b, 1, 1, {0x101010});
    unsigned char pal[] = {24, 24, 24, 9, 9, 9};
    EXPECT_EQ(Indices(b, pal, 2, kNone, false)[0], 1);
  }
  std::mt19937 rng(7);
  const int counts[] = {1, 2, 3, 16, 37, 200, 256};
  for (int count : counts) {
    for (int spread : {256, 24}) {  // palettes over the whole cube, or clustered
      std::vector<unsigned char> pal(256 * 3);
      for (auto& v : pal) v = static_cast<unsigned char>(spread == 256 ? rng() % 256 : 100 + rng() % spread);
      if (count > 3) std::copy(pal.begin(), pal.begin() + 3, pal.begin() + 6);  // a duplicate entry
      for (unsigned T : {kNone, 0x000000u}) {
        if (T == 0 && count == 1) continue;
        Buffer b;
        std::vector<unsigned> px(64 * 32);
        for (auto& p : px) p = rng() & 0xFFFFFF;
        Make(b, 64, 32, px);
        const auto idx = Indices(b, pal.data(), count, T, false);
        for (size_t i = 0; i < px.size(); ++i) {
          int want;
          if (T == 0) want = px[i] == 0 ? 0 : 1 + Quantize(px[i], pal.data() + 3, count - 1);
          else want = Quantize(px[i], pal.data(), count);
          ASSERT_EQ(idx[i], want) << "count " << count << " spread " << spread << " pixel " << std::hex << px[i];
        }
      }
    }
  }
}

TEST(QuantizeBuffer, InPlaceKeepsFlagBytesAndTransparentPixels) {
  Buffer b;
  Make(b, 4, 1, {0x81102030, 0x7FF0F0F0, 0x02FF00FF, 0x00FF00FF});
  unsigned char pal[] = {255, 0, 255, 0, 0, 0, 255, 255, 255};
  Quantize(b, pal, 3, 0xFF00FF, false, nullptr, 0);
  EXPECT_EQ(b.pixels[0], 0x81000000u);
  EXPECT_EQ(b.pixels[1], 0x7FFFFFFFu);
  EXPECT_EQ(b.pixels[2], 0x02FF00FFu);
  EXPECT_EQ(b.pixels[3], 0x00FF00FFu);
}

TEST(QuantizeBuffer, DestinationStrideAndClip) {
  Buffer parent;
  std::vector<unsigned> px(5 * 4, 0x0000FF);
  for (int y = 0; y < 4; ++y) px[y * 5 + 2] = 0xFFFFFF;
  Make(parent, 5, 4, px);
  Buffer view(parent, Rect(1, 1, 3, 2), true);  // 3 x 2, its middle column white
  unsigned char pal[] = {255, 255, 255, 0, 0, 255};
  std::vector<unsigned char> out(2 * 8, 0xEE);
  Quantize(view, pal, 2, kNone, false, out.data(), 8);
  const std::vector<unsigned char> want = {1, 0, 1, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE,
                                           1, 0, 1, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(out, want);
}

TEST(QuantizeBuffer, NoCandidateWritesIndexZero) {
  Buffer b;
  Make(b, 2, 1, {0x123456, 0x00FF00});
  unsigned char pal[] = {0, 255, 0};
  EXPECT_EQ(Indices(b, pal, 1, 0x00FF00, false), (std::vector<unsigned char>{0, 0}));
  Quantize(b, pal, 0, kNone, true, nullptr, 0);  // no entries at all: nothing to write
  EXPECT_EQ(b.pixels[0], 0x123456u);
}

TEST(QuantizeBuffer, DitherAlternatesOnAFlatMidColour) {
  Buffer b;
  Make(b, 16, 3, std::vector<unsigned>(48, 0x323232));
  unsigned char pal[] = {0, 0, 0, 100, 100, 100};
  const auto idx = Indices(b, pal, 2, kNone, true);
  for (int y = 0; y < 3; ++y) {
    int ones = 0;
    for (int x = 0; x < 16; ++x) {
      ones += idx[y * 16 + x];
      if (y == 0 && x > 0) {
        EXPECT_NE(idx[x], idx[x - 1]) << x;
      }
    }
    EXPECT_EQ(ones, 8) << y;
  }
  // Without dither every pixel is the lower of the two equal entries.
  EXPECT_EQ(Indices(b, pal, 2, kNone, false), std::vector<unsigned char>(48, 0));
}

TEST(QuantizeBuffer, DitherKeepsOneErrorSlotPerColumn) {
  // Worked by hand: a transparent pixel clears its column's slot and the
  // carry; the columns after it keep their own slots.
  Buffer b;
  const unsigned m = 0x323232, t = 0xFF00FF;
  Make(b, 4, 2, {t, m, m, m, m, m, m, m});
  unsigned char pal[] = {255, 0, 255, 0, 0, 0, 100, 100, 100};
  EXPECT_EQ(Indices(b, pal, 3, t, true), (std::vector<unsigned char>{0, 1, 2, 1, 1, 2, 1, 2}));
  // In place, the transparent pixel stays and the rest become entry colours.
  Quantize(b, pal, 3, t, true, nullptr, 0);
  EXPECT_EQ(b.pixels[0], t);
  EXPECT_EQ(b.pixels[5], 0x646464u);
}

// A palette built for an image and applied to it: every pixel's entry is its
// nearest, and dithering keeps the mean colour close to the original's.
TEST(QuantizeBuffer, DitherKeepsTheMean) {
  Buffer b;
  std::vector<unsigned> px(64 * 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) px[y * 64 + x] = (unsigned(x * 4) << 16) | (unsigned(y * 4) << 8) | 0x40;
  Make(b, 64, 64, px);
  unsigned char pal[8 * 3];
  ASSERT_EQ(CreatePalette(b, pal, 8, kNone, nullptr), 8);
  Quantize(b, pal, 8, kNone, true, nullptr, 0);
  double sum_in = 0, sum_out = 0;
  for (int i = 0; i < 64 * 64; ++i) {
    sum_in += (px[i] >> 16) & 0xFF;
    sum_out += (b.pixels[i] >> 16) & 0xFF;
  }
  EXPECT_NEAR(sum_out / 4096, sum_in / 4096, 1.0);
}

}  // namespace quantize_test
