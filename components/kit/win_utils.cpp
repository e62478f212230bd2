/*
 * Places, shows and activates windows, asks through message boxes, raises system errors and waits,
 * on top of Qt and the platform layer. The helpers are largely independent of one another, and
 * those taking a window or control do nothing when it is null. What survives between calls is the
 * wait cursor's nesting count with the cursor it saved, and the list of screen overlays, where a
 * second identical call undoes the first. Neither is locked, so both belong to the GUI thread.
 */
#include "components/kit/win_utils.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <sys/utsname.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "components/kit/res_utils.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/messages.h"
#include "platform/screen.h"
#include "platform/ticks.h"

using namespace platform;

namespace kit {

TCursor WaitCursor = crHourGlass;

namespace {

// Above 0 the wait cursor is on, and savedCursor holds what to put back.
int waitCount = 0;
TCursor savedCursor = crDefault;

// An overlay standing in for inverted screen pixels.
class TInvertOverlay : public QWidget {
public:
  TInvertOverlay(const QRect& r, int frame)
      : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput), frame_(frame) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setGeometry(r);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QColor c(0, 0, 0, 128);
    if (frame_ <= 0) {
      p.fillRect(rect(), c);
      return;
    }
    // Each pass draws a ring one pixel wide, one pixel further in, so frame_ is the border's
    // thickness.
    for (int i = 0; i < frame_; ++i) {
      const QRect r = rect().adjusted(i, i, -i, -i);
      p.fillRect(QRect(r.left(), r.top(), r.width(), 1), c);
      p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c);
      // The side strips leave out the corner pixels, which the top and bottom strips have painted;
      // a second coat of the half-transparent colour would make them darker.
      p.fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), c);
      p.fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), c);
    }
  }

private:
  int frame_;
};

struct TOverlayEntry {
  QRect rect;
  int frame;
  std::unique_ptr<TInvertOverlay> overlay;
};

std::vector<TOverlayEntry>& Overlays() {
  static std::vector<TOverlayEntry> overlays;
  return overlays;
}

// The rectangle and frame width together are the key. A filled overlay has frame 0 and a frame at
// least 1, so both can stand on the same rectangle without cancelling each other.
void ToggleOverlay(const QRect& r, int frame) {
  auto& overlays = Overlays();
  for (auto it = overlays.begin(); it != overlays.end(); ++it)
    if (it->rect == r && it->frame == frame) {
      // Erasing the entry destroys its window, which takes it off the screen.
      overlays.erase(it);
      return;
    }
  auto overlay = std::make_unique<TInvertOverlay>(r, frame);
  overlay->show();
  overlays.push_back({r, frame, std::move(overlay)});
}

}  // namespace

void StartWait() {
  if (waitCount == 0) {
    // Only the outermost call saves the cursor; a nested one would save the wait cursor itself and
    // the old cursor would be lost.
    savedCursor = Screen()->Cursor();
    Screen()->SetCursor(WaitCursor);
  }
  ++waitCount;
}

void StopWait() {
  // A surplus call is ignored, so the count stays at 0 or above.
  if (waitCount == 0) return;
  if (--waitCount == 0) Screen()->SetCursor(savedCursor);
}

int WaitCount() { return waitCount; }

