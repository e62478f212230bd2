// The freehand pens through the image window's mouse sequencing.
#include <gtest/gtest.h>

#include "app/services/preference_values.h"
#include "tests/tools/stroke_fixture.h"

namespace tools::testing::pen_test {
namespace {

using PenTest = StrokeTest;

// The third argument of Drag makes it a right-button stroke. The eight pixels x 5 to 12 end up
// Paper, but the last one shows only once the preview, drawn over it in Ink, has moved off, so
// Leave comes before the counts.
TEST_F(PenTest, ARightButtonStrokePaintsTheBackgroundAndThePreviewShowsTheDrawingColourAfter) {
  Select(&pen_cont_tool);
  Drag({{5, 5}, {9, 5}, {12, 5}}, true);
  // The preview at the release point is back in the drawing colour.
  EXPECT_EQ(At(12, 5), Ink);
  Move(20, 20);
  EXPECT_EQ(At(20, 20), Ink);
  Leave();
  EXPECT_EQ(At(20, 20), White);
  for (int x = 5; x <= 12; ++x) EXPECT_EQ(At(x, 5), Paper) << x;
  EXPECT_EQ(Count(Paper), 8);
  EXPECT_EQ(Count(White), 40 * 30 - 8);
}

TEST_F(PenTest, AClickLeavesOnePrintAndAStepOfExactlyItsFootprint) {
  // A 3 by 3 brush centred on (10, 10) reaches one pixel each way, which gives the nine prints and
  // the step bounds 9 to 11.
  SquareBrush(3);
  Select(&pen_cont_tool);
  ClickAt(10, 10);
  Leave();
  EXPECT_EQ(context.ClickStage, 0);
  EXPECT_EQ(Count(Ink), 9);
  for (int y = 9; y <= 11; ++y)
    for (int x = 9; x <= 11; ++x) EXPECT_EQ(At(x, y), Ink);
  ASSERT_EQ(StepCount(), 1);
  EXPECT_EQ(NewestStepName(), "ContFhandIcon");
  EXPECT_EQ(NewestStepRect(), "9,9,11,11");
  UndoAll();
  EXPECT_EQ(Count(White), 40 * 30);
}

TEST_F(PenTest, AFastDottedDragLeavesSeparatePrintsAndTheContinuousPenALine) {
  for (P_icon* pen : {static_cast<P_icon*>(&pen_disc_tool), static_cast<P_icon*>(&pen_cont_tool)}) {
    SCOPED_TRACE(pen->IconName);
    NewImage(40, 30);
    Select(pen);
    Drag({{2, 5}, {10, 5}, {18, 5}});
    Leave();
    // The expected row is built per pen: the continuous one fills x 2 to 18, 17 pixels, while the
    // dotted one marks only the three pointer positions.
    std::string row(40, '.');
    for (int x = 2; x <= 18; ++x)
      if (pen == &pen_cont_tool || x == 2 || x == 10 || x == 18) row[x] = '#';
    EXPECT_EQ(Marks()[5], row);
    EXPECT_EQ(Count(Ink), pen == &pen_cont_tool ? 17 : 3);
    EXPECT_EQ(NewestStepRect(), "2,5,18,5");
  }
}

TEST_F(PenTest, AStrokeLeavingTheImageIsClippedAndComesBackFromTheOutsidePoint) {
  Select(&pen_cont_tool);
  Drag({{35, 10}, {45, 10}, {45, 20}, {35, 20}});
  Leave();
  for (int x = 35; x < 40; ++x) {
    EXPECT_EQ(At(x, 10), Ink) << x;
    EXPECT_EQ(At(x, 20), Ink) << x;
  }
  // Clamping the pointer at the edge would have drawn this column.
  for (int y = 11; y < 20; ++y) EXPECT_EQ(At(39, y), White) << y;
  // Five pixels, x 35 to 39, on each of the rows 10 and 20. The step's rectangle stops at 39, the
  // last column, though the pointer reached 45.
  EXPECT_EQ(Count(Ink), 10);
  EXPECT_EQ(NewestStepRect(), "35,10,39,20");
}

TEST_F(PenTest, WithClippingOnlyVisiblePixelsChangeAndTheStepCoversTheWholeStroke) {
  const bool old = pixmora::Clipping;
  pixmora::Clipping = true;
  context.View = ViewGeometry{1, 0, 0, 20, 30};  // x 0 .. 19 visible
  Select(&pen_cont_tool);
  Drag({{10, 5}, {30, 5}});
  // The setting is global, so it goes back before the checks. The step still spans x 10 to 30,
  // beyond the ten pixels painted.
  pixmora::Clipping = old;
  for (int x = 10; x < 20; ++x) EXPECT_EQ(At(x, 5), Ink) << x;
  EXPECT_EQ(Count(Ink), 10);
  EXPECT_EQ(NewestStepRect(), "10,5,30,5");
}

TEST_F(PenTest, TheSinglePrintPenEndsItsSequenceAtThePress) {
  SquareBrush(3);
  Select(&pen_one_tool);
  Press(10, 10);
  EXPECT_EQ(context.ClickStage, 0);
  EXPECT_EQ(NewestStepRect(), "9,9,11,11");
  // Moves with the button held paint nothing more.
  window.dragTimer = false;
  driver.StoreMouseCoords(window, platform::ssLeft, 20, 10);
  Release();
  Leave();
  EXPECT_EQ(Count(Ink), 9);
  EXPECT_EQ(StepCount(), 1);

  // The tool's own click at stage 0 leaves stage 2 for the window to close.
  context.ClickStage = 0;
  // Click is called directly here, so the cursor position and an open undo step are supplied by
  // hand first.
  context.ShownCursor = QPoint(30, 20);
  ASSERT_TRUE(pixmora::PushUndo(&image, "SingleFhandIcon", nullptr, -1, -1, -1, -1));
  pen_one_tool.Click();
  EXPECT_EQ(context.ClickStage, 2);
  context.ClickStage = 0;
}

TEST_F(PenTest, LeavingThePenDuringAStrokeTakesItsStepBack) {
  Select(&pen_cont_tool);
  Press(5, 5);
  window.dragTimer = false;
  driver.StoreMouseCoords(window, platform::ssLeft, 15, 8);
  // Changing tool with the button still down must both restore the pixels and drop the step.
  Select(&idle_tool);
  EXPECT_EQ(Count(White), 40 * 30);
  EXPECT_EQ(StepCount(), 0);
}

}  // namespace
}  // namespace tools::testing::pen_test
