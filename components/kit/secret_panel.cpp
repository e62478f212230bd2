/*
 * Draws the scrolling text into an off-screen image that paintEvent copies onto the panel.
 * UpdateMemoryImage measures the font, lays out glyph and text, sets the scroll length and makes
 * the image; each timer tick then moves scrollCount_ by one pixel and PaintText redraws the image.
 * Changes to text, font, colour, glyph or size while active rebuild the image. SetActive starts
 * and ends the run, and the image exists only between the two.
 */
#include "components/kit/secret_panel.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>

#include "components/kit/graph_utils.h"
#include "platform/canvas.h"
#include "platform/colors.h"

namespace kit {

using namespace platform;

namespace {
bool Blank(const QString& S) { return S.trimmed().isEmpty(); }
// Right and bottom exclusive, as the edges are computed.
QRect FromEdges(int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); }
}  // namespace

TSecretPanel::TSecretPanel(TComponent* AOwner, QWidget* AParent)
    : TPanel(AOwner, AParent), timer_(new kit::TKitTimer(this)), glyph_(std::make_unique<TBitmap>()) {
  SetBevelOuter(bvLowered);
  // The window timer: ticks and painting stay on the GUI thread.
  timer_->SetThreaded(false);
  timer_->SetEnabled(false);
  timer_->SetInterval(30);
  timer_->SetOnTimer([this](TComponent* Sender) { TimerExpired(Sender); });
  glyph_->OnChange = [this](TGraphic*) { Changed(); };
}

// Both handlers capture this, so they are detached before the members go.
TSecretPanel::~TSecretPanel() {
  MarkDestroying();
  timer_->SetOnTimer(nullptr);
  glyph_->OnChange = nullptr;
}

// Each bevel that is present adds one bevel width: a border of 1 with a lowered outer bevel of 2
// and no inner one gives 3.
int TSecretPanel::BorderSize() const {
  return BorderWidth() + (BevelOuter() != bvNone ? BevelWidth() : 0) + (BevelInner() != bvNone ? BevelWidth() : 0);
}

// An inactive panel has no image to rebuild; its layout is worked out when it is next activated.
void TSecretPanel::Changed() {
  if (active_) UpdateMemoryImage();
  update();
}

void TSecretPanel::SetLines(const QStringList& Value) {
  lines_ = Value;
  scrollCount_ = 0;
  Changed();
}

// The panel keeps its own bitmap object, so the OnChange handler set in the constructor stays
// attached and brings the new picture into the layout.
void TSecretPanel::SetGlyph(TBitmap* Value) {
  if (Value) glyph_->Assign(Value);
  else glyph_->SetImage(QImage());
}

void TSecretPanel::SetGlyphLayout(TGlyphLayout Value) {
  if (Value == glyphLayout_) return;
  glyphLayout_ = Value;
  Changed();
}

void TSecretPanel::SetScrollDirection(TScrollDirection Value) {
  if (Value == direction_) return;
  direction_ = Value;
  scrollCount_ = 0;
  Changed();
}

void TSecretPanel::SetTextStyle(TBevelCut Value) {
  if (Value == textStyle_) return;
  textStyle_ = Value;
  Changed();
}

