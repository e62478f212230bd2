/*
 * Checks the palette from its arithmetic up to its mouse handling. A requested size becomes a
 * count, the count a grid of cells filled column by column, and the grid a picture shown at twice
 * its size in the holder. Presses turn view pixels back into entries and move colours between the
 * entries and the two swatches, which the bar finds through the colour hooks. PaletteColors,
 * Palette and ColorInHex are globals, so a test sets the entries whose exact colour it needs or
 * resets the table.
 */
#include "tools/colour/palette_bar.h"

#include <memory>

#include <gtest/gtest.h>

#include "app/forms/view.h"
#include "app/services/colour_link.h"
#include "app/services/preferences.h"
#include "platform/extctrls.h"
#include "tests/colour/colour_fixture.h"
#include "tools/colour/colour_hooks.h"
#include "tools/colour/colour_models.h"
#include "tools/colour/colour_tools.h"

namespace palette_bar_test {

using namespace platform;
using namespace tools;

namespace {

TEST(PaletteLayout, CountsAreRoundedAndBounded) {
  struct Case {
    int size, count;
  };
  // The expected counts fit rounding up to a multiple of four and holding the result within 8 to
  // 256: 9 gives 12, 255 gives 256, and -3 gives 8.
  for (const Case c : {Case{9, 12}, Case{5, 8}, Case{300, 256}, Case{-3, 8}, Case{8, 8}, Case{16, 16}, Case{255, 256}})
    EXPECT_EQ(PaletteCount(c.size), c.count) << c.size;
}

TEST(PaletteLayout, CellsFollowTheCount) {
  struct Case {
    int count, perColumn, columns, cellWidth, cellHeight, width, height;
  };
  // Columns are the count over the entries per column, and the picture is columns x cell width by
  // entries x cell height. For 12 entries that is 12 / 4 = 3 columns, 3 x 10 = 30 wide and 4 x 16
  // = 64 high; the last cell is (20, 48) to (29, 63), both corners included.
  const Case cases[] = {
      {8, 4, 2, 14, 16, 28, 64}, {12, 4, 3, 10, 16, 30, 64}, {16, 4, 4, 7, 16, 28, 64},   {32, 8, 4, 7, 8, 28, 64},
      {40, 8, 5, 6, 8, 30, 64},  {48, 16, 3, 10, 4, 30, 64}, {256, 16, 16, 4, 4, 64, 64}, {100, 4, 25, 16, 16, 400, 64},
  };
  for (const Case& c : cases) {
    const TPaletteLayout l = PaletteLayout(c.count);
    EXPECT_EQ(l.PerColumn, c.perColumn) << c.count;
    EXPECT_EQ(l.Columns, c.columns) << c.count;
    EXPECT_EQ(l.CellWidth, c.cellWidth) << c.count;
    EXPECT_EQ(l.CellHeight, c.cellHeight) << c.count;
    EXPECT_EQ(l.PictureWidth(), c.width) << c.count;
    EXPECT_EQ(l.PictureHeight(), c.height) << c.count;
    // The last cell ends at the picture's corner.
    EXPECT_EQ(l.Cell(c.count - 1),
              rasteron::Rect(c.width - c.cellWidth, c.height - c.cellHeight, c.width - 1, c.height - 1));
  }
}

TEST(PaletteLayout, PointsHitTheirEntries) {
  // Two columns of four cells, each 14 x 16. Point (27, 47) is column 1, row 2, so entry 1 x 4 + 2
  // = 6.
  const TPaletteLayout l = PaletteLayout(8);
  EXPECT_EQ(l.EntryAt(0, 0), 0);
  EXPECT_EQ(l.EntryAt(13, 63), 3);
  EXPECT_EQ(l.EntryAt(14, 0), 4);
  EXPECT_EQ(l.EntryAt(27, 47), 6);
  EXPECT_EQ(l.EntryAt(28, 0), -1);
  // Integer division would turn -1 / 14 into column 0, so a negative point needs a check of its
  // own.
  EXPECT_EQ(l.EntryAt(-1, 5), -1);
}

TEST(PaletteColours, ResetLoadsTheDefaultsRampsAndBlends) {
  ResetPaletteColors();
  struct Case {
    int index;
    std::uint32_t colour;
  };
  // Entries 128 to 159 blend blue into red in 31 steps. Entry 129 is one step in: red 255 / 31 =
  // 8.2, cut to 08, and blue 255 - 8.2 = 246.8, cut to F6.
  const Case cases[] = {{0, 0x000000},   {1, 0x00FFFF},   {15, 0xAAAAAA},  {16, 0x000010},  {31, 0x0000FF},
                        {32, 0x001000},  {47, 0x00FF00},  {63, 0x00FFFF},  {79, 0xFF0000},  {127, 0xFFFFFF},
                        {128, 0x0000FF}, {129, 0x0800F6}, {159, 0xFF0000}, {160, 0xFF0000}, {191, 0x00FF00},
                        {223, 0xFFFF00}, {224, 0xFFFF00}, {255, 0x0000FF}};
  for (const Case& c : cases) EXPECT_EQ(PaletteColors[c.index], c.colour) << c.index;
}

TEST(PaletteColours, ReadoutInDecimalAndHexadecimal) {
  // Red is the high byte of an entry and blue the low one. Hexadecimal parts are padded to two
  // digits, decimal ones are not.
  EXPECT_EQ(PaletteReadout(0xFF0A00, false), "r:255 g:10 b:0");
  EXPECT_EQ(PaletteReadout(0xFF0A00, true), "r:FF g:0A b:00");
}

class PaletteBarTest : public ::testing::Test {
protected:
  void SetUp() override {
    holder = std::make_unique<pixmora::TBuffer>(nullptr);
    bar = std::make_unique<TPaletteBar>(holder.get());
    ColourHooks().DrawCol = &draw;
    ColourHooks().BackCol = &back;
    ColourHooks().SetStatusPanel2 = [this](const QString& text) { status = text; };
    // Two colours that differ from each other and from the colours the presses pick, so a changed
    // swatch or a mixed-up pair is seen.
    SetSwatchPixel(&draw, 0x111111);
    SetSwatchPixel(&back, 0x222222);
    // Sixteen entries make four columns of four cells, each 7 x 16 in the picture and 14 x 32 in
    // the view. The points in the tests below rest on this unless they build again.
    bar->BuildPalette(16, true);
  }
  // The readout format is global and would carry over into later tests.
  void TearDown() override { pixmora::ColorInHex = false; }

