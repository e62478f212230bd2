// The brush stretch and rotation tools through the image window's mouse
// sequencing, with the brush's own undo.
#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "app/document/undo_hooks.h"
#include "app/services/preferences.h"
#include "program/tool_wiring.h"
#include "tests/tools/stroke_fixture.h"
#include "tools/stretch.h"

namespace tools::testing::stretch_test {
namespace {

// Every pixel of the pattern brush says where it came from.
unsigned Patterned(int x, int y) { return 0x010000u * unsigned(x + 1) + 0x000100u * unsigned(y + 1) + 0x11u; }

class BrushToolTest : public StrokeTest {
protected:
  void SetUp() override {
    StrokeTest::SetUp();
    pixmora::InstallBrushUndoHooks(pixmora::CurrentUndoHooks());
    savedAntiAlias_ = pixmora::AntiAlias;
    savedOptim_ = pixmora::OptimBrush;
    pixmora::AntiAlias = false;
    pixmora::OptimBrush = false;
    // The transforms lead back to the last ordinary tool.
    Select(&pen_disc_tool);
    Leave();
  }
  void TearDown() override {
    pixmora::AntiAlias = savedAntiAlias_;
    pixmora::OptimBrush = savedOptim_;
    for (P_icon* t : {static_cast<P_icon*>(&stretch_brush_tool), static_cast<P_icon*>(&stretch_brush_X_tool),
                      static_cast<P_icon*>(&stretch_brush_Y_tool), static_cast<P_icon*>(&rotate_brush_tool)})
      t->StatusHint.clear();
    StrokeTest::TearDown();
  }

  // A multicolour w x h brush, handle at the centre.
  void PatternBrush(int w, int h) {
    context.UserBrush->Alloc({w, h});
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) *context.UserBrush->PixelAt(x, y) = Patterned(x, y);
    context.Brush.Multicolor = 1;
    context.Brush.ColorMode = bmPaint;
    context.Brush.Handle = bhCentre;
    context.Brush.Extra.back_color = 0xFFFFFF;
    UpdatePaintBrush(false);
  }

  // The message boxes shown.
  Log Calls(const std::string& prefix) const {
    Log out;
    for (const std::string& line : log)
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }
  QSize BrushSize() const { return {context.UserBrush->Width(), context.UserBrush->Height()}; }
  unsigned Brush(int x, int y) const { return *context.UserBrush->PixelAt(x, y); }
  std::vector<unsigned> BrushRow(int y) const {
    std::vector<unsigned> row;
    for (int x = 0; x < context.UserBrush->Width(); ++x) row.push_back(Brush(x, y));
    return row;
  }
  int BrushSteps() const {
    int n = 0;
    for (const pixmora::UndoEntry* e = context.UserBrush->UndoSteps; e; e = e->next) ++n;
    return n;
  }