// Needs firstLine_ and lineHeight_ to be current, since horizontal scrolling centres the block of
// lines with them. The glyph takes its strip first and the text gets what remains. With a panel
// 200 wide, a border of 2 and a 32-pixel glyph on the left, l starts at 5, the glyph stands at 8
// and the text runs from 45 to 195.
void TSecretPanel::RecalcDrawRect() {
  const int w = BorderSize();
  textRect_ = FromEdges(w, w, width() - w, height() - w);
  int l = w + 3, t = w + 3, r = width() - w - 3, b = height() - w - 3;
  const int gw = glyph_->Empty() ? 0 : glyph_->Width(), gh = glyph_->Empty() ? 0 : glyph_->Height();
  int gx = 0, gy = 0;
  switch (glyphLayout_) {
    case glGlyphLeft:
    case glGlyphRight:
      // The maximum keeps a glyph taller than the room at the top edge instead of starting above
      // it.
      gy = std::max(t, t + (b - t - gh) / 2);
      if (glyphLayout_ == glGlyphLeft) {
        gx = l;
        if (gw > 0) {
          gx += 3;
          l = gx + gw + w + 3;
        }
      } else {
        gx = r - gw;
        if (gw > 0) {
          gx = std::max(gx - 3, l);
          r = gx - w - 3;
        }
      }
      break;
    case glGlyphTop:
    case glGlyphBottom:
      gx = std::max(l, l + (r - l - gw) / 2);
      if (glyphLayout_ == glGlyphTop) {
        gy = t;
        if (gh > 0) {
          gy += 3;
          t = gy + gh + w + 3;
        }
      } else {
        gy = b - gh;
        if (gh > 0) {
          gy = std::max(gy - 3, t);
          b = gy - w - 3;
        }
      }
      break;
  }
  glyphOrigin_ = QPoint(gx, gy);
  if (direction_ == sdHorizontal) {
    // The block of lines is centred vertically.
    int last = int(lines_.size()) - 1;
    while (last >= firstLine_ && Blank(lines_[last])) --last;
    // Blank lines at either end do not count. Three lines of 16 in a height of 100 leave 52, so 26
    // goes from top and bottom.
    const int block = std::max(0, last - firstLine_ + 1) * lineHeight_;
    if (block < b - t) {
      const int half = (b - t - block) / 2;
      t += half;
      b -= half;
    }
  }
  // With no room left the rectangle is empty, and both PaintText and paintEvent then skip the
  // text.
  paintRect_ = (r > l && b > t) ? FromEdges(l, t, r, b) : QRect(0, 0, 0, 0);
}

// Leaves scrollCount_ alone, so a resize or font change in mid-run carries on from the same
// position.
void TSecretPanel::UpdateMemoryImage() {
  firstLine_ = 0;
  while (firstLine_ < lines_.size() && Blank(lines_[firstLine_])) ++firstLine_;
  const QFontMetrics fm(font());
  // A raised or lowered style draws a second copy one pixel off, hence the extra pixel.
  lineHeight_ = fm.height() + std::max(0, fm.leading()) + (textStyle_ != bvNone ? 1 : 0);
  RecalcDrawRect();
  if (direction_ == sdHorizontal) {
    int widest = 0;
    // Measures the same first 255 characters that PaintText draws, so the length matches the
    // visible text.
    for (int i = firstLine_; i < lines_.size(); ++i)
      widest = std::max(widest, fm.horizontalAdvance(lines_[i].left(255)));
    scrollLength_ = widest + paintRect_.width();
  } else {
    // Far enough for the text to enter at the bottom and leave at the top: a height of 100 with
    // five lines of 16 gives 180 steps.
    scrollLength_ = paintRect_.height() + int(lines_.size() - firstLine_) * lineHeight_;
  }
  // At least one pixel each way, because a QImage without size is null and cannot be painted on.
  memory_ =
      std::make_unique<QImage>(std::max(1, paintRect_.width()), std::max(1, paintRect_.height()), QImage::Format_RGB32);
  memory_->fill(ColorToQColor(Color()));
  // The frame where the scroll stands, not a blank till the next tick.
  PaintText();
}

void TSecretPanel::SetActive(bool Value) {
  if (Value == active_) return;
  if (Value) {
    // Child controls are hidden only after this block, so a failure here, even in the start
    // handler, has just the timer, flag and image to undo.
    try {
      scrollCount_ = 0;
      UpdateMemoryImage();
      timer_->SetEnabled(true);
      active_ = true;
      StartPlay();
    } catch (...) {
      active_ = false;
      timer_->SetEnabled(false);
      memory_.reset();
      throw;
    }
  } else {
    timer_->SetEnabled(false);
    scrollCount_ = 0;
    memory_.reset();
    active_ = false;
    StopPlay();
  }
  // Only children visible at the start are remembered, so those already hidden stay hidden
  // afterwards. The guarded pointers turn null if a widget is deleted during the run. A panel
  // being destroyed leaves its children alone.
  if (!Destroying()) {
    if (active_) {
      hidden_.clear();
      for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (c->Visible()) hidden_.emplace_back(c->Widget());
        c->SetVisible(false);
      }
    } else {
      for (const QPointer<QWidget>& w : hidden_)
        if (TControl* c = w ? ControlOf(w) : nullptr) {
          c->SetVisible(true);
          c->Invalidate();
        }
      hidden_.clear();
    }
  }
  update();
}

void TSecretPanel::StartPlay() {
  if (OnStartPlay) OnStartPlay(this);
}

void TSecretPanel::StopPlay() {
  if (OnStopPlay) OnStopPlay(this);
}

