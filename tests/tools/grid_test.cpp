// The grid: snapping, the two toggles, the origin tool and the brush size.
#include <gtest/gtest.h>

#include "app/document/stroke_driver.h"
#include "tests/tools/fake_tool_host.h"
#include "tools/core/option_bar_model.h"
#include "tools/core/tool_manager.h"
#include "tools/grid.h"
#include "tools/tool_table.h"

namespace tools::testing::grid_test {
namespace {

class GridTest : public ::testing::Test {
protected:
  ~GridTest() override {
    if (GridOn()) SelectTool(&grid_tool, false, -1);
    // The tool objects live for the whole run: the next suite sees them as defined.
    for (P_icon* tool : {static_cast<P_icon*>(&line_tool), static_cast<P_icon*>(&gridpos_tool)})
      tool->StatusHint.clear();
  }
  ToolTestContext t;
  GridValues& g = t.context.Options.Grid;
};

TEST_F(GridTest, SnapsToTheNearestNode) {
  SelectTool(&grid_tool, false, -1);
  ASSERT_TRUE(GridOn());
  const struct {
    int d, p, x, snapped;
  } cases[] = {
      {8, 0, 3, 0},
      {8, 0, 4, 8},
      {8, 0, 11, 8},
      {8, 0, 12, 16},  // half-way goes up
      {8, 3, 0, 3},
      {8, 3, 6, 3},
      {8, 3, 7, 11},  // an origin off zero
      {8, 6, 0, 6},   // -2 / 8 truncates to 0
      {8, 19, 1, 3},  // only the origin's remainder counts
      {1, 5, 7, 7},
      {0, 0, 7, 7},
      {-4, 0, 7, 7},  // spacing below 1 is 1
      {16384, 0, 9000, 16384},
  };
  for (const auto& c : cases) {
    g = {c.d, 8, c.p, 0};
    int x = c.x, y = 5;
    SnapToGrid(x, y);
    EXPECT_EQ(x, c.snapped) << "Dx " << c.d << " Px " << c.p << " x " << c.x;
    EXPECT_EQ(y, 8);
  }
}

TEST_F(GridTest, OffChangesNothing) {
  g = {8, 8, 3, 3};
  int x = 5, y = -7;
  SnapToGrid(x, y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, -7);
}

TEST_F(GridTest, TwoTogglesLeaveItOff) {
  SelectTool(&grid_tool, false, -1);
  EXPECT_EQ(grid_tool.Clicks, 1);
  SelectTool(&grid_tool, false, -1);
  EXPECT_EQ(grid_tool.Clicks, 0);
  EXPECT_FALSE(GridOn());
  EXPECT_EQ(t.context.CurrentTool, &idle_tool);  // the current tool stays
}

TEST_F(GridTest, TheOriginToolSetsTheClickedPixel) {
  SelectTool(&line_tool, false, -1);
  SelectTool(&grid_tool, false, -1);
  g = {8, 8, 0, 0};
  SetGridOrigin();
  ASSERT_EQ(t.context.CurrentTool, &gridpos_tool);
  EXPECT_EQ(gridpos_tool.StatusHint, "<GridSet>");
  // Through the image window: its own click is not snapped.
  EXPECT_FALSE(gridpos_tool.SnapsToGrid);
  t.context.ImageCursor = QPoint(13, 5);
  gridpos_tool.Click();
  EXPECT_EQ(g.Px, 13);
  EXPECT_EQ(g.Py, 5);
  t.context.ImageCursor = QPoint(-3, 99999);
  gridpos_tool.Click();
  EXPECT_EQ(g.Px, 0);
  EXPECT_EQ(g.Py, GridLimit);
}

TEST_F(GridTest, TheBrushSizeBecomesTheSpacing) {
  t.context.UserBrush->Alloc({5, 3});
  SetGridDeltaFromBrush();
  EXPECT_EQ(g.Dx, 5);
  EXPECT_EQ(g.Dy, 3);
  t.context.UserBrush->Free();
  SetGridDeltaFromBrush();  // an empty brush still leaves a spacing of 1
  EXPECT_EQ(g.Dx, 1);
  EXPECT_EQ(g.Dy, 1);
}

}  // namespace
}  // namespace tools::testing::grid_test