  bool savedAntiAlias_ = false, savedOptim_ = false;
};

using StretchTest = BrushToolTest;
using RotateTest = BrushToolTest;

// The 10 x 6 brush is pressed with its centre at (15, 12): its top-left
// pixel is (10, 9) and the pointer grips the bottom-right pixel (19, 14).
struct StretchCase {
  const char* name;
  P_icon* tool;
  QPoint release;
  QSize size;
  QPoint cursor;  // where the pointer is put, over the new brush's centre
};

TEST_F(StretchTest, TheNewBrushSpansFromTheOldTopLeftPixelToThePointer) {
  const StretchCase cases[] = {
      {"four right", &stretch_brush_tool, {23, 14}, {14, 6}, {17, 12}},
      {"on the top-left pixel", &stretch_brush_tool, {10, 9}, {1, 1}, {10, 9}},
      {"three left mirrors", &stretch_brush_tool, {7, 14}, {4, 6}, {9, 12}},
      {"above mirrors", &stretch_brush_tool, {19, 6}, {10, 4}, {15, 8}},
      {"width keeps the height", &stretch_brush_X_tool, {23, 25}, {14, 6}, {17, 12}},
      {"height keeps the width", &stretch_brush_Y_tool, {30, 20}, {10, 12}, {15, 15}},
  };
  for (const StretchCase& k : cases) {
    SCOPED_TRACE(k.name);
    PatternBrush(10, 6);
    context.UserBrush->FreeUndoLists();
    const std::vector<std::string> picture = Marks();
    Select(k.tool);
    Press(15, 12);
    EXPECT_EQ(context.ImageCursor, QPoint(19, 14));
    window.dragTimer = false;
    Move(k.release.x(), k.release.y());
    Release();
    EXPECT_EQ(BrushSize(), k.size);
    EXPECT_EQ(context.ImageCursor, k.cursor);
    EXPECT_EQ(context.CurrentTool, &pen_disc_tool);
    EXPECT_EQ(context.Brush.Multicolor, 1);
    ASSERT_EQ(BrushSteps(), 1);
    EXPECT_EQ(context.UserBrush->UndoSteps->name, k.tool->IconName);
    Leave();
    EXPECT_EQ(Marks(), picture);  // only the brush changed
    EXPECT_EQ(StepCount(), 0);
    pixmora::UndoStep(context.UserBrush, true);
    EXPECT_EQ(BrushSize(), QSize(10, 6));
    EXPECT_EQ(Brush(9, 5), Patterned(9, 5));
  }
}

// A release after the pointer has left the view has no image position: the
// stretch is given up (spanned to the far-outside position, the brush would
// take gigabytes), the brush stays as it was and the last tool comes back.
TEST_F(StretchTest, AReleaseOutsideTheViewGivesTheStretchUp) {
  PatternBrush(10, 6);
  context.UserBrush->FreeUndoLists();
  Select(&stretch_brush_tool);
  Press(15, 12);
  window.dragTimer = false;
  Move(30, 20);
  Leave();
  Release();
  EXPECT_EQ(BrushSize(), QSize(10, 6));
  EXPECT_EQ(Brush(9, 5), Patterned(9, 5));
  EXPECT_EQ(BrushSteps(), 0);
  EXPECT_EQ(Calls("MessageBox"), Log{});
  EXPECT_EQ(context.CurrentTool, &pen_disc_tool);
}

TEST_F(StretchTest, APressWithNoMoveBeforeItGripsTheBrushWhereItIs) {
  PatternBrush(10, 6);
  Select(&stretch_brush_tool);  // the pointer is away: nothing shown
  driver.ShowBufMouseDown(window, platform::mbLeft, platform::ssLeft, 15, 12);
  EXPECT_EQ(context.ImageCursor, QPoint(19, 14));
  window.dragTimer = false;
  Move(23, 14);
  Release();
  EXPECT_EQ(BrushSize(), QSize(14, 6));
}

TEST_F(StretchTest, DraggingLeftOfTheBrushMirrorsItsColumns) {
  // Four columns picked from ten: 1, 3, 6 and 8, in that order or reversed.
  const std::vector<unsigned> picked{Patterned(1, 0), Patterned(3, 0), Patterned(6, 0), Patterned(8, 0)};
  for (const int x : {13, 7}) {
    PatternBrush(10, 6);
    Select(&stretch_brush_X_tool);
    Press(15, 12);
    window.dragTimer = false;
    Move(x, 14);
    Release();
    Leave();
    ASSERT_EQ(BrushSize(), QSize(4, 6));
    EXPECT_EQ(BrushRow(0), x == 13 ? picked : std::vector<unsigned>(picked.rbegin(), picked.rend())) << x;
  }
}

TEST_F(StretchTest, AClickedSequenceShowsThePreviewAndTheSizeThenTakesItAway) {
  PatternBrush(4, 2);
  Select(&stretch_brush_tool);
  EXPECT_EQ(stretch_brush_tool.StatusHint, "<StretchBrush>");
  ClickAt(15, 12);
  EXPECT_EQ(stretch_brush_tool.StatusHint, "<StretchBrush2>");
  EXPECT_EQ(context.ClickStage, 1);
  Move(20, 14);  // top-left (13, 11): 8 x 4
  EXPECT_EQ(host.panel2.back(), "[8,4]");
  // The brush drawn twice as large from its top-left pixel.
  EXPECT_EQ(At(13, 11), Patterned(0, 0));
  EXPECT_EQ(At(20, 14), Patterned(3, 1));
  Move(21, 14);
  EXPECT_EQ(At(21, 14), Patterned(3, 1));
  Leave();
  EXPECT_EQ(Count(White), 40 * 30);
  ClickAt(16, 13);  // 4 x 3
  EXPECT_EQ(BrushSize(), QSize(4, 3));
  EXPECT_EQ(context.CurrentTool, &pen_disc_tool);
}

TEST_F(StretchTest, ABlackOneColourBrushStaysBlack) {
  // A preset brush: one colour, transparent colour 0 as the record starts.
  context.DrawColor = 0;
  SquareBrush(3);
  context.Brush.Extra.back_color = 0;
  Select(&stretch_brush_tool);
  Press(15, 12);  // top-left (14, 11)
  window.dragTimer = false;
  Move(19, 16);
  Release();
  ASSERT_EQ(BrushSize(), QSize(6, 6));
  for (int y = 0; y < 6; ++y) EXPECT_EQ(BrushRow(y), std::vector<unsigned>(6, 0u)) << y;
  // The transparent colour is one the brush does not use.
  EXPECT_NE(context.Brush.Extra.back_color, 0u);
  EXPECT_EQ(context.Brush.Extra.back_color & 0xFF000000u, 0u);
}

TEST_F(StretchTest, TransparentPixelsStayTransparent) {
  PatternBrush(2, 2);
  *context.UserBrush->PixelAt(1, 1) = TransparentPixel;
  UpdatePaintBrush(false);
  Select(&stretch_brush_tool);
  Press(15, 12);
  window.dragTimer = false;
  Move(17, 15);  // top-left (14, 11): 4 x 5
  Release();
  ASSERT_EQ(BrushSize(), QSize(4, 5));
  EXPECT_EQ(Brush(0, 0), Patterned(0, 0));
  EXPECT_EQ(Brush(3, 4), TransparentPixel);
  EXPECT_EQ(Brush(3, 0), Patterned(1, 0));
}

TEST_F(StretchTest, ABrushTooBigKeepsTheOldBrushAndNoStep) {
  PatternBrush(10, 6);
  Select(&stretch_brush_tool);
  Press(15, 12);
  window.dragTimer = false;
  // The old brush's step fits, 30 x 6 does not.
  const std::uint64_t limit = rasteron::Buffer::SetAllocLimit(500);
  Move(39, 14);
  Release();
  rasteron::Buffer::SetAllocLimit(limit);
  EXPECT_EQ(Calls("MessageBox"), Log{"MessageBox(BrTooBig,Err,48)"});
  EXPECT_EQ(BrushSize(), QSize(10, 6));
  EXPECT_EQ(Brush(9, 5), Patterned(9, 5));
  EXPECT_EQ(BrushSteps(), 0);
  EXPECT_EQ(context.UserBrush->RedoSteps, nullptr);
  EXPECT_EQ(context.CurrentTool, &pen_disc_tool);
  Leave();
  EXPECT_EQ(Count(White), 40 * 30);
}

TEST(LeastUsedColor, TheFirstColourFromTheStartThatTheBrushDoesNotHave) {
  rasteron::Buffer b;
  b.Alloc({3, 1});
  *b.PixelAt(0, 0) = 0;
  *b.PixelAt(1, 0) = 1;
  *b.PixelAt(2, 0) = TransparentPixel;
  EXPECT_EQ(LeastUsedColor(b, 0), 2u);
  EXPECT_EQ(LeastUsedColor(b, 5), 5u);
  *b.PixelAt(2, 0) = 0xFFFFFF;
  EXPECT_EQ(LeastUsedColor(b, 0xFFFFFF), 2u);  // wraps round
}

// The 10 x 2 brush pressed at its centre (20, 15); the pointer grips (25, 15).
struct RotateCase {
  const char* name;
  QPoint release;
  QSize size;
  const char* status;
};

TEST_F(RotateTest, ThePointerAroundTheCentreTurnsTheBrush) {
  const RotateCase cases[] = {
      {"straight above", {20, 5}, {2, 10}, "90.00`"},
      {"half a right angle", {25, 10}, {8, 8}, "45.00`"},
      {"below, to the left", {15, 20}, {8, 8}, "-135.00`"},
      {"on the grip", {25, 15}, {10, 2}, "0.00`"},
  };
  for (const RotateCase& k : cases) {
    SCOPED_TRACE(k.name);
    PatternBrush(10, 2);
    context.UserBrush->FreeUndoLists();
    Select(&rotate_brush_tool);
    EXPECT_EQ(rotate_brush_tool.StatusHint, "<RotateBrush>");
    Press(20, 15);
    EXPECT_EQ(context.ImageCursor, QPoint(25, 15));
    EXPECT_EQ(rotate_brush_tool.StatusHint, "<RotateBrush2>");
    window.dragTimer = false;
    Move(k.release.x(), k.release.y());
    EXPECT_EQ(host.panel2.back(), k.status);
    Release();
    EXPECT_EQ(BrushSize(), k.size);
    EXPECT_EQ(context.CurrentTool, &pen_disc_tool);
    ASSERT_EQ(BrushSteps(), 1);
    EXPECT_EQ(context.UserBrush->UndoSteps->name, "Rotate");
    // Centred where the old brush was.
    EXPECT_EQ(context.ImageCursor, QPoint(20, 15));
    Leave();
    EXPECT_EQ(Count(White), 40 * 30);
    pixmora::UndoStep(context.UserBrush, true);
    EXPECT_EQ(BrushSize(), QSize(10, 2));
  }
}

TEST_F(RotateTest, AQuarterTurnAnticlockwiseMovesTheTopRowToTheLeftColumn) {
  PatternBrush(4, 2);
  Select(&rotate_brush_tool);
  Press(20, 15);
  window.dragTimer = false;
  Move(20, 5);
  Release();
  ASSERT_EQ(BrushSize(), QSize(2, 4));
  // Column x, row y of the old brush is now column y, row w - 1 - x.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Brush(y, 3 - x), Patterned(x, y)) << x << "," << y;
}

TEST_F(RotateTest, ReleasedOnTheCentreTheBrushStaysAsItWasWithOneStep) {
  PatternBrush(5, 3);
  *context.UserBrush->PixelAt(4, 2) = TransparentPixel;
  std::vector<std::vector<unsigned>> rows;
  for (int y = 0; y < 3; ++y) rows.push_back(BrushRow(y));
  Select(&rotate_brush_tool);
  Press(20, 15);
  window.dragTimer = false;
  Move(20, 15);
  Release();
  ASSERT_EQ(BrushSize(), QSize(5, 3));
  for (int y = 0; y < 3; ++y) EXPECT_EQ(BrushRow(y), rows[std::size_t(y)]) << y;
  EXPECT_EQ(BrushSteps(), 1);
  EXPECT_DOUBLE_EQ(rotate_brush_tool.Angle, 0);
}

TEST_F(RotateTest, ThePreviewTurnsInTheImageAndGoesAgain) {
  PatternBrush(7, 1);
  Select(&rotate_brush_tool);
  ClickAt(20, 15);  // the centre pixel is the brush's fourth
  EXPECT_EQ(context.ClickStage, 1);
  // Straight above: upright, turned about the centre pixel's top-left corner.
  Move(20, 8);
  for (int y = 11; y <= 17; ++y) EXPECT_EQ(At(20, y), Patterned(17 - y, 0)) << y;
  EXPECT_EQ(Count(White), 40 * 30 - 7);
  EXPECT_EQ(host.panel2.back(), "90.00`");
  Move(27, 15);  // back level
  for (int x = 17; x <= 23; ++x) EXPECT_EQ(At(x, 15), Patterned(x - 17, 0)) << x;
  EXPECT_EQ(Count(White), 40 * 30 - 7);
  // Another tool ends the sequence: the preview goes and the brush stays.
  Select(&idle_tool);
  EXPECT_EQ(Count(White), 40 * 30);
  EXPECT_EQ(BrushSize(), QSize(7, 1));
  EXPECT_EQ(BrushSteps(), 0);
}

TEST_F(RotateTest, ABrushTooBigKeepsTheOldBrushAndNoStep) {
  PatternBrush(10, 2);
  Select(&rotate_brush_tool);
  Press(20, 15);
  window.dragTimer = false;
  Move(25, 10);
  const std::uint64_t limit = rasteron::Buffer::SetAllocLimit(200);
  Release();
  rasteron::Buffer::SetAllocLimit(limit);
  EXPECT_EQ(Calls("MessageBox"), Log{"MessageBox(BrTooBig,Err,48)"});
  EXPECT_EQ(BrushSize(), QSize(10, 2));
  EXPECT_EQ(BrushSteps(), 0);
  EXPECT_EQ(context.CurrentTool, &pen_disc_tool);
}

TEST(AngleText, TwoDecimalsAndTheDegreeMark) {
  EXPECT_EQ(AngleText(std::numbers::pi / 2), "90.00`");
  EXPECT_EQ(AngleText(-std::numbers::pi / 4), "-45.00`");
  EXPECT_EQ(AngleText(-1e-6), "0.00`");
  EXPECT_EQ(AngleText(0.5), "28.65`");
}

}  // namespace
}  // namespace tools::testing::stretch_test