  colour_test::ScopedHooks hooks;
  colour_test::RecordingTools recorder;
  TShape draw{nullptr}, back{nullptr};
  std::unique_ptr<pixmora::TBuffer> holder;
  // Declared after the holder it was built on, so it is destroyed first.
  std::unique_ptr<TPaletteBar> bar;
  QString status = "untouched";
};

TEST_F(PaletteBarTest, BuildSizesThePictureAndTheViewAndStoresTheCount) {
  bar->BuildPalette(9, false);
  EXPECT_EQ(pixmora::Palette, 12);
  EXPECT_EQ(bar->Layout().Columns, 3);
  EXPECT_EQ(bar->PaletteImage.Width(), 30);
  EXPECT_EQ(bar->PaletteImage.Height(), 64);
  // The picture is 30 x 64 and the zoom is 2.
  EXPECT_EQ(holder->Width(), 60);
  EXPECT_EQ(holder->Height(), 128);
  EXPECT_EQ(holder->GetBuffer(), &bar->PaletteImage);
  EXPECT_EQ(holder->GetZoom(), 2u);
  // Entry 5 lies in column 1, row 1.
  EXPECT_EQ(*bar->PaletteImage.PixelAt(10, 16), PaletteColors[5]);
  EXPECT_EQ(*bar->PaletteImage.PixelAt(19, 31), PaletteColors[5]);
}

TEST_F(PaletteBarTest, SetPaletteColorPaintsOnlyItsCell) {
  bar->SetPaletteColor(5, 0x123456);
  EXPECT_EQ(PaletteColors[5], 0x123456u);
  // Entry 5 is column 1, row 1: x 7 to 13, y 16 to 31. Two opposite corners are read, then the
  // pixel just below, which is entry 6, and the one just left, which is entry 1.
  EXPECT_EQ(*bar->PaletteImage.PixelAt(7, 16), 0x123456u);
  EXPECT_EQ(*bar->PaletteImage.PixelAt(13, 31), 0x123456u);
  EXPECT_EQ(*bar->PaletteImage.PixelAt(7, 32), PaletteColors[6]);
  EXPECT_EQ(*bar->PaletteImage.PixelAt(6, 16), PaletteColors[1]);
}

TEST_F(PaletteBarTest, LeftAndRightPressesTakeTheEntryIntoTheSwatches) {
  // View pixels are halved: (30, 70) is picture (15, 35), entry 2 of column 2.
  bar->PaletteHolderMouseDown(holder.get(), mbLeft, TShiftState(), 30, 70);
  EXPECT_EQ(SwatchPixel(&draw), PaletteColors[10]);
  EXPECT_EQ(hooks.brushUpdates, 1);
  ASSERT_EQ(recorder.calls.size(), 1u);
  int h, s, v;
  RGBToHSV(0, 0, 128, &h, &s, &v);
  // The tag packs the swatch's hue, saturation and value. For 0x000080 they are 240, 255 and 128,
  // so the tag is 0xF0FF80; hue is on top because it can pass 255.
  EXPECT_EQ(draw.Tag(), h << 16 | s << 8 | v);
  bar->PaletteHolderMouseDown(holder.get(), mbRight, TShiftState(), 1, 1);
  EXPECT_EQ(SwatchPixel(&back), 0x000000u);
  EXPECT_EQ(SwatchPixel(&draw), 0x000080u);
}

TEST_F(PaletteBarTest, AMiddlePressChangesNothing) {
  const std::uint32_t entry = PaletteColors[0];
  bar->PaletteHolderMouseDown(holder.get(), mbMiddle, TShiftState(), 1, 1);
  bar->PaletteHolderMouseDown(holder.get(), mbMiddle, TShiftState(ssShift), 1, 1);
  EXPECT_EQ(SwatchPixel(&draw), 0x111111u);
  EXPECT_EQ(SwatchPixel(&back), 0x222222u);
  EXPECT_EQ(PaletteColors[0], entry);
  EXPECT_EQ(hooks.brushUpdates, 0);
  EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(PaletteBarTest, AModifierStoresTheSwatchIntoTheEntry) {
  for (const TShiftState shift : {TShiftState(ssShift), TShiftState(ssCtrl), TShiftState(ssAlt)}) {
    // Written anew on each pass, or the colour stored by the modifier before would satisfy the
    // check.
    bar->SetPaletteColor(3, 0xABCDEF);
    // The right button takes the back swatch as the source. View (2, 100) is picture (1, 50):
    // column 0, row 50 / 16 = 3, so entry 3.
    bar->PaletteHolderMouseDown(holder.get(), mbRight, shift, 2, 100);
    EXPECT_EQ(PaletteColors[3], 0x222222u);
    EXPECT_EQ(*bar->PaletteImage.PixelAt(1, 50), 0x222222u);
  }
  EXPECT_EQ(SwatchPixel(&back), 0x222222u);
  EXPECT_EQ(hooks.brushUpdates, 0);
}

TEST_F(PaletteBarTest, MovesShowTheColourAndLeavingClearsIt) {
  bar->SetPaletteColor(4, 0xFF0A00);
  // View x 15 and 14 both halve to 7, the first pixel of column 1, so both moves read entry 4.
  bar->PaletteHolderMouseMove(holder.get(), TShiftState(), 15, 1);
  EXPECT_EQ(status, "r:255 g:10 b:0");
  pixmora::ColorInHex = true;
  bar->PaletteHolderMouseMove(holder.get(), TShiftState(), 14, 0);
  EXPECT_EQ(status, "r:FF g:0A b:00");
  bar->PaletteHolderMouseLeave(holder.get());
  // The text starts as "untouched", so an empty one must have been sent.
  EXPECT_EQ(status, "");
}

}  // namespace

namespace {

TEST_F(PaletteBarTest, TheShellReachesThePaletteThroughItsLink) {
  tools::TColourTools link(bar.get());
  pixmora::TColourLink* previous = pixmora::SetColourLink(&link);
  pixmora::Colours().BuildPalette(9, true);
  EXPECT_EQ(pixmora::Palette, 12);
  EXPECT_EQ(bar->PaletteImage.Width(), 30);
  pixmora::Colours().SetPaletteColor(11, 0x456789);
  EXPECT_EQ(pixmora::Colours().PaletteColor(11), 0x456789u);
  // With 12 entries the last one, 11, ends at the corner of the 30 x 64 picture.
  EXPECT_EQ(*bar->PaletteImage.PixelAt(29, 63), 0x456789u);
  pixmora::Colours().SetPaletteColor(256, 0x1);  // beyond the table: ignored
  int h, s, v;
  pixmora::Colours().RGBToHSV(255, 128, 0, &h, &s, &v);
  EXPECT_EQ(h, 30);
  // The link is a local, so the global must stop pointing at it before the test ends. The checks
  // above are EXPECTs, which do not return early, so this line is reached.
  pixmora::SetColourLink(previous);
}

}  // namespace

}  // namespace palette_bar_test