// The end position is itself painted; the tick after it wraps to 0 or stops. With a length of 180
// the count runs from 0 to 180.
void TSecretPanel::TimerExpired(TComponent*) {
  if (scrollCount_ < scrollLength_) {
    ++scrollCount_;
  } else if (cycled_) {
    scrollCount_ = 0;
  } else {
    timer_->Synchronize([this] { Stop(); });
    return;
  }
  if (memory_) PaintText();
}

void TSecretPanel::PaintClient(TCanvas* Canvas, const QRect& Rect) {
  if (OnPaintClient) {
    OnPaintClient(this, Canvas, Rect);
    return;
  }
  Canvas->Brush()->SetColor(Color());
  Canvas->FillRect(Rect);
}

void TSecretPanel::PaintText() {
  if (lines_.isEmpty() || paintRect_.isEmpty() || !memory_) return;
  QPainter p(memory_.get());
  {
    // The background as the panel's own, shifted to the image.
    TCanvas canvas;
    canvas.SetPainter(&p);
    p.save();
    // PaintClient works in panel coordinates; the shift puts the top left of paintRect_ at the
    // image's origin, so a background pattern continues without a seam.
    p.translate(-paintRect_.topLeft());
    PaintClient(&canvas, textRect_);
    p.restore();
  }
  const int W = memory_->width(), H = memory_->height();
  // At count 0 the text lies just beyond the bottom or right edge, and each step brings it one
  // pixel in. In a width of 100 with text 200 wide, the left edge goes from 100 to -200.
  QRect line = direction_ == sdVertical ? QRect(0, H - scrollCount_, W, lineHeight_)
                                        : QRect(W - scrollCount_, 0, std::max(1, scrollLength_ - W), lineHeight_);
  // Mirrors the rectangle within the image, so right-to-left text enters from the left and moves
  // right.
  if (layoutDirection() == Qt::RightToLeft && direction_ == sdHorizontal) line.moveLeft(W - line.right() - 1);
  int flags = Qt::TextSingleLine | Qt::TextExpandTabs | Qt::AlignVCenter | Qt::TextDontClip;
  const TAlignment align = Alignment();
  flags |= align == taLeftJustify ? Qt::AlignLeft : align == taRightJustify ? Qt::AlignRight : Qt::AlignHCenter;
  p.setFont(font());
  for (int i = firstLine_; i <= lines_.size() && line.top() <= H; ++i, line.translate(0, lineHeight_)) {
    // Lines already above the image are passed over, but the rectangle still moves down for the
    // next one.
    if (line.bottom() < 0 || i == lines_.size()) continue;
    const QString text = lines_[i].left(255);
    if (textStyle_ == bvLowered || textStyle_ == bvRaised) {
      p.setPen(ColorToQColor(clBtnHighlight));
      p.drawText(line.translated(textStyle_ == bvLowered ? QPoint(1, 1) : QPoint(-1, -1)), flags, text);
    }
    p.setPen(ColorToQColor(Font()->Color()));
    p.drawText(line, flags, text);
  }
  p.end();
  update(paintRect_);
}

void TSecretPanel::paintEvent(QPaintEvent* event) {
  TPanel::paintEvent(event);
  QPainter p(this);
  const int w = BorderSize();
  const QRect client = FromEdges(w, w, width() - w, height() - w);
  {
    TCanvas canvas;
    canvas.SetPainter(&p);
    p.save();
    p.setClipRect(client);
    PaintClient(&canvas, client);
    p.restore();
    // The glyph shows only during a run, at the origin computed by the latest layout.
    if (active_ && !glyph_->Empty()) {
      canvas.SetPainter(&p);
      kit::DrawBitmapTransparent(&canvas, glyphOrigin_.x(), glyphOrigin_.y(), glyph_.get(), glyph_->TransparentColor());
    }
  }
  if (memory_ && !paintRect_.isEmpty()) p.drawImage(paintRect_.topLeft(), *memory_);
}

void TSecretPanel::AlignControls(TControl* AControl, QRect& Rect) {
  TPanel::AlignControls(AControl, Rect);
  if (active_) UpdateMemoryImage();
}

void TSecretPanel::resizeEvent(QResizeEvent* event) {
  TPanel::resizeEvent(event);
  if (active_) {
    UpdateMemoryImage();
    update();
  }
}

void TSecretPanel::FontChanged() {
  TPanel::FontChanged();
  Changed();
}

void TSecretPanel::ColorChanged() {
  TPanel::ColorChanged();
  Changed();
}

}  // namespace kit

#include "moc_secret_panel.cpp"
