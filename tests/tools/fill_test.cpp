// The flood fill tools: the click with its undo step, the values written by
// the solid, tint and pattern fills, the tile origins, and the clicks that
// change nothing.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/services/preference_values.h"
#include "tests/tools/fake_tool_host.h"
#include "tools/colour/colour_models.h"
#include "tools/core/brush.h"
#include "tools/core/feedback_shapes.h"
#include "tools/fill.h"
#include "tools/tool_table.h"

namespace tools::fill_test {
namespace {

using testing::Log;
using testing::ToolTestContext;
using Rows = std::vector<std::string>;

constexpr unsigned Region = 0x2000000;

class FillTest : public ::testing::Test {
protected:
  FillTest() {
    c.View.ClientWidth = 1000;
    c.View.ClientHeight = 1000;
    c.DrawColor = 0xFF0000;
    c.BackColor = 0x0000FF;
    Image(64, 64, 0xFFFFFF);
  }
  ~FillTest() override {
    pixmora::Clipping = clipping_;
    c.UserBrush->Free();
    c.PaintBrush->Free();
    c.ClipView->Free();
    c.Brush = BrushInfo{};
    for (P_fill* f : {static_cast<P_fill*>(&fill_solid_tool), static_cast<P_fill*>(&fill_pattern_tool)}) {
      f->Tint = f->Diagonal = 0;
      f->Tolerance = 0;
    }
    fill_pattern_tool.OriginMode = 0;
    fill_pos_tool.OffsetX = fill_pos_tool.OffsetY = 0;
  }

  void Image(int w, int h, std::uint32_t colour) {
    t.image.Alloc({w, h});
    t.image.Box(t.image.clip, colour);
  }
  // Rows of characters, each a colour.
  void Paint(const Rows& rows, int x0, int y0, std::uint32_t (*colour)(char)) {
    for (int y = 0; y < int(rows.size()); ++y)
      for (int x = 0; x < int(rows[y].size()); ++x) *t.image.PixelAt(x0 + x, y0 + y) = colour(rows[y][x]);
  }
  std::uint32_t At(int x, int y) const { return *t.image.PixelAt(x, y); }
  void ClickAt(P_fill& tool, int x, int y, bool right = false) {
    c.ShownCursor = QPoint(x, y);
    c.MouseShift = right ? 0x10 : 0x08;
    t.log.clear();
    tool.Click();
  }
  // A multicolour brush of w x h whose pixel (x, y) is (x, y) in the colour bytes.
  void CoordinateBrush(int w, int h) {
    c.UserBrush->Alloc({w, h});
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) *c.UserBrush->PixelAt(x, y) = std::uint32_t(x << 8 | y) | 0x400000;
    c.Brush.Multicolor = 1;
    c.Brush.Handle = bhCentre;
    UpdatePaintBrush(false);
  }
  std::uint32_t BrushPixel(int x, int y) const { return std::uint32_t(x << 8 | y) | 0x400000; }

