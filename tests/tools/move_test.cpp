// The move tool: the selection moves, the colours stay; each drag is one
// step that undo and redo keep with the tool current; edges and the visible
// part bound what moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/document/selection_outline.h"
#include "app/services/preference_values.h"
#include "tests/tools/selection_fixture.h"
#include "tools/move.h"

namespace tools::testing::move_test {
namespace {

class MoveTest : public SelectionTest {
protected:
  // Colours that differ everywhere, so a moved colour would show.
  void Pattern(int w, int h) {
    NewImage(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) *image.PixelAt(x, y) = 0x100000u + unsigned(y) * 0x100u + unsigned(x);
  }
  // The selected columns of row y, as '#'.
  std::string Row(int y) { return Selected()[std::size_t(y)]; }
  // A drag that stops before the release.
  void Hold(const std::vector<QPoint>& points) {
    Press(points.front().x(), points.front().y());
    window.dragTimer = false;
    for (const QPoint& p : points) driver.StoreMouseCoords(window, platform::ssLeft, p.x(), p.y());
  }
  void Undo() {
    tools::SuspendTool();
    pixmora::UndoStep(&image, true);
    tools::ResumeTool();
  }
  void Redo() {
    tools::SuspendTool();
    pixmora::RedoStep(&image);
    tools::ResumeTool();
  }
};

TEST_F(MoveTest, ADragMovesTheSelectionAndNotTheColours) {
  Pattern(30, 16);
  SelectBox(5, 5, 9, 9);
  const std::vector<unsigned> colours = Colours();
  const auto first = Selected();
  Select(&move_tool);
  EXPECT_EQ(StepCount(), 0);  // choosing the tool changes nothing
  DragWith({{7, 7}, {12, 7}, {17, 7}}, 0);
  EXPECT_EQ(Row(7), "...............#####..........");
  EXPECT_EQ(Box(), "15,5,19,9");
  EXPECT_EQ(Colours(), colours);
  EXPECT_EQ(StepCount(), 1);
  EXPECT_EQ(NewestStepName(), "MoveSelIcon");
  EXPECT_EQ(NewestStepRect(), "5,5,19,9");
  EXPECT_EQ(image.Modified, 1);
  const auto moved = Selected();

  // Undo and redo with the tool current keep their steps.
  Undo();
  EXPECT_EQ(Selected(), first);
  EXPECT_EQ(StepCount(), 0);
  Redo();
  EXPECT_EQ(Selected(), moved);
  EXPECT_EQ(StepCount(), 1);

  // A second drag is a step of its own.
  DragWith({{16, 6}, {16, 9}}, 0);
  EXPECT_EQ(Box(), "15,8,19,12");
  EXPECT_EQ(StepCount(), 2);
  Undo();
  EXPECT_EQ(Selected(), moved);
  Undo();
  EXPECT_EQ(Selected(), first);
  EXPECT_EQ(Colours(), colours);
}

TEST_F(MoveTest, ColumnsThatLeaveTheImageAreLost) {
  Pattern(20, 8);
  SelectBox(10, 2, 14, 4);
  Select(&move_tool);
  DragWith({{12, 3}, {16, 3}, {19, 3}, {15, 3}, {12, 3}}, 0);
  EXPECT_EQ(Row(3), "..........###.......");
  EXPECT_EQ(Box(), "10,2,12,4");
}

TEST_F(MoveTest, WithClippingOnlyTheVisiblePartMoves) {
  Pattern(40, 20);
  SelectBox(5, 5, 14, 9);
  pixmora::Clipping = true;
  // Zoom 2 scrolled to image column 10: columns 10 .. 29 in sight.
  context.View = ViewGeometry{2, 20, 0, 40, 40};
  Select(&move_tool);
  DragWith({{12, 7}, {15, 7}}, 0);
  // 5 .. 9 lie outside and stay; 10 .. 14 move to 13 .. 17; 10 .. 12 keep
  // their flags, whose sources were out of sight.
  EXPECT_EQ(Row(7), ".....#############......................");
  EXPECT_EQ(Box(), "5,5,17,9");
}

TEST_F(MoveTest, AClickWithoutMovingCountsOneChange) {
  Pattern(20, 12);
  SelectBox(5, 5, 9, 9);
  const auto first = Selected();
  Select(&move_tool);
  ClickAt(7, 7);
  EXPECT_EQ(Selected(), first);
  EXPECT_EQ(StepCount(), 1);
  EXPECT_EQ(NewestStepRect(), "5,5,9,9");
  EXPECT_EQ(image.Modified, 1);
}

TEST_F(MoveTest, TheOffsetShowsWhileDragging) {
  Pattern(20, 20);
  SelectBox(5, 5, 9, 9);
  Select(&move_tool);
  Hold({{7, 7}, {5, 9}, {4, 12}});
  ASSERT_FALSE(host.panel2.empty());
  EXPECT_EQ(host.panel2.back(), "[-3,5]");
  Release();
  EXPECT_EQ(host.panel2.back(), "");
}

TEST_F(MoveTest, WithoutASelectionNothingHappens) {
  Pattern(20, 12);
  const std::vector<unsigned> before = Settled();
  Select(&move_tool);
  DragWith({{7, 7}, {12, 9}}, 0);
  EXPECT_EQ(Settled(), before);
  EXPECT_EQ(StepCount(), 0);
  EXPECT_EQ(image.Modified, 0);
}

}  // namespace
}  // namespace tools::testing::move_test
