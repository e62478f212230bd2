// The menu bar's keyboard mode ends when its window is clicked or
// deactivated: the keys go back to the control that had them, or to the
// window itself.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <vector>

#include "platform/menubar_mode.h"

namespace menubar_mode_test {

using platform::TMenuBarMode;

class MenuBarMode : public testing::Test {
protected:
  void SetUp() override {
    window.setGeometry(100, 100, 200, 200);
    bar->addMenu(QStringLiteral("&Edit"))->addAction(QStringLiteral("&Copy"));
    bar->addMenu(QStringLiteral("&Color"))->addAction(QStringLiteral("&Red"));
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

// The keys that leave the mode give the keys back as a click does: Esc
// after Esc closed the menu, Alt again, F10 (which opens the first menu).
// A letter typed then is the window's, and opens no menu of the bar.
TEST_F(MenuBarMode, TheKeysThatLeaveTheModeGiveTheKeysBack) {
  enum Key { AltE, Alt, F10, Esc };
  const struct {
    const char* name;
    std::vector<Key> enter;
    bool menuOpen;  // after enter: a menu open, else the bar marked
    std::vector<Key> leave;
  } cases[] = {
      {"Alt+E Esc, Esc", {AltE, Esc}, false, {Esc}},
      {"Alt, Alt", {Alt}, false, {Alt}},
      {"F10, F10", {F10}, true, {F10}},
      {"F10 Esc, Esc", {F10, Esc}, false, {Esc}},
      {"F10 Esc, F10", {F10, Esc}, false, {F10}},
      {"Alt+E Esc, Esc Esc", {AltE, Esc}, false, {Esc, Esc}},
  };
  auto press = [](Key key) {
    QWidget* to = QApplication::activePopupWidget();
    if (!to) to = QApplication::focusWidget();
    if (!to) to = QApplication::activeWindow();
    switch (key) {
      case AltE: QTest::keyClick(to, Qt::Key_E, Qt::AltModifier); break;
      case Alt:
        QTest::keyPress(to, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(to, Qt::Key_Alt, Qt::NoModifier);
        break;
      case F10: QTest::keyClick(to, Qt::Key_F10); break;
      case Esc: QTest::keyClick(to, Qt::Key_Escape); break;
    }
    QCoreApplication::processEvents();
  };
  for (QWidget* had : {static_cast<QWidget*>(nullptr), static_cast<QWidget*>(edit)}) {
    for (const auto& c : cases) {
      if (had) had->setFocus();
      else if (QApplication::focusWidget()) QApplication::focusWidget()->clearFocus();
      for (Key k : c.enter) press(k);
      EXPECT_NE(bar->activeAction(), nullptr) << c.name << ": a title is marked";
      if (c.menuOpen) {
        EXPECT_NE(QApplication::activePopupWidget(), nullptr) << c.name;
      } else {
        EXPECT_EQ(QApplication::focusWidget(), bar) << c.name;
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << c.name;
      }
      for (Key k : c.leave) press(k);
      EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << c.name;
      EXPECT_EQ(QApplication::focusWidget(), had) << c.name;
      QTest::keyClick(had ? had : &window, Qt::Key_C);
      QCoreApplication::processEvents();
      EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << c.name << ": C opened a menu";
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      if (had) edit->clear();
    }
  }
}

}  // namespace menubar_mode_test
