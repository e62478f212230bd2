#include "filters/components/component_values.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "filters/components/pxc_protocol.h"
#include "tests/filters/protocol_layout.h"

namespace values_test {

using namespace filters;

TEST(ComponentValues, SizesByTypeCode) {
  const int sizes[] = {0, 4, 8, 0, 4, 4, 4, 4, 4, 4, 0};  // codes 0 .. 10
  for (int code = 0; code <= 10; ++code) EXPECT_EQ(ValueSize(code), sizes[code]) << code;
  // F, B, P, I: 16 bytes; I, F, B, C, S, L, O, P, G: 36.
  EXPECT_EQ(ValueSize(PXCT_FLOAT) + ValueSize(PXCT_BUTTON) + ValueSize(PXCT_POINT) + ValueSize(PXCT_INT), 16);
  int all = 0;
  for (int code :
       {PXCT_INT, PXCT_FLOAT, PXCT_BUTTON, PXCT_CHECK, PXCT_SLIDER, PXCT_LIST, PXCT_COLOR, PXCT_POINT, PXCT_IMAGE})
    all += ValueSize(code);
  EXPECT_EQ(all, 36);
  // Twelve F parameters fill the component's block.
  EXPECT_EQ(12 * ValueSize(PXCT_FLOAT), PXC_VALUES_SIZE);
}

// PXCM_SETPARAM with 0x8000FFFF on a point of a 101 x 51 image.
TEST(ComponentValues, PointsFromMessagesToPixelsAndBack) {
  const std::uint32_t value = PointFromMessage(0x8000FFFF);
  EXPECT_EQ(value & 0xFFFF, 0x8000u);  // x, the block's first word
  EXPECT_EQ(value >> 16, 0xFFFFu);
  const int x = WordToShownPixel(value & 0xFFFF, 101), y = WordToShownPixel(value >> 16, 51);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 50);
  EXPECT_EQ(PixelToWord(x, 101), 0x7FFF);
  EXPECT_EQ(PixelToWord(y, 51), 0xFFFF);
  const struct {
    std::uint32_t word;
    int side, shown;
  } cases[] = {
      {0x8000, 101, 50}, {0xC000, 4, 2}, {0xE000, 4, 3}, {0, 10, 0}, {0xFFFF, 10, 9}, {0x8000, 1, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(WordToShownPixel(c.word, c.side), c.shown) << c.word << " " << c.side;
}

// A component that sets the point it was sent gets the same pixel back: a
// truncated way back lost one pixel each time (x 20 of 40 became 19, 18, ...).
TEST(ComponentValues, APointSentBackStaysOnItsPixel) {
  for (int side : {2, 3, 40, 101, 533, 800, 4096, 30000})
    for (int pixel = 0; pixel < side; pixel += std::max(1, side / 97))
      ASSERT_EQ(WordToShownPixel(PixelToWord(pixel, side), side), pixel) << pixel << " of " << side;
}

// A side of one pixel has no fraction to give: 0, not a division by zero.
TEST(ComponentValues, ASideOfOnePixelGivesZero) {
  EXPECT_EQ(PixelToWord(0, 1), 0);
  EXPECT_EQ(ClickScale(0, 1), 0);
  EXPECT_EQ(ClickScale(0, 0), 0);
  EXPECT_EQ(ClickScale(5, 11), 32767);
  EXPECT_EQ(ClickScale(10, 11), 65535);
  EXPECT_EQ(ClickScale(1, 2), 65535);
}

TEST(ComponentValues, SwatchColoursAndPixels) {
  EXPECT_EQ(SwatchToPixel(0x00332211), 0x00112233u);
  EXPECT_EQ(PixelToSwatch(0x00112233), 0x00332211u);
  EXPECT_EQ(SwatchToPixel(0x000000FF), 0x00FF0000u);  // pure red
  for (std::uint32_t c : {0x0u, 0xFFFFFFu, 0x123456u}) EXPECT_EQ(PixelToSwatch(SwatchToPixel(c)), c);
}

extern "C" const PxcLayoutEntry* PxcLayoutInC(std::size_t* count);

TEST(ComponentProtocol, CAndCxxAgreeOnTheLayoutOfEveryField) {
  static const PxcLayoutEntry cxx[] = PXC_LAYOUT_TABLE;
  std::size_t count = 0;
  const PxcLayoutEntry* c = PxcLayoutInC(&count);
  ASSERT_EQ(count, std::size(cxx));
  for (std::size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(cxx[i].Name);
    EXPECT_STREQ(c[i].Name, cxx[i].Name);
    EXPECT_EQ(c[i].Offset, cxx[i].Offset);
    EXPECT_EQ(c[i].Size, cxx[i].Size);
  }
}

}  // namespace values_test
