// Tool windows: activation of a floating window and its form, closing,
// Esc, the close button's press tracking, the sizing frame, the posted frame
// repaint, and the hook callbacks reached by their messages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QtTest/QTest>

#include "components/docking/dockcmn.h"
#include "components/docking/docktlbr.h"
#include "platform/colors.h"
#include "platform/forms.h"
#include "platform/messages.h"
#include "platform/screen.h"
#include "tests/docking/fixed_bar.h"

namespace toolwin_input_test {

using namespace platform;
using namespace docking;

namespace {

class ToolWinInputTest : public ::testing::Test {
protected:
  ToolWinInputTest() {
    SetForegroundSource([this] { return active_; });
    form_ = new TForm(nullptr);
    form_->SetBounds(10, 10, 400, 300);
    other_ = new TForm(nullptr);
    other_->SetBounds(500, 10, 200, 200);
    top_ = new TDockEx(form_, form_);
    bar_ = new FixedBar(nullptr, 60, 20);
    bar_->SetCaption("Tools");
  }
  ~ToolWinInputTest() override {
    delete bar_;
    delete other_;
    delete form_;
    SetForegroundSource(nullptr);
  }
  // Shows both forms, the other one active, and floats the bar on the form.
  void Float() {
    form_->Show();
    other_->Show();
    bar_->SetDockedTo(top_);
    bar_->SetDockedTo(nullptr);
    Activate(other_);
  }
  // The offscreen platform activates every window it shows (the bar too,
  // which then hands the activation to its form): that passes first.
  static void Activate(QWidget* w) {
    QTest::qWait(30);
    w->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), w);
    QTest::qWait(30);
    QCOMPARE(QApplication::activeWindow(), w);
  }
  // The close button's loop runs inside the press: what follows it is
  // posted first, and Probe runs in its turn among those events.
  void Post(QEvent::Type type, QPoint at) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QCoreApplication::postEvent(
        bar_, new QMouseEvent(type, QPointF(at), QPointF(bar_->mapToGlobal(at)), button, held, Qt::NoModifier));
  }
  void Probe(std::function<void()> f) { QMetaObject::invokeMethod(bar_, std::move(f), Qt::QueuedConnection); }
  void Press(QPoint at) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), QPointF(bar_->mapToGlobal(at)), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(bar_, &e);
  }
  // Press on the close button, move along the given points, release at the
  // last one.
  void PressCloseAndReleaseAfter(const QRect& button, const std::vector<QPoint>& moves) {
    for (QPoint p : moves) Post(QEvent::MouseMove, p);
    Post(QEvent::MouseButtonRelease, moves.empty() ? button.center() : moves.back());
    Press(button.center());
  }
  bool active_ = true;
  TForm* form_;
  TForm* other_;
  TDockEx* top_;
  FixedBar* bar_;
};

TEST_F(ToolWinInputTest, MouseActivateTakesNoActivationAndActivatesTheForm) {
  Float();
  EXPECT_EQ(bar_->Perform(WM_MOUSEACTIVATE), MA_NOACTIVATE);
  QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(form_));

  Activate(other_);
  bar_->ActivateParent = false;
  EXPECT_EQ(bar_->Perform(WM_MOUSEACTIVATE), MA_NOACTIVATE);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), static_cast<QWidget*>(other_));

  // Above all forms, the window has no form to activate.
  bar_->ActivateParent = true;
  bar_->SetFloatingMode(fmOnTopOfAllForms);  // shown again: activated by the platform
  Activate(other_);
  bar_->Perform(WM_MOUSEACTIVATE);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), static_cast<QWidget*>(other_));

  bar_->SetDockedTo(top_);  // docked: the default answer
  EXPECT_NE(bar_->Perform(WM_MOUSEACTIVATE), MA_NOACTIVATE);
}

TEST_F(ToolWinInputTest, PressOnTheFloatingWindowAsksHowToActivate) {
  Float();
  int asked = 0;
  auto old = bar_->WindowProc;
  bar_->WindowProc = [&](TMessage& m) {
    if (m.Msg == WM_MOUSEACTIVATE) ++asked;
    old(m);
  };
  // Right button: a left press would start the move loop.
  QTest::mouseClick(bar_->Widget()->windowHandle(), Qt::RightButton, {}, QPoint(20, 20));
  bar_->WindowProc = old;
  EXPECT_EQ(asked, 1);
  QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(form_));
}

TEST_F(ToolWinInputTest, ActivationKeepsTheFormCaptionActive) {
  Float();
  ASSERT_FALSE(form_->FrameActive());
  // Activated from the form itself: the form keeps an active caption and
  // stays where it is.
  bar_->Perform(WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<std::intptr_t>(form_));
  EXPECT_TRUE(form_->FrameActive());
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), static_cast<QWidget*>(other_));
  bar_->Perform(WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_FALSE(form_->FrameActive());
  // From another window: the form is activated.
  bar_->Perform(WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<std::intptr_t>(other_));
  QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(form_));
  // Deactivation never shows an active form's caption inactive.
  bar_->Perform(WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_TRUE(form_->FrameActive());
}

