#include "platform/track_loop.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace track_loop_test {

using platform::RunTrackingLoop;

class TrackLoopTest : public ::testing::Test {
protected:
  TrackLoopTest() {
    window_.resize(200, 100);
    window_.show();
    window_.activateWindow();
    QApplication::processEvents();
  }
  // Ends a loop that a fault would keep running: the window hides.
  void Rescue(int ms) {
    QTimer::singleShot(ms, &window_, [this] {
      rescued_ = true;
      window_.hide();
    });
  }
  QWidget window_;
  bool rescued_ = false;
};

TEST_F(TrackLoopTest, AShortcutDoesNotFireWhileTheLoopRuns) {
  auto* action = new QAction(&window_);
  action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  window_.addAction(action);
  bool triggered = false;
  QObject::connect(action, &QAction::triggered, [&] { triggered = true; });
  // The shortcut works outside the loop.
  QTest::keyClick(&window_, Qt::Key_N, Qt::ControlModifier);
  ASSERT_TRUE(triggered);
  triggered = false;

  std::vector<int> keys;
  QTimer::singleShot(0, &window_, [&] { QTest::keyClick(&window_, Qt::Key_N, Qt::ControlModifier); });
  Rescue(3000);
  RunTrackingLoop(&window_, [&](QEvent* e, bool& done) {
    if (e->type() != QEvent::KeyPress) return;
    keys.push_back(static_cast<QKeyEvent*>(e)->key());
    done = static_cast<QKeyEvent*>(e)->key() == Qt::Key_N;
  });
  EXPECT_FALSE(rescued_);
  EXPECT_FALSE(triggered);
  EXPECT_EQ(keys, (std::vector<int>{Qt::Key_Control, Qt::Key_N}));
}

TEST_F(TrackLoopTest, AModalDialogOpenedMeanwhileEndsTheLoopAndGetsItsKeys) {
  // A timer opens a dialog while the loop runs: the loop lets go, and the
  // dialog's Escape reaches it, so the dialog and then the loop return.
  int events = 0, result = -1;
  QTimer::singleShot(0, &window_, [&] {
    QDialog dialog(&window_);
    auto* edit = new QLineEdit(&dialog);
    QTimer::singleShot(0, &dialog, [&] {
      edit->setFocus();
      QTest::keyClicks(edit, "ab");
      QTest::keyClick(edit, Qt::Key_Escape);
    });
    QTimer::singleShot(2000, &dialog, [&] { dialog.done(42); });
    result = dialog.exec();
    EXPECT_EQ(edit->text(), "ab");
  });
  Rescue(3000);
  RunTrackingLoop(&window_, [&](QEvent*, bool&) { ++events; });
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_EQ(events, 0);
  EXPECT_FALSE(rescued_);
}

TEST_F(TrackLoopTest, AfterTheLoopEndsItsInputIsDeliveredAgain) {
  // The loop ends on a key while a dialog above it still runs: the
  // dialog's later keys are its own.
  QLineEdit* edit = nullptr;
  QDialog* dialog = nullptr;
  int seen = 0;
  QTimer::singleShot(0, &window_, [&] {
    QDialog d(&window_, Qt::Window);  // not modal: the loop keeps the capture
    dialog = &d;
    edit = new QLineEdit(&d);
    d.show();
    QTimer::singleShot(0, &d, [&] {
      edit->setFocus();
      QTest::keyClick(edit, Qt::Key_X);  // the loop's, and it ends it
      QTest::keyClicks(edit, "cd");      // the edit's again
      d.close();
    });
    QEventLoop inner;
    QObject::connect(&d, &QDialog::finished, &inner, &QEventLoop::quit);
    QTimer::singleShot(2000, &inner, &QEventLoop::quit);
    inner.exec();
    EXPECT_EQ(edit->text(), "cd");
    dialog = nullptr;
  });
  Rescue(3000);
  RunTrackingLoop(&window_, [&](QEvent* e, bool& done) {
    if (e->type() == QEvent::KeyPress) ++seen, done = true;
  });
  EXPECT_EQ(seen, 1);
  EXPECT_FALSE(rescued_);
}

}  // namespace track_loop_test
