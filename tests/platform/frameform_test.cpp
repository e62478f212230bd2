/*
 * Drives real forms through their own frame: geometry, window messages, the loops for moving and
 * sizing, maximising, caption buttons, activation and painting on the frame. HookForm records the
 * messages of those loops and lets a test change their rectangles. A press on the caption or a
 * border does not return until its loop has ended, so the moves, keys and release that end it must
 * be queued before the press. Tests that depend on focus or caption colour wait for activation
 * first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "platform/application.h"
#include "platform/extctrls.h"
#include "platform/forms.h"
#include "platform/stdctrls.h"

namespace frameform_test {

using namespace platform;

namespace {

// A form that watches the hooks of the move and size loops.
class HookForm : public TForm {
public:
  using TForm::TForm;
  // Stands before TForm's handling. The moving and sizing messages end here, after the hook has
  // edited the rectangle in place through the pointer in LParam; the others are noted and passed
  // on, unless a command is swallowed.
  void Dispatch(TMessage& m) override {
    switch (m.Msg) {
      case WM_MOVING: {
        auto* r = reinterpret_cast<QRect*>(m.LParam);
        // Logged before the hook runs, so the list holds what the loop proposed and the form's
        // geometry shows what the hook made of it.
        moving.push_back(*r);
        if (onMoving) onMoving(*r);
        return;
      }
      case WM_SIZING: {
        auto* r = reinterpret_cast<QRect*>(m.LParam);
        sizing.push_back({unsigned(m.WParam), *r});
        if (onSizing) onSizing(*r);
        return;
      }
      case WM_GETMINMAXINFO:
        // The hook fills in its answer first and the message then goes on to the base class.
        if (onMinMax) onMinMax(*reinterpret_cast<TMinMaxInfo*>(m.LParam));
        break;
      case WM_ENTERSIZEMOVE: log.push_back("enter"); break;
      case WM_EXITSIZEMOVE: log.push_back("exit"); break;
      case WM_SYSCOMMAND:
        // The low four bits of a system command carry extra data, such as the hit code in SC_MOVE
        // | HTCAPTION, and are masked off before the command is noted.
        commands.push_back(unsigned(m.WParam) & 0xFFF0);
        if (swallowCommands) return;
        break;
      default: break;
    }
    TForm::Dispatch(m);
  }
  struct Sized {
    unsigned edge;
    QRect rect;
  };
  std::vector<QRect> moving;
  std::vector<Sized> sizing;
  std::vector<std::string> log;
  std::vector<unsigned> commands;
  // When set, a command is logged but not carried out, so a test can press the close button and
  // keep its form.
  bool swallowCommands = false;
  std::function<void(QRect&)> onMoving, onSizing;
  std::function<void(TMinMaxInfo&)> onMinMax;
};

void SendMouse(QWidget* w, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons) {
  // The local point is taken from the widget's geometry, so for a maximised form it counts from
  // the visible corner and not from the cut-off frame.
  QMouseEvent e(type, QPointF(global - w->geometry().topLeft()), QPointF(global), button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

// Sent in turn by the loop that the next press starts. (Queued mouse events
// of one device share their point in Qt, so each is made when it is due.)
void Later(std::function<void()> step) { QTimer::singleShot(0, std::move(step)); }
// The weak pointer makes the step do nothing if the widget is gone by the time it is due.
void PostMove(QWidget* w, QPoint global) {
  Later([w = QPointer<QWidget>(w), global] {
    if (w) SendMouse(w, QEvent::MouseMove, global, Qt::NoButton, Qt::LeftButton);
  });
}
void PostRelease(QWidget* w, QPoint global) {
  Later([w = QPointer<QWidget>(w), global] {
    if (w) SendMouse(w, QEvent::MouseButtonRelease, global, Qt::LeftButton, {});
  });
}
void PostKey(QWidget* w, int key) {
  Later([w = QPointer<QWidget>(w), key] {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    if (w) QCoreApplication::sendEvent(w, &e);
  });
}
// Blocks for as long as the loop it starts is running; whatever ends that loop has to be queued
// already.
void Press(QWidget* w, QPoint global, QEvent::Type type = QEvent::MouseButtonPress) {
  SendMouse(w, type, global, Qt::LeftButton, Qt::LeftButton);
}

QRgb Rgb(TColor c) { return ColorToQColor(c).rgb(); }

// Waits two seconds at most and returns false if the window does not become active, so callers
// assert on it.
bool Activate(QWidget* w) {
  w->activateWindow();
  return QTest::qWaitForWindowActive(w, 2000);
}

}  // namespace

TEST(FrameForm, ControlsLiveInTheClientArea) {
  TForm form(nullptr);
  form.SetBounds(10, 10, 300, 200);
  EXPECT_EQ(form.ClientWidth(), 292);   // a sizeable frame: 4 pixels a side
  EXPECT_EQ(form.ClientHeight(), 173);  // and a caption of 19
  EXPECT_EQ(form.WindowClientRect(), QRect(4, 23, 292, 173));
  auto* panel = new TPanel(&form, &form);
  EXPECT_EQ(panel->Parent(), &form);
  // The panel's parent is the form, while its widget sits in the inner client widget; that is why
  // its coordinates start below the caption.
  EXPECT_EQ(panel->Widget()->parentWidget(), form.ClientWidget());
  panel->SetAlign(alClient);
  EXPECT_EQ(panel->BoundsRect(), QRect(0, 0, 292, 173));
  form.SetClientWidth(200);
  // Setting the client width sizes the window around it: 200 + 2 * 4 = 208.
  EXPECT_EQ(form.Width(), 208);
  EXPECT_EQ(panel->Width(), 200);
  form.SetBorderStyle(bsToolWindow);
  // Frame, caption with its line, and frame again: the outer height of 200 stays and the client
  // area becomes 178 high.
  EXPECT_EQ(form.ClientHeight(), 200 - 3 - 16 - 3);
  EXPECT_EQ(panel->Height(), form.ClientHeight());
  form.SetBorderStyle(bsNone);
  EXPECT_EQ(form.ClientWidth(), form.Width());
  // Without a frame the client area takes the full outer size, and the aligned panel follows.
  EXPECT_EQ(panel->BoundsRect(), QRect(0, 0, 208, 200));
}

TEST(FrameForm, MouseEventsOfTheFormAreInClientCoordinates) {
  TForm form(nullptr);
  form.SetBorderStyle(bsSingle);
  form.SetBounds(50, 50, 200, 150);
  form.Show();
  std::vector<QPoint> downs;
  form.OnMouseDown = [&](TComponent*, TMouseButton, TShiftState, int x, int y) { downs.push_back({x, y}); };
  QTest::mousePress(form.ClientWidget(), Qt::LeftButton, {}, QPoint(5, 6));
  QTest::mouseRelease(form.ClientWidget(), Qt::LeftButton, {}, QPoint(5, 6));
  // Sent to the form itself at y = 1, inside the border of 3 pixels, and therefore not counted
  // below.
  Press(&form, form.WindowToScreen(QPoint(100, 1)));  // the border: no client event
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0], QPoint(5, 6));
}

TEST(FrameForm, WindowTextGoesThroughTheWindowProcedure) {
  TForm form(nullptr);
  std::vector<QString> seen;
  // Kept so that the replacement can pass each message on; without that call the caption would
  // never be set.
  const TFrameWindow::TWndMethod old = form.WindowProc;
  form.WindowProc = [&](TMessage& m) {
    if (m.Msg == WM_SETTEXT) seen.push_back(QString::fromUtf16(reinterpret_cast<const char16_t*>(m.LParam)));
    old(m);
  };
  form.SetCaption("Picture");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "Picture");
  EXPECT_EQ(form.Caption(), "Picture");
  EXPECT_EQ(form.windowTitle(), "Picture");
  char16_t buffer[5] = {u'x', u'x', u'x', u'x', u'x'};
  // The buffer size includes the closing zero, so 5 leaves room for 4 characters, and the return
  // value counts those without the zero.
  EXPECT_EQ(form.Perform(WM_GETTEXT, 5, reinterpret_cast<std::intptr_t>(buffer)), 4);
  EXPECT_EQ(QString::fromUtf16(buffer), "Pict");
  EXPECT_EQ(form.Perform(WM_GETTEXTLENGTH), 7);
  // The replacement refers to locals that are destroyed before the form, which was declared first,
  // so it must be taken out again.
  form.WindowProc = old;
}

TEST(FrameForm, MoveLoopAppliesTheRectangleTheMovingHookGives) {
  HookForm form(nullptr);
  form.SetBounds(100, 100, 300, 200);
  form.Show();
  // Snaps to the screen's left edge, as image windows do.
  form.onMoving = [](QRect& r) {
    // A left edge at 60 is left alone and one at 10 is pulled to 0.
    if (std::abs(r.left()) < 20) r.moveLeft(0);
  };
  const QPoint grip = form.WindowToScreen(QPoint(150, 10));
  PostMove(&form, grip + QPoint(-40, 5));
  PostMove(&form, grip + QPoint(-90, 30));
  PostRelease(&form, grip + QPoint(-90, 30));
  Press(&form, grip);  // the loop runs until the release
  // Two moves and the release, which proposes its rectangle once more.
  ASSERT_EQ(form.moving.size(), 3u);
  EXPECT_EQ(form.moving[0], QRect(60, 105, 300, 200));
  // The proposal follows the pointer from the start of the drag, 100 - 90 = 10, and is not shifted
  // by the earlier snap.
  EXPECT_EQ(form.moving[1], QRect(10, 130, 300, 200));
  EXPECT_EQ(form.geometry(), QRect(0, 130, 300, 200));
  EXPECT_EQ(form.log, (std::vector<std::string>{"enter", "exit"}));
  EXPECT_FALSE(form.InMoveSizeLoop());
}

TEST(FrameForm, EscapeEndsTheMoveWhereItBegan) {
  HookForm form(nullptr);
  form.SetBounds(100, 100, 300, 200);
  form.Show();
  const QPoint grip = form.WindowToScreen(QPoint(150, 10));
  PostMove(&form, grip + QPoint(70, 70));
  PostKey(&form, Qt::Key_Escape);
  Press(&form, grip);
  // The move did take place before Escape, so the geometry below shows a return and not a drag
  // that never began.
  EXPECT_EQ(form.moving.size(), 1u);
  EXPECT_EQ(form.geometry(), QRect(100, 100, 300, 200));
  EXPECT_EQ(form.log, (std::vector<std::string>{"enter", "exit"}));
}

TEST(FrameForm, KeyboardMoveFromTheSystemMenu) {
  HookForm form(nullptr);
  form.SetBounds(100, 100, 300, 200);
  form.Show();
  // The keys wait in the queue because the command below runs the loop and returns when Return
  // ends it.
  PostKey(&form, Qt::Key_Right);
  PostKey(&form, Qt::Key_Right);
  PostKey(&form, Qt::Key_Down);
  PostKey(&form, Qt::Key_Return);
  form.Perform(WM_SYSCOMMAND, SC_MOVE);
  // An arrow key moves by 8 pixels: two to the right give 100 + 16 = 116, one down gives 108.
  EXPECT_EQ(form.geometry(), QRect(116, 108, 300, 200));
}

TEST(FrameForm, SizeLoopKeepsTheMinimumAndAppliesTheSizingHook) {
  HookForm form(nullptr);
  form.SetBounds(100, 100, 300, 200);
  form.Show();
  form.onSizing = [](QRect& r) {
    // Applies to the width alone; setWidth keeps the left edge where it is.
    if (r.width() > 320) r.setWidth(320);
  };
  // The rightmost pixel column, halfway down and well away from the corners, so the drag sizes the
  // right edge alone.
  const QPoint edge = form.WindowToScreen(QPoint(299, 100));
  PostMove(&form, edge + QPoint(-500, 0));
  PostMove(&form, edge + QPoint(50, 3));
  PostRelease(&form, edge + QPoint(50, 3));
  Press(&form, edge);
  ASSERT_EQ(form.sizing.size(), 3u);
  EXPECT_EQ(form.sizing[0].edge, unsigned(WMSZ_RIGHT));
  EXPECT_EQ(form.sizing[0].rect, QRect(100, 100, 112, 200));  // the minimum tracking width
  // Logged at 300 + 50 = 350, before the hook cuts it to 320; the 3 pixels downwards do not count
  // for this edge.
  EXPECT_EQ(form.sizing[1].rect, QRect(100, 100, 350, 200));
  EXPECT_EQ(form.geometry(), QRect(100, 100, 320, 200));
  // The sizing frame takes 4 pixels on either side: 320 - 8 = 312.
  EXPECT_EQ(form.ClientWidth(), 312);
}

TEST(FrameForm, MaximiseTakesTheMinMaxHooksAnswer) {
  HookForm form(nullptr);
  form.SetBounds(100, 100, 300, 200);
  form.onMinMax = [](TMinMaxInfo& info) {
    info.ptMaxPosition = QPoint(50, 40);
    info.ptMaxSize = QPoint(600, 400);
  };
  form.Show();
  form.Perform(WM_SYSCOMMAND, SC_MAXIMIZE);
  EXPECT_EQ(form.geometry(), QRect(50, 40, 600, 400));
  EXPECT_EQ(form.WindowState(), wsMaximized);
  // The place to return to is remembered separately while the form is maximised, and SC_RESTORE
  // below goes back to it.
  EXPECT_EQ(form.NormalBounds(), QRect(100, 100, 300, 200));
  // Maximised, it neither sizes nor moves.
  EXPECT_EQ(form.Perform(WM_NCHITTEST, 0, PointToLParam(form.WindowToScreen(QPoint(0, 100)))), HTBORDER);
  // The command a caption drag gives. No release is queued here, as no loop may start; the empty
  // log confirms that none did.
  form.Perform(WM_SYSCOMMAND, SC_MOVE | unsigned(HTCAPTION), PointToLParam(form.WindowToScreen(QPoint(150, 10))));
  EXPECT_TRUE(form.log.empty());
  form.Perform(WM_SYSCOMMAND, SC_RESTORE);
  EXPECT_EQ(form.geometry(), QRect(100, 100, 300, 200));
  EXPECT_EQ(form.WindowState(), wsNormal);
  // A double click on the caption maximises too.
  Press(&form, form.WindowToScreen(QPoint(150, 10)), QEvent::MouseButtonDblClick);
  EXPECT_EQ(form.WindowState(), wsMaximized);
}

TEST(FrameForm, MaximisedTheFrameIsCutOffAtTheWorkArea) {
  HookForm form(nullptr);
  form.SetBounds(100, 100, 300, 200);
  form.Show();
  // The pixel checks further down expect the colour of an active caption.
  ASSERT_TRUE(Activate(&form));
  const QRect area = DesktopWorkArea();
  form.Perform(WM_SYSCOMMAND, SC_MAXIMIZE);
  // The window itself covers the work area and no more, so that no window
  // manager has a reason to move it; its frame lies beyond, cut off.
  EXPECT_EQ(form.geometry(), area);
  // WindowRect is the whole window including the hidden frame, whereas geometry is the part that
  // shows; the two differ by 4 pixels all round.
  EXPECT_EQ(form.WindowRect(), area.adjusted(-4, -4, 4, 4));
  EXPECT_EQ(form.ClientWidth(), area.width());
  EXPECT_EQ(form.ClientHeight(), area.height() - 19);  // below the caption
  // Counted from the visible corner, so just the caption of 19 lies above it.
  EXPECT_EQ(form.ClientWidget()->geometry(), QRect(0, 19, area.width(), area.height() - 19));
  // Counted from the corner of the whole window, the hidden frame adds 4 on the left and on top: 4
  // + 19 = 23.
  EXPECT_EQ(form.WindowClientRect(), QRect(4, 23, area.width(), area.height() - 19));
  // The caption starts at the window's first pixel, the close button fits.
  const QImage shown = form.grab().toImage();
  EXPECT_EQ(shown.pixel(0, 0), Rgb(clActiveCaption));
  // Row 17 is the last of the caption's 18 rows; the line under the caption follows it.
  EXPECT_EQ(shown.pixel(0, 17), Rgb(clActiveCaption));
  // The first entry is the close button. Its rectangle belongs to the whole window, so WindowRect,
  // not geometry, moves it to the screen.
  const QRect close = CaptionButtons(FormWindowStyle(bsSizeable, form.BorderIcons()), form.WindowSize())[0].Rect;
  const QRect closeOnScreen = close.translated(form.WindowRect().topLeft());
  EXPECT_TRUE(area.contains(closeOnScreen));
  form.swallowCommands = true;
  // Queued ahead of the press, which waits for the button to be let go.
  PostRelease(&form, closeOnScreen.center());
  Press(&form, closeOnScreen.center());
  // The first entry comes from maximising above, logged before swallowing was switched on.
  EXPECT_EQ(form.commands, (std::vector<unsigned>{SC_MAXIMIZE, SC_CLOSE}));
  // Restored, the window is whole again.
  form.swallowCommands = false;
  form.Perform(WM_SYSCOMMAND, SC_RESTORE);
  EXPECT_EQ(form.geometry(), QRect(100, 100, 300, 200));
  EXPECT_EQ(form.WindowRect(), form.geometry());
  EXPECT_EQ(form.WindowClientRect(), QRect(4, 23, 292, 173));
}

TEST(FrameForm, CaptionButtonsSendTheirCommandWhenReleasedOnThem) {
  struct Case {
    QPoint button;  // in the window
    QPoint release;
    unsigned command;  // 0: none
  };
  const Case cases[] = {
      {{285, 12}, {286, 13}, SC_CLOSE},
      {{285, 12}, {150, 12}, 0},  // let go elsewhere
      {{267, 12}, {267, 12}, SC_MAXIMIZE},
      {{251, 12}, {251, 12}, SC_MINIMIZE},
  };
  for (const Case& c : cases) {
    HookForm form(nullptr);
    form.SetBounds(100, 100, 300, 200);
    // The form must neither close nor change its state, as just the logged command matters here.
    form.swallowCommands = true;
    form.Show();
    // The pointer is moved before it is let go, so that the loop has seen it leave the button in
    // the second case.
    PostMove(&form, form.WindowToScreen(c.release));
    PostRelease(&form, form.WindowToScreen(c.release));
    Press(&form, form.WindowToScreen(c.button));
    EXPECT_EQ(form.commands, c.command ? std::vector<unsigned>{c.command} : std::vector<unsigned>{}) << c.button.x();
  }
}

TEST(FrameForm, DisabledCaptionButtonDoesNothing) {
  HookForm form(nullptr);
  // With one of the two boxes asked for, maximise is still drawn next to minimise but disabled.
  form.SetBorderIcons(TBorderIcons(biSystemMenu | biMinimize));
  form.SetBounds(100, 100, 300, 200);
  form.swallowCommands = true;
  form.Show();
  const QPoint max = form.WindowToScreen(QPoint(267, 12));
  Press(&form, max);  // no loop starts
  // Sent directly, since the press has returned at once and there is no loop waiting for a queued
  // release.
  SendMouse(&form, QEvent::MouseButtonRelease, max, Qt::LeftButton, {});
  EXPECT_TRUE(form.commands.empty());
}

TEST(FrameForm, ActivationSwitchesTheCaptionColours) {
  TForm a(nullptr), b(nullptr);
  a.SetBounds(0, 0, 300, 200);
  b.SetBounds(320, 0, 300, 200);
  std::vector<std::string> events;
  a.OnActivate = [&](TComponent*) { events.push_back("activate"); };
  a.OnDeactivate = [&](TComponent*) { events.push_back("deactivate"); };
  a.Show();
  b.Show();
  ASSERT_TRUE(Activate(&b));
  events.clear();  // showing may have activated a on the way
  ASSERT_TRUE(Activate(&a));
  // Caption rows run from 4 to 21 in a sizeable frame. The gradient's start shows the plain active
  // or inactive colour, which makes it the pixel to compare.
  const QPoint gradientStart(4, 21);  // the caption's bottom-left pixel
  EXPECT_TRUE(a.FrameActive());
  EXPECT_EQ(a.FrameImage().pixel(gradientStart), Rgb(clActiveCaption));
  // Activating the other form is what takes the activation from a, so both frames can be checked
  // after one step.
  ASSERT_TRUE(Activate(&b));
  EXPECT_FALSE(a.FrameActive());
  EXPECT_EQ(a.FrameImage().pixel(gradientStart), Rgb(clInactiveCaption));
  EXPECT_EQ(b.FrameImage().pixel(gradientStart), Rgb(clActiveCaption));
  EXPECT_EQ(events, (std::vector<std::string>{"activate", "deactivate"}));
}

TEST(FrameForm, TheFrameKeepsWhatIsPaintedOnItAndOnlyWhatShows) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 900, 700);
  form.Show();
  QCoreApplication::processEvents();
  const QRect client = form.WindowClientRect();
  // The client area is 892 by 673, which leaves 29684 pixels of frame at 4 bytes a pixel.
  EXPECT_EQ(form.FrameBytes(), std::size_t(4 * (900 * 700 - client.width() * client.height())));
  const QRect all(0, 0, 900, 700);
  // One point in the right border, one in the bottom border and one where the two meet, to tell
  // which painting came last.
  const QPoint right(897, 400), bottom(450, 697), corner(897, 697);
  const QImage before = form.FrameImage();
  {
    TWindowDC outer(&form);
    // This clip must survive the inner context; if the inner one replaced it, the green would miss
    // the right border.
    outer.Canvas().setClipRect(QRect(896, 0, 4, 700));  // the right border
    {
      // Its own state: another clip, given back at its end.
      TWindowDC inner(&form);
      inner.Canvas().setClipRect(QRect(0, 696, 900, 4));  // the bottom border
      // Painted first, so at the corner the green that follows covers the blue.
      inner.Canvas().fillRect(all, Qt::blue);
    }
    // The fill asks for the whole window, yet just the right border turns green, which leaves the
    // blue at the bottom and the caption alone.
    outer.Canvas().fillRect(all, Qt::green);
  }
  const QImage frame = form.FrameImage();
  EXPECT_EQ(frame.pixel(right), qRgb(0, 255, 0));
  EXPECT_EQ(frame.pixel(bottom), qRgb(0, 0, 255));
  EXPECT_EQ(frame.pixel(corner), qRgb(0, 255, 0));
  EXPECT_EQ(frame.pixel(10, 10), before.pixel(10, 10));  // the caption untouched
  // The window shows it.
  const QImage shown = form.grab().toImage();
  EXPECT_EQ(shown.pixel(right), qRgb(0, 255, 0));
  EXPECT_EQ(shown.pixel(bottom), qRgb(0, 0, 255));
}

TEST(FrameForm, EnterAndEscapeClickTheDialogButtons) {
  TForm form(nullptr);
  auto* edit = new TEdit(&form, &form);
  auto* memo = new TMemo(&form, &form);
  auto* ok = new TButton(&form, &form);
  auto* cancel = new TButton(&form, &form);
  auto* other = new TButton(&form, &form);
  ok->SetDefault(true);
  cancel->SetCancel(true);
  std::vector<std::string> clicks;
  ok->OnClick = [&](TComponent*) { clicks.push_back("ok"); };
  cancel->OnClick = [&](TComponent*) { clicks.push_back("cancel"); };
  other->OnClick = [&](TComponent*) { clicks.push_back("other"); };
  form.Show();
  // Focus changes and key handling below depend on the form being the active window.
  ASSERT_TRUE(Activate(&form));

  QTest::keyClick(edit, Qt::Key_Return);
  QTest::keyClick(edit, Qt::Key_Escape);
  QTest::keyClick(memo, Qt::Key_Return);  // the memo takes Enter itself
  other->setFocus();
  QTest::keyClick(other, Qt::Key_Return);  // a focused button takes it
  // The focus goes back to the edit as well; with the other button still focused, that button
  // would take Enter itself.
  ok->SetEnabled(false);
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Return);  // a disabled default button does not
  // One entry for each key that reached a button; the Enter in the memo and the one with the
  // default button disabled add nothing.
  EXPECT_EQ(clicks, (std::vector<std::string>{"ok", "cancel", "other"}));
  EXPECT_EQ(memo->Lines().size(), 1);

  // Sent to the edit, not to the form, so the key has to find its way up before the form closes.
  QTest::keyClick(edit, Qt::Key_F4, Qt::AltModifier);
  EXPECT_FALSE(form.Visible());
}

TEST(FrameForm, WaylandAsksForXcb) {
  // The environment belongs to the whole process, so both values are kept and put back at the end.
  const QByteArray wayland = qgetenv("WAYLAND_DISPLAY"), platform = qgetenv("QT_QPA_PLATFORM");
  qputenv("WAYLAND_DISPLAY", "wayland-0");
  // With no platform named, the function is free to choose one.
  qunsetenv("QT_QPA_PLATFORM");
  PreferXcbUnderWayland();
  EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), "xcb");
  qputenv("QT_QPA_PLATFORM", "offscreen");  // a platform named is kept
  PreferXcbUnderWayland();
  EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), "offscreen");
  // A null array means the variable was not set at all, in which case it is removed again instead
  // of being left behind empty.
  if (platform.isNull()) qunsetenv("QT_QPA_PLATFORM");
  else qputenv("QT_QPA_PLATFORM", platform);
  if (wayland.isNull()) qunsetenv("WAYLAND_DISPLAY");
  else qputenv("WAYLAND_DISPLAY", wayland);
}

}  // namespace frameform_test