TEST_F(ToolWinInputTest, ActivatedWhileHiddenActivatesAnotherWindow) {
  Float();
  Activate(form_);
  bar_->SetVisible(false);
  other_->hide();
  bar_->Perform(WM_ACTIVATE, WA_ACTIVE, 0);
  QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(form_));
}

TEST_F(ToolWinInputTest, PickWindowToActivatePrefersWindowsNotKeptOnTop) {
  other_->Show();
  form_->Show();
  form_->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  form_->show();
  EXPECT_EQ(TCustomToolWindowEx::PickWindowToActivate(form_), other_);
  EXPECT_EQ(TCustomToolWindowEx::PickWindowToActivate(other_), form_);  // only a topmost one left
  other_->setEnabled(false);
  EXPECT_EQ(TCustomToolWindowEx::PickWindowToActivate(nullptr), form_);
  form_->hide();
  EXPECT_EQ(TCustomToolWindowEx::PickWindowToActivate(nullptr), nullptr);
}

// WM_CLOSE on the bar closes its form; the window manager's close hides the
// bar alone, as its close button does, so closing a palette cannot end the
// program through the main window.
TEST_F(ToolWinInputTest, ClosingTheFloatingWindowClosesItsFormTheWindowManagerHidesTheBar) {
  Float();
  int closes = 0;
  form_->OnClose = [&](TComponent*, TCloseAction&) { ++closes; };
  bar_->Perform(WM_CLOSE);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(form_->isVisible());

  form_->Show();
  bar_->UpdateVisibility();
  ASSERT_TRUE(bar_->isVisible());
  bar_->Widget()->close();  // what the window manager's close does
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(form_->isVisible());
  EXPECT_EQ(bar_->ParentComponent(), bar_->FloatingHost());  // the bar itself is not freed
  EXPECT_FALSE(bar_->Visible());
}

TEST_F(ToolWinInputTest, EscOnTheFloatingWindowFocusesTheForm) {
  Float();
  QKeyEvent shiftEsc(QEvent::KeyPress, Qt::Key_Escape, Qt::ShiftModifier);
  QApplication::sendEvent(bar_, &shiftEsc);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), static_cast<QWidget*>(other_));
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(bar_, &esc);
  QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(form_));
}

TEST_F(ToolWinInputTest, CloseButtonTracksPressMoveOutMoveBackAndRelease) {
  Float();
  int closed = 0;
  bar_->OnClose = [&](TComponent*) { ++closed; };
  const QRect button = bar_->FloatingCloseButtonArea();
  const QPoint out = button.center() - QPoint(30, 0);
  std::vector<bool> pressed;
  auto probe = [&] { Probe([&] { pressed.push_back(bar_->CloseButtonPressed()); }); };

  probe();
  Post(QEvent::MouseMove, out);
  probe();
  Post(QEvent::MouseButtonRelease, out);  // released outside: stays
  Press(button.center());
  EXPECT_EQ(pressed, (std::vector<bool>{true, false}));
  EXPECT_EQ(closed, 0);
  EXPECT_TRUE(bar_->Visible());
  EXPECT_FALSE(bar_->CloseButtonPressed());

  pressed.clear();
  Post(QEvent::MouseMove, out);
  Post(QEvent::MouseMove, button.center());  // moved back in
  probe();
  Post(QEvent::MouseButtonRelease, button.center());
  Press(button.center());
  EXPECT_EQ(pressed, std::vector<bool>{true});
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(bar_->Visible());
  EXPECT_FALSE(bar_->CloseButtonPressed());
}

TEST_F(ToolWinInputTest, CloseQueryCanKeepTheWindowAndDockedButtonTracksToo) {
  auto* dragDock = new TDockEx(form_, form_);
  bar_->SetCloseButtonWhenDocked(true);
  bar_->SetDockedTo(dragDock);
  form_->Show();
  int closed = 0;
  bool allow = false;
  bar_->OnCloseQuery = [&](TComponent*, bool& can) { can = allow; };
  bar_->OnClose = [&](TComponent*) { ++closed; };
  const QRect button = bar_->DockedCloseButtonArea();
  PressCloseAndReleaseAfter(button, {});
  EXPECT_EQ(closed, 0);
  EXPECT_TRUE(bar_->Visible());
  allow = true;
  PressCloseAndReleaseAfter(button, {});
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(bar_->Visible());
}

TEST_F(ToolWinInputTest, PressedCloseButtonIsDrawnPushed) {
  Float();
  const QRect button = bar_->FloatingCloseButtonArea().adjusted(1, 1, -1, -1);
  const QImage up = bar_->grab().toImage().copy(button);
  QImage down;
  Probe([&] { down = bar_->grab().toImage().copy(button); });
  Post(QEvent::MouseButtonRelease, QPoint(0, 0));
  Press(button.center());
  ASSERT_FALSE(down.isNull());
  EXPECT_NE(up, down);
  // A pushed button's top-left edge is dark.
  EXPECT_NE(down.pixel(0, 0), up.pixel(0, 0));
  EXPECT_EQ(bar_->grab().toImage().copy(button), up);  // up again after the release
}

