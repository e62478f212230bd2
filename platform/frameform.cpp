/*
 * Runs a frameless top-level Qt widget as a window that draws and works its own frame. Qt events
 * are turned into WM_ messages and sent through Perform, and DefaultHandler holds the system's
 * answers to them: hit testing, client size, frame painting, text and commands. Geometry passes
 * through SetBounds to LayoutClient, where WM_NCCALCSIZE decides the client area; a maximized
 * window may have margins cut off it, so window coordinates are widget coordinates plus the left
 * and top of cut_. The frame is painted through TWindowDC into frame_, and paintEvent copies it
 * from there to the screen. Menus, moving, sizing and caption buttons run nested loops in which
 * the window can be destroyed, so a QPointer is checked before members are used again.
 */
#include "platform/frameform.h"

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QShowEvent>
#include <QStyleHints>
#include <QTimer>
#include <QWhatsThis>
#include <QWindow>

#include "platform/colors.h"
#include "platform/drawing.h"
#include "platform/exceptions.h"
#include "platform/graphics.h"
#include "platform/press_watch.h"
#include "platform/ticks.h"
#include "platform/track_loop.h"
#include "platform/x11/reported_geometry.h"
#include "platform/x11/workspace.h"
#include "platform/x11/x11_props.h"

namespace platform {

namespace {

// Qt's buttons() is the state after the event: a left press with Shift gives MK_LBUTTON |
// MK_SHIFT, while the release of that button gives MK_SHIFT alone.
unsigned MouseKeys(const QMouseEvent* e) {
  unsigned keys = 0;
  if (e->buttons() & Qt::LeftButton) keys |= MK_LBUTTON;
  if (e->buttons() & Qt::RightButton) keys |= MK_RBUTTON;
  if (e->buttons() & Qt::MiddleButton) keys |= MK_MBUTTON;
  if (e->modifiers() & Qt::ShiftModifier) keys |= MK_SHIFT;
  if (e->modifiers() & Qt::ControlModifier) keys |= MK_CONTROL;
  return keys;
}

// Offset of a button's messages from the left button's.
int ButtonOffset(Qt::MouseButton b) {
  // The messages stand in threes, down, up and double click, for left, right and middle in turn,
  // so WM_LBUTTONDOWN + 3 is WM_RBUTTONDOWN and + 6 is WM_MBUTTONDOWN. The non-client messages
  // keep the same order.
  switch (b) {
    case Qt::LeftButton: return 0;
    case Qt::RightButton: return 3;
    case Qt::MiddleButton: return 6;
    // Other buttons, such as the side ones, have no message here; MouseToMessage drops them on the
    // negative value.
    default: return -1;
  }
}

constexpr int kKeyStep = 8;  // pixels per arrow key in the move and size loops
// How long a window taken for one out of sight with its workspace waits for
// the window manager's hidden state of a minimise.
constexpr int HiddenStateWaitMs = 200;

}  // namespace

// Size counts UTF-16 units with the terminating zero, the result counts them without it. Five
// units into a Size of 4 copy three, put the zero at out[3] and return 3.
std::intptr_t CopyTextToBuffer(const QString& Text, std::uintptr_t Size, std::intptr_t Buffer) {
  auto* out = reinterpret_cast<char16_t*>(Buffer);
  if (!out || Size == 0) return 0;
  // Size is unsigned, so the check for zero above must come first: Size - 1 would wrap to a huge
  // count.
  const std::size_t n = std::min<std::size_t>(std::size_t(Text.size()), Size - 1);
  std::copy_n(reinterpret_cast<const char16_t*>(Text.utf16()), n, out);
  out[n] = 0;
  return std::intptr_t(n);
}

// --- TWindowDC

TWindowDC::TWindowDC(TFrameWindow* window) : window_(window), painter_(&window->dcPainter_) {
  // Nested contexts share the window's one painter, and only the outermost begins it. The store is
  // laid out before that, as it can't change while a painter is on it.
  if (window_->dcDepth_ == 0) {
    window_->EnsureFrameImage();
    painter_->begin(&window_->frame_);
  }
  ++window_->dcDepth_;
  // One save for each level, so a clip or font set in a nested context is gone when that context
  // ends.
  painter_->save();
}

// Undoes the constructor in reverse: the state is restored while the painter is still active, and
// the painter ends with the outermost context.
TWindowDC::~TWindowDC() {
  painter_->restore();
  if (--window_->dcDepth_ > 0) return;
  painter_->end();
  // During paintEvent the store is copied to the screen right after the drawing, so no further
  // paint is asked for.
  if (!window_->painting_) window_->update();
}

// --- TFrameWindow

TFrameWindow::TFrameWindow(TComponent* AOwner)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      TControl(this, AOwner),
      client_(new TClientArea(this, this)) {
  style_ = FormWindowStyle(borderStyle_, borderIcons_);
  setAutoFillBackground(true);
  setMouseTracking(true);
  client_->setAutoFillBackground(true);
  client_->setCursor(Qt::ArrowCursor);
  WatchInnerWidget(client_);
  resize(320, 240);
  // A hidden widget gets its resize event only when it is shown, so the client area is laid out by
  // hand here.
  LayoutClient(size());
}

TFrameWindow::~TFrameWindow() {
  destroying_ = true;
  MarkDestroying();
  DestroyWindow();
  // What the window owns goes while the window is whole: a caption painter
  // gives the window its own procedure back.
  DestroyComponents();
  client_->Detach();
}

QWidget* TFrameWindow::ClientWidget() const { return client_; }

// From widget to window coordinates: with a cut of 4 at the left and top, a client area at (0, 18)
// in the widget is at (4, 22) in the window.
QRect TFrameWindow::WindowClientRect() const { return client_->geometry().translated(cut_.left(), cut_.top()); }

// While zoomed the bounds saved by Zoom count. Otherwise the size is the present one, but the
// origin is the one place_ keeps, not the position geometry() reports.
QRect TFrameWindow::NormalBounds() const {
  if (zoomed_) return normal_;
  return QRect(place_.NormalOrigin(), geometry().size());
}

void TFrameWindow::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // place_ hears of the request before the move and resize events it may bring. The bounds are the
  // widget's, while LayoutClient wants the whole window: with 4 cut off either side, a width of
  // 1000 is laid out as 1008.
  place_.Asked(QRect(ALeft, ATop, std::max(AWidth, 0), std::max(AHeight, 0)));
  // The client area first: aligning the controls needs its new size.
  LayoutClient(QSize(std::max(AWidth, 0), std::max(AHeight, 0)).grownBy(cut_));
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// Takes the window's size, cut margins included. The handler of WM_NCCALCSIZE gets a pointer to
// the window rectangle and overwrites it with the client rectangle, which is then shifted back
// into widget coordinates.
void TFrameWindow::LayoutClient(QSize size) {
  QRect r(QPoint(0, 0), size);
  Perform(WM_NCCALCSIZE, 0, reinterpret_cast<std::intptr_t>(&r));
  client_->setGeometry(r.translated(-cut_.left(), -cut_.top()));
}

void TFrameWindow::SetBorderStyle(TFormBorderStyle Value) {
  if (Value == borderStyle_) return;
  borderStyle_ = Value;
  // Once the handle exists the style must come through CreateParams again. Before that the style
  // set here is provisional, since HandleNeeded replaces it with what CreateParams gives.
  if (handleCreated_) RecreateWnd();
  else ApplyStyle(FormWindowStyle(borderStyle_, borderIcons_));
}

void TFrameWindow::SetBorderIcons(TBorderIcons Value) {
  if (Value == borderIcons_) return;
  borderIcons_ = Value;
  if (handleCreated_) RecreateWnd();
  else ApplyStyle(FormWindowStyle(borderStyle_, borderIcons_));
}

// Minimised wins over maximized: a zoomed window that is iconic reports wsMinimized, and its
// zoomed_ stays set for when it comes back.
TWindowState TFrameWindow::WindowState() const {
  if (IsIconic()) return wsMinimized;
  return zoomed_ ? wsMaximized : wsNormal;
}

void TFrameWindow::SetWindowState(TWindowState Value) {
  if (isVisible()) {
    ShowWindow(Value == wsMinimized ? SW_SHOWMINIMIZED : Value == wsMaximized ? SW_MAXIMIZE : SW_RESTORE);
    return;
  }
  // A hidden window takes the state now and shows in it.
  if (Value == wsMinimized) {
    setWindowState(windowState() | Qt::WindowMinimized);
    return;
  }
  // The minimised flag goes first, or the window would still come up iconic after Zoom or Unzoom.
  setWindowState(windowState() & ~Qt::WindowMinimized);
  if (Value == wsMaximized) Zoom();
  else Unzoom();
}

void TFrameWindow::CreateParams(TCreateParams& Params) {
  const TWindowStyle s = FormWindowStyle(borderStyle_, borderIcons_);
  Params.Style = s.Style;
  Params.ExStyle = s.ExStyle;
}

// No native window is destroyed or made here; the style is worked out afresh from CreateParams and
// applied to the same widget.
void TFrameWindow::RecreateWnd() {
  TCreateParams params;
  CreateParams(params);
  ApplyStyle({params.Style, params.ExStyle});
}

void TFrameWindow::HandleNeeded() {
  if (handleCreated_) return;
  // Set before RecreateWnd, because applying the style sends messages, and a handler that asks for
  // WindowStyle would otherwise come back in here without end.
  handleCreated_ = true;
  RecreateWnd();
}

// The order matters: LayoutClient's default handling reads style_, and Realign needs the client
// size that LayoutClient sets.
void TFrameWindow::ApplyStyle(const TWindowStyle& s) {
  style_ = s;
  LayoutClient(WindowSize());
  Realign();
  RedrawFrame();
}

unsigned TFrameWindow::WindowStyle() {
  HandleNeeded();
  return style_.Style;
}

unsigned TFrameWindow::WindowExStyle() {
  HandleNeeded();
  return style_.ExStyle;
}

// The handle is made first; made later, it would overwrite this style with the one from
// CreateParams. The extended style is kept as it is.
void TFrameWindow::SetWindowStyle(unsigned Style) {
  HandleNeeded();
  ApplyStyle({Style, style_.ExStyle});
}

void TFrameWindow::SetWindowExStyle(unsigned ExStyle) {
  HandleNeeded();
  ApplyStyle({style_.Style, ExStyle});
}

// Asks by message rather than reading windowText_, so a handler that answers for the text is
// heard. The const_cast is there because Perform is not const.
QString TFrameWindow::GetTextBuf() const {
  auto* self = const_cast<TFrameWindow*>(this);
  const std::intptr_t length = self->Perform(WM_GETTEXTLENGTH);
  if (length <= 0) return {};
  std::vector<char16_t> buffer(std::size_t(length) + 1);
  const std::intptr_t n = self->Perform(WM_GETTEXT, buffer.size(), reinterpret_cast<std::intptr_t>(buffer.data()));
  // The count answered is held to the length asked for: an answer of 50 for a length of 10 takes
  // 10 units, and a negative one gives an empty string.
  return QString::fromUtf16(buffer.data(), std::clamp<qsizetype>(n, 0, length));
}

// The pointer is into Value's own zero-terminated data and holds for the length of the call; the
// default handler makes its own copy.
void TFrameWindow::SetTextBuf(const QString& Value) {
  Perform(WM_SETTEXT, 0, reinterpret_cast<std::intptr_t>(Value.utf16()));
}

// Turns p from watched's coordinates into the client area's. Any widget other than the window
// itself must be client_ or lie inside it, as mapTo needs an ancestor. For the frame p is left
// alone.
bool TFrameWindow::MouseToClient(QWidget* watched, QPoint& p) const {
  if (watched == this) return false;  // the frame: non-client messages
  if (watched != client_) p = watched->mapTo(client_, p);
  return true;
}

// --- painting

void TFrameWindow::EnsureFrameImage() {
  if (dcDepth_ > 0) return;
  // Parts that are new in the layout hold only the fill colour, so a change of layout marks the
  // frame for drawing. The size is kept to at least one pixel each way.
  if (frame_.Layout(WindowSize().expandedTo(QSize(1, 1)), WindowClientRect(), ColorToQColor(clBtnFace)))
    frameDirty_ = true;
}

QImage TFrameWindow::FrameImage() const { return frame_.Compose(ColorToQColor(clBtnFace)); }

// Draws nothing itself: several calls in a row set the same flag, and the next paintEvent draws
// the frame once.
void TFrameWindow::RedrawFrame() {
  frameDirty_ = true;
  update();
}

void TFrameWindow::UpdateFrame() {
  EnsureFrameImage();
  if (!frameDirty_) return;
  // Cleared before the message, so that a handler calling RedrawFrame while it paints still gets
  // its next paint.
  frameDirty_ = false;
  // The frame without the client area, in window coordinates. The message carries a pointer to
  // this local, so a handler must not keep it.
  QRegion region = QRegion(QRect(QPoint(0, 0), WindowSize())) - QRegion(WindowClientRect());
  Perform(WM_NCPAINT, reinterpret_cast<std::uintptr_t>(&region));
}

void TFrameWindow::paintEvent(QPaintEvent* event) {
  // Tells TWindowDC not to call update() for drawing done from here. The store is brought up to
  // date before the painter on the widget is opened.
  painting_ = true;
  Guarded(this, [this] { UpdateFrame(); });
  painting_ = false;
  QPainter p(this);
  p.translate(-cut_.left(), -cut_.top());  // window coordinates
  // The event's region is in widget coordinates and the painter now works in window ones, so the
  // region is shifted by the cut before the client area is taken out.
  p.setClipRegion(event->region().translated(cut_.left(), cut_.top()) - QRegion(WindowClientRect()));
  frame_.Show(p);
}

unsigned TFrameWindow::ButtonState(int hit) const {
  switch (hit) {
    case HTMINBUTTON: return isMinimized() ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMIN;
    case HTMAXBUTTON: return zoomed_ ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX;
    case HTHELP: return DFCS_CAPTIONHELP;
    default: return DFCS_CAPTIONCLOSE;
  }
}

// A null region means the whole frame, as WM_NCACTIVATE asks. The clip set here ends with dc,
// whose destructor restores the painter.
void TFrameWindow::PaintDefaultFrame(const QRegion* region) {
  TWindowDC dc(this);
  QPainter& p = dc.Canvas();
  if (region) p.setClipRegion(*region);
  const QSize f = FrameThickness(style_);
  QRect r(QPoint(0, 0), WindowSize());
  // A thickness of 4 splits into two pixels of raised edge, 4 - 3 = 1 of border colour and one of
  // face. BF_ADJUST shrinks r past the edge, so the next frame lands inside it.
  if (f.width() >= 3) {
    // The raised edge, the border colour, and a line of the face inside.
    DrawEdge(p, r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    const TColor border = frameActive_ ? clActiveBorder : clInactiveBorder;
    Frame3D(p, r, border, border, f.width() - 3);
    Frame3D(p, r, clBtnFace, clBtnFace, 1);
  } else if (f.width() > 0) {
    Frame3D(p, r, clWindowFrame, clWindowFrame, f.width());
  }
  const QRect cap = CaptionRectOf(style_, WindowSize());
  if (cap.isEmpty()) return;
  // The caption rectangle is shorter than the caption's full height; the rows left under it are
  // filled with the face colour.
  FillRect(p, QRect(cap.left(), cap.bottom() + 1, cap.width(), CaptionHeight(style_) - cap.height()), clBtnFace);
  PaintDefaultCaption(p, cap);
}

void TFrameWindow::PaintDefaultCaption(QPainter& p, const QRect& cap) {
  const bool active = frameActive_;
  const TColor b = ColorToRGB(active ? clActiveCaption : clInactiveCaption);
  const TColor e = ColorToRGB(active ? clGradientActiveCaption : clGradientInactiveCaption);
  // Dividing by w - 1 gives the last column the exact end colour: for a width of 101 and red from
  // 0 to 200, column 50 gets 100 and column 100 gets 200. The lower limit of 1 avoids a division
  // by zero when the caption is one pixel wide.
  const int w = cap.width(), last = std::max(1, w - 1);
  for (int x = 0; x < w; ++x) {
    const QColor c(GetRValue(b) + MulDiv(x, GetRValue(e) - GetRValue(b), last),
                   GetGValue(b) + MulDiv(x, GetGValue(e) - GetGValue(b), last),
                   GetBValue(b) + MulDiv(x, GetBValue(e) - GetBValue(b), last));
    p.fillRect(cap.left() + x, cap.top(), 1, cap.height(), c);
  }
  QRect text = cap.adjusted(2, 0, -2, 0);
  const QRect icon = SysMenuRectOf(style_, WindowSize());
  if (!icon.isEmpty()) {
    const int s = GetSystemMetrics(SM_CXSMICON);
    p.drawImage(QRect(icon.left() + 1, icon.top() + 1, s, s), IconImage(s));
    // The image starts one pixel inside the icon's rectangle, which leaves two pixels before the
    // text: at left 5 and size 16 it covers 6 to 21 and the text starts at 24.
    text.setLeft(icon.left() + s + 3);
  }
  for (const TCaptionButton& button : CaptionButtons(style_, WindowSize())) {
    DrawFrameControl(p, button.Rect, DFC_CAPTION,
                     ButtonState(button.Hit) | (button.Enabled ? 0u : unsigned(DFCS_INACTIVE)));
    // Taking the minimum keeps the text left of the leftmost button, whatever order the buttons
    // come in.
    text.setRight(std::min(text.right(), button.Rect.left() - 3));
  }
  TFont font;
  GetSystemCaptionFont(font, (style_.ExStyle & WS_EX_TOOLWINDOW) != 0);
  const QFont qf = font.ToQFont();
  p.setFont(qf);
  p.setPen(ColorToQColor(active ? clCaptionText : clInactiveCaptionText));
  const QString shown = QFontMetrics(qf).elidedText(windowText_, Qt::ElideRight, text.width());
  p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

// Draws at once into the store, without waiting for a paint; the context's destructor then asks
// for the update that shows it.
void TFrameWindow::DrawSystemButton(const TCaptionButton& button, bool pushed) {
  TWindowDC dc(this);
  DrawFrameControl(dc.Canvas(), button.Rect, DFC_CAPTION,
                   ButtonState(button.Hit) | (pushed ? unsigned(DFCS_PUSHED) : 0u) |
                       (button.Enabled ? 0u : unsigned(DFCS_INACTIVE)));
}

QImage TFrameWindow::IconImage(int Size) const {
  const QIcon icon = windowIcon();  // the application's when the window has none
  if (!icon.isNull()) {
    // A pixmap from an icon may differ in size from what was asked, so it is scaled to exactly
    // Size when it does. An icon that yields no image falls through to the standard one.
    const QImage image = icon.pixmap(QSize(Size, Size)).toImage();
    if (!image.isNull())
      return image.size() == QSize(Size, Size)
                 ? image
                 : image.scaled(Size, Size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return StandardApplicationIcon(Size);
}

// --- the system's default handling

void TFrameWindow::DefaultHandler(TMessage& m) {
  switch (m.Msg) {
    case WM_NCHITTEST:
      // The message carries a screen position; the hit test works in window coordinates.
      m.Result = FrameHitTest(style_, WindowSize(), ScreenToWindow(LParamToPoint(m.LParam)), zoomed_);
      return;
    case WM_NCCALCSIZE: {
      // The rectangle is rewritten in place. The client area is worked out for its size alone and
      // then moved to its corner, so it need not start at (0, 0).
      auto* r = reinterpret_cast<QRect*>(m.LParam);
      *r = ClientRectOf(style_, r->size()).translated(r->topLeft());
      return;
    }
    case WM_NCPAINT: PaintDefaultFrame(reinterpret_cast<const QRegion*>(m.WParam)); return;
    // The caption is repainted at once in its new colours, and the result of 1 lets the change of
    // activation go on.
    case WM_NCACTIVATE:
      frameActive_ = m.WParam != 0;
      PaintDefaultFrame(nullptr);
      m.Result = 1;
      return;
    case WM_SETTEXT:
      // A null pointer clears the text.
      windowText_ = m.LParam ? QString::fromUtf16(reinterpret_cast<const char16_t*>(m.LParam)) : QString();
      setWindowTitle(windowText_);
      RedrawFrame();
      m.Result = 1;
      return;
    case WM_GETTEXT: m.Result = CopyTextToBuffer(windowText_, m.WParam, m.LParam); return;
    case WM_GETTEXTLENGTH: m.Result = windowText_.size(); return;
    case WM_SETCURSOR: {
      // Hit codes can be negative and travel in sixteen bits: HTERROR, -2, arrives as 65534 and
      // the cast makes it -2 again.
      const int hit = std::int16_t(LoWord(m.LParam));
      if (hit == HTCLIENT) unsetCursor();
      else setCursor(CursorOfHit(hit));
      m.Result = 1;
      return;
    }
    case WM_NCLBUTTONDOWN: {
      const int hit = int(m.WParam);
      const QPoint pos = LParamToPoint(m.LParam);
      if (hit == HTCAPTION) {
        // The hit code in the low four bits tells HandleSysCommand that the mouse started the
        // move.
        Perform(WM_SYSCOMMAND, SC_MOVE | unsigned(HTCAPTION), m.LParam);
      } else if (hit == HTSYSMENU) {
        const QRect icon = SysMenuRectOf(style_, WindowSize());
        // The menu runs its own loop, and the window may be gone when it returns.
        QPointer<TFrameWindow> alive(this);
        PrepareSystemMenu();
        const unsigned cmd = TrackIconMenu(icon, WindowToScreen(icon.bottomLeft() + QPoint(0, 1)), GetTickCount());
        if (alive && cmd) Perform(WM_SYSCOMMAND, cmd, m.LParam);
      } else if (hit == HTCLOSE || hit == HTMINBUTTON || hit == HTMAXBUTTON || hit == HTHELP) {
        TrackCaptionButton(hit, pos);
      } else if (const unsigned edge = SizingEdgeOfHit(hit)) {
        Perform(WM_SYSCOMMAND, SC_SIZE | edge, m.LParam);
      }
      return;
    }
    case WM_NCLBUTTONDBLCLK:
      // A double click on the caption switches between maximized and restored, only with a
      // maximize box in the style; on the icon it closes.
      if (m.WParam == HTCAPTION && (style_.Style & WS_MAXIMIZEBOX))
        Perform(WM_SYSCOMMAND, zoomed_ ? SC_RESTORE : SC_MAXIMIZE, m.LParam);
      else if (m.WParam == HTSYSMENU) Perform(WM_SYSCOMMAND, SC_CLOSE, m.LParam);
      return;
    case WM_NCRBUTTONUP:
      if (m.WParam == HTCAPTION || m.WParam == HTSYSMENU) ShowSystemMenu(LParamToPoint(m.LParam));
      return;
    case WM_SYSCOMMAND: HandleSysCommand(m); return;
    case WM_CLOSE: close(); return;
    default: TControl::DefaultHandler(m);
  }
}

void TFrameWindow::HandleSysCommand(TMessage& m) {
  // Zero stands for no position, as from the keyboard or the program; the last mouse position seen
  // is used then.
  const QPoint pos = m.LParam ? LParamToPoint(m.LParam) : messagePos_;
  // The low four bits are an argument, not part of the command: 0xF012 is SC_MOVE with HTCAPTION,
  // and 0xF008 is SC_SIZE with the bottom right edge. With those bits zero, moving and sizing
  // start in their keyboard form.
  switch (m.WParam & 0xFFF0) {
    case SC_MOVE: RunMoveSize(false, 0, (m.WParam & 0xF) == HTCAPTION, pos); break;
    case SC_SIZE: RunMoveSize(true, m.WParam & 0xF, (m.WParam & 0xF) != 0, pos); break;
    case SC_MINIMIZE: ShowWindow(SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(SW_MAXIMIZE); break;
    case SC_RESTORE: ShowWindow(SW_RESTORE); break;
    case SC_CLOSE: Perform(WM_CLOSE); break;
    case SC_KEYMENU: {
      const QRect cap = CaptionRectOf(style_, WindowSize());
      // The menu opens just under the caption, or at the window's top left corner when there is
      // none.
      ShowSystemMenu(WindowToScreen(cap.isEmpty() ? QPoint(0, 0) : cap.bottomLeft() + QPoint(0, 1)));
      break;
    }
    case SC_CONTEXTHELP: QWhatsThis::enterWhatsThisMode(); break;
    default: break;
  }
}

// --- window states

void TFrameWindow::ShowWindow(int CmdShow) {
  switch (CmdShow) {
    case SW_HIDE: SetVisible(false); break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      SetVisible(true);
      showMinimized();
      break;
    case SW_MAXIMIZE:
      if (isMinimized()) showNormal();
      // Zoomed before it is made visible, so a hidden window appears in its maximized place
      // straight away.
      Zoom();
      SetVisible(true);
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      // Restoring undoes one step: a window minimised while zoomed comes back maximized, and a
      // second restore brings it to its normal bounds.
      if (isMinimized()) showNormal();
      else Unzoom();
      SetVisible(true);
      break;
    case SW_SHOWNOACTIVATE:
      // Set for this one showing and cleared again, so later ones activate the window as usual.
      setAttribute(Qt::WA_ShowWithoutActivating, true);
      SetVisible(true);
      setAttribute(Qt::WA_ShowWithoutActivating, false);
      break;
    default: SetVisible(true); break;
  }
}

// Qt also calls a window minimised when it is merely hidden with its workspace; that one does not
// count as iconic.
bool TFrameWindow::IsIconic() const { return isMinimized() && !HiddenWithWorkspace(this); }

TWindowPlacement TFrameWindow::GetWindowPlacement() const {
  TWindowPlacement p;
  if (IsIconic()) {
    p.showCmd = SW_SHOWMINIMIZED;
    if (zoomed_) p.flags |= WPF_RESTORETOMAXIMIZED;
  } else {
    p.showCmd = zoomed_ ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  }
  p.ptMinPosition = minPosition_;
  p.ptMaxPosition = maxPosition_;
  p.rcNormalPosition = TRect::FromQRect(NormalBounds());
  return p;
}

void TFrameWindow::SetWindowPlacement(const TWindowPlacement& Placement) {
  minPosition_ = Placement.ptMinPosition;
  maxPosition_ = Placement.ptMaxPosition;
  const QRect r = Placement.rcNormalPosition.ToQRect();
  // A zoomed window stays where it is and only its saved bounds change, ready for the next Unzoom.
  if (zoomed_) normal_ = r;
  else SetBounds(r.x(), r.y(), r.width(), r.height());
  ShowWindow(Placement.showCmd);
}

TMinMaxInfo TFrameWindow::QueryMinMaxInfo() {
  TMinMaxInfo info =
      DefaultMinMaxInfo(style_, DesktopWorkArea(), QSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
  // (-1, -1) means that no position was set. The stored one goes in before the message, so a
  // handler sees it and has the last word.
  if (maxPosition_ != QPoint(-1, -1)) info.ptMaxPosition = maxPosition_;
  Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<std::intptr_t>(&info));
  return info;
}

void TFrameWindow::Zoom() {
  if (zoomed_) return;
  // The bounds are saved before anything moves, and zoomed_ is set before FollowMaximizedPlace,
  // which does nothing without it.
  normal_ = geometry();
  zoomed_ = true;
  FollowMaximizedPlace();
}

void TFrameWindow::FollowMaximizedPlace() {
  if (!zoomed_) return;
  const TMinMaxInfo info = QueryMinMaxInfo();
  const QRect whole = MaximizedRect(info);
  // cut_ must be set before SetBounds, which adds it back for the layout. A whole of 1008 by 776
  // at (-4, -4) with 4 cut on each side gives a widget of 1000 by 768 at (0, 0), still laid out as
  // 1008 by 776.
  cut_ = MaximizedCut(whole, DesktopWorkArea());
  const QRect r = whole.marginsRemoved(cut_);
  SetBounds(r.x(), r.y(), r.width(), r.height());
  RedrawFrame();
}

// Taking and restoring go out as WM_SYSCOMMAND, so that handlers see them like a user's command;
// following only fits a zoomed window to its place anew.
void TFrameWindow::OwnMaximize(TOwnMaximize What) {
  switch (What) {
    case TOwnMaximize::Take: Perform(WM_SYSCOMMAND, SC_MAXIMIZE); break;
    case TOwnMaximize::Follow: FollowMaximizedPlace(); break;
    case TOwnMaximize::Restore:
      if (zoomed_) Perform(WM_SYSCOMMAND, SC_RESTORE);
      break;
  }
}

void TFrameWindow::Unzoom() {
  if (!zoomed_) return;
  // Both are cleared before SetBounds: the layout uses cut_, and the resize event tells WM_SIZE
  // its kind from zoomed_.
  zoomed_ = false;
  cut_ = QMargins();
  SetBounds(normal_.x(), normal_.y(), normal_.width(), normal_.height());
  RedrawFrame();
}

// --- Qt events

void TFrameWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The client area is laid out first, because WM_SIZE below reports its size, not the window's.
  LayoutClient(WindowSize());
  EnsureFrameImage();
  RedrawFrame();
  const unsigned kind = isMinimized() ? SIZE_MINIMIZED : zoomed_ ? SIZE_MAXIMIZED : SIZE_RESTORED;
  Guarded(this, [&] { Perform(WM_SIZE, kind, MakeLParam(client_->width(), client_->height())); });
  place_.Resized();
}

void TFrameWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  place_.Moved();
  // The position sent is the client area's top left corner on the screen, not the window's.
  Guarded(this, [&] { Perform(WM_MOVE, 0, PointToLParam(WindowToScreen(WindowClientRect().topLeft()))); });
}

void TFrameWindow::showEvent(QShowEvent* event) {
  // The style from CreateParams is in force before the window first appears.
  Guarded(this, [this] { HandleNeeded(); });
  QWidget::showEvent(event);
  // Spontaneous events come from the window system, as when a minimised window returns; the rest
  // is for a showing by the program.
  if (event->spontaneous()) return;
  // Shown, not minimised: the window manager may have restored a window that
  // minimised itself without a word to the program's own hints.
  if (!isMinimized() && internalWinId())
    if (xcb_connection_t* c = QtXcbConnection()) AskMappedNormal(c, xcb_window_t(internalWinId()));
  place_.Shown();
}

void TFrameWindow::setVisible(bool visible) {
  // Worked out before the base call, which changes isVisible(). The flush then sends the waiting
  // requests to the X server without waiting for the event loop.
  const bool mapping = visible && !isVisible() && isWindow();
  QWidget::setVisible(visible);
  if (mapping && isVisible())
    if (xcb_connection_t* c = QtXcbConnection()) xcb_flush(c);
}

void TFrameWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (!event->spontaneous()) place_.Hidden();
}

bool TFrameWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
  // A window manager that keeps the window where it was answers with its
  // unchanged geometry, which Qt takes in without telling the widget: the
  // report is compared with what the widget believes once Qt has it.
  if (IsGeometryReport(eventType, message))
    QMetaObject::invokeMethod(
        this, [this] { TakeReportedGeometry(this); }, Qt::QueuedConnection);
  // The message is only looked at here; it still goes on to QWidget, whose answer is returned.
  place_.NativeEvent(eventType, message);
  return QWidget::nativeEvent(eventType, message, result);
}

void TFrameWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange) {
    const bool active = isActiveWindow();
    Guarded(this, [&] {
      // The frame takes its new colours before WM_ACTIVATE tells of the change.
      Perform(WM_NCACTIVATE, active);
      Perform(WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE);
    });
  } else if (event->type() == QEvent::WindowStateChange) {
    RedrawFrame();
    place_.StateChanged();
    // A window manager that marks a window iconic before it adds the hidden
    // state would have it taken for one out of sight with its workspace:
    // once the state is complete, the change is told again.
    if (isMinimized() && HiddenWithWorkspace(this))
      QTimer::singleShot(HiddenStateWaitMs, this, [this] {
        // After the wait the window may have been restored, or may really be out of sight with its
        // workspace; nothing is told then. Otherwise the event sent comes back to changeEvent,
        // where HiddenWithWorkspace is now false, so no second wait starts.
        if (!IsIconic()) return;
        QWindowStateChangeEvent again(windowState());
        QCoreApplication::sendEvent(this, &again);
      });
  }
}

