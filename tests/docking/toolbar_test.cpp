// Toolbars: layout docked and floating, wrapping at groups, separators,
// left and right docks, potential sizes, snapping, order and refusals.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "components/docking/dockcnst.h"
#include "components/docking/docktlbr.h"
#include "platform/exceptions.h"
#include "platform/forms.h"

namespace toolbar_test {

using namespace platform;
using namespace docking;

namespace {

// Checks toolbar layout to the pixel: where buttons and separators land when the bar is docked at
// the top, docked at the left or floating, and how large its client area becomes. The fixture
// supplies a form with a top dock, a left dock and an empty toolbar, which the helpers fill in the
// order the children are to appear. A typical test adds children, docks the bar or calls Float,
// then reads the geometry back. Docked content starts at (0, 0); floating content starts at (4,
// 2), with 4 more pixels at the right and 1 below.
class ToolbarTest : public ::testing::Test {
protected:
  ToolbarTest() {
    form_.SetBounds(0, 0, 500, 300);
    top_ = new TDockEx(&form_, &form_);
    top_->SetAllowDrag(false);
    left_ = new TDockEx(&form_, &form_);
    left_->SetPosition(dpLeft);
    left_->SetAllowDrag(false);
    tb_ = new TToolbarEx(&form_);
    tb_->SetName("Tb");
  }
  QWidget* Button(int w = 23, int h = 22) {
    auto* c = new TCustomControl(&form_);
    c->SetBounds(0, 0, w, h);
    c->SetParent(tb_);
    return c;
  }
  // Unless a test sets a size, the expected values count such a separator as 6 pixels along the
  // row and as a 6 pixel gap between rows.
  TToolbarSepEx* Sep() {
    auto* s = new TToolbarSepEx(&form_);
    s->SetParentToolbar(tb_);
    return s;
  }
  // Reaches the floating state by undocking from top_, so the bar has been docked once before a
  // test reads its floating layout.
  void Float() {
    tb_->SetDockedTo(top_);
    tb_->SetDockedTo(nullptr);
  }
  TForm form_{nullptr};
  TDockEx* top_;
  TDockEx* left_;
  TToolbarEx* tb_;
};

TEST_F(ToolbarTest, WithoutChildrenMeasuresEightPlusMargins) {
  int bar = 0;
  tb_->GetBarSize(bar, dtNotDocked);
  EXPECT_EQ(bar, 8);
  // 16 by 11: the bare 8 pixel bar plus the floating margins. Passing a dock instead drops the
  // margins, which leaves 8 by 8.
  EXPECT_EQ(tb_->OrderControls(false, dtNotDocked, nullptr), QPoint(4 + 8 + 4, 2 + 8 + 1));
  EXPECT_EQ(tb_->OrderControls(false, dtNotDocked, top_), QPoint(8, 8));
}

TEST_F(ToolbarTest, DockedOneLineCentredAcross) {
  QWidget* a = Button(23, 22);
  QWidget* b = Button(30, 16);
  Sep();
  QWidget* c = Button(23, 22);
  tb_->SetDockedTo(top_);
  EXPECT_EQ(a->geometry(), QRect(0, 0, 23, 22));
  // The row is as high as its tallest button, 22, so the 16 pixel one sits (22 - 16) / 2 = 3
  // pixels down.
  EXPECT_EQ(b->geometry(), QRect(23, 3, 30, 16));
  EXPECT_EQ(c->x(), 23 + 30 + 6);
  EXPECT_EQ(tb_->ClientWidth(), 23 + 30 + 6 + 23);
}

TEST_F(ToolbarTest, FloatingMarginsAndWrapAtGroupsWithGapAndBreak) {
  Button();
  Button();
  TToolbarSepEx* s1 = Sep();
  QWidget* c = Button();
  TToolbarSepEx* s2 = Sep();
  s2->SetBlank(true);
  QWidget* d = Button();
  Float();
  EXPECT_EQ(tb_->ClientWidth(), 4 + 23 * 4 + 12 + 4);
  EXPECT_EQ(tb_->ClientHeight(), 2 + 22 + 1);
  tb_->SetFloatingWidth(4 + 46 + 6 + 4);  // room for the first group and its separator
  EXPECT_EQ(c->pos(), QPoint(4, 2 + 22 + 6));
  EXPECT_EQ(s1->Width(), 0);  // its row ended: the etched line between rows
  // The blank separator stays inside the second row, because 4 + 23 + 6 + 23 + 4 = 60 is exactly
  // the width allowed.
  EXPECT_EQ(d->pos(), QPoint(4 + 23 + 6, 2 + 22 + 6));
  ASSERT_EQ(tb_->RowBreaks().size(), 1u);
  // The low 16 bits hold the top of the row after the break, 2 + 22 + 6 = 30; the high bits are 0
  // here because the separator that ended the row is not blank.
  EXPECT_EQ(tb_->RowBreaks()[0], std::uint32_t(30));
  tb_->SetFloatingWidth(4 + 23 + 4);
  // Four rows now, but two breaks: the wrap between the first two buttons lies inside a group and
  // records none.
  ASSERT_EQ(tb_->RowBreaks().size(), 2u);
  EXPECT_EQ(tb_->RowBreaks()[1] >> 16, 1u);  // Blank
}

TEST_F(ToolbarTest, LongGroupWrapsInsideAndFloatingWidthHasAFloor) {
  QWidget* a = Button();
  QWidget* b = Button();
  QWidget* c = Button();
  Sep();
  QWidget* d = Button();
  Float();
  tb_->SetFloatingWidth(10);  // below the widest control + 8: 31 counts
  EXPECT_EQ(a->pos(), QPoint(4, 2));
  EXPECT_EQ(b->pos(), QPoint(4, 2 + 22));  // no gap inside a group
  EXPECT_EQ(c->pos(), QPoint(4, 2 + 44));
  // Three rows of 22 make 66, and the 6 pixel gap appears because a separator, not a wrap inside
  // the group, ends the third row.
  EXPECT_EQ(d->pos(), QPoint(4, 2 + 66 + 6));
}

TEST_F(ToolbarTest, LeftDockUsesSizeVertAndSlavePairs) {
  QWidget* a = Button(23, 22);
  TToolbarSepEx* s = Sep();
  s->SetSizeVert(10);
  QWidget* wide = Button(60, 22);
  QWidget* narrow = Button(22, 40);
  // The pair shares one place in the order: the first control shows in a top dock, the second in a
  // left one, and docking again swaps them.
  tb_->SetSlaveControl(wide, narrow);
  tb_->SetDockedTo(left_);
  EXPECT_FALSE(ControlOf(wide)->Visible());
  EXPECT_TRUE(ControlOf(narrow)->Visible());
  // In a left dock the separator lies across the bar: as wide as the widest visible button, 23,
  // and SizeVert high. The next control therefore starts at 22 + 10 = 32.
  EXPECT_EQ(s->geometry(), QRect(0, 22, 23, 10));
  EXPECT_EQ(narrow->pos(), QPoint(0, 32));
  EXPECT_EQ(a->pos(), QPoint(0, 0));
  tb_->SetDockedTo(top_);
  EXPECT_TRUE(ControlOf(wide)->Visible());
  EXPECT_FALSE(ControlOf(narrow)->Visible());
}

TEST_F(ToolbarTest, PotentialSizesOfAKnownSet) {
  Button();
  Button();
  Sep();
  Button();
  Float();
  const std::vector<QPoint> sizes = tb_->BuildPotentialSizesList();
  // One row; the first group over the third; one button a row.
  EXPECT_EQ(sizes, (std::vector<QPoint>{{4 + 69 + 6 + 4, 25}, {4 + 46 + 4, 25 + 28}, {4 + 23 + 4, 25 + 22 + 28}}));
  // Listing the sizes tries several widths, yet must leave the stored one alone; 0 stands for a
  // single row.
  EXPECT_EQ(tb_->FloatingWidth(), 0);
}

TEST_F(ToolbarTest, ResizeTrackSnapsWithDeadZoneAndStoresOneRowAsZero) {
  Button();
  Button();
  Sep();
  Button();
  Float();
  const QRect start = tb_->Widget()->geometry();
  tb_->ResizeBegin(twshRight);
  QRect r;
  tb_->ResizeTrack(r, start, QPoint(tb_->Width() - 5, 5));  // inside the dead zone
  EXPECT_EQ(r, start);
  // The client width would be 83 - 20 = 63. The layouts are 83, 54 and 31 wide, so the outline
  // takes 54, the nearest.
  tb_->ResizeTrack(r, start, QPoint(tb_->Width() - 20, 5));
  const int b = tb_->FloatingBorderSize();
  EXPECT_EQ(r.width(), 54 + 2 * b);
  EXPECT_EQ(tb_->ResizeFloatingWidth(), 54);
  // Pulling past the widest layout gives the one-row size again, and that is kept as 0 rather than
  // as 83.
  tb_->ResizeTrack(r, start, QPoint(tb_->Width() + 30, 5));
  EXPECT_EQ(r, start);
  EXPECT_EQ(tb_->ResizeFloatingWidth(), 0);
  tb_->ResizeEnd(true);
  EXPECT_EQ(tb_->FloatingWidth(), 0);
}

TEST_F(ToolbarTest, OrderIndexClampsAndRefusesStrangers) {
  QWidget* a = Button();
  QWidget* b = Button();
  QWidget* c = Button();
  tb_->SetOrderIndex(c, -5);
  EXPECT_EQ(tb_->OrderIndex(c), 0);
  // The order was c, a, b after the first call; moving a to the end gives c, b, a, so b is left at
  // 1.
  tb_->SetOrderIndex(a, 99);
  EXPECT_EQ(tb_->OrderIndex(a), 2);
  EXPECT_EQ(tb_->OrderIndex(b), 1);
  TCustomControl stranger(&form_);
  stranger.SetName("Stranger");
  try {
    tb_->OrderIndex(&stranger);
    FAIL();
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Control 'Stranger' is not a child of the toolbar");
  }
}

TEST_F(ToolbarTest, SeparatorOnlyOnAToolbar) {
  TToolbarSepEx sep(&form_);
  try {
    sep.SetParentToolbar(nullptr);
    FAIL();
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "TToolbarSepEx can only be placed on a TToolbarEx");
  }
  // The refusal must come before any parenting, so the separator is still without a parent
  // afterwards.
  EXPECT_EQ(sep.parentWidget(), nullptr);
}

TEST_F(ToolbarTest, BreakLinesAtTopMinusFourAndThree) {
  Button();
  Sep();
  Button();
  Float();
  tb_->SetFloatingWidth(4 + 23 + 4);
  form_.Show();
  tb_->SetDockedTo(top_);
  tb_->SetDockedTo(nullptr);
  const QImage shot = tb_->ClientWidget()->grab().toImage();
  // The mask strips the blank flag from the high half and leaves the top of the second row, 30.
  // The line is thus expected at 26 and 27, inside the gap that runs from 24 to 29.
  const int top = int(tb_->RowBreaks().at(0) & 0xFFFF);
  EXPECT_EQ(shot.pixel(10, top - 4), ColorToQColor(clBtnShadow).rgb());
  EXPECT_EQ(shot.pixel(10, top - 3), ColorToQColor(clBtnHighlight).rgb());
  EXPECT_EQ(shot.pixel(10, top - 5), ColorToQColor(clBtnFace).rgb());
}

TEST_F(ToolbarTest, RebuiltAtRunTime) {
  tb_->SetDockedTo(top_);
  // The children are added while updates are held back, so the width checked after EndUpdate comes
  // from the whole set. The separator at the end counts too: 3 * 29 = 87.
  tb_->BeginUpdate();
  for (int i = 0; i < 3; ++i) {
    Button();
    Sep();
  }
  tb_->EndUpdate();
  EXPECT_EQ(tb_->ClientWidth(), 3 * (23 + 6));
  for (QObject* o : tb_->ClientWidget()->children())
    if (auto* w = qobject_cast<QWidget*>(o)) delete w;
  EXPECT_EQ(tb_->ClientWidth(), 8);
}

TEST_F(ToolbarTest, LoadingOrdersTheControlsByTheirPlaces) {
  // Put on the toolbar right to left; loaded, they are ordered left to
  // right, or top to bottom for a toolbar docked left.
  for (bool leftDock : {false, true}) {
    form_.BeginLoad();
    auto* tb = new TToolbarEx(&form_);
    if (leftDock) tb->SetDockedTo(left_);
    std::vector<QWidget*> made;
    // Created as 50, 10, 30, the controls must end as 10, 30, 50, so made[1] comes first and
    // made[0] last. For the left dock the same numbers are used as y.
    for (int place : {50, 10, 30}) {
      auto* c = new TCustomControl(&form_);
      c->SetParent(tb);
      c->SetBounds(leftDock ? 0 : place, leftDock ? place : 0, 20, 20);
      made.push_back(c);
    }
    EXPECT_EQ(tb->OrderIndex(made[1]), 1);  // insertion order until loaded
    form_.EndLoad();
    EXPECT_EQ(tb->OrderIndex(made[1]), 0) << leftDock;
    EXPECT_EQ(tb->OrderIndex(made[2]), 1) << leftDock;
    EXPECT_EQ(tb->OrderIndex(made[0]), 2) << leftDock;
  }
}

TEST_F(ToolbarTest, PressOnASeparatorIsAPressOnTheToolbar) {
  tb_->SetDockedTo(top_);
  QWidget* button = Button();
  TToolbarSepEx* sep = Sep();
  Button();
  QPoint got(-1, -1);
  TComponent* sender = nullptr;
  int presses = 0;
  tb_->OnMouseDown = [&](TComponent* s, TMouseButton, TShiftState, int x, int y) {
    sender = s;
    got = QPoint(x, y);
    ++presses;
  };
  int sepPresses = 0;
  sep->OnMouseDown = [&](TComponent*, TMouseButton, TShiftState, int, int) { ++sepPresses; };
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 3), QPointF(sep->mapToGlobal(QPoint(2, 3))), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  // sendEvent delivers at once, so both counters are final when it returns.
  QApplication::sendEvent(sep, &press);
  EXPECT_EQ(sepPresses, 1);
  EXPECT_EQ(sender, tb_);
  EXPECT_EQ(presses, 1);  // once, not again by Qt's propagation
  // The toolbar's mouse handlers count from its window's corner: 2 pixels
  // of docked frame before the client area.
  EXPECT_EQ(got, QPoint(2 + 23 + 2, 2 + 3));
  EXPECT_TRUE(tb_->ChildControlTransparent(sep));
  EXPECT_FALSE(tb_->ChildControlTransparent(button));
}

}  // namespace

}  // namespace toolbar_test
