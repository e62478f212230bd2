/*
 * Paints, lays out and scrolls Qt widgets that are also TControl components, and drives a timer
 * component. Painted controls keep their settings as plain state: a setter stores the value and
 * requests a repaint, and paintEvent works from that state once Qt calls it. In the scroll box,
 * child moves, resizes and new ranges lead to ApplyRange, which sets up the two scroll bars; the
 * bars hold the position, and moving them shifts the children. The OnPaint and OnTimer handlers
 * run inside Guarded when Qt triggers them.
 */
#include "platform/extctrls.h"

#include <algorithm>

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "platform/drawing.h"
#include "platform/exceptions.h"

namespace platform {

// --- TPanel

TPanel::TPanel(TComponent* AOwner, QWidget* AParent) : QWidget(AParent), TControl(this, AOwner) {
  resize(185, 41);
  InitColor(clBtnFace, false);
}

// For settings that alter the inset from AdjustClientRect: the children must be laid out again,
// not just the panel repainted.
void TPanel::Changed() {
  update();
  Realign();
}

void TPanel::SetTextBuf(const QString& v) {
  caption_ = v;
  update();
}

void TPanel::SetAlignment(TAlignment v) {
  alignment_ = v;
  update();
}

void TPanel::SetBevelInner(TBevelCut v) {
  bevelInner_ = v;
  Changed();
}

void TPanel::SetBevelOuter(TBevelCut v) {
  bevelOuter_ = v;
  Changed();
}

void TPanel::SetBevelWidth(int v) {
  // At least 1; a bevel is turned off with bvNone, not with a zero width.
  bevelWidth_ = std::max(v, 1);
  Changed();
}

void TPanel::SetBorderWidth(int v) {
  borderWidth_ = std::max(v, 0);
  Changed();
}

void TPanel::SetBorderStyle(TFormBorderStyle v) {
  borderStyle_ = v == bsNone ? bsNone : bsSingle;
  Changed();
}

// Adds up the same layers that paintEvent draws, so the two must change together. With bsSingle, a
// border width of 3 and two bevels of width 2, the inset is 2 + 3 + 2 + 2 = 9 on each side, and a
// 185 x 41 panel leaves 167 x 23.
void TPanel::AdjustClientRect(QRect& Rect) const {
  Rect = rect();
  if (borderStyle_ == bsSingle) Rect.adjust(2, 2, -2, -2);
  int inset = borderWidth_;
  if (bevelOuter_ != bvNone) inset += bevelWidth_;
  if (bevelInner_ != bvNone) inset += bevelWidth_;
  Rect.adjust(inset, inset, -inset, -inset);
}

void TPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QRect r = rect();
  // The layers go from the outside in, with r passed along from one to the next; what remains at
  // the end takes the fill and the caption.
  if (borderStyle_ == bsSingle) DrawEdge(p, r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  auto bevel = [&](TBevelCut cut) {
    const bool lowered = cut == bvLowered;
    Frame3D(p, r, lowered ? clBtnShadow : clBtnHighlight, lowered ? clBtnHighlight : clBtnShadow, bevelWidth_);
  };
  if (bevelOuter_ != bvNone) bevel(bevelOuter_);
  Frame3D(p, r, Color(), Color(), borderWidth_);
  if (bevelInner_ != bvNone) bevel(bevelInner_);
  FillRect(p, r, Color());
  if (caption_.isEmpty()) return;
  const Qt::Alignment h = alignment_ == taLeftJustify    ? Qt::AlignLeft
                          : alignment_ == taRightJustify ? Qt::AlignRight
                                                         : Qt::AlignHCenter;
  p.setFont(font());
  p.setPen(ColorToQColor(Font()->Color()));
  p.drawText(r, int(h | Qt::AlignVCenter | Qt::TextSingleLine), StripAccelChars(caption_));
}

// --- TShape

TShape::TShape(TComponent* AOwner, QWidget* AParent)
    : QWidget(AParent), TControl(this, AOwner), brush_(std::make_unique<TBrush>()), pen_(std::make_unique<TPen>()) {
  resize(65, 65);
  // Brush() and Pen() hand out the owned objects, so a caller can change them in place; these
  // hooks repaint the shape when that happens.
  brush_->OnChange = [this] { update(); };
  pen_->OnChange = [this] { update(); };
}

void TShape::SetBrush(TBrush* v) {
  // Copies into the owned brush rather than keeping the pointer, so the caller still owns v; null
  // leaves the brush as it was.
  if (v) brush_->Assign(*v);
}

void TShape::SetPen(TPen* v) {
  if (v) pen_->Assign(*v);
}

void TShape::SetShape(TShapeType v) {
  shape_ = v;
  update();
}

void TShape::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int pw = pen_->Width();
  // Insets the figure by half the pen so that a thick outline stays inside the control. For a
  // 65-pixel width and a pen of 3, x is 1 and w is 63: the outline's centre runs from 1 to 63 and
  // its stroke covers 0 to 64.
  int x = pw / 2, y = x, w = Width() - pw + 1, h = Height() - pw + 1;
  // Without a pen the + 1 above would make the figure one pixel larger than the control.
  if (pw == 0) --w, --h;
  const int s = std::min(w, h);
  // The square shapes use the shorter side and are centred along the longer one: 100 x 60 with a
  // pen of 1 gives a side of 60 at x = 20.
  if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle) {
    x += (w - s) / 2;
    y += (h - s) / 2;
    w = h = s;
  }
  // Qt draws a pen of width 0 as a one-pixel line, so no outline has to be asked for explicitly.
  p.setPen(pen_->Style() == psClear || pw == 0 ? QPen(Qt::NoPen) : pen_->ToQPen());
  p.setBrush(brush_->ToQBrush());
  // The figure covers x .. x + w - 1, as its outline does in the classic one.
  const QRect r(x, y, w - 1, h - 1);
  switch (shape_) {
    case stRoundRect:
    case stRoundSquare: p.drawRoundedRect(r, s / 8.0, s / 8.0); break;
    case stEllipse:
    case stCircle: p.drawEllipse(r); break;
    default: p.drawRect(r); break;
  }
}

