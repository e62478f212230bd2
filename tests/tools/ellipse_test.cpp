// Circles and ellipses: radii, angle steps and outline points, the dotted
// preview that leaves the image as it was, the painted figure with its own
// undo step, and the filled figures through the palette's fill.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/document/undo_hooks.h"
#include "app/services/preference_values.h"
#include "tests/tools/ascii_buffer.h"
#include "tests/tools/fake_tool_host.h"
#include "tools/core/brush.h"
#include "tools/core/feedback_shapes.h"
#include "tools/ellipse.h"
#include "tools/fill.h"
#include "tools/tool_table.h"

namespace tools::ellipse_test {
namespace {

using testing::ToolTestContext;

// Keeps the pixels of each undo step's rectangle, so a test can put them back;
// it watches the undo engine while installed.
class RecordingShell {
public:
  // The rectangle is inclusive and may reach outside the image, so it is cut to the buffer first:
  // a left of -3 becomes 0. Only the latest step's pixels are kept, while the names pile up.
  // Returning true lets the engine go on with the step.
  bool PushUndo(pixmora::UDBuffer& buffer, const std::string& name, int left, int top, int right, int bottom) {
    names.push_back(name);
    box = rasteron::Rect(std::max(left, 0), std::max(top, 0), std::min(right, buffer.Width() - 1),
                         std::min(bottom, buffer.Height() - 1));
    saved.clear();
    for (int y = box.top; y <= box.bottom; ++y)
      for (int x = box.left; x <= box.right; ++x) saved.push_back(*buffer.PixelAt(x, y));
    return true;
  }
  // Reads the pixels back in the order PushUndo stored them, row by row, so it needs the same
  // buffer at the same size. The box stays as it is, so Undo can be repeated.
  void Undo(pixmora::UDBuffer& buffer) const {
    std::size_t i = 0;
    for (int y = box.top; y <= box.bottom; ++y)
      for (int x = box.left; x <= box.right; ++x) *buffer.PixelAt(x, y) = saved[i++];
  }
  std::vector<std::string> names;
  rasteron::Rect box;
  std::vector<std::uint32_t> saved;
};

// Draws with the program's own tool objects on a 100 x 100 image and records each undo step on its
// way into the engine. As the tools, the clipping switch and the hook outlive a test, whatever a
// test changes in them is put back by the destructor.
class EllipseTest : public ::testing::Test {
protected:
  EllipseTest() {
    // UndoLog in the tool context changes other hooks than this one, so the two do not overwrite
    // each other.
    previous_ = pixmora::CurrentUndoHooks().Pushing;
    pixmora::CurrentUndoHooks().Pushing = [this](pixmora::UDBuffer& buffer, const std::string& name, int left, int top,
                                                 int right, int bottom) {
      return shell.PushUndo(buffer, name, left, top, right, bottom);
    };
    c.View.ClientWidth = 1000;
    c.View.ClientHeight = 1000;
    c.DrawColor = 0xFF0000;
    c.BackColor = 0x0000FF;
    t.image.Alloc({100, 100});
    t.image.Box(t.image.clip, 0);
    // With a brush of one pixel, each print marks one pixel, and the tests can count prints and
    // compare outlines exactly.
    Brush(1, 1);
  }
  ~EllipseTest() override {
    pixmora::CurrentUndoHooks().Pushing = previous_;
    pixmora::Clipping = clipping_;
    c.UserBrush->Free();
    c.PaintBrush->Free();
    c.ClipView->Free();
    c.Brush = BrushInfo{};
    // The tool objects are the program's own: leave them as defined.
    for (P_elpse* e : std::vector<P_elpse*>{&circle_tool, &ellipse_tool, &circlef_tool, &ellipsef_tool}) {
      e->SpacingMode = 0;
      e->SpacingValue = 2;
      e->StatusHint.clear();
    }
    fill_solid_tool.Tint = 0;
  }
  // A one-colour w x h brush in Color mode.
  void Brush(int w, int h) {
    // The brush's pixels are 0, yet the figures come out in the drawing colour, since a one-colour
    // brush in Color mode gives only the shape. UpdatePaintBrush comes last because it works from
    // the fields set above.
    c.UserBrush->Alloc({w, h});
    c.UserBrush->Box(c.UserBrush->clip, 0);
    c.Brush.ColorMode = bmColor;
    c.Brush.Multicolor = 0;
    UpdatePaintBrush(false);
  }
  // Both clicks, as the image window makes them.
  void Figure(P_elpse& tool, int cx, int cy, int x, int y, bool right = false) {
    // The first click, at stage 0, fixes the centre and the second, at stage 1, gives the point
    // that sets the radii and paints. The stage is moved by hand and returned to 0, so that the
    // next figure starts afresh.
    c.MouseShift = right ? 0x10 : 0x08;
    c.ClickStage = 0;
    c.ShownCursor = QPoint(cx, cy);
    tool.Click();
    c.ClickStage = 1;
    c.ShownCursor = QPoint(x, y);
    tool.Click();
    c.ClickStage = 0;
  }
  // Both corners are inclusive, so 44..56 gives 13 columns.
  std::vector<std::string> Pixels(int x1, int y1, int x2, int y2, std::uint32_t colour) const {
    std::vector<std::string> rows;
    for (int y = y1; y <= y2; ++y) {
      std::string row;
      for (int x = x1; x <= x2; ++x) row += *t.image.PixelAt(x, y) == colour ? '#' : '.';
      rows.push_back(row);
    }
    return rows;
  }
  int Count(std::uint32_t colour) const {
    int n = 0;
    for (int y = 0; y < t.image.Height(); ++y)
      for (int x = 0; x < t.image.Width(); ++x) n += *t.image.PixelAt(x, y) == colour;
    return n;
  }