TEST_F(ToolWinInputTest, ResizableFloatingFrameIsTheSizingFrame) {
  bar_->SetDockedTo(top_);
  bar_->SetDockedTo(nullptr);
  const int cap = TCustomToolWindowEx::FloatingCaptionHeight();
  EXPECT_EQ(bar_->NonClientX(), 2 * GetSystemMetrics(SM_CXFRAME));
  EXPECT_EQ(bar_->NonClientY(), 2 * GetSystemMetrics(SM_CYFRAME) + cap);
  EXPECT_EQ(bar_->Width(), 60 + 2 * 4);
  EXPECT_EQ(bar_->FloatingCaptionArea().topLeft(), QPoint(4, 4));
  bar_->SetResizable(false);
  EXPECT_EQ(bar_->NonClientX(), 2 * GetSystemMetrics(SM_CXDLGFRAME));
  EXPECT_EQ(bar_->Width(), 60 + 2 * 3);
  EXPECT_EQ(bar_->FloatingCaptionArea().topLeft(), QPoint(3, 3));
}

TEST_F(ToolWinInputTest, DockedFrameRepaintsArePostedAndCoalesced) {
  form_->Show();
  bar_->SetDockedTo(top_);
  QTest::qWait(50);
  const int before = bar_->FramePaintCount();
  for (int i = 0; i < 10; ++i) bar_->InvalidateDockedNCArea();
  EXPECT_EQ(RemovePostedMessages(bar_, WM_DkPaintDockedNCArea, WM_DkPaintDockedNCArea), 1);  // one queued
  for (int i = 0; i < 10; ++i) bar_->InvalidateDockedNCArea();
  QTest::qWait(50);
  EXPECT_EQ(bar_->FramePaintCount(), before + 1);
  EXPECT_FALSE(HasPostedMessage(bar_, WM_DkPaintDockedNCArea, WM_DkPaintDockedNCArea));

  // A frame painted meanwhile takes the pending repaint with it.
  bar_->InvalidateDockedNCArea();
  bar_->repaint();
  EXPECT_FALSE(HasPostedMessage(bar_, WM_DkPaintDockedNCArea, WM_DkPaintDockedNCArea));
}

TEST_F(ToolWinInputTest, HookCallbacksFollowTheirMessages) {
  Float();
  ASSERT_TRUE(bar_->isVisible());
  // The application is deactivated.
  active_ = false;
  docking::SentMessageWatcher(other_, WM_ACTIVATEAPP, 0, 0);
  EXPECT_FALSE(bar_->isVisible());
  active_ = true;
  docking::SentMessageWatcher(other_, WM_ACTIVATEAPP, 1, 0);
  EXPECT_TRUE(bar_->isVisible());
  // Another form's changes leave the window alone; its own form's do not.
  other_->ShowWindow(SW_MINIMIZE);
  EXPECT_TRUE(bar_->isVisible());
  form_->ShowWindow(SW_MINIMIZE);  // the installed watcher passes the message on
  EXPECT_FALSE(bar_->isVisible());
  form_->ShowWindow(SW_RESTORE);
  EXPECT_TRUE(bar_->isVisible());
  // The form about to go hands its floating window over.
  ASSERT_EQ(bar_->windowHandle()->transientParent(), form_->windowHandle());
  docking::WindowDestroyWatcher(form_);
  EXPECT_EQ(bar_->windowHandle()->transientParent(), nullptr);
}

TEST_F(ToolWinInputTest, AHeldBarFloatsOutUnseenAndShowsOnceLetGo) {
  form_->Show();
  bar_->SetDockedTo(top_);
  ASSERT_TRUE(bar_->isVisible());
  // Held twice (holds nest) while its dock's window would close: undocked,
  // it stays hidden and still wants to show.
  bar_->HoldHidden(true);
  bar_->HoldHidden(true);
  bar_->SetDockedTo(nullptr);
  EXPECT_FALSE(bar_->isVisible());
  EXPECT_TRUE(bar_->Visible());
  bar_->HoldHidden(false);
  EXPECT_FALSE(bar_->isVisible());
  bar_->HoldHidden(false);
  EXPECT_TRUE(bar_->isVisible());
}

TEST(ToolWinParams, ToolbarsAskForLessThanToolWindows) {
  FixedBar bar(nullptr, 10, 10);
  EXPECT_TRUE(bar.Params().CallInheritedAlign);
  EXPECT_TRUE(bar.Params().EightWaySizing);
  EXPECT_TRUE(bar.Params().ConfineCursorWhileSizing);
  docking::TToolbarEx tb(nullptr);
  EXPECT_FALSE(tb.Params().CallInheritedAlign);
  EXPECT_FALSE(tb.Params().EightWaySizing);
  EXPECT_FALSE(tb.Params().ConfineCursorWhileSizing);
  EXPECT_TRUE(tb.ToolbarParams().SortOnLoad);
  EXPECT_TRUE(tb.ToolbarParams().SortInDesigner);
}

}  // namespace

}  // namespace toolwin_input_test
