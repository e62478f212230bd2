// The frame of a tool window: a 2-pixel border and a drag handle while
// docked, a raised border with a small caption and close button while
// floating.
#include <QFontMetrics>
#include <QLinearGradient>

#include "components/docking/dockcmn.h"
#include "components/docking/dockwin.h"
#include "platform/drawing.h"
#include "platform/forms.h"
#include "platform/frame_geometry.h"
#include "platform/messages.h"

using namespace platform;

namespace docking {

// Style indexes the columns directly, so their order must follow the enumerators. With a close
// button every style gives 14, which leaves room for the button's 11-pixel square
// (DockedCloseButtonArea takes 3 off).
int TCustomToolWindowEx::HandleThickness(bool CloseWhenDocked, TDragHandleStyle Style) {
  static const int table[2][3] = {{9, 0, 6}, {14, 14, 14}};
  return table[CloseWhenDocked ? 1 : 0][Style];
}

// Distance of the first grip bar from the 2-pixel border, across the handle. It has to fit the
// same cell of HandleThickness, or the bars run into the client area.
int TCustomToolWindowEx::GripOffset(bool CloseWhenDocked, TDragHandleStyle Style) {
  static const int table[2][3] = {{2, 0, 1}, {3, 0, 5}};
  return table[CloseWhenDocked ? 1 : 0][Style];
}

int TCustomToolWindowEx::FloatingCaptionHeight() { return GetSystemMetrics(SM_CYSMCAPTION); }

QPoint TCustomToolWindowEx::GetFloatingBorderSize() const {
  if (resizable_) return QPoint(GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME));
  return QPoint(GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME));
}

void TCustomToolWindowEx::SetResizable(bool Value) {
  if (Value == resizable_) return;
  resizable_ = Value;
  // A docked frame has a fixed 2-pixel border, so the new value matters at once only while
  // floating. The frame is recalculated first because the controls are laid out in the client area
  // it leaves.
  if (!docked_ && parent_) {
    RecalcFrame();
    ArrangeControls();
  }
}

// Turns a client size into a window size and must add exactly what WM_NCCALCSIZE takes off. With a
// border of 3 and a caption of 15, a client of 100 x 50 becomes 106 x 71.
void TCustomToolWindowEx::AddFloatingNCAreaToSize(QPoint& Size) const {
  const QPoint b = GetFloatingBorderSize();
  Size += QPoint(2 * b.x(), 2 * b.y() + (showCaption_ ? FloatingCaptionHeight() : 0));
}

// The 4 is the 2-pixel border on both sides. The handle lies on top in a left or right dock and at
// the left otherwise. It is added without asking whether the dock allows dragging; the docks the
// move loop measures all do.
void TCustomToolWindowEx::AddDockedNCAreaToSize(QPoint& Size, bool LeftRight) const {
  const int h = HandleThickness(closeButtonWhenDocked_, dragHandleStyle_);
  Size += LeftRight ? QPoint(4, 4 + h) : QPoint(4 + h, 4);
}

QRect TCustomToolWindowEx::FloatingCaptionArea() const {
  const QPoint b = GetFloatingBorderSize();
  // One pixel short of the caption height: the row left over is the line DrawFloatingNCArea fills
  // below the caption.
  return QRect(b.x(), b.y(), WindowClientRect().width(), FloatingCaptionHeight() - 1);
}

QRect TCustomToolWindowEx::FloatingCloseButtonArea() const {
  const QRect c = FloatingCaptionArea();
  const int side = FloatingCaptionHeight() - 1;
  // QRect::right() is the last pixel inside, hence the + 1. A caption at x 3, 100 wide, with a
  // side of 14 puts the button at 89 to 102, flush with the caption's end.
  return QRect(c.right() + 1 - side, c.top(), side, side);
}

QRect TCustomToolWindowEx::DockedCloseButtonArea() const {
  const int side = HandleThickness(closeButtonWhenDocked_, dragHandleStyle_) - 3;
  // Ends flush with the client area, which starts at x 2. A client width of 60 and a side of 11
  // give 51 to 61.
  if (GetDockTypeOf(dockedTo_) == dtLeftRight) return QRect(WindowClientRect().width() + 2 - side, 3, side, side);
  return QRect(3, 2, side, side);
}

