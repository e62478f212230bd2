// The own-frame window every form is: a frameless top-level window that
// draws its own frame and caption, keeps the client area in an inner widget
// and runs its own move and size loops - the parts of a window that the
// system owns on the program's original platform.
//
// It works by window messages with their classic numbers and meanings
// (winmsg.h, frame_geometry.h). Every message the window sends itself goes
// through WindowProc, which a component may replace to subclass the window
// (keeping the old one for what it passes on); the default WindowProc is
// WndProc, which hands the message to Dispatch, which a form overrides for
// its message handlers; what nobody handles reaches DefaultHandler, the
// system's own behaviour:
//   WM_NCHITTEST      what lies at a screen point (Result: an HT code)
//   WM_NCCALCSIZE     the client rectangle within the window (LParam: QRect*)
//   WM_NCPAINT        paint the frame (WParam: QRegion* to paint, or null)
//   WM_NCACTIVATE     the frame shows active or inactive (WParam)
//   WM_ACTIVATE       the window was activated or deactivated
//   WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH
//                     the window text, which the caption shows; kept apart
//                     from the Qt window title, which only mirrors it
//   WM_NC*BUTTON*, WM_NCMOUSEMOVE
//                     mouse on the frame (WParam: hit code, LParam: screen point)
//   WM_MOUSEMOVE, WM_LBUTTONUP, ...
//                     mouse while the window holds the capture (client point)
//   WM_SYSCOMMAND     move, size, minimise, maximise, restore, close, menu, help
//   WM_MOVING, WM_SIZING
//                     sent by the move and size loops with the proposed
//                     screen rectangle (LParam: QRect*), which may be changed
//   WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE around those loops
//   WM_GETMINMAXINFO  before maximising and sizing (LParam: TMinMaxInfo*,
//                     filled with the system's values)
//   WM_SETCURSOR      the cursor over the frame (LParam: hit code | WM_MOUSEMOVE << 16)
//   WM_SIZE, WM_MOVE, WM_CLOSE, WM_DESTROY
//
// The frame is painted at window coordinates (the "window device context",
// TWindowDC) into a store of the non-client area's pixels that the window
// shows (frame_store.h); painting on it outside WM_NCPAINT shows at the next
// repaint. The move, size and caption-button
// loops are nested event loops, as on the original platform, so a handler
// that calls the default handling of WM_NCLBUTTONDOWN or WM_SYSCOMMAND gets
// control back when the user has let go.
#pragma once

#include <functional>

#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "platform/controls.h"
#include "platform/frame_geometry.h"
#include "platform/frame_store.h"
#include "platform/messages.h"
#include "platform/window_place.h"
#include "platform/winmsg.h"

class QMenu;
class QAction;

namespace platform {

// ShowWindow commands.
enum : int {
  SW_HIDE = 0,
  SW_SHOWNORMAL = 1,
  SW_SHOWMINIMIZED = 2,
  SW_MAXIMIZE = 3,
  SW_SHOWMAXIMIZED = 3,
  SW_SHOWNOACTIVATE = 4,
  SW_SHOW = 5,
  SW_MINIMIZE = 6,
  SW_RESTORE = 9
};

// A rectangle as the system keeps one: Right and Bottom lie just outside it.
struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  static TRect FromQRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
  QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
  bool operator==(const TRect&) const = default;
};

// WINDOWPLACEMENT's flags.
enum : unsigned { WPF_SETMINPOSITION = 1, WPF_RESTORETOMAXIMIZED = 2, WPF_ASYNCWINDOWPLACEMENT = 4 };

// Where a window is and how it shows: its state as a show command, the
// bounds it has when restored, and the minimised and maximised positions
// ((-1, -1): the system's choice).
struct TWindowPlacement {
  unsigned flags = 0;
  int showCmd = SW_SHOWNORMAL;
  QPoint ptMinPosition{-1, -1};
  QPoint ptMaxPosition{-1, -1};
  TRect rcNormalPosition;
};

// WM_INITMENUPOPUP (winmsg.h): WParam is the QMenu about to open, LParam's
// high word is 1 for the system menu.

// Enables or greys the item of a menu whose action carries the command (the
// system menu's SC_ commands).
void EnableMenuCommand(QMenu* Menu, unsigned Command, bool Enable);

struct TCreateParams {
  unsigned Style = 0;
  unsigned ExStyle = 0;
};

class TFrameWindow;

// WM_GETTEXT's copy: at most Size - 1 characters and a terminating zero into
// the char16_t buffer; returns the number of characters copied.
std::intptr_t CopyTextToBuffer(const QString& Text, std::uintptr_t Size, std::intptr_t Buffer);

