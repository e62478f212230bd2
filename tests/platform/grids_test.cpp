/*
 * Drives a draw grid on a form through its cell layout, current cell, scrolling, fixed cells and
 * painting. Each test starts from the same small grid, and the expected pixels and cells follow
 * from its sizes. Moves of the current cell go through a select handler that can refuse them, and
 * a move that succeeds is reported as a click.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "platform/exceptions.h"
#include "platform/forms.h"
#include "platform/grids.h"
#include "platform/keys.h"

namespace grids_test {

using namespace platform;

namespace {

struct Grid : ::testing::Test {
  Grid() {
    form.SetBounds(0, 0, 400, 300);
    grid->SetBounds(0, 0, 200, 100);
    grid->SetColWidths(0, 30);
    grid->SetRowHeights(1, 10);
  }
  TForm form{nullptr};
  // The form must be declared before the grid, since this initializer passes its address as owner
  // and parent.
  TDrawGrid* grid = new TDrawGrid(&form, &form);
};

TEST_F(Grid, CellsLieByTheirWidthsHeightsAndGridLines) {
  EXPECT_EQ(grid->ColCount(), 5);
  EXPECT_EQ(grid->RowCount(), 5);
  EXPECT_EQ(grid->CellRect(0, 0), QRect(0, 0, 30, 24));
  // Column 1 starts at 31: the 30 pixels of column 0 and a grid line of one pixel. Row 1 starts at
  // 25 in the same way, after 24 and 1.
  EXPECT_EQ(grid->CellRect(1, 1), QRect(31, 25, 64, 10));
  EXPECT_EQ(grid->CellRect(2, 2), QRect(96, 36, 64, 24));
  EXPECT_TRUE(grid->CellRect(4, 1).isEmpty()) << "beyond the right edge";
  const struct {
    int x, y, col, row;
  } cases[] = {{0, 0, 0, 0}, {30, 24, 0, 0}, {31, 25, 1, 1}, {100, 40, 2, 2}, {199, 99, 3, 4}, {-1, 5, -1, 0}};
  // A point on a grid line belongs to the cell before it, so (30, 24) is still cell (0, 0). The
  // axes are resolved apart: x = -1 gives column -1 while y = 5 still finds row 0.
  for (const auto& c : cases) {
    int col, row;
    grid->MouseToCell(c.x, c.y, col, row);
    EXPECT_EQ(col, c.col) << c.x << "," << c.y;
    EXPECT_EQ(row, c.row) << c.x << "," << c.y;
  }
}

TEST_F(Grid, TheCurrentCellMovesWhereSelectCellAllows) {
  std::vector<QPoint> asked;
  grid->OnSelectCell = [&](TComponent*, int c, int r, bool& can) {
    asked.emplace_back(c, r);
    can = !(c == 3 && r == 1);
  };
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_EQ(grid->Row(), 1);
  grid->SetCol(3);
  EXPECT_EQ(grid->Col(), 1) << "refused";
  grid->SetRow(2);
  grid->SetCol(3);
  EXPECT_EQ(QPoint(grid->Col(), grid->Row()), QPoint(3, 2));
  grid->SetCol(0);
  EXPECT_EQ(grid->Col(), 3) << "a fixed column is never current";
  // The refused move to (3, 1) was asked too, but column 0 was turned down without asking.
  EXPECT_EQ(asked, (std::vector<QPoint>{{3, 1}, {1, 2}, {3, 2}}));
}

TEST_F(Grid, ArrowKeysAndClicksMoveTheCurrentCellAndScroll) {
  form.Show();
  int clicks = 0;
  grid->OnClick = [&](TComponent*) { ++clicks; };
  QApplication::setActiveWindow(&form);
  grid->SetFocus();
  QTest::keyClick(grid, Qt::Key_Right);
  QTest::keyClick(grid, Qt::Key_Down);
  EXPECT_EQ(QPoint(grid->Col(), grid->Row()), QPoint(2, 2));
  QTest::keyClick(grid, Qt::Key_End);
  EXPECT_EQ(grid->Col(), 4);
  EXPECT_GT(grid->LeftCol(), 1) << "the last column scrolled into view";
  EXPECT_FALSE(grid->CellRect(4, 2).isEmpty());
  QTest::keyClick(grid, Qt::Key_Home);
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_EQ(grid->LeftCol(), 1);
  // Taken only after Home has scrolled back, because a cell's rectangle depends on the scroll
  // position.
  const QRect cell = grid->CellRect(2, 3);
  QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, cell.center());
  EXPECT_EQ(QPoint(grid->Col(), grid->Row()), QPoint(2, 3));
  // Right, Down, End, Home and the mouse click make five; End counts once though it jumps from
  // column 2 to 4.
  EXPECT_EQ(clicks, 5) << "one for each move of the current cell";
}

TEST_F(Grid, FixedRowsAndColumnsStayBelowTheCounts) {
  EXPECT_THROW(grid->SetFixedCols(5), EInvalidGridOperation);
  EXPECT_THROW(grid->SetFixedRows(-1), EInvalidGridOperation);
  grid->SetFixedCols(0);
  grid->SetFixedRows(2);
  EXPECT_EQ(grid->Row(), 2) << "the current cell leaves the fixed part";
  grid->SetColCount(1);
  EXPECT_EQ(grid->FixedCols(), 0);
  grid->SetRowCount(2);
  EXPECT_EQ(grid->FixedRows(), 1) << "a count below the fixed ones takes them along";
  // A new default replaces widths set one by one: column 0 had 30 from the fixture.
  grid->SetDefaultColWidth(40);
  EXPECT_EQ(grid->ColWidths(0), 40);
  // Only column 0 is left by now, so index 3 is out of range.
  EXPECT_THROW(grid->SetColWidths(3, 10), EInvalidGridOperation);
}

TEST_F(Grid, DrawCellIsAskedForEveryCellShownWithItsState) {
  form.Show();
  std::vector<std::pair<QPoint, TGridDrawState>> drawn;
  grid->OnDrawCell = [&](TComponent*, int c, int r, const QRect&, TGridDrawState s) { drawn.push_back({{c, r}, s}); };
  // Grabbing paints the grid at once, so the handler has run when this returns.
  grid->grab();
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.front().first, QPoint(0, 0));
  EXPECT_TRUE(drawn.front().second.testFlag(gdFixed));
  // Stays false when cell (1, 1) is never drawn, so the check below also fails for a missing cell.
  bool current = false;
  for (const auto& [cell, state] : drawn)
    if (cell == QPoint(1, 1)) current = state.testFlag(gdSelected) && !state.testFlag(gdFixed);
  EXPECT_TRUE(current);
}

}  // namespace

}  // namespace grids_test