QString TCustomToolWindowEx::FitCaption(const QString& Text, const QFontMetrics& Metrics, int Width) {
  if (Metrics.horizontalAdvance(Text) <= Width) return Text;
  QString t = Text;
  // Cut before the "..." while it does not fit, down to 4 characters in all:
  // one letter and the "...".
  while (t.size() > 1 && Metrics.horizontalAdvance(t + QStringLiteral("...")) > Width) t.chop(1);
  return t + QStringLiteral("...");
}

void TCustomToolWindowEx::SetShowCaption(bool Value) {
  if (Value == showCaption_) return;
  showCaption_ = Value;
  if (!docked_) {
    RecalcFrame();
    ArrangeControls();
  }
}

void TCustomToolWindowEx::SetCloseButton(bool Value) {
  closeButton_ = Value;
  // The button lies inside the caption and changes no size, so a repaint is enough and no layout
  // is needed.
  RedrawFrame();
}

void TCustomToolWindowEx::SetCloseButtonWhenDocked(bool Value) {
  if (Value == closeButtonWhenDocked_) return;
  closeButtonWhenDocked_ = Value;
  // The docked button can change the handle's thickness and with it the client area, so the
  // controls are arranged again.
  if (docked_) {
    RecalcFrame();
    ArrangeControls();
  }
}

void TCustomToolWindowEx::SetDragHandleStyle(TDragHandleStyle Value) {
  if (Value == dragHandleStyle_) return;
  dragHandleStyle_ = Value;
  if (docked_) {
    RecalcFrame();
    ArrangeControls();
  }
}

void TCustomToolWindowEx::SetBorderStyle(TBorderStyleEx Value) {
  borderStyle_ = Value;
  if (docked_) RecalcFrame();
}

