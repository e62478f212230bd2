// Tab order: each windowed control's place among its parent's, moved by
// SetTabOrder, followed by the Tab key, entering containers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "platform/extctrls.h"
#include "platform/forms.h"
#include "platform/stdctrls.h"

namespace tab_order_test {

using namespace platform;

namespace {

// A form with three controls that take a tab place and one that does not. The form is declared
// first because the others are built on it, and their order of creation is their first tab order.
struct Row {
  TForm form{nullptr};
  TEdit* a = new TEdit(&form, &form);
  TLabel* label = new TLabel(&form, &form);  // drawn on the form: no place
  TEdit* b = new TEdit(&form, &form);
  TButton* c = new TButton(&form, &form);

  // Puts each control at the place it reports. A place out of range, or one reported twice, leaves
  // a null in the result, so the comparison fails.
  std::vector<TControl*> Order() {
    std::vector<TControl*> out(3, nullptr);
    for (TControl* k : {static_cast<TControl*>(a), static_cast<TControl*>(b), static_cast<TControl*>(c)}) {
      const int at = k->TabOrder();
      if (at >= 0 && at < 3) out[std::size_t(at)] = k;
    }
    return out;
  }
  // The controls Tab visits from a, in turn, until it comes back.
  std::vector<QWidget*> Tabbing() {
    std::vector<QWidget*> seen;
    a->setFocus();
    // The limit ends the walk even if Tab never comes back to a.
    for (int i = 0; i < 8; ++i) {
      QWidget* now = QApplication::focusWidget();
      if (!seen.empty() && now == seen.front()) break;
      seen.push_back(now);
      QTest::keyClick(now, Qt::Key_Tab);
    }
    return seen;
  }
};

TEST(TabOrder, FollowsCreationAndSkipsWhatIsDrawnOnTheParent) {
  Row r;
  EXPECT_EQ(r.a->TabOrder(), 0);
  EXPECT_EQ(r.b->TabOrder(), 1);
  EXPECT_EQ(r.c->TabOrder(), 2);
  EXPECT_EQ(r.label->TabOrder(), -1);
  // With no parent there are no neighbours to have a place among.
  TEdit orphan(nullptr);
  EXPECT_EQ(orphan.TabOrder(), -1);
}

TEST(TabOrder, MovingAControlShiftsTheOthersAndTabFollows) {
  struct Case {
    const char* what;
    int moved;  // 0 a, 1 b, 2 c
    int to;
    std::vector<int> order;
  };
  // In order the numbers name the controls from first to last. Moving a to 9 is cut to the last
  // place, giving b, c, a, or 1, 2, 0; a negative place changes nothing.
  const Case cases[] = {
      {"the last to the front", 2, 0, {2, 0, 1}},
      {"the first past the end", 0, 9, {1, 2, 0}},
      {"to its own place", 1, 1, {0, 1, 2}},
      {"a negative place", 1, -1, {0, 1, 2}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Row r;
    // The same controls twice, as Order gives TControl pointers and the focus is a QWidget.
    TControl* controls[] = {r.a, r.b, r.c};
    QWidget* widgets[] = {r.a, r.b, r.c};
    controls[k.moved]->SetTabOrder(k.to);
    std::vector<TControl*> want;
    for (int i : k.order) want.push_back(controls[i]);
    EXPECT_EQ(r.Order(), want);

    r.form.Show();
    r.form.activateWindow();
    // Keyboard focus goes to the active window, so the walk waits for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&r.form));
    // Tab from a goes round in the new order.
    std::vector<QWidget*> round;
    // Finds where a stands and reads on from there, wrapping at the end. For 2, 0, 1 it stands at
    // 1, so places 1, 2 and 0 are read.
    const auto start = std::find(k.order.begin(), k.order.end(), 0) - k.order.begin();
    for (std::size_t i = 0; i < 3; ++i) round.push_back(widgets[k.order[(std::size_t(start) + i) % 3]]);
    EXPECT_EQ(r.Tabbing(), round);
  }
}

TEST(TabOrder, AMemoMovedOrPassedStillTakesTheFocusByAClick) {
  TForm form(nullptr);
  auto* memo = new TMemo(&form, &form);
  auto* edit = new TEdit(&form, &form);
  // The moves let each control pass the other, ending with edit before memo.
  edit->SetTabOrder(0);
  memo->SetTabOrder(0);
  edit->SetTabOrder(0);
  form.Show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  edit->setFocus();
  // The edit holds the focus, so only this click can move it. The click goes to the viewport, but
  // the focus must land on the memo itself.
  QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(QApplication::focusWidget(), memo);
}

TEST(TabOrder, TabEntersAPanelBeforeGoingOn) {
  TForm form(nullptr);
  auto* first = new TEdit(&form, &form);
  auto* panel = new TPanel(&form, &form);
  // Made with the panel as parent, so these two are counted within it: inner1 and first can both
  // have place 1.
  auto* inner1 = new TEdit(&form, panel);
  auto* inner2 = new TEdit(&form, panel);
  auto* last = new TEdit(&form, &form);
  panel->SetBounds(0, 30, 200, 60);
  inner2->SetBounds(0, 30, 100, 21);
  last->SetBounds(0, 100, 100, 21);
  // The panel goes first, its controls with it; inside it inner2 before inner1.
  panel->SetTabOrder(0);
  inner2->SetTabOrder(0);
  EXPECT_EQ(panel->TabOrder(), 0);
  EXPECT_EQ(first->TabOrder(), 1);
  EXPECT_EQ(last->TabOrder(), 2);
  EXPECT_EQ(inner1->TabOrder(), 1);

  form.Show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  inner2->setFocus();
  std::vector<QWidget*> seen{QApplication::focusWidget()};
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    seen.push_back(QApplication::focusWidget());
  }
  // The panel is never a stop itself. After last, Tab goes round to the first control inside it.
  EXPECT_EQ(seen, (std::vector<QWidget*>{inner2, inner1, first, last, inner2}));
}

}  // namespace

}  // namespace tab_order_test
