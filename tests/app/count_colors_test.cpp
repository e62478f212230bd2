// Colour counting: exact over the whole 24-bit space, flag bits ignored,
// each pass of 32 against a brute count, views row by row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "app/document/count_colors.h"
#include "imaging/buffer.h"

namespace count_colors_test {

using namespace pixmora;

namespace {

// Counts the distinct colours whose low shift bits equal select, by sorting and dropping repeats;
// the top 8 bits of a pixel are ignored. With shift 5, select 3 keeps colours ending in 00011. The
// defaults give a mask of 0, which every pixel passes.
int BruteCount(const std::vector<std::uint32_t>& pixels, unsigned select = 0, unsigned shift = 0) {
  std::vector<std::uint32_t> colours;
  const unsigned mask = (1u << shift) - 1;
  for (std::uint32_t p : pixels)
    if (((p & 0xFFFFFF) & mask) == select) colours.push_back(p & 0xFFFFFF);
  std::sort(colours.begin(), colours.end());
  return int(std::unique(colours.begin(), colours.end()) - colours.begin());
}

// Copies all pixels in one run, which relies on the buffer's rows following each other without
// gaps; pixels must not hold more than w * h values.
rasteron::Buffer Image(int w, int h, const std::vector<std::uint32_t>& pixels) {
  rasteron::Buffer b;
  b.Alloc({w, h});
  std::copy(pixels.begin(), pixels.end(), reinterpret_cast<std::uint32_t*>(b.pixels));
  return b;
}

TEST(CountColors, CountsEachColourOnceWhateverItsFlags) {
  // The 65536 products run past 24 bits at the end, but an odd factor keeps them distinct modulo
  // 2^24. The last case has pixels 1 and 2, each with and without a flag bit: four values, two
  // colours.
  const struct {
    const char* what;
    int w, h;
    std::uint32_t (*pixel)(int i);
    int colours;
  } cases[] = {
      {"one colour", 300, 300, [](int) { return 0x123456u; }, 1},
      {"one colour in a small image", 7, 3, [](int) { return 0x123456u; }, 1},
      {"65536 colours", 256, 256, [](int i) { return std::uint32_t(i) * 0x101u; }, 65536},
      {"flag bits", 50, 50, [](int i) { return 0x00AB00u | std::uint32_t(i % 16) << 24; }, 1},
      {"two colours, flags apart", 4, 1, [](int i) { return (i % 2 ? 0x4000001u : 0x1u) + (i >= 2 ? 1u : 0u); }, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint32_t> pixels(std::size_t(c.w) * c.h);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = c.pixel(int(i));
    rasteron::Buffer b = Image(c.w, c.h, pixels);
    EXPECT_EQ(CountColors(b), c.colours);
  }
}

TEST(CountColors, EveryTwentyFourBitColourCountsOnce) {
  rasteron::Buffer b;
  // 4096 x 4096 is 2^24 pixels, one for each colour. The odd multiplier below maps the indices to
  // colours one to one, so none is missing or repeated.
  b.Alloc({4096, 4096});
  ASSERT_NE(b.pixels, nullptr);
  auto* p = reinterpret_cast<std::uint32_t*>(b.pixels);
  // Spread out, so neighbours differ in every byte.
  for (std::uint32_t i = 0; i < (1u << 24); ++i) p[i] = (i * 2654435761u) & 0xFFFFFF;
  EXPECT_EQ(CountColors(b), 16777216);
}

TEST(CountColors, EachPassMatchesABruteCountAndThePassesAddUp) {
  std::mt19937 random(7);
  std::vector<std::uint32_t> pixels(5000);
  for (auto& p : pixels) p = random() % 3000 * 0x10101u | (random() % 4) << 24;
  // A pass sees the colours that share their low 5 bits, 2^24 / 32 = 2^19 of them, and 16384 words
  // of 32 bits hold one bit for each. The set is not refilled between passes, so the counts agree
  // only if each pass finds it ready.
  std::vector<std::uint32_t> bits(65536 / 4, 0xFFFFFFFF);
  int sum = 0;
  for (unsigned select = 0; select < 32; ++select) {
    const int n = Asmtools::CountColorsFastX(pixels.data(), bits.data(), int(pixels.size()), select, 5);
    EXPECT_EQ(n, BruteCount(pixels, select, 5)) << select;
    sum += n;
  }
  // Every colour has one value in its low 5 bits and so belongs to one pass; the sum counts
  // nothing twice.
  EXPECT_EQ(sum, BruteCount(pixels));
  std::vector<std::uint32_t> full((1u << 24) / 32, 0xFFFFFFFF);
  EXPECT_EQ(Asmtools::CountColorsFast(pixels.data(), full.data(), int(pixels.size())), BruteCount(pixels));
}

TEST(CountColors, NothingToCountGivesZero) {
  rasteron::Buffer empty;
  EXPECT_EQ(CountColors(empty), 0);
  // Left unset on purpose of the case: with a count of 0 neither these words nor the null pixel
  // pointer may affect the result.
  std::uint32_t bits[16];
  EXPECT_EQ(Asmtools::CountColorsFastX(nullptr, bits, 0, 0, 20), 0);
}

TEST(CountColors, AViewCountsOnlyItsOwnPixels) {
  // The view's rows are apart in memory; what lies between must not count.
  std::vector<std::uint32_t> pixels(300 * 300);
  // The colours run from 0 to 89999, all different, so a pixel read from outside the view would
  // raise its count. 0x777777 lies above that range and occurs only in the block set below.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint32_t(i);
  rasteron::Buffer whole = Image(300, 300, pixels);
  for (int y = 10; y < 20; ++y)
    for (int x = 10; x < 20; ++x) whole.pixels[y * 300 + x] = 0x777777;
  rasteron::Buffer view(whole, {10, 10, 19, 19}, true);
  EXPECT_EQ(CountColors(view), 1);
  // The rectangle's corners are inclusive: 300 columns by 220 rows. The block's 100 colours are
  // replaced by a single one, hence 66000 - 100 + 1.
  rasteron::Buffer wide(whole, {0, 10, 299, 229}, true);
  EXPECT_EQ(CountColors(wide), 300 * 220 - 100 + 1);
}

// With a limit the count is exact up to it and stops one past it, in both
// ways of counting (a small picture's passes, a large one's single set) and
// for views.
TEST(CountColors, ALimitStopsTheCountOnePastIt) {
  for (int side : {40, 600}) {
    std::vector<std::uint32_t> pixels(std::size_t(side) * side);
    // 1000 distinct colours at either size, as the odd factor keeps them apart modulo 2^24; the
    // flag bit must not count.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint32_t(i % 1000) * 0x010301u | 0x04000000;
    rasteron::Buffer b = Image(side, side, pixels);
    const int all = BruteCount(pixels);
    rasteron::Buffer view(b, {1, 1, side - 2, side - 2}, true);
    // A limit of 256 gives 257, which tells the caller "more than 256" without an exact number.
    // From all upwards the limit is not passed and the count is exact.
    const struct { int limit, expected; } cases[] = {{256, 257}, {1, 2}, {all - 1, all}, {all, all}, {all + 5, all}};
    for (const auto& c : cases) {
      EXPECT_EQ(CountColors(b, c.limit), c.expected) << side << " limit " << c.limit;
      // The smaller view may hold fewer colours than the whole, so its own full count caps the
      // expected value.
      EXPECT_EQ(CountColors(view, c.limit), std::min(c.expected, CountColors(view))) << side << " view " << c.limit;
    }
  }
}

}  // namespace

}  // namespace count_colors_test