// A painter on the window's frame at window coordinates. Nested ones share one painter, each
// with its own saved state; when the outermost ends, the window repaints.
class TWindowDC {
public:
  explicit TWindowDC(TFrameWindow* window);
  ~TWindowDC();
  TWindowDC(const TWindowDC&) = delete;
  TWindowDC& operator=(const TWindowDC&) = delete;
  QPainter& Canvas() { return *painter_; }

private:
  TFrameWindow* window_;
  QPainter* painter_;
};

class TFrameWindow : public QWidget, public TControl {
  Q_OBJECT
  PLATFORM_CONTROL_PROPERTIES
  PLATFORM_COLOR_PROPERTIES
  Q_PROPERTY(platform::TFormBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
  Q_PROPERTY(platform::TBorderIcons BorderIcons READ BorderIcons WRITE SetBorderIcons)
  Q_PROPERTY(platform::TWindowState WindowState READ WindowState WRITE SetWindowState)
public:
  explicit TFrameWindow(TComponent* AOwner);
  ~TFrameWindow() override;

  // A top-level window's map request goes to the server at once, so the
  // window manager frames and maps it while the program paints it (the
  // toolkit would send it only when the event loop is next reached).
  void setVisible(bool visible) override;

  QWidget* ClientWidget() const override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle Value);
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons Value);
  TWindowState WindowState() const;
  void SetWindowState(TWindowState Value);

  // The window's style bits. The first read fixes them through CreateParams
  // (as creating the window's handle would); setting them changes the frame.
  unsigned WindowStyle();
  unsigned WindowExStyle();
  void SetWindowStyle(unsigned Style);
  void SetWindowExStyle(unsigned ExStyle);
  // Runs CreateParams once, unless done; the window's first showing does it.
  void HandleNeeded();
  bool HandleAllocated() const { return handleCreated_; }

  // The window's rectangle on the screen and its size. A maximised window
  // occupies only the part of its maximised rectangle that lies on the work
  // area (see MaximizedCut): the rest, the frame, is cut off, and window
  // coordinates stay those of the whole rectangle. Otherwise the widget's.
  QRect WindowRect() const { return geometry().marginsAdded(cut_); }
  QSize WindowSize() const { return size().grownBy(cut_); }
  // The client area within the window (window coordinates).
  QRect WindowClientRect() const;
  QPoint ScreenToWindow(QPoint p) const { return p - WindowRect().topLeft(); }
  QPoint WindowToScreen(QPoint p) const { return p + WindowRect().topLeft(); }

  // The frame is painted again (WM_NCPAINT) before the next repaint.
  void RedrawFrame();
  // Paints the frame now when it is due.
  void UpdateFrame();
  // The frame as painted so far, as a window-sized picture made now (the
  // client area's part, which is not kept, in the face colour).
  QImage FrameImage() const;
  // The bytes of the frame's pixels the window keeps.
  std::size_t FrameBytes() const { return frame_.Bytes(); }
  // Whether the frame shows active (the last WM_NCACTIVATE's state).
  bool FrameActive() const { return frameActive_; }

  bool IsZoomed() const { return zoomed_; }
  // A maximised window takes its maximised place again, as WM_GETMINMAXINFO
  // gives it now (what it depends on has moved).
  void FollowMaximizedPlace();
  // Minimised, by the program or the window manager. Not a window that the
  // window manager marks iconic only because it shows another workspace,
  // which Qt takes for minimised too (x11/workspace.h).
  bool IsIconic() const;
  // The bounds the window has when restored. While the window manager takes
  // a shown window on, where Qt sees it may be a passing frame's (fluxbox
  // gives a new window a title bar for a moment): the place asked stands.
  QRect NormalBounds() const;
  void ShowWindow(int CmdShow);

  // The placement: showCmd SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED or
  // SW_SHOWNORMAL by the state (whether shown or not), the normal bounds also
  // while maximised or minimised.
  TWindowPlacement GetWindowPlacement() const;
  // Takes the normal bounds (a maximised window keeps them for its restore)
  // and the positions, then shows the window by showCmd; SW_HIDE hides it.
  // A maximised position that is set is where maximising puts the window.
  void SetWindowPlacement(const TWindowPlacement& Placement);

  // While the window holds the capture, every mouse event on it arrives as
  // a client mouse message (WM_MOUSEMOVE, WM_LBUTTONUP, ...) through
  // WindowProc. It is taken while a button is down on the frame.
  void SetCapture();
  void ReleaseCapture();
  bool HasCapture() const { return capture_; }
  // The screen point of the last mouse event the window saw.
  QPoint MessagePos() const { return messagePos_; }

  // The system menu (created on first use); its actions carry their SC_
  // command as data.
  QMenu* GetSystemMenu();
  QAction* SystemMenuItem(unsigned Command);
  // The system's states of the system menu's items, then WM_INITMENUPOPUP,
  // as when the menu is about to open.
  void PrepareSystemMenu();
  // Shows the system menu at a screen point until it closes; returns the
  // command chosen, 0 for none.
  virtual unsigned TrackSystemMenu(QPoint ScreenPos);
  // The system menu opened from the window's icon (Icon, window coordinates)
  // at the tick count Opened: as TrackSystemMenu, and SC_CLOSE when a left
  // press on the icon within the double-click time closed the menu - the
  // second click of a double click on the icon. That press and its release
  // go to the menu, never to the window; a copy of a press on the icon that
  // Qt posts to the window once the menu is gone is taken out of the queue.
  unsigned TrackIconMenu(const QRect& Icon, QPoint ScreenPos, std::uint32_t Opened);

  bool InMoveSizeLoop() const { return tracking_; }

  // Each time the window is shown, it is put back where the program asked
  // (SetBounds) when the window manager takes it on elsewhere, as the server
  // has it (TWindowPlace::SetKeepAsked).
  void SetKeepAskedPlace(bool Value) { place_.SetKeepAsked(Value); }

  // The window's icon at a size: its own, else the application's, else the
  // standard application icon.
  QImage IconImage(int Size) const;