QRect ScreenWorkArea() {
  const QRect r = DesktopWorkArea();
  if (r.isValid() && !r.isEmpty()) return r;
  return QRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

void CenterControl(TControl* Control) {
  if (!Control) return;
  int w = 0, h = 0;
  if (dynamic_cast<TCustomForm*>(Control) && Control->Widget()->isWindow()) {
    w = GetSystemMetrics(SM_CXSCREEN);
    h = GetSystemMetrics(SM_CYSCREEN);
  } else if (QWidget* p = Control->ParentWidget()) {
    w = p->width();
    h = p->height();
  } else {
    return;
  }
  // A 400 wide control in a 300 wide parent would land at -50 and is put at 0 instead.
  Control->SetBounds(std::max(0, (w - Control->Width()) / 2), std::max(0, (h - Control->Height()) / 2),
                     Control->Width(), Control->Height());
}

void CenterWindow(QWidget* Wnd) {
  if (!Wnd) return;
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect s = screen->geometry();
  QRect r = Wnd->frameGeometry();
  r.moveTo(s.left() + (s.width() - r.width()) / 2, s.top() + (s.height() - r.height()) / 2);
  // Right and bottom are corrected first, so left and top win for a window larger than the screen.
  // With a screen of 0 to 999 and a 1200 wide window, left goes from -100 to -200, then to 0.
  if (r.right() > s.right()) r.moveRight(s.right());
  if (r.bottom() > s.bottom()) r.moveBottom(s.bottom());
  if (r.left() < s.left()) r.moveLeft(s.left());
  if (r.top() < s.top()) r.moveTop(s.top());
  Wnd->move(r.topLeft());
}

void MergeForm(TControl* Container, TCustomForm* Form, TAlign Align, bool Show) {
  if (!Container || !Form) return;
  Form->SetVisible(false);
  Form->SetBorderStyle(bsNone);
  Form->SetBorderIcons(TBorderIcons());
  const QPoint origin = Container->ClientToScreen(QPoint(0, 0));
  // Taken while the form still has its screen position, before it gets its new parent. A form at
  // 150,120 over a client origin of 100,100 goes to 50,20.
  const QPoint at(Form->Left() - origin.x(), Form->Top() - origin.y());
  Container->DisableAlign();
  Form->setParent(Container->ClientWidget(), Qt::Widget);
  if (Align != alNone) Form->SetAlign(Align);
  else Form->SetBounds(at.x(), at.y(), Form->Width(), Form->Height());
  Container->EnableAlign();
  Form->SetVisible(Show);
}

QString WindowClassName(QWidget* Wnd) {
  if (!Wnd) return QString();
  return ClassName(Wnd).left(255);
}

void ShowWinNoAnimate(QWidget* Wnd, bool Show) {
  if (Wnd) Wnd->setVisible(Show);
}

void SwitchToWindow(QWidget* Wnd, bool Restore) {
  if (!Wnd || !Wnd->isEnabled()) return;
  Wnd->raise();
  Wnd->activateWindow();
  if (Restore && Wnd->isVisible()) {
    if (!Wnd->isMaximized()) Wnd->showNormal();
    Wnd->setFocus();
  }
}

void ActivateWindow(QWidget* Wnd) {
  if (!Wnd) return;
  ShowWinNoAnimate(Wnd, true);
  Wnd->raise();
  Wnd->activateWindow();
}

QWidget* FindPrevInstance(const QString& MainFormClass, const QString& ATitle) {
  if (MainFormClass.isEmpty() && ATitle.isEmpty()) return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!MainFormClass.isEmpty() && WindowClassName(w) != MainFormClass) continue;
    QString title = w->windowTitle();
    // For a control the layer's caption is compared, not Qt's window title.
    if (auto* c = ControlOf(w)) title = c->Caption();
    if (!ATitle.isEmpty() && title != ATitle) continue;
    return w;
  }
  return nullptr;
}

bool ActivatePrevInstance(const QString& MainFormClass, const QString& ATitle) {
  QWidget* w = FindPrevInstance(MainFormClass, ATitle);
  if (!w) return false;
  QWidget* top = w->window();
  // A minimized window is only restored; the raising and activating below is for the other states.
  if (top->isMinimized()) {
    top->showNormal();
    return true;
  }
  ActivateWindow(top);
  return true;
}

bool IsForegroundTask() { return IsForegroundApplication(); }

void KillMessage(TComponent* Wnd, unsigned Msg) {
  if (!Wnd) return;
  if (RemovePostedMessages(Wnd, Msg, Msg, 1) == 1 && Msg == WM_QUIT) PostMessage(Wnd, WM_QUIT);
}

