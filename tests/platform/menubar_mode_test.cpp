// The menu bar's keyboard mode ends when its window is clicked or
// deactivated: the keys go back to the control that had them, or to the
// window itself.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>

#include "platform/menubar_mode.h"

namespace menubar_mode_test {

using platform::TMenuBarMode;

class MenuBarMode : public testing::Test {
protected:
  void SetUp() override {
    window.setGeometry(100, 100, 200, 200);
    bar->addMenu(QStringLiteral("&Edit"))->addAction(QStringLiteral("&Copy"));
    bar->setGeometry(0, 0, 200, 24);
    edit->setGeometry(0, 40, 100, 24);
    plain->setGeometry(0, 100, 100, 50);
    new TMenuBarMode(bar);
    other.setGeometry(400, 100, 100, 100);
    window.show();
    Activate(&window);
  }
  static void Activate(QWidget* w) {
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  }
  // As Esc after one of its menus leaves it: the bar has the keys.
  void BarTakesTheKeys() {
    bar->setFocus(Qt::MenuBarFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), bar);
  }

  QWidget window;
  QMenuBar* bar = new QMenuBar(&window);
  QLineEdit* edit = new QLineEdit(&window);
  QWidget* plain = new QWidget(&window);
  QWidget other;
};

TEST_F(MenuBarMode, AClickInItsWindowGivesTheKeysBack) {
  // To the control that had them; else to the window itself.
  for (QWidget* had : {static_cast<QWidget*>(edit), static_cast<QWidget*>(nullptr)}) {
    if (had) had->setFocus();
    else if (QApplication::focusWidget()) QApplication::focusWidget()->clearFocus();
    BarTakesTheKeys();
    QTest::mouseClick(plain, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), had);
  }
  // A click on the bar itself keeps them there.
  BarTakesTheKeys();
  QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(150, 12));
  EXPECT_EQ(QApplication::focusWidget(), bar);
}

TEST_F(MenuBarMode, ItsWindowActiveAgainHasTheKeysItHadBefore) {
  edit->setFocus();
  BarTakesTheKeys();
  other.show();
  Activate(&other);
  QCoreApplication::processEvents();
  EXPECT_EQ(window.focusWidget(), edit);
  Activate(&window);
  EXPECT_EQ(QApplication::focusWidget(), edit);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("c"));
  EXPECT_EQ(edit->text(), QStringLiteral("c"));
}

}  // namespace menubar_mode_test