// --- TBevel

TBevel::TBevel(TComponent* AOwner, QWidget* AParent) : QWidget(AParent), TControl(this, AOwner) {
  resize(50, 50);
  // Mouse events pass through to whatever lies beneath the bevel.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBevel::SetShape(TBevelShape v) {
  shape_ = v;
  update();
}

void TBevel::SetStyle(TBevelStyle v) {
  style_ = v;
  update();
}

void TBevel::paintEvent(QPaintEvent*) {
  if (shape_ == bsSpacer) return;
  QPainter p(this);
  const TColor first = style_ == bsLowered ? clBtnShadow : clBtnHighlight;
  const TColor second = style_ == bsLowered ? clBtnHighlight : clBtnShadow;
  const int w = Width(), h = Height();
  auto line = [&](int x, int y, int cx, int cy, TColor c) { p.fillRect(QRect(x, y, cx, cy), ColorToQColor(c)); };
  switch (shape_) {
    case bsBox: {
      QRect r = rect();
      Frame3D(p, r, first, second, 1);
      break;
    }
    case bsFrame: {
      // Two rings offset by one pixel: an etched groove or ridge.
      QRect outer(0, 0, w - 1, h - 1), inner(1, 1, w - 1, h - 1);
      // The inner ring goes first, so the outer one wins where they cross. At 50 x 50 the inner
      // ring spans 1 to 49 and the outer 0 to 48.
      Frame3D(p, inner, second, second, 1);
      Frame3D(p, outer, first, first, 1);
      break;
    }
    case bsTopLine: line(0, 0, w, 1, first), line(0, 1, w, 1, second); break;
    case bsBottomLine: line(0, h - 2, w, 1, first), line(0, h - 1, w, 1, second); break;
    case bsLeftLine: line(0, 0, 1, h, first), line(1, 0, 1, h, second); break;
    case bsRightLine: line(w - 2, 0, 1, h, first), line(w - 1, 0, 1, h, second); break;
    case bsSpacer: break;
  }
}

// --- TPaintBox

TPaintBox::TPaintBox(TComponent* AOwner, QWidget* AParent)
    : QWidget(AParent), TControl(this, AOwner), canvas_(std::make_unique<TCanvas>()) {
  resize(105, 105);
}

TPaintBox::~TPaintBox() = default;

void TPaintBox::Paint() {
  if (OnPaint) OnPaint(this);
}

void TPaintBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Font and brush colour are set afresh for every paint, so a handler's changes to them do not
  // carry over to the next.
  canvas_->Font()->Assign(*Font());
  canvas_->Brush()->SetColor(Color());
  canvas_->SetPainter(&painter);
  // Guarded catches what the handler throws, so the canvas is still detached below; otherwise it
  // would keep a pointer to the local painter after that is gone.
  Guarded(this, [this] { Paint(); });
  canvas_->SetPainter(nullptr);
}

// --- TImage

TImage::TImage(TComponent* AOwner, QWidget* AParent) : QWidget(AParent), TControl(this, AOwner) { resize(105, 105); }

void TImage::SetPicture(const QImage& v) {
  picture_ = v;
  // A null picture leaves the control at its present size.
  if (autoSize_ && !picture_.isNull()) SetBounds(Left(), Top(), picture_.width(), picture_.height());
  update();
}

void TImage::SetAutoSize(bool v) {
  autoSize_ = v;
  if (v && !picture_.isNull()) SetBounds(Left(), Top(), picture_.width(), picture_.height());
}

void TImage::SetCenter(bool v) {
  center_ = v;
  update();
}

void TImage::SetProportional(bool v) {
  proportional_ = v;
  update();
}

void TImage::SetStretch(bool v) {
  stretch_ = v;
  update();
}

void TImage::SetTransparent(bool v) {
  transparent_ = v;
  update();
}

// Starts from the picture's own size. Stretch alone fills the client area, Proportional alone only
// shrinks a picture that is too large, and both together also enlarge it while keeping its shape.
QRect TImage::DestRect() const {
  int w = picture_.width(), h = picture_.height();
  const int cw = ClientWidth(), ch = ClientHeight();
  if (stretch_ || (proportional_ && (w > cw || h > ch))) {
    if (proportional_ && w > 0 && h > 0) {
      const double aspect = double(w) / h;
      // Fits the longer side first and falls back to the other if the result overflows. A 200 x
      // 100 picture in a 300 x 50 area first becomes 300 x 150, which is too high, and so ends as
      // 100 x 50.
      if (w > h) {
        w = cw;
        h = int(cw / aspect);
        if (h > ch) h = ch, w = int(ch * aspect);
      } else {
        h = ch;
        w = int(ch * aspect);
        if (w > cw) w = cw, h = int(cw / aspect);
      }
    } else {
      w = cw;
      h = ch;
    }
  }
  QRect r(0, 0, w, h);
  // For a picture larger than the area the offsets are negative, which crops it on both sides.
  if (center_) r.translate((cw - w) / 2, (ch - h) / 2);
  return r;
}

void TImage::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter p(this);
  if (transparent_) DrawTransparent(p, DestRect(), picture_, clDefault);
  else p.drawImage(DestRect(), picture_);
}

// --- TScrollBox

TScrollBox::TScrollBox(TComponent* AOwner, QWidget* AParent) : QAbstractScrollArea(AParent), TControl(this, AOwner) {
  client_ = new TClientArea(this, nullptr);
  setViewport(client_);
  WatchInnerWidget(client_);
  setBackgroundRole(QPalette::Window);
  client_->setBackgroundRole(QPalette::Window);
  client_->setAutoFillBackground(true);
  resize(185, 41);
  // The field already starts as bsSingle; the call is needed to give Qt's frame the matching style
  // and width.
  SetBorderStyle(bsSingle);
}

// Qt deletes the viewport in the base class destructor, after the TControl part has been
// destroyed, so it is detached while the box is still whole.
TScrollBox::~TScrollBox() { client_->Detach(); }

void TScrollBox::SetAutoScroll(bool v) {
  autoScroll_ = v;
  // Switching off keeps the last computed range, since the update then returns at once.
  UpdateScrollRange();
}