  ToolTestContext t;
  ToolContext& c = t.context;

private:
  bool clipping_ = pixmora::Clipping;
};

TEST_F(FillTest, ASolidFillPaintsTheRegionAndTrimsTheUndoStepToIt) {
  Paint({"#####", "#...#", "#.#.#", "#...#", "#####"}, 10, 10,
        [](char ch) -> std::uint32_t { return ch == '#' ? 0 : 0xFFFFFF; });
  ClickAt(fill_solid_tool, 11, 11);
  EXPECT_EQ(t.Calls("TrimUndo"), Log{"TrimUndo(11,11,13,13)"});
  EXPECT_EQ(At(11, 11), 0xFF0000u);
  EXPECT_EQ(At(13, 13), 0xFF0000u);
  EXPECT_EQ(At(12, 12), 0u);       // the island
  EXPECT_EQ(At(5, 5), 0xFFFFFFu);  // outside the ring
  EXPECT_EQ(t.image.Modified, 1);
  // The right button fills with the background colour.
  ClickAt(fill_solid_tool, 0, 0, true);
  EXPECT_EQ(At(0, 0), 0x0000FFu);
  EXPECT_EQ(At(11, 11), 0xFF0000u);
  EXPECT_EQ(t.Calls("TrimUndo"), Log{"TrimUndo(0,0,63,63)"});
}

TEST_F(FillTest, ClicksThatFillNothingTakeTheirStepBackAndChangeNothing) {
  ASSERT_EQ(pixmora::RegionBit, Region);
  struct Case {
    const char* name;
    int x, y;
    std::uint32_t start;
  };
  for (const Case k : {Case{"on the fill colour", 5, 5, 0xFF0000}, Case{"left of the image", -1, 5, 0xFFFFFF},
                       Case{"below the image", 5, 64, 0xFFFFFF}}) {
    Image(64, 64, k.start);
    ClickAt(fill_solid_tool, k.x, k.y);
    EXPECT_EQ(t.Calls("Undo"), Log{"UndoStep(no redo)"}) << k.name;
    EXPECT_EQ(t.Calls("TrimUndo"), Log{}) << k.name;
    EXPECT_EQ(At(5, 5), k.start) << k.name;
    EXPECT_EQ(t.image.Modified, 0) << k.name;
  }
}

TEST_F(FillTest, WithClippingTheFillStopsAtTheVisiblePart) {
  pixmora::Clipping = true;
  c.View = ViewGeometry{.Zoom = 1, .ScrollX = 8, .ScrollY = 4, .ClientWidth = 10, .ClientHeight = 6};
  ClickAt(fill_solid_tool, 10, 5);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool visible = x >= 8 && x <= 17 && y >= 4 && y <= 9;
      ASSERT_EQ(At(x, y), visible ? 0xFF0000u : 0xFFFFFFu) << x << "," << y;
    }
  // Outside the visible part, even inside the image, nothing is filled.
  ClickAt(fill_solid_tool, 30, 30);
  EXPECT_EQ(t.Calls("Undo"), Log{"UndoStep(no redo)"});
  EXPECT_EQ(At(30, 30), 0xFFFFFFu);
}

TEST_F(FillTest, TheTintKeepsTheBrightnessOfEachPixel) {
  // A grey ramp: each column its own grey, every one a region of its own.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) *t.image.PixelAt(x, y) = std::uint32_t(x * 4) * 0x010101;
  fill_solid_tool.Tint = 1;
  fill_solid_tool.Tolerance = 765;
  ClickAt(fill_solid_tool, 0, 0);
  for (int x = 0; x < 64; ++x) {
    const std::uint32_t p = At(x, 7);
    // Pure red keeps the grey's value as the red byte: light and dark reds.
    EXPECT_EQ(p, std::uint32_t(x * 4) << 16) << x;
  }
}

TEST_F(FillTest, ThePatternTilesFromThePickedPoint) {
  CoordinateBrush(8, 8);
  fill_pattern_tool.OriginMode = 2;
  // The preview's top-left pixel of an 8 x 8 brush at (40, 40) is (36, 36).
  c.ShownCursor = QPoint(40, 40);
  fill_pos_tool.Click();
  ClickAt(fill_pattern_tool, 0, 0);
  EXPECT_EQ(At(36, 36), BrushPixel(0, 0));
  EXPECT_EQ(At(44, 28), BrushPixel(0, 0));
  EXPECT_EQ(At(0, 0), BrushPixel(4, 4));
  EXPECT_EQ(At(39, 37), BrushPixel(3, 1));
  // Far left of the click the offset is still a remainder.
  c.ShownCursor = QPoint(100005, 3);
  fill_pos_tool.Click();
  EXPECT_EQ(fill_pos_tool.OffsetX, (4 - 100005 % 8 + 8) % 8);
  EXPECT_EQ(fill_pos_tool.OffsetY, 1);
}

