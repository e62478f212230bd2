// Docks: thickness, rows, overlaps, fitting, update brackets, row lookup and
// refusals. The bars are fixed-size tool windows.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "components/docking/dockwin.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "tests/docking/fixed_bar.h"

namespace dock_test {

using namespace platform;
using namespace docking;

namespace {

// Sets up a top dock 200 pixels wide, the width on which the positions in these tests are
// reckoned. Form and dock are made first and the client width is set last, so the dock follows it
// through its alignment.
class DockTest : public ::testing::Test {
protected:
  DockTest() {
    form_.SetBounds(0, 0, 420, 300);
    dock_ = new TDockEx(&form_, &form_);
    dock_->SetAllowDrag(false);
    form_.SetClientWidth(200);
  }
  // A bar of client width w (window width w + 4) docked at row and pos.
  FixedBar* Bar(int w, int row, int pos, TDockEx* dock = nullptr) {
    auto* b = new FixedBar(&form_, w, 20);
    // Row and position are set before docking, so the bar enters the dock at its wanted place and
    // is not moved there afterwards.
    b->SetDockRow(row);
    b->SetDockPos(pos);
    b->SetDockedTo(dock ? dock : dock_);
    return b;
  }
  TForm form_{nullptr};
  TDockEx* dock_;
};

TEST_F(DockTest, EmptyDockIsZeroThickOrOneWithFixAlign) {
  dock_->ArrangeToolbars(false);
  EXPECT_EQ(dock_->Height(), 0);
  // No arrangement is asked for here: changing the property has to cause one by itself.
  dock_->SetFixAlign(true);
  EXPECT_EQ(dock_->Height(), 1);
  dock_->SetBoundLines(blTop | blBottom);
  dock_->ArrangeToolbars(false);
  EXPECT_EQ(dock_->Height(), 1);  // bound lines count for nothing when empty
}

TEST_F(DockTest, RowsStackWithoutGapsAndDockTakesTheirThickness) {
  FixedBar* a = Bar(40, 0, 0);
  FixedBar* b = Bar(40, 1, 0);
  EXPECT_EQ(a->Top(), 0);
  EXPECT_EQ(a->Height(), 24);  // bar size 20 + the 4-pixel docked frame
  EXPECT_EQ(b->Top(), 24);
  EXPECT_EQ(dock_->Height(), 48);
  EXPECT_EQ(dock_->ToolbarCount(), 2);
}

// A full-size bar shares its row with no other. It keeps row 0, so the bar that was there moves to
// row 1 and the one below to row 2, and its own position of 50 gives way to 0.
TEST_F(DockTest, FullSizeBarPushesOthersDownAndSpansTheRow) {
  FixedBar* a = Bar(40, 0, 10);
  FixedBar* b = Bar(40, 1, 0);
  FixedBar* f = Bar(40, 0, 50);
  f->SetFullSize(true);
  EXPECT_EQ(f->DockRow(), 0);
  EXPECT_EQ(a->DockRow(), 1);
  EXPECT_EQ(b->DockRow(), 2);
  EXPECT_EQ(f->DockPos(), 0);
  EXPECT_EQ(f->Left(), 0);
  EXPECT_EQ(f->Width(), dock_->Width());
}

// The first bar takes 10 to 54, so the second, wanted at 20, lands at 54. Unlike a shift made to
// fit the dock's width, this correction is written to DockPos at once.
TEST_F(DockTest, OverlapIsCorrectedAndTheCorrectionKept) {
  FixedBar* a = Bar(40, 0, 10);
  FixedBar* b = Bar(40, 0, 20);
  EXPECT_EQ(b->DockPos(), 10 + a->Width());
  EXPECT_EQ(b->Left(), 10 + a->Width());
}

TEST_F(DockTest, OverLongRowIsPulledBackAndCommittedOnlyOnRequest) {
  FixedBar* a = Bar(76, 0, 50);   // 80 wide
  FixedBar* b = Bar(76, 0, 150);  // 80 wide, ends at 230 > 200
  form_.Show();                   // a shown dock hears of its new sizes
  ASSERT_EQ(dock_->Width(), 200);
  // The second bar must end at 200, so it starts at 120; the first must then end at 120 and starts
  // at 40. Only Left changes, while DockPos keeps the wanted places so that a wider dock can give
  // them back.
  EXPECT_EQ(b->Left(), 120);
  EXPECT_EQ(a->Left(), 40);
  EXPECT_EQ(a->DockPos(), 50);
  EXPECT_EQ(b->DockPos(), 150);
  form_.SetClientWidth(150);
  ASSERT_EQ(dock_->Width(), 150);
  // At 150 the fitting would put the bars at 70 and -10. The first stops at 0 and pushes the
  // second to 80, where it ends at 160.
  EXPECT_EQ(a->Left(), 0);   // never before 0
  EXPECT_EQ(b->Left(), 80);  // overflows at the far end
  form_.SetClientWidth(200);
  dock_->ArrangeToolbars(true);
  EXPECT_EQ(a->DockPos(), 40);
  EXPECT_EQ(b->DockPos(), 120);
}

// Calls nest, and only the last EndUpdate arranges. The request to commit made inside must be
// remembered until then: alone on row 1 the second bar would end at 230, is pulled back to 120,
// and that value is stored.
TEST_F(DockTest, CommitInsideUpdateWaitsForOutermostEnd) {
  FixedBar* a = Bar(76, 0, 50);
  FixedBar* b = Bar(76, 0, 150);
  dock_->BeginUpdate();
  dock_->BeginUpdate();
  dock_->ArrangeToolbars(true);
  b->SetDockRow(1);
  EXPECT_EQ(b->Top(), 0);
  dock_->EndUpdate();
  EXPECT_EQ(b->Top(), 0);
  EXPECT_EQ(a->DockPos(), 50);
  dock_->EndUpdate();
  EXPECT_EQ(b->Top(), 24);
  EXPECT_EQ(b->DockPos(), 120);  // committed: its entry from the fitting
}

// Within 5 pixels of a row's edge the answer is a place before a row, elsewhere the row itself. So
// 0 to 4 is before row 0, 5 to 18 is row 0, 19 to 28 is before row 1, 29 to 42 is row 1, and from
// 43 on the answer is row 2, past the last one.
TEST_F(DockTest, GetRowOfCases) {
  Bar(40, 0, 0);
  Bar(40, 1, 0);
  dock_->BuildRowInfo();  // rows of 20: [0,24) and [24,48)
  struct Case {
    int coord, row;
    bool before;
  } cases[] = {{0, 0, true},  {4, 0, true},   {5, 0, false},  {18, 0, false}, {19, 1, true},
               {28, 1, true}, {29, 1, false}, {42, 1, false}, {43, 2, true},  {500, 2, false}};
  for (const Case& c : cases) {
    // Starts as the opposite of the expected value, so a call that leaves it untouched fails.
    bool before = !c.before;
    EXPECT_EQ(dock_->GetRowOf(c.coord, before), c.row) << c.coord;
    EXPECT_EQ(before, c.before) << c.coord;
  }
}

TEST_F(DockTest, TwoBlankRowsNeedTwoArrangements) {
  FixedBar* a = Bar(40, 0, 0);
  // The bracket makes docking end in a single arrangement. That one closes one of the two blank
  // rows, taking the bar from 3 to 2; the next call closes the other.
  dock_->BeginUpdate();
  FixedBar* b = Bar(40, 3, 0);
  dock_->EndUpdate();
  EXPECT_EQ(b->DockRow(), 2);
  dock_->ArrangeToolbars(false);
  EXPECT_EQ(b->DockRow(), 1);
  EXPECT_EQ(a->DockRow(), 0);
}

TEST_F(DockTest, LimitToOneRowPutsEveryBarOnRowZero) {
  dock_->SetLimitToOneRow(true);
  Bar(40, 0, 0);
  // Asks for row 2 but is put beside the first bar, so the dock stays one row of 24 pixels thick.
  FixedBar* b = Bar(40, 2, 0);
  EXPECT_EQ(b->DockRow(), 0);
  EXPECT_EQ(dock_->Height(), 24);
}

TEST_F(DockTest, RedockLoopLowersCountByOne) {
  auto* other = new TDockEx(&form_, &form_);
  other->SetPosition(dpBottom);
  Bar(40, 0, 0);
  Bar(40, 0, 50);
  Bar(40, 1, 0);
  int steps = 0;
  // Holds back the target's arrangements until the bars have moved over.
  other->BeginUpdate();
  while (dock_->ToolbarCount() > 0) {
    const int before = dock_->ToolbarCount();
    // Always index 0, because a bar that leaves shortens the list. Redocking must take out exactly
    // one bar, or a loop of this form would skip bars or never end; the step limit stops it in
    // that case.
    dock_->Toolbars(0)->SetDockedTo(other);
    ASSERT_EQ(dock_->ToolbarCount(), before - 1);
    ASSERT_LT(++steps, 10);
  }
  other->EndUpdate();
  EXPECT_EQ(other->ToolbarCount(), 3);
  EXPECT_EQ(dock_->Height(), 0);
}

TEST_F(DockTest, ExceptionInArrangementLeavesLevelZero) {
  Bar(40, 0, 0);
  // Called in the middle of an arrangement, so the exception leaves from inside. The level must
  // still return to 0, or later arrangements would wait for an EndUpdate that never comes.
  dock_->ArrangeFaultForTest = [] { throw std::runtime_error("fault"); };
  EXPECT_THROW(dock_->ArrangeToolbars(true), std::runtime_error);
  dock_->ArrangeFaultForTest = nullptr;
  EXPECT_EQ(dock_->ArrangeLevel(), 0);
  dock_->BeginUpdate();
  dock_->EndUpdate();  // nothing owed
  EXPECT_EQ(dock_->ArrangeLevel(), 0);
}

// Hiding a docked bar reports a removal and showing it again an insertion, although it stays
// docked: the events follow what is visible.
TEST_F(DockTest, InsertRemoveEventsFollowTheShownSet) {
  std::vector<std::pair<bool, TCustomToolWindowEx*>> events;
  dock_->OnInsertRemoveBar = [&](TComponent*, bool ins, TCustomToolWindowEx* b) { events.emplace_back(ins, b); };
  FixedBar* a = Bar(40, 0, 0);
  a->SetVisible(false);
  a->SetVisible(true);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_TRUE(events[0].first);
  EXPECT_FALSE(events[1].first);
  EXPECT_TRUE(events[2].first);
  EXPECT_EQ(events[2].second, a);
}

TEST_F(DockTest, RefusalsRaiseTheirTextsAndChangeNothing) {
  Bar(40, 0, 0);
  try {
    dock_->SetPosition(dpLeft);
    FAIL();
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Cannot change Position of a TDockEx if it already contains controls");
  }
  // The refusal must come before anything is changed, so position and alignment are both still
  // those of a top dock.
  EXPECT_EQ(dock_->Position(), dpTop);
  EXPECT_EQ(dock_->Align(), alTop);
  // Has an owner but no parent, so a parent widget after the refused call could only come from
  // that call.
  auto* inner = new TDockEx(&form_);
  try {
    inner->SetParentControl(dock_);
    FAIL();
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "A TDockEx control cannot be placed inside a tool window or another TDockEx");
  }
  EXPECT_EQ(inner->Widget()->parentWidget(), nullptr);
}

TEST_F(DockTest, BackgroundRunsOnOverTheBars) {
  QImage tile(4, 4, QImage::Format_RGB32);
  // Each tile pixel has a colour of its own, so a shift by even one pixel shows.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) tile.setPixel(x, y, qRgb(x * 60, y * 60, 7));
  dock_->SetBackground(tile);
  // Position 13 is no multiple of the tile's 4 pixels. A background started at the bar's own
  // corner would be out of step with the dock's and fail.
  FixedBar* a = Bar(40, 0, 13);
  form_.Show();
  QImage dockShot = dock_->grab().toImage();
  QImage barShot = a->grab().toImage();
  // A pixel of the bar's frame shows the tile where the dock's grid puts it.
  const QPoint inBar = a->WindowClientRect().topLeft() + QPoint(3, 3);
  const QPoint inDock = a->mapTo(dock_, inBar);
  EXPECT_EQ(barShot.pixel(inBar), tile.pixel(inDock.x() % 4, inDock.y() % 4));
  EXPECT_EQ(dockShot.pixel(150, 5), tile.pixel(150 % 4, 5 % 4));
}

}  // namespace

}  // namespace dock_test