void TScrollBox::SetBorderStyle(TFormBorderStyle v) {
  borderStyle_ = v == bsNone ? bsNone : bsSingle;
  setFrameStyle(borderStyle_ == bsSingle ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
  setLineWidth(2);
}

void TScrollBox::SetHorzRange(int v) {
  // With AutoScroll on, the next UpdateScrollRange replaces a range set by hand.
  horzRange_ = std::max(v, 0);
  ApplyRange();
}

void TScrollBox::SetVertRange(int v) {
  vertRange_ = std::max(v, 0);
  ApplyRange();
}

int TScrollBox::HorzPosition() const { return horizontalScrollBar()->value(); }
void TScrollBox::SetHorzPosition(int v) { horizontalScrollBar()->setValue(v); }
int TScrollBox::VertPosition() const { return verticalScrollBar()->value(); }
void TScrollBox::SetVertPosition(int v) { verticalScrollBar()->setValue(v); }

void TScrollBox::UpdateScrollRange() {
  if (!autoScroll_ || Destroying()) return;
  int right = 0, bottom = 0;
  for (int i = 0, n = ControlCount(); i < n; ++i) {
    const TControl* c = Controls(i);
    // An alClient control takes its size from the box, so counting it would make the range depend
    // on the box itself.
    if (!c->Visible() || c->Align() == alClient) continue;
    // Left shrinks as the box scrolls, so the position is added back. A control placed at 100 with
    // width 50 has Left 70 after scrolling by 30, and 70 + 50 + 30 still gives 150.
    right = std::max(right, c->Left() + c->Width() + HorzPosition());
    bottom = std::max(bottom, c->Top() + c->Height() + VertPosition());
  }
  horzRange_ = right;
  vertRange_ = bottom;
  ApplyRange();
}

QSize TScrollBox::VisibleSize() const {
  // Decided on the room the box has without bars, never on the viewport as
  // the bars shown so far left it: a box grown to fit its contents would
  // otherwise keep the bars it needed while it was small. A bar takes room
  // from the other direction, which may then need its own bar.
  const QSize room = maximumViewportSize();
  const int barWidth = verticalScrollBar()->sizeHint().width();
  const int barHeight = horizontalScrollBar()->sizeHint().height();
  // With a room of 200 x 100, bars 16 thick and ranges of 190 x 120, the vertical bar is needed
  // first; it leaves a width of 184, less than 190, so the horizontal one follows and 184 x 84
  // stays visible.
  bool horz = horzRange_ > room.width(), vert = vertRange_ > room.height();
  if (horz && !vert) vert = vertRange_ > room.height() - barHeight;
  if (vert && !horz) horz = horzRange_ > room.width() - barWidth;
  return QSize(std::max(0, room.width() - (vert ? barWidth : 0)), std::max(0, room.height() - (horz ? barHeight : 0)));
}

void TScrollBox::ApplyRange() {
  const QSize visible = VisibleSize();
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  // The bar's maximum is the hidden part: a range of 300 with 184 visible scrolls from 0 to 116.
  // Qt pulls a position beyond the new maximum back to it, which scrolls the contents.
  h->setRange(0, std::max(0, horzRange_ - visible.width()));
  h->setPageStep(std::max(1, visible.width()));
  h->setSingleStep(LineStep);
  v->setRange(0, std::max(0, vertRange_ - visible.height()));
  v->setPageStep(std::max(1, visible.height()));
  v->setSingleStep(LineStep);
}

void TScrollBox::scrollContentsBy(int dx, int dy) {
  // The controls move; their Left and Top follow the scrolled distance.
  if (client_) client_->scroll(dx, dy);
}

void TScrollBox::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollRange();
  // Without AutoScroll the update above does nothing, yet the bars must still follow the new size.
  ApplyRange();
}

// --- TTimer

TTimer::TTimer(TComponent* AOwner) : TNonVisualComponent(AOwner) {
  // TTimer starts enabled with an interval of 1000, so the UpdateTimer call that follows sets it
  // running during construction.
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { Guarded(this, [this] { Timer(); }); });
  UpdateTimer();
}

void TTimer::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  UpdateTimer();
}

void TTimer::SetInterval(int v) {
  if (v < 0) throw EInvalidOperation(QStringLiteral("Timer interval must not be negative"));
  // Returning here keeps the running period; UpdateTimer would start it over.
  if (v == interval_) return;
  interval_ = v;
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  timer_.stop();
  // An interval of 0 means no ticks here, whereas a QTimer started with 0 would fire on every pass
  // of the event loop.
  if (enabled_ && interval_ > 0) timer_.start(interval_);
}

void TTimer::Timer() {
  if (OnTimer) OnTimer(this);
}

}  // namespace platform

#include "moc_extctrls.cpp"