TEST_F(FillTest, TheOriginModesPlaceTheTile) {
  CoordinateBrush(5, 3);
  c.Brush.Extra.hot_x = 12;  // cut at (12, 7)
  c.Brush.Extra.hot_y = 7;
  struct Case {
    int mode;
    int x, y;  // where brush pixel (0, 0) lies
  };
  for (const Case k : {Case{0, 0, 0}, Case{1, 12, 7}}) {
    Image(64, 64, 0xFFFFFF);
    fill_pattern_tool.OriginMode = k.mode;
    ClickAt(fill_pattern_tool, 30, 30);
    EXPECT_EQ(At(k.x, k.y), BrushPixel(0, 0)) << k.mode;
    EXPECT_EQ(At(k.x + 5, k.y + 3), BrushPixel(0, 0)) << k.mode;
    EXPECT_EQ(At(k.x + 6, k.y + 2), BrushPixel(1, 2)) << k.mode;
  }
}

TEST_F(FillTest, APatternWithAOneColourBrushFillsSolidWithTheSolidFillsTint) {
  CoordinateBrush(4, 4);
  c.Brush.Multicolor = 0;
  fill_pattern_tool.Tint = 1;  // not the one that counts
  ClickAt(fill_pattern_tool, 3, 3);
  EXPECT_EQ(At(3, 3), 0xFF0000u);
  EXPECT_EQ(At(63, 0), 0xFF0000u);
  Image(64, 64, 0x404040);
  fill_solid_tool.Tint = 1;
  ClickAt(fill_pattern_tool, 3, 3);
  EXPECT_EQ(At(3, 3), 0x400000u);
}

TEST_F(FillTest, SeeThroughBrushPixelsKeepTheImageAndStandInPixelsGiveTheBackground) {
  CoordinateBrush(2, 1);
  *c.UserBrush->PixelAt(0, 0) = TransparentPixel;
  *c.UserBrush->PixelAt(1, 0) = Region;  // stands for the background colour
  ClickAt(fill_pattern_tool, 0, 0);
  EXPECT_EQ(At(0, 0), 0xFFFFFFu);  // no flag written, the colour kept
  EXPECT_EQ(At(1, 0), 0x0000FFu);
  EXPECT_EQ(At(2, 5), 0xFFFFFFu);
}

TEST_F(FillTest, AnExactPatternTintMixesTheTilesValueWithThePixels) {
  CoordinateBrush(1, 1);
  *c.UserBrush->PixelAt(0, 0) = 0x00C000;
  fill_pattern_tool.Tint = 1;
  Image(64, 64, 0x404040);
  ClickAt(fill_pattern_tool, 1, 1);
  int h = 0, s = 0, v = 0, r = 0, g = 0, b = 0;
  RGBToHSV(0, 0xC0, 0, &h, &s, &v);
  HSVToRGB(h, s, (0x40 + v) / 2, &r, &g, &b);
  EXPECT_EQ(At(1, 1), std::uint32_t(r << 16 | g << 8 | b));
  EXPECT_EQ(At(1, 1), 0x008000u);
}

TEST_F(FillTest, FilledShapesUseTheFillThePalettesFillButtonShows) {
  EXPECT_EQ(&ShownFillTool(), &fill_solid_tool);
  ToolButton button{0};
  c.ToolGroups = {ToolGroup{.Button = &button, .FirstVariant = 0, .CurrentVariant = 1, .VariantCount = 2}};
  c.ToolVariants = {ToolVariant{&fill_solid_tool}, ToolVariant{&fill_pattern_tool}};
  fill_solid_tool.Button = fill_pattern_tool.Button = &button;
  EXPECT_EQ(&ShownFillTool(), &fill_pattern_tool);
  c.ToolGroups[0].CurrentVariant = 0;
  EXPECT_EQ(&ShownFillTool(), &fill_solid_tool);
  fill_solid_tool.Button = fill_pattern_tool.Button = nullptr;
}

}  // namespace
}  // namespace tools::fill_test