// Needs dockedTo_, so WM_NCPAINT and PrintFrame test docked_ before calling it.
void TCustomToolWindowEx::DrawDockedNCArea(QPainter& p) {
  QRect r = rect();
  const QRect client = WindowClientRect();
  p.save();
  // Keeps the fills below, which cover the whole window rectangle, off the client area.
  p.setClipRegion(QRegion(r).subtracted(QRegion(client)));
  if (dockedTo_->UsingBackground() && dockedTo_->BackgroundOnToolbars()) {
    // The background starts at the corner of the dock's parent, not of this window, so the pattern
    // runs on unbroken from the dock through the frame into the client area (see
    // PaintDockBackground).
    const QPoint origin = mapFrom(dockedTo_->parentWidget() ? dockedTo_->parentWidget() : dockedTo_, QPoint(0, 0));
    dockedTo_->DrawBackground(p, r, QRect(origin, r.bottomRight()));
  } else {
    FillRect(p, r, Color());
  }
  // One raised ring; the next one in is the dock's colour or background.
  if (borderStyle_ == bsSingle) DrawEdge(p, r, BDR_RAISEDINNER, BF_RECT);
  if (DockAllowsDrag()) {
    const bool lr = GetDockTypeOf(dockedTo_) == dtLeftRight;
    const int c = lr ? client.width() : client.height();
    const int s = HandleThickness(closeButtonWhenDocked_, dragHandleStyle_);
    if (dragHandleStyle_ != dhNone) {
      int from = 2, to = c + 2;
      // The grip gives way to the button with one pixel between them. In a left or right dock, c =
      // 60 and s = 14 end the bar at 49 and the button starts at 51; otherwise the button ends at
      // 12 and the bar starts at 14.
      if (closeButtonWhenDocked_) {
        if (lr) to = c - s + 4;
        else from = s;
      }
      const int bars = dragHandleStyle_ == dhDouble ? 2 : 1;
      for (int i = 0; i < bars; ++i) {
        // Each bar is 3 pixels thick and the next follows directly: an offset of 2 puts two bars
        // at depths 4 and 7.
        const int depth = GripOffset(closeButtonWhenDocked_, dragHandleStyle_) + 2 + 3 * i;
        QRect bar = lr ? QRect(from, depth, to - from, 3) : QRect(depth, from, 3, to - from);
        QRect edge = bar;
        DrawEdge(p, edge, BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
        // Normally the bar's last pixel, c + 1, at its outer corner. In a left or right dock with
        // a close button it falls in the button's square, which is drawn afterwards.
        const QPoint px = lr ? QPoint(c + 1, depth) : QPoint(depth, c + 1);
        p.fillRect(QRect(px, QSize(1, 1)), ColorToQColor(clBtnHighlight));
      }
    }
    if (closeButtonWhenDocked_) {
      const QRect b = DockedCloseButtonArea();
      DrawFrameControl(p, b, DFC_CAPTION, DFCS_CAPTIONCLOSE | (closeButtonPressed_ ? unsigned(DFCS_PUSHED) : 0u));
    }
  }
  p.restore();
}

void TCustomToolWindowEx::DrawFloatingNCArea(QPainter& p) {
  QRect r = rect();
  const QRect client = WindowClientRect();
  p.save();
  p.setClipRegion(QRegion(r).subtracted(QRegion(client)));
  FillRect(p, r, Color());
  QRect edge = r;
  DrawEdge(p, edge, EDGE_RAISED, BF_RECT);
  if (showCaption_) {
    const QRect full = FloatingCaptionArea();
    QRect cap = full;
    // Takes off a square as wide as the caption is high, exactly the place of
    // FloatingCloseButtonArea. That square is filled below with the gradient's end colour, so the
    // caption looks continuous.
    if (closeButton_) cap.setRight(cap.right() - cap.height());
    QLinearGradient g(cap.topLeft(), cap.topRight());
    g.setColorAt(0, ColorToQColor(captionInactive_ ? clInactiveCaption : clActiveCaption));
    g.setColorAt(1, ColorToQColor(captionInactive_ ? clGradientInactiveCaption : clGradientActiveCaption));
    p.fillRect(cap, g);
    QFont f = font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(ColorToQColor(captionInactive_ ? clInactiveCaptionText : clCaptionText));
    const QRect text = cap.adjusted(2, 0, -1, 0);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               FitCaption(Caption(), QFontMetrics(f), text.width()));
    p.fillRect(QRect(full.left(), full.bottom() + 1, full.width(), 1), ColorToQColor(clBtnFace));
    if (closeButton_) {
      const QRect b = FloatingCloseButtonArea();
      p.fillRect(b, ColorToQColor(captionInactive_ ? clGradientInactiveCaption : clGradientActiveCaption));
      // The picture is one pixel smaller on each side than the area that answers the mouse;
      // TrackCloseButton and NCHitTest use the full square.
      DrawFrameControl(p, b.adjusted(1, 1, -1, -1), DFC_CAPTION,
                       DFCS_CAPTIONCLOSE | (closeButtonPressed_ ? unsigned(DFCS_PUSHED) : 0u));
    }
  }
  p.restore();
}