  RecordingShell shell;
  ToolTestContext t;
  ToolContext& c = t.context;

private:
  decltype(pixmora::UndoHooks::Pushing) previous_;
  // Read before the test body runs, so it holds the value from before any test changed it.
  bool clipping_ = pixmora::Clipping;
};

TEST_F(EllipseTest, ACircleThroughAnOffsetOfThreeAndFourHasRadiusFiveAndSixteenSteps) {
  // The radii are pairs on either side of a change: 31 and 32 part 16 from 32 steps, 191 and 192
  // part 512 from 1024. Radius 5000 shows that the count stops at 1024.
  EXPECT_EQ(EllipseSteps(5), 16);
  EXPECT_EQ(EllipseSteps(31), 16);
  EXPECT_EQ(EllipseSteps(32), 32);
  EXPECT_EQ(EllipseSteps(191), 512);
  EXPECT_EQ(EllipseSteps(192), 1024);
  EXPECT_EQ(EllipseSteps(5000), 1024);
  Figure(circle_tool, 50, 50, 53, 54);
  EXPECT_EQ(circle_tool.RadiusX, 5);
  EXPECT_EQ(circle_tool.RadiusY, 5);
  // The 16 outline points of radius 5, truncated toward zero, joined: a
  // closed ring from the top point (50, 45) to the bottom point (50, 55).
  EXPECT_EQ(Pixels(44, 44, 56, 56, 0xFF0000), (std::vector<std::string>{
                                                  ".............",
                                                  "...#####.....",
                                                  "..#.....##...",
                                                  "..#.......#..",
                                                  ".#........#..",
                                                  ".#.........#.",
                                                  ".#.........#.",
                                                  ".#........#..",
                                                  ".#.......#...",
                                                  "..##.....#...",
                                                  "....##.##....",
                                                  "......#......",
                                                  ".............",
                                              }));
  EXPECT_EQ(shell.names, std::vector<std::string>{"CircleIcon"});
  EXPECT_EQ(t.image.Modified, 1);
}

// The offset is 10 across and 0 down. 10 times the square root of two is 14.14, cut to 14, and the
// zero offset leaves no height. The row then runs from 50 - 14 to 50 + 14, which is 29 pixels.
TEST_F(EllipseTest, AnEllipseThroughAPointOnItsRowCollapsesOntoTheRow) {
  Figure(ellipse_tool, 50, 50, 60, 50);
  EXPECT_EQ(ellipse_tool.RadiusX, 14);
  EXPECT_EQ(ellipse_tool.RadiusY, 0);
  EXPECT_EQ(Count(0xFF0000), 29);
  for (int x = 36; x <= 64; ++x) EXPECT_EQ(*t.image.PixelAt(x, 50), 0xFF0000u) << x;
}

// The offset is zero, so there is no radius to draw. The image is not cleared between tools, so a
// pixel left by one would fail the later ones as well.
TEST_F(EllipseTest, ASecondClickOnTheCentreDrawsNothing) {
  for (P_elpse* tool : std::vector<P_elpse*>{&circle_tool, &ellipse_tool, &circlef_tool, &ellipsef_tool}) {
    Figure(*tool, 40, 40, 40, 40);
    EXPECT_EQ(Count(0), 100 * 100) << tool->IconName;
  }
}

TEST_F(EllipseTest, UndoingAFigureRestoresItsBoxWidenedByTheBrush) {
  tools_test::FillRandom(t.image, 99);
  // Clears the top byte of the random pixels, leaving plain colours.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) *t.image.PixelAt(x, y) &= 0xFFFFFF;
  pixmora::UDBuffer before;
  tools_test::Blank(before, 100, 100);
  before.Copy(t.image, {0, 0}, NoKey);
  Brush(5, 3);  // handle (2, 1)
  Figure(circle_tool, 50, 50, 53, 54);
  // The ring spans 45..55 both ways. A brush 5 wide held at 2 reaches two pixels to either side,
  // and one 3 high held at 1 reaches one up and one down, so the box is 43..57 by 44..56.
  EXPECT_EQ(shell.box, rasteron::Rect(50 - 5 - 2, 50 - 5 - 1, 50 + 5 + 5 - 1 - 2, 50 + 5 + 3 - 1 - 1));
  shell.Undo(t.image);
  // The whole image is compared, though Undo restores only the box, so a print outside the box
  // would show up here.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(*t.image.PixelAt(x, y), *before.PixelAt(x, y)) << x << "," << y;
}

TEST_F(EllipseTest, ThePreviewDrawnTwiceLeavesTheImageAsItWas) {
  tools_test::FillRandom(t.image, 7);
  pixmora::UDBuffer before;
  tools_test::Blank(before, 100, 100);
  before.Copy(t.image, {0, 0}, NoKey);
  // Gives the circle a spaced preview, so showing and hiding must hit the same separate dots.
  circle_tool.SpacingMode = 1;
  circle_tool.SpacingValue = 3;
  for (P_elpse* tool : std::vector<P_elpse*>{&circle_tool, &ellipse_tool, &circlef_tool, &ellipsef_tool}) {
    for (const int stage : {0, 1}) {
      c.ClickStage = stage;
      tool->CentreX = 90;
      tool->CentreY = 20;
      // The offset (-20, -17) makes a circle of radius 26 round (90, 20), which runs past the
      // right and top edges; the preview has to be cut there in the same way when drawn and when
      // removed.
      c.ShownCursor = QPoint(70, 3);
      tool->ShowFeedback();
      tool->HideFeedback();
      for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) ASSERT_EQ(*t.image.PixelAt(x, y), *before.PixelAt(x, y)) << tool->IconName;
    }
  }
  // The offset from the centre, shown at stage 1 by each of the four.
  EXPECT_EQ(t.Calls("StatusText(2"), testing::Log(4, "StatusText(2,[-20,-17])"));
  c.ClickStage = 0;
}

TEST_F(EllipseTest, SpacingGivesDistancesOrACountOfPrintsAndBelowOnePrintIsSolid) {
  Figure(circle_tool, 50, 50, 50, 30);  // r 20: 16 steps
  // The count for a closed outline, with spacing mode 0; the later cases must come back to it.
  const int solid = Count(0xFF0000);
  const int length = EllipseLength(50, 50, 20, 20);
  t.image.Box(t.image.clip, 0);
  // Mode 2 takes the value as a number of prints, so 8 gives eight single pixels spread over the
  // outline.
  circle_tool.SpacingMode = 2;
  circle_tool.SpacingValue = 8;
  Figure(circle_tool, 50, 50, 50, 30);
  EXPECT_EQ(Count(0xFF0000), 8);
  // Mode 1 takes the value as a distance. Zero or a negative one could never advance along the
  // outline, so such a figure is drawn solid.
  for (const int value : {0, -3}) {
    t.image.Box(t.image.clip, 0);
    circle_tool.SpacingMode = 1;
    circle_tool.SpacingValue = value;
    Figure(circle_tool, 50, 50, 50, 30);
    EXPECT_EQ(Count(0xFF0000), solid) << value;
  }
  t.image.Box(t.image.clip, 0);
  circle_tool.SpacingMode = 2;
  circle_tool.SpacingValue = length * 4;  // a quarter pixel apart
  Figure(circle_tool, 50, 50, 50, 30);
  EXPECT_EQ(Count(0xFF0000), solid);
}

TEST_F(EllipseTest, AFilledFigureIsFilledByThePalettesFillAndWithTheRightButtonByTheBackground) {
  Figure(circlef_tool, 50, 50, 53, 54);
  const int filled = Count(0xFF0000);
  // A disc of radius 5 covers about 78 pixels, while the ring in the first test has 28, so more
  // than 60 means that the inside was filled.
  EXPECT_GT(filled, 60);
  EXPECT_EQ(*t.image.PixelAt(50, 50), 0xFF0000u);
  EXPECT_EQ(*t.image.PixelAt(50, 54), 0xFF0000u);
  EXPECT_EQ(*t.image.PixelAt(56, 50), 0u);
  t.image.Box(t.image.clip, 0);
  // The right button takes the background colour, and the equal count shows that only the colour
  // differs.
  Figure(circlef_tool, 50, 50, 53, 54, true);
  EXPECT_EQ(Count(0x0000FF), filled);
  // The same rows as the filled preview.
  t.image.Box(t.image.clip, 0);
  Figure(ellipsef_tool, 50, 50, 55, 53);
  pixmora::UDBuffer preview;
  tools_test::Blank(preview, 100, 100);
  // Uses the radii the clicks left in the tool, so the preview and the painted figure describe the
  // same ellipse. The comparison runs both ways: a pixel in only one of them fails.
  FilledEllipse(preview, 50, 50, ellipsef_tool.RadiusX, ellipsef_tool.RadiusY, 1);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      ASSERT_EQ(*t.image.PixelAt(x, y) == 0xFF0000, *preview.PixelAt(x, y) == 1) << x << "," << y;
}

TEST_F(EllipseTest, AFilledFigureMarksOnlyTheVisiblePartAndATintKeepsTheColourUnderIt) {
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) *t.image.PixelAt(x, y) = 0x404040;
  pixmora::Clipping = true;
  // At zoom 1 a client 50 wide shows columns 0..49, so the circle round x = 50 with radius 10 is
  // cut in half and columns from 50 on must keep their grey.
  c.View = ViewGeometry{.Zoom = 1, .ScrollX = 0, .ScrollY = 0, .ClientWidth = 50, .ClientHeight = 100};
  fill_solid_tool.Tint = 1;
  Figure(circlef_tool, 50, 50, 50, 40);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      const std::uint32_t p = *t.image.PixelAt(x, y);
      ASSERT_EQ(p & 0xFF000000, 0u) << x << "," << y;  // no mark left anywhere
      if (x >= 50) {
        ASSERT_EQ(p, 0x404040u) << x << "," << y;
      }
    }
  // This point is 5 left of the centre, inside the visible half. The tint takes its hue from the
  // drawing colour and its brightness, 0x40, from the grey.
  EXPECT_EQ(*t.image.PixelAt(45, 50), 0x400000u);  // a dark red, as dark as the grey
}

}  // namespace
}  // namespace tools::ellipse_test