protected:
  // The window manager's maximise is replaced by the program's own, which
  // OwnMaximize gives.
  void SetOwnMaximize(bool Value) { place_.SetOwnMaximize(Value); }
  // Maximised by the window manager, waiting for the normal place.
  bool OutsideMaximizePending() const { return place_.OutsideMaximizePending(); }
  // The program's own maximise in place of the window manager's: by
  // default the system commands' restore and maximise.
  virtual void OwnMaximize(TOwnMaximize What);
  // Whether the window has a size of the window manager's own, its maximise
  // on the way in or out, which is no normal place.
  virtual bool ManagerSized() const { return false; }
  // The style the window is made with; the default follows BorderStyle and
  // BorderIcons.
  virtual void CreateParams(TCreateParams& Params);
  // Computes the style again (CreateParams) and lays the frame out anew.
  void RecreateWnd();
  void DefaultHandler(TMessage& Message) override;

  QString GetTextBuf() const override;
  void SetTextBuf(const QString& Value) override;
  bool MouseToClient(QWidget* watched, QPoint& p) const override;

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
  friend class TWindowDC;
  friend class TWindowPlace;

  void LayoutClient(QSize size);
  void ApplyStyle(const TWindowStyle& s);
  void EnsureFrameImage();
  void PaintDefaultFrame(const QRegion* region);
  void PaintDefaultCaption(QPainter& p, const QRect& caption);
  void DrawSystemButton(const TCaptionButton& button, bool pushed);
  unsigned ButtonState(int hit) const;
  void HandleSysCommand(TMessage& m);
  void ShowSystemMenu(QPoint ScreenPos);
  void InitSystemMenu();
  // The defaults (with a stored maximised position) as WM_GETMINMAXINFO leaves them.
  TMinMaxInfo QueryMinMaxInfo();
  void Zoom();
  void Unzoom();
  void RunMoveSize(bool sizing, unsigned edge, bool withMouse, QPoint start);
  void TrackCaptionButton(int hit, QPoint start);
  // A nested event loop: every input event goes to the handler, which sets
  // done to end the loop. Ends too when the window hides or goes.
  void RunTracking(const std::function<void(QEvent* event, bool& done)>& handler);
  void MouseToMessage(QMouseEvent* event, unsigned ncMsg, unsigned clientMsg);

  TClientArea* client_;
  TWindowStyle style_;
  TFormBorderStyle borderStyle_ = bsSizeable;
  TBorderIcons borderIcons_ = TBorderIcons(biSystemMenu | biMinimize | biMaximize);
  QString windowText_;
  TFrameStore frame_;
  QPainter dcPainter_;
  int dcDepth_ = 0;
  bool frameDirty_ = true;
  bool painting_ = false;
  bool frameActive_ = false;
  bool handleCreated_ = false;
  bool zoomed_ = false;
  QRect normal_;
  QMargins cut_;  // what the maximised window leaves off its rectangle
  QPoint minPosition_{-1, -1};
  QPoint maxPosition_{-1, -1};
  bool capture_ = false;
  QPoint messagePos_;
  bool tracking_ = false;
  QMenu* sysMenu_ = nullptr;
  bool destroying_ = false;
  TWindowPlace place_{*this};
};

}  // namespace platform