void TCustomToolWindowEx::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCCALCSIZE: {
      // LParam points to a rectangle that is shrunk in place from the window to its client area.
      // nonClientX_ and nonClientY_ keep the total taken off in each direction and must change
      // together with it.
      auto* r = reinterpret_cast<QRect*>(Message.LParam);
      if (docked_) {
        r->adjust(2, 2, -2, -2);
        nonClientX_ = nonClientY_ = 4;
        if (DockAllowsDrag()) {
          const int h = HandleThickness(closeButtonWhenDocked_, dragHandleStyle_);
          if (GetDockTypeOf(dockedTo_) == dtLeftRight) {
            r->setTop(r->top() + h);
            nonClientY_ += h;
          } else {
            r->setLeft(r->left() + h);
            nonClientX_ += h;
          }
        }
      } else if (parent_) {
        const QPoint b = GetFloatingBorderSize();
        const int cap = showCaption_ ? FloatingCaptionHeight() : 0;
        r->adjust(b.x(), b.y() + cap, -b.x(), -b.y());
        nonClientX_ = 2 * b.x();
        nonClientY_ = 2 * b.y() + cap;
      } else {
        // Without a parent there is no frame, and the client area fills the window.
        nonClientX_ = nonClientY_ = 0;
      }
      Message.Result = 0;
      return;
    }
    case WM_NCPAINT:
      // This paint does the work of a repaint still waiting in the queue, so that one is dropped.
      if (docked_) ValidateDockedNCArea();
      if (NCCanvas()) {
        if (docked_) DrawDockedNCArea(*NCCanvas());
        else if (parent_) DrawFloatingNCArea(*NCCanvas());
      }
      return;
    case WM_NCHITTEST: Message.Result = NCHitTest(mapFromGlobal(LParamToPoint(Message.LParam))); return;
    // Returns after the size or close-button loop has ended, as NCLButtonDown runs it nested; the
    // bar may have been resized or closed by then.
    case WM_NCLBUTTONDOWN: NCLButtonDown(int(Message.WParam)); return;
    case WM_DkPaintDockedNCArea:
      // The bar may have left its dock between the posting and the delivery of this message.
      if (docked_) RedrawFrame();
      return;
    case WM_PRINT: docking::HandleWMPrint(this, Message, PrintFrame, nullptr); return;
    case WM_PRINTCLIENT: docking::HandleWMPrintClient(this, Message); return;
    case WM_MOUSEACTIVATE: HandleMouseActivate(Message); return;
    case WM_ACTIVATE: HandleActivate(Message); return;
    case WM_CLOSE:
      // Closing a floating bar by the system's keys closes its form.
      if (!docked_ && dynamic_cast<TFloatingWindowParent*>(parent_)) {
        if (TCustomForm* f = GetToolWindowParentForm(this)) SendMessage(f, WM_CLOSE);
        return;
      }
      TNonClientControl::Dispatch(Message);
      return;
    default: TNonClientControl::Dispatch(Message);
  }
}

// Callback for WM_PRINT: draws the same frame as WM_NCPAINT, but into the painter handed in
// instead of NCCanvas().
void TCustomToolWindowEx::PrintFrame(QWidget* Wnd, QPainter& DC, void*) {
  auto* w = static_cast<TCustomToolWindowEx*>(Wnd);
  if (w->docked_) w->DrawDockedNCArea(DC);
  else if (w->parent_) w->DrawFloatingNCArea(DC);
}

void TCustomToolWindowEx::InvalidateDockedNCArea() {
  // Removing the waiting message before posting a new one merges a run of calls into a single
  // repaint.
  ValidateDockedNCArea();
  PostMessage(this, WM_DkPaintDockedNCArea);
}

// The posted queue is per window and holds no quit message, so nothing has
// to be put back.
void TCustomToolWindowEx::ValidateDockedNCArea() {
  RemovePostedMessages(this, WM_DkPaintDockedNCArea, WM_DkPaintDockedNCArea);
}

}  // namespace docking

namespace docking {

void TCustomToolWindowEx::Paint() {
  if (UsingDockBackground()) PaintDockBackground(*Canvas(), ClientWidget());
  else FillRect(*Canvas(), ClientWidget()->rect(), Color());
}

bool TCustomToolWindowEx::UsingDockBackground() const {
  // docked_ comes first because dockedTo_ is used right after it. DrawDockedNCArea makes the same
  // test, so frame and client area agree on the background.
  return docked_ && dockedTo_->UsingBackground() && dockedTo_->BackgroundOnToolbars();
}

void TCustomToolWindowEx::PaintDockBackground(QPainter& p, QWidget* Target) const {
  QWidget* base = dockedTo_->parentWidget() ? dockedTo_->parentWidget() : dockedTo_;
  // mapFrom needs base to be an ancestor of Target. A Target at (30, 5) in base gives the origin
  // (-30, -5), so the pattern starts outside it and lines up with the dock's.
  const QPoint origin = Target->mapFrom(base, QPoint(0, 0));
  dockedTo_->DrawBackground(p, Target->rect(), QRect(origin, Target->rect().bottomRight()));
}

}  // namespace docking
