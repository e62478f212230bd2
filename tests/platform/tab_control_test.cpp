// The tab control: tabs added and deleted by index, the selection that
// follows, and the change events only a user's click raises.
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/exceptions.h"
#include "platform/tab_control.h"

namespace tab_control_test {

namespace {

TEST(TabControl, TabsByIndexAndTheSelection) {
  platform::TTabControl tabs(nullptr);
  int changes = 0;
  tabs.OnChange = [&](platform::TComponent*) { ++changes; };
  tabs.SetTabs({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
  EXPECT_EQ(tabs.TabCount(), 4);
  EXPECT_EQ(tabs.TabIndex(), 0);
  tabs.SetTabIndex(3);
  // Starts with a selected. After deleting d and then c, two tabs are left, so the insert at 9
  // appends e.
  tabs.DeleteTab(3);
  EXPECT_EQ(tabs.TabIndex(), 2) << "the neighbour is selected";
  tabs.DeleteTab(2);
  tabs.InsertTab(9, QStringLiteral("e"));
  EXPECT_EQ(tabs.Tabs(), QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("e")}));
  tabs.SetTabIndex(1);
  // Three tabs are left, so 7 is out of range; setting it is ignored, while deleting a tab out of
  // range raises.
  tabs.SetTabIndex(7);
  EXPECT_EQ(tabs.TabIndex(), 1);
  EXPECT_EQ(changes, 0) << "the program's changes raise no events";
  EXPECT_THROW(tabs.DeleteTab(5), platform::EListError);
  // The last pixel row of the bar is height - 1, so the page area has to start below it.
  EXPECT_GT(tabs.DisplayRect().top(), tabs.TabBar()->height() - 1);
}

TEST(TabControl, ClickAsksOnChangingThenRaisesOnChange) {
  platform::TTabControl tabs(nullptr);
  tabs.SetTabs({QStringLiteral("one"), QStringLiteral("two")});
  tabs.show();
  bool allow = false;
  int asked = 0, changes = 0;
  // The handler answers through the reference. A refused click keeps the old tab and raises no
  // OnChange, which is why two clicks give one change.
  tabs.OnChanging = [&](platform::TComponent*, bool& a) {
    ++asked;
    a = allow;
  };
  tabs.OnChange = [&](platform::TComponent*) { ++changes; };
  // Both clicks use this point: the first is refused and the second allowed.
  const QPoint second = tabs.TabBar()->tabRect(1).center();
  QTest::mouseClick(tabs.TabBar(), Qt::LeftButton, {}, second);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(tabs.TabIndex(), 0) << "refused";
  allow = true;
  QTest::mouseClick(tabs.TabBar(), Qt::LeftButton, {}, second);
  EXPECT_EQ(tabs.TabIndex(), 1);
  EXPECT_EQ(changes, 1);
}

}  // namespace

}  // namespace tab_control_test
