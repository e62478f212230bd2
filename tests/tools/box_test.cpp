// Rectangles and squares: the square's corner, the rubber band and its size,
// outlines and filled figures.
#include <gtest/gtest.h>

#include "tests/tools/stroke_fixture.h"
#include "tools/box.h"
#include "tools/fill.h"

namespace tools::testing::box_test {
namespace {

using BoxTest = StrokeTest;

// ConstrainSquare takes the fixed corner (10, 10) and moves the other point in place, keeping its
// direction from the corner. For (13, 20) the distances are 3 and 10, so the side is 10 and x goes
// out to 20; for (3, 7) they are -7 and -3, so y goes up to 3. A distance of zero gives no
// direction to grow in and stays zero.
TEST(ConstrainSquare, TheSideIsTheLargerDistance) {
  struct Case {
    int x, y, cx, cy;
  } cases[] = {
      {13, 20, 20, 20},  // taller than wide
      {10, 20, 10, 20},  // on the corner's column: one pixel wide
      {3, 7, 3, 3},      // wider than tall, up and left
      {25, 10, 25, 10},  // on the corner's row
      {10, 10, 10, 10}, {16, 4, 16, 4},
  };
  for (const Case& c : cases) {
    int x = c.x, y = c.y;
    ConstrainSquare(10, 10, x, y);
    EXPECT_EQ(QPoint(x, y), QPoint(c.cx, c.cy)) << c.x << "," << c.y;
  }
}

// Both ends of the drag belong to the figure, so rows 10 to 20 make 11 pixels and not 10.
TEST_F(BoxTest, ASquareDragOnTheCornersColumnIsAOnePixelColumn) {
  Select(&box_sqr_tool);
  Drag({{10, 10}, {10, 20}});
  Leave();
  for (int y = 10; y <= 20; ++y) EXPECT_EQ(At(10, y), Ink) << y;
  EXPECT_EQ(Count(Ink), 11);
  EXPECT_EQ(NewestStepRect(), "10,10,10,20");
}

// The pointer stops at (13, 20), yet the figure reaches (20, 20). An 11 x 11 outline has 4 * 11 -
// 4 = 40 pixels, the corners counted once.
TEST_F(BoxTest, ASquareDragEndsAtTheConstrainedCorner) {
  Select(&box_sqr_tool);
  Drag({{10, 10}, {13, 20}});
  Leave();
  EXPECT_EQ(At(20, 20), Ink);
  EXPECT_EQ(At(20, 10), Ink);
  EXPECT_EQ(Count(Ink), 4 * 10);
  EXPECT_EQ(NewestStepRect(), "10,10,20,20");
  EXPECT_EQ(NewestStepName(), "BoxSqrIcon");
}

// The outlines are drawn with the brush, so a 3 x 3 brush on a single point inks 9 pixels around
// it. The filled figures cover just the box between the clicks, whatever the brush size: one
// pixel.
TEST_F(BoxTest, BothClicksOnOnePixel) {
  struct Case {
    P_icon* tool;
    int brush;
    int inked;
    std::string step;
  } cases[] = {{&box_rect_tool, 3, 9, "9,9,11,11"},
               {&box_sqr_tool, 3, 9, "9,9,11,11"},
               {&box_rectf_tool, 3, 1, "10,10,10,10"},
               {&box_sqrf_tool, 3, 1, "10,10,10,10"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool->IconName);
    NewImage(40, 30);
    SquareBrush(c.brush);
    Select(c.tool);
    ClickAt(10, 10);
    ClickAt(10, 10);
    // Changing the tool takes the rubber band and preview off the image, so the counts see the
    // finished figure alone.
    Select(&idle_tool);
    EXPECT_EQ(Count(Ink), c.inked);
    EXPECT_EQ(At(10, 10), Ink);
    EXPECT_EQ(NewestStepRect(), c.step);
  }
}

TEST_F(BoxTest, TheBandShowsTheSizeInPixels) {
  for (P_icon* tool : {static_cast<P_icon*>(&box_rect_tool), static_cast<P_icon*>(&box_rectf_tool)}) {
    SCOPED_TRACE(tool->IconName);
    NewImage(40, 30);
    Select(tool);
    ClickAt(5, 5);
    Move(2, 9);
    ASSERT_FALSE(host.panel2.empty());
    // From (5, 5) to (2, 9) are columns 2 to 5 and rows 5 to 9, both ends counted: 4 by 5, without
    // a sign although x ran backwards.
    EXPECT_EQ(host.panel2.back(), "[4,5]");
    // The band is XOR: taking it away leaves the image as it was.
    Select(&idle_tool);
    EXPECT_EQ(Count(White), 40 * 30);
  }
}

TEST_F(BoxTest, TheCrossHairFollowsTheCursorBeforeTheFirstClick) {
  Select(&box_rect_tool);
  Move(7, 4);
  // The row has 40 pixels and the column 30. Their crossing at (7, 4) belongs to both and is
  // inverted twice, back to white, so 68 pixels differ.
  EXPECT_EQ(Count(White), 40 * 30 - 40 - 30 + 2);
  EXPECT_NE(At(7, 29), White);
  EXPECT_NE(At(39, 4), White);
  Leave();
  EXPECT_EQ(Count(White), 40 * 30);
}

TEST_F(BoxTest, ARightButtonFilledFigureIsTheBackgroundAndLeavesNoMarks) {
  Select(&box_rectf_tool);
  Drag({{5, 5}, {12, 9}}, true);
  Leave();
  EXPECT_EQ(Count(Paper), 8 * 5);
  EXPECT_EQ(Count(White), 40 * 30 - 8 * 5);
  EXPECT_EQ(NewestStepRect(), "5,5,12,9");
}

// The drag runs from bottom right to top left; the figure and the step's rectangle come out in
// ascending order all the same.
TEST_F(BoxTest, AFilledRectangleIsTheDrawingColourWithoutMarks) {
  Select(&box_rectf_tool);
  Drag({{12, 9}, {5, 5}});
  Leave();
  EXPECT_EQ(Count(Ink), 8 * 5);
  EXPECT_EQ(Count(White), 40 * 30 - 8 * 5);
  EXPECT_EQ(NewestStepRect(), "5,5,12,9");
  UndoAll();
  EXPECT_EQ(Count(White), 40 * 30);
}

TEST_F(BoxTest, FiguresPartlyOutsideTheImageAreClipped) {
  Select(&box_rectf_tool);
  Drag({{30, 20}, {50, 40}});
  Leave();
  EXPECT_EQ(Count(Ink), 10 * 10);
  // The step's rectangle is cut to the image as well, ending at the last column 39 and row 29.
  EXPECT_EQ(NewestStepRect(), "30,20,39,29");
}

// The palette's fill button shows one of the two fills for a test.
class ShownFill {
public:
  ShownFill(ToolContext& c, P_fill& shown) : c_(c) {
    fill_solid_tool.Button = &button_;
    c.ToolVariants = {{&fill_solid_tool}, {&fill_pattern_tool}};
    c.ToolGroups = {ToolGroup{&button_, 0, &shown == &fill_pattern_tool ? 1 : 0, 2}};
  }
  // The group and the solid fill tool hold the address of button_, so both must let go of it
  // before the member is destroyed.
  ~ShownFill() {
    fill_solid_tool.Button = nullptr;
    c_.ToolVariants.clear();
    c_.ToolGroups.clear();
  }

private:
  ToolContext& c_;
  ToolButton button_{0};
};

TEST_F(BoxTest, ThePatternFillTilesTheFilledRectangleWithTheBrush) {
  const unsigned tile[2][2] = {{0x112233, 0x445566}, {0x778899, 0xAABBCC}};
  context.UserBrush->Alloc({2, 2});
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) *context.UserBrush->PixelAt(x, y) = tile[y][x];
  context.Brush.Multicolor = 1;
  context.Brush.ColorMode = bmPaint;
  UpdatePaintBrush(false);
  ShownFill fill(context, fill_pattern_tool);
  ASSERT_EQ(&ShownFillTool(), &fill_pattern_tool);
  Select(&box_rectf_tool);
  Drag({{4, 3}, {9, 7}});
  Leave();
  // The tiles are counted from the image's origin and not from the rectangle's corner: its first
  // pixel (4, 3) takes tile[1][0], 0x778899.
  for (int y = 3; y <= 7; ++y)
    for (int x = 4; x <= 9; ++x) EXPECT_EQ(At(x, y), tile[y % 2][x % 2]) << x << "," << y;
  EXPECT_EQ(Count(White), 40 * 30 - 6 * 5);
}

// The mark joins the pixel's colour: a tint reads the brightness under it.
TEST_F(BoxTest, ATintedFilledRectangleKeepsTheLightAndDarkOfWhatItCovers) {
  // A grey ramp across the columns; the brightest, 39 * 6 = 234, still fits in a byte.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) *image.PixelAt(x, y) = 0x010101u * unsigned(x * 6);
  context.DrawColor = 0xFF0000;
  fill_solid_tool.Tint = 1;
  ShownFill fill(context, fill_solid_tool);
  Select(&box_rectf_tool);
  Drag({{0, 5}, {39, 10}});
  Leave();
  // The tool object outlives this test, so the tint is switched off again here.
  fill_solid_tool.Tint = 0;
  // Pure red keeps the grey level in the red byte: column 20 has grey 120 and becomes 0x780000.
  for (int x = 0; x < 40; ++x) EXPECT_EQ(At(x, 7), unsigned(x * 6) << 16) << x;
  EXPECT_EQ(At(20, 11), 0x010101u * 120);
}

}  // namespace
}  // namespace tools::testing::box_test
