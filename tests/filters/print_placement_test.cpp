// Where the print dialog puts the image: the scale in single precision, the
// sizes one short of the scaled sides, the positions, and the printable area
// of a landscape page read with portrait borders.
#include <gtest/gtest.h>

#include "filters/print/print_placement.h"
#include "platform/printers.h"
#include "tests/docking/page_fakes.h"

namespace print_placement_test {

using namespace filters;

namespace {

TEST(PrintPlacement, ScalesAndPlacesTheImage) {
  const struct Case {
    const char* name;
    TPrintableArea area;
    int imageWidth, imageHeight;
    bool stretch;
    int percent;
    TPrintAlign horiz, vert;
    TPrintPlacement expected;
  } cases[] = {
      {"centred at 100%", {4800, 6000}, 300, 200, false, 100, paCenter, paCenter, {1950, 2700, 899, 599}},
      {"left and top", {4800, 6000}, 300, 200, false, 100, paStart, paStart, {0, 0, 899, 599}},
      {"right and bottom", {4800, 6000}, 300, 200, false, 100, paEnd, paEnd, {3901, 5401, 899, 599}},
      {"stretched: the width limits", {4800, 6000}, 300, 200, true, 100, paCenter, paCenter, {0, 1400, 4799, 3199}},
      {"stretched: the height limits", {4800, 1000}, 300, 200, true, 100, paStart, paStart, {0, 0, 1499, 999}},
      // 0.21 in single precision is a little under: 20.99.. - 1 truncates to 19.
      {"7% of 100 pixels", {4800, 6000}, 100, 100, false, 7, paStart, paStart, {0, 0, 19, 19}},
      {"1%: smaller than a printer pixel", {4800, 6000}, 10, 10, false, 1, paCenter, paCenter, {2400, 3000, -0, -0}},
      {"9999%", {4800, 6000}, 2, 1, false, 9999, paCenter, paEnd, {2101, 5702, 598, 298}},
      {"larger than the page, centred", {100, 100}, 300, 200, false, 100, paCenter, paCenter, {-399, -249, 899, 599}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float scale = PrintScale(c.stretch, c.percent, c.area, c.imageWidth, c.imageHeight);
    const TPrintPlacement p = PlaceOnPage(c.area, c.imageWidth, c.imageHeight, scale, c.horiz, c.vert);
    EXPECT_EQ(p.Left, c.expected.Left);
    EXPECT_EQ(p.Top, c.expected.Top);
    EXPECT_EQ(p.Width, c.expected.Width);
    EXPECT_EQ(p.Height, c.expected.Height);
  }
}

TEST(PrintPlacement, StretchingKeepsTheScaleInSinglePrecision) {
  EXPECT_EQ(PrintScale(true, 100, {4800, 6000}, 300, 200), 16.0f);
  EXPECT_EQ(PrintScale(true, 100, {1000, 1000}, 3, 3), float(1000.0 / 3));
  EXPECT_EQ(PrintScale(false, 7, {1, 1}, 1, 1), 0.21f);
}

// A printer whose borders keep their names when the page turns, so that
// only reading them in portrait gives the Y border across a landscape page.
class UnturnedBorders : public pagetest::FakePrinter {
public:
  int GetDeviceCaps(int Index) const override {
    if (Orientation() == platform::poLandscape && Index == platform::PHYSICALOFFSETX) return offsetX;
    if (Orientation() == platform::poLandscape && Index == platform::PHYSICALOFFSETY) return offsetY;
    return FakePrinter::GetDeviceCaps(Index);
  }
};

TEST(PrintPlacement, ReadsTheLandscapeBordersInPortrait) {
  auto* printer = new UnturnedBorders;
  pagetest::ScopedPrinter scoped(printer);
  printer->width = 2550, printer->height = 3300, printer->offsetX = 50, printer->offsetY = 80;
  EXPECT_EQ(PrintableArea(*printer).Width, 2550 - 100);
  EXPECT_EQ(PrintableArea(*printer).Height, 3300 - 160);
  printer->SetOrientation(platform::poLandscape);
  const TPrintableArea land = PrintableArea(*printer);
  // The landscape page is 3300 wide; its width loses the portrait Y border.
  EXPECT_EQ(land.Width, 3300 - 160);
  EXPECT_EQ(land.Height, 2550 - 100);
  EXPECT_EQ(printer->Orientation(), platform::poLandscape);
}

}  // namespace

}  // namespace print_placement_test