// Sends a button event as a client message in client coordinates under capture, wherever the
// pointer is, and otherwise as a non-client message with the hit code and the screen position.
void TFrameWindow::MouseToMessage(QMouseEvent* event, unsigned ncMsg, unsigned clientMsg) {
  const int offset = ButtonOffset(event->button());
  if (offset < 0) return;
  const QPoint global = event->globalPosition().toPoint();
  // Kept for commands that arrive without a position of their own.
  messagePos_ = global;
  Guarded(this, [&] {
    if (capture_) {
      const QPoint client = client_->mapFrom(this, event->position().toPoint());
      Perform(clientMsg + unsigned(offset), MouseKeys(event), PointToLParam(client));
      return;
    }
    const int hit = int(Perform(WM_NCHITTEST, 0, PointToLParam(global)));
    // A hit on the client area sends no message from here.
    if (hit == HTCLIENT) return;
    Perform(ncMsg + unsigned(offset), unsigned(hit), PointToLParam(global));
  });
}

void TFrameWindow::mousePressEvent(QMouseEvent* event) {
  // A click on the frame activates the window, as the system does.
  if (!capture_ && !isActiveWindow()) activateWindow();
  MouseToMessage(event, WM_NCLBUTTONDOWN, WM_LBUTTONDOWN);
}

void TFrameWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  MouseToMessage(event, WM_NCLBUTTONDBLCLK, WM_LBUTTONDBLCLK);
}

void TFrameWindow::mouseReleaseEvent(QMouseEvent* event) { MouseToMessage(event, WM_NCLBUTTONUP, WM_LBUTTONUP); }

void TFrameWindow::mouseMoveEvent(QMouseEvent* event) {
  const QPoint global = event->globalPosition().toPoint();
  messagePos_ = global;
  Guarded(this, [&] {
    if (capture_) {
      Perform(WM_MOUSEMOVE, MouseKeys(event), PointToLParam(client_->mapFrom(this, event->position().toPoint())));
      return;
    }
    const int hit = int(Perform(WM_NCHITTEST, 0, PointToLParam(global)));
    // Sent for HTCLIENT too, since the default handler then takes the frame's sizing cursor off
    // again.
    Perform(WM_SETCURSOR, 0, MakeLParam(hit, int(WM_MOUSEMOVE)));
    if (hit != HTCLIENT) Perform(WM_NCMOUSEMOVE, unsigned(hit), PointToLParam(global));
  });
}

void TFrameWindow::keyPressEvent(QKeyEvent* event) {
  // Alt must be the only modifier, apart from the keypad flag: Alt+Shift+F4 goes on to QWidget.
  const bool alt = (event->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
  if (alt && event->key() == Qt::Key_F4) {
    Guarded(this, [this] { Perform(WM_SYSCOMMAND, SC_CLOSE); });
    return;
  }
  if (alt && event->key() == Qt::Key_Space) {
    Guarded(this, [this] { Perform(WM_SYSCOMMAND, SC_KEYMENU, 0); });
    return;
  }
  QWidget::keyPressEvent(event);
}

// --- capture and the system menu

// The capture follows a pressed button, which Qt keeps on the window that
// took the press until it is let go.
void TFrameWindow::SetCapture() { capture_ = true; }

void TFrameWindow::ReleaseCapture() { capture_ = false; }

// Built on first use and owned by the window. An item's data holds its SC_ command, by which
// SystemMenuItem and EnableMenuCommand find it whatever its text.
QMenu* TFrameWindow::GetSystemMenu() {
  if (sysMenu_) return sysMenu_;
  sysMenu_ = new QMenu(this);
  auto add = [this](unsigned cmd, const QString& text) {
    QAction* a = sysMenu_->addAction(text);
    a->setData(cmd);
  };
  add(SC_RESTORE, QStringLiteral("&Restore"));
  add(SC_MOVE, QStringLiteral("&Move"));
  add(SC_SIZE, QStringLiteral("&Size"));
  add(SC_MINIMIZE, QStringLiteral("Mi&nimize"));
  add(SC_MAXIMIZE, QStringLiteral("Ma&ximize"));
  sysMenu_->addSeparator();
  add(SC_CLOSE, QStringLiteral("&Close\tAlt+F4"));
  return sysMenu_;
}

QAction* TFrameWindow::SystemMenuItem(unsigned Command) {
  for (QAction* a : GetSystemMenu()->actions())
    if (!a->isSeparator() && a->data().toUInt() == Command) return a;
  return nullptr;
}

void TFrameWindow::InitSystemMenu() {
  // One of the two boxes is enough to show Restore, Minimize and Maximize: with a minimize box
  // alone, Maximize is visible but disabled.
  const bool iconic = isMinimized(), boxes = style_.Style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  auto set = [this](unsigned cmd, bool visible, bool enabled) {
    QAction* a = SystemMenuItem(cmd);
    a->setVisible(visible);
    a->setEnabled(enabled);
  };
  set(SC_RESTORE, boxes, iconic || zoomed_);
  set(SC_MOVE, true, !zoomed_);
  set(SC_SIZE, HasSizingFrame(style_), !zoomed_ && !iconic);
  set(SC_MINIMIZE, boxes, (style_.Style & WS_MINIMIZEBOX) && !iconic);
  set(SC_MAXIMIZE, boxes, (style_.Style & WS_MAXIMIZEBOX) && !zoomed_);
  set(SC_CLOSE, true, true);
  GetSystemMenu()->setDefaultAction(SystemMenuItem(iconic || zoomed_ ? SC_RESTORE : SC_CLOSE));
}

unsigned TFrameWindow::TrackSystemMenu(QPoint ScreenPos) {
  QAction* chosen = GetSystemMenu()->exec(ScreenPos);
  // Zero means that the menu was closed without a choice.
  return chosen ? chosen->data().toUInt() : 0;
}

unsigned TFrameWindow::TrackIconMenu(const QRect& Icon, QPoint ScreenPos, std::uint32_t Opened) {
  // Must exist before the menu opens, as it notes the press that closes the menu.
  TPressWatch watch;
  QPointer<TFrameWindow> alive(this);
  const unsigned cmd = TrackSystemMenu(ScreenPos);
  if (!alive || cmd || !watch.Pressed || !Icon.contains(ScreenToWindow(watch.At))) return cmd;
  // The press that closed the menu on the icon must not open it again.
  if (QWindow* w = windowHandle()) QCoreApplication::removePostedEvents(w, QEvent::MouseButtonPress);
  // A second press on the icon soon after the first counts as a double click and closes the
  // window: opened at 1000 and pressed at 1300 is 300 ms, inside an interval of 400, while a press
  // at 1500 gives 0.
  return watch.Time - Opened <= std::uint32_t(qApp->styleHints()->mouseDoubleClickInterval()) ? unsigned(SC_CLOSE) : 0u;
}

void TFrameWindow::PrepareSystemMenu() {
  // The items get their standard state first, so that a handler of WM_INITMENUPOPUP can change
  // them after; the other way round its changes would be lost. The 1 in the high word marks the
  // system menu.
  InitSystemMenu();
  Perform(WM_INITMENUPOPUP, reinterpret_cast<std::uintptr_t>(GetSystemMenu()), MakeLParam(0, 1));
}

// On the system menu the setting lasts until InitSystemMenu next sets the items, so a lasting one
// belongs in a handler of WM_INITMENUPOPUP.
void EnableMenuCommand(QMenu* Menu, unsigned Command, bool Enable) {
  if (!Menu) return;
  for (QAction* a : Menu->actions())
    if (!a->isSeparator() && a->data().toUInt() == Command) a->setEnabled(Enable);
}

void TFrameWindow::ShowSystemMenu(QPoint ScreenPos) {
  PrepareSystemMenu();
  QPointer<TFrameWindow> alive(this);
  const unsigned cmd = TrackSystemMenu(ScreenPos);
  if (alive && cmd) Perform(WM_SYSCOMMAND, cmd, PointToLParam(ScreenPos));
}

// --- the loops

void TFrameWindow::RunTracking(const std::function<void(QEvent*, bool&)>& handler) {
  QPointer<TFrameWindow> alive(this);
  // Keeps a second move, size or button loop from starting inside this one; it is cleared only if
  // the window outlived the loop.
  tracking_ = true;
  RunTrackingLoop(this, handler);
  if (alive) tracking_ = false;
}

// Runs a move or size until it ends. With the mouse, the release of the button ends it; from the
// keyboard, Enter or a mouse button does, and Escape cancels either. An edge of 0 means that it is
// still to be picked.
void TFrameWindow::RunMoveSize(bool sizing, unsigned edge, bool withMouse, QPoint start) {
  if (tracking_ || zoomed_ || isMinimized() || (sizing && !HasSizingFrame(style_))) return;
  const TMinMaxInfo info = QueryMinMaxInfo();
  QPointer<TFrameWindow> alive(this);
  Perform(WM_ENTERSIZEMOVE);
  if (!alive) return;
  // Read after WM_ENTERSIZEMOVE, whose handler may itself have moved the window.
  const QRect startRect = geometry();
  // delta = pointer - origin; keys move the pointer, and in the keyboard's
  // loop the first mouse move takes over from where the keys left it.
  QPoint origin = start, pointer = start;
  bool anchored = withMouse, cancelled = false;
  // Works from startRect and the whole delta, so what a handler changes in one step doesn't add up
  // over the next: from x 100 with origin 500, a pointer at 530 gives 130. Handlers of WM_MOVING
  // and WM_SIZING may alter r before it is applied.
  auto track = [&] {
    QRect r;
    const QPoint delta = pointer - origin;
    if (!sizing) {
      r = startRect.translated(delta);
      Perform(WM_MOVING, 0, reinterpret_cast<std::intptr_t>(&r));
    } else {
      if (edge == 0) return;
      r = SizeTrackRect(startRect, edge, delta, info.ptMinTrackSize, info.ptMaxTrackSize);
      Perform(WM_SIZING, edge, reinterpret_cast<std::intptr_t>(&r));
    }
    // The handler may have destroyed the window.
    if (alive) SetBounds(r.x(), r.y(), r.width(), r.height());
  };
  RunTracking([&](QEvent* e, bool& done) {
    Guarded(this, [&] {
      switch (e->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease: {
          const QPoint g = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
          messagePos_ = g;
          if (e->type() == QEvent::MouseButtonRelease && !withMouse) {
            done = true;
            return;
          }
          if (!anchored) {
            anchored = true;
            // Keeps the distance the keys have covered, so the window doesn't jump: after two
            // steps right, the first mouse position (300, 200) gives the origin (284, 200), and
            // the delta stays (16, 0).
            origin = g - (pointer - origin);
            if (sizing && edge == 0) edge = WMSZ_BOTTOMRIGHT;
          }
          pointer = g;
          track();
          // The release is tracked like a move first, so the window ends where the button was let
          // go.
          if (e->type() == QEvent::MouseButtonRelease) done = true;
          return;
        }
        case QEvent::MouseButtonPress:
          if (!withMouse) done = true;
          return;
        case QEvent::KeyPress: {
          QPoint step;
          switch (static_cast<QKeyEvent*>(e)->key()) {
            case Qt::Key_Escape: cancelled = done = true; return;
            case Qt::Key_Return:
            case Qt::Key_Enter: done = true; return;
            case Qt::Key_Left: step = QPoint(-kKeyStep, 0); break;
            case Qt::Key_Right: step = QPoint(kKeyStep, 0); break;
            case Qt::Key_Up: step = QPoint(0, -kKeyStep); break;
            case Qt::Key_Down: step = QPoint(0, kKeyStep); break;
            default: return;
          }
          if (sizing && edge == 0) {
            // The first arrow of the keyboard's size loop picks the edge.
            edge = step.x() < 0 ? WMSZ_LEFT : step.x() > 0 ? WMSZ_RIGHT : step.y() < 0 ? WMSZ_TOP : WMSZ_BOTTOM;
            // This key moves nothing; the following ones move the chosen edge.
            return;
          }
          pointer += step;
          track();
          return;
        }
        default: return;
      }
    });
  });
  if (!alive) return;
  // Goes back to the starting bounds through SetBounds, without WM_MOVING or WM_SIZING.
  // WM_EXITSIZEMOVE follows a cancelled loop as well.
  if (cancelled) SetBounds(startRect.x(), startRect.y(), startRect.width(), startRect.height());
  Perform(WM_EXITSIZEMOVE);
}

// Follows the pointer from the press on a caption button to the release, and sends the command
// only when the release is on the button. A disabled or absent button starts no loop.
void TFrameWindow::TrackCaptionButton(int hit, QPoint start) {
  if (tracking_) return;
  TCaptionButton button{};
  bool found = false;
  for (const TCaptionButton& b : CaptionButtons(style_, WindowSize()))
    if (b.Hit == hit) button = b, found = true;
  if (!found || !button.Enabled) return;
  bool pushed = button.Rect.contains(ScreenToWindow(start));
  DrawSystemButton(button, pushed);
  QPointer<TFrameWindow> alive(this);
  RunTracking([&](QEvent* e, bool& done) {
    switch (e->type()) {
      case QEvent::MouseMove:
      case QEvent::MouseButtonRelease: {
        const QPoint g = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
        messagePos_ = g;
        const bool inside = button.Rect.contains(ScreenToWindow(g));
        // Redrawn only when the pointer crosses the button's edge, not for every move.
        if (inside != pushed) {
          pushed = inside;
          DrawSystemButton(button, pushed);
        }
        if (e->type() == QEvent::MouseButtonRelease) done = true;
        return;
      }
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
          // Makes Escape end like a release outside the button: no command is sent.
          pushed = false;
          done = true;
        }
        return;
      default: return;
    }
  });
  if (!alive) return;
  // The button is drawn up before the command is sent, as the command may close the window.
  DrawSystemButton(button, false);
  if (!pushed) return;
  unsigned cmd = SC_CLOSE;
  // The command is chosen by the state at the release, so the same button minimises or restores,
  // maximizes or restores.
  if (hit == HTMINBUTTON) cmd = isMinimized() ? SC_RESTORE : SC_MINIMIZE;
  else if (hit == HTMAXBUTTON) cmd = zoomed_ ? SC_RESTORE : SC_MAXIMIZE;
  else if (hit == HTHELP) cmd = SC_CONTEXTHELP;
  Perform(WM_SYSCOMMAND, cmd, PointToLParam(messagePos_));
}

}  // namespace platform

#include "moc_frameform.cpp"