void Delay(int MSecs) {
  const std::uint32_t start = GetTickCount();
  while (true) {
    const std::uint32_t now = GetTickCount();
    // The time is tested before messages are processed, so a zero or negative MSecs returns
    // without processing any. A tick count below the start, after the counter wrapped, ends the
    // wait early.
    if (now < start || now - start >= std::uint32_t(std::max(MSecs, 0))) break;
    if (Application()) Application()->ProcessMessages();
  }
}

void Beep() { MessageBeep(0); }

int MsgBox(const QString& Caption, const QString& Text, unsigned Flags) {
  return Application() ? Application()->MessageBox(Text, Caption, Flags) : 0;
}

int MsgDlg(const QString& Msg, TMsgDlgType Type, unsigned Buttons, int) {
  unsigned flags = MB_OK;
  // The larger button sets are tested first: Yes, No and Cancel (1 + 2 + 8 = 11) gives
  // MB_YESNOCANCEL. A set that matches none of these branches keeps the plain OK box.
  if ((Buttons & mbYes) && (Buttons & mbNo)) flags = (Buttons & mbCancel) ? MB_YESNOCANCEL : MB_YESNO;
  else if (Buttons & mbAbort) flags = MB_ABORTRETRYIGNORE;
  else if (Buttons & mbRetry) flags = MB_RETRYCANCEL;
  else if ((Buttons & mbOK) && (Buttons & mbCancel)) flags = MB_OKCANCEL;
  switch (Type) {
    case mtWarning: flags |= MB_ICONWARNING; break;
    case mtError: flags |= MB_ICONERROR; break;
    case mtInformation: flags |= MB_ICONINFORMATION; break;
    case mtConfirmation: flags |= MB_ICONQUESTION; break;
    case mtCustom: break;
  }
  // Indexed by TMsgDlgType, so the order must follow that enum.
  static const char* captions[] = {"Warning", "Error", "Information", "Confirm", ""};
  const QString caption =
      Type == mtCustom && Application() ? Application()->Title() : QString::fromLatin1(captions[Type]);
  // IDOK ... IDNO are the modal results of the same numbers.
  return MsgBox(caption, Msg, flags);
}

void NotImplemented() {
  // Shows the normal cursor for the message box, even inside a StartWait; the nesting count is not
  // touched.
  Screen()->SetCursor(crDefault);
  MsgDlg(ResStr(QStringLiteral("Function not yet implemented")), mtInformation, mbOK, 0);
  Abort();
}

void RaiseWin32Error(int Code) {
  if (Code == 0) return;
  throw EWin32Error(
      Code,
      ResStr(QStringLiteral("Win32 Error.  Code: %1.\n%2")).arg(Code).arg(QString::fromLocal8Bit(std::strerror(Code))));
}

void CheckWin32(bool OK) {
  // errno is read here, so the caller must not make another call that may change it between the
  // failure and this check. An errno of 0 raises nothing.
  if (!OK) RaiseWin32Error(errno);
}

QString GetWindowsVersion() {
  utsname u{};
  if (uname(&u) != 0) return QStringLiteral("Linux");
  return QStringLiteral("%1 %2").arg(QString::fromLocal8Bit(u.sysname), QString::fromLocal8Bit(u.release)).trimmed();
}

void PaintInverseRect(QPoint TopLeft, QPoint BottomRight) {
  // QRect's two-point constructor counts the bottom right pixel in, while BottomRight lies just
  // outside: 10,10 to 20,20 gives 10 by 10 pixels.
  ToggleOverlay(QRect(TopLeft, BottomRight - QPoint(1, 1)), 0);
}

void DrawInvertFrame(const QRect& ScreenRect, int Width) { ToggleOverlay(ScreenRect, std::max(1, Width)); }

}  // namespace kit
