/*
 * Paints a text label with a shadow, sizes it to its text and tracks the mouse and the focus of a
 * linked control. Painting and automatic sizing both go through DoDrawText, so what is measured
 * matches what is drawn, shadow included. Setters that affect the size call AdjustBounds, the
 * others only repaint. Mouse entry and exit are passed on once per change, with mouseInside_ as
 * the shared record and UpdateTracking to correct it from the real pointer position.
 */
#include "components/kit/kit_label.h"

#include <QApplication>
#include <QCursor>

#include "components/kit/win_utils.h"
#include "platform/drawing.h"
#include "platform/exceptions.h"

using namespace platform;

namespace kit {

// Draws the shadow first and the text over it, each in its own copy of Rect. Rect comes back as
// the union of both, so with DT_CALCRECT it is the measured size including the shadow. A height of
// 13 with a shadow of 2 returns 15.
int DrawShadowText(TCanvas& Canvas, const QString& Text, QRect& Rect, unsigned Format, int ShadowSize,
                   TColor ShadowColor, TShadowPosition ShadowPos) {
  QRect textRect = Rect, shadowRect = Rect;
  const TColor old = Canvas.Font()->Color();
  Canvas.Font()->SetColor(ShadowColor);
  const int s = ShadowSize;
  switch (ShadowPos) {
    case spLeftTop: shadowRect.translate(-s, -s); break;
    case spLeftBottom: shadowRect.translate(-s, s); break;
    case spRightBottom: shadowRect.translate(s, s); break;
    case spRightTop: shadowRect.translate(s, -s); break;
  }
  int result = DrawText(Canvas, Text, shadowRect, Format);
  if (result > 0) result += s;
  Canvas.Font()->SetColor(old);
  DrawText(Canvas, Text, textRect, Format);
  Rect = textRect.united(shadowRect);
  return result;
}

TKitCustomLabel::TKitCustomLabel(TComponent* AOwner, QWidget* AParent) : TGraphicControl(AOwner, AParent) {
  SetControlStyle(ControlStyle() | csOpaque | csReplicatable);
  InitColor(clWindow, true);
  SetBounds(Left(), Top(), 65, 17);
  // A label may be made without an application object. The connection has the label as its
  // context, so Qt ends it with the label.
  if (qApp)
    QObject::connect(qApp, &QApplication::focusChanged, this,
                     [this](QWidget*, QWidget* now) { Guarded(this, [&] { FocusChanged(now); }); });
}

TKitCustomLabel::~TKitCustomLabel() = default;

void TKitCustomLabel::SetFocusControl(TControl* Value) {
  focusControl_ = Value;
  // Asks to be told when the control is destroyed; Notification then clears the pointer, which
  // would otherwise dangle.
  if (Value) Value->FreeNotification(this);
  if (showFocus_) Invalidate();
}

void TKitCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == focusControl_) SetFocusControl(nullptr);
}

void TKitCustomLabel::SetAlignment(TAlignment Value) {
  if (Value != alignment_) alignment_ = Value, Invalidate();
}

void TKitCustomLabel::SetAutoSize(bool Value) {
  if (Value == autoSize_) return;
  autoSize_ = Value;
  AdjustBounds();
}

void TKitCustomLabel::SetLayout(TTextLayout Value) {
  if (Value != layout_) layout_ = Value, Invalidate();
}

void TKitCustomLabel::SetShadowColor(TColor Value) {
  if (Value != shadowColor_) shadowColor_ = Value, Invalidate();
}

void TKitCustomLabel::SetShadowSize(int Value) {
  // The shadow counts in the measured text, so a new size can change the label's bounds as well as
  // its look.
  shadowSize_ = std::clamp(Value, 0, 255);
  AdjustBounds();
  Invalidate();
}

void TKitCustomLabel::SetShadowPos(TShadowPosition Value) {
  if (Value != shadowPos_) shadowPos_ = Value, Invalidate();
}

void TKitCustomLabel::SetShowAccelChar(bool Value) {
  if (Value != showAccelChar_) showAccelChar_ = Value, Invalidate();
}

void TKitCustomLabel::SetShowFocus(bool Value) {
  if (Value != showFocus_) showFocus_ = Value, Invalidate();
}

void TKitCustomLabel::SetWordWrap(bool Value) {
  if (Value == wordWrap_) return;
  wordWrap_ = Value;
  AdjustBounds();
}

void TKitCustomLabel::SetTransparent(bool Value) {
  if (Value == Transparent()) return;
  TControlStyle style = ControlStyle();
  // Transparency has no field of its own here; it is the absence of csOpaque in the control style.
  style.setFlag(csOpaque, !Value);
  SetControlStyle(style);
  Invalidate();
}

void TKitCustomLabel::SetLeftMargin(int Value) {
  Value = std::max(Value, 0);
  if (Value == leftMargin_) return;
  leftMargin_ = Value;
  AdjustBounds();
  Invalidate();
}

void TKitCustomLabel::SetRightMargin(int Value) {
  Value = std::max(Value, 0);
  if (Value == rightMargin_) return;
  rightMargin_ = Value;
  AdjustBounds();
  Invalidate();
}

void TKitCustomLabel::SetTextBuf(const QString& Value) {
  if (Value == caption_) return;
  caption_ = Value;
  // Needed besides AdjustBounds, which returns at once for a label without automatic sizing.
  Invalidate();
  AdjustBounds();
}

void TKitCustomLabel::FontChanged() {
  TGraphicControl::FontChanged();
  AdjustBounds();
}

TColor TKitCustomLabel::GetDefaultFontColor() const { return Font()->Color(); }

void TKitCustomLabel::DoDrawText(TCanvas& Canvas, QRect& Rect, unsigned Flags) {
  QString text = GetLabelCaption();
  // Measuring an empty text, or a lone accelerator mark that shows nothing, would give no height.
  // The added blank keeps the label one line high.
  if ((Flags & DT_CALCRECT) && (text.isEmpty() || (showAccelChar_ && text == QLatin1String("&")))) text += u' ';
  if (!showAccelChar_) Flags |= DT_NOPREFIX;
  // The canvas gets the label's font here, so callers can pass a fresh one just for measuring.
  Canvas.Font()->Assign(*Font());
  Canvas.Font()->SetColor(GetDefaultFontColor());
  TShadowPosition pos = shadowPos_;
  int size = shadowSize_;
  TColor shadow = shadowColor_;
  if (!Enabled()) {
    Canvas.Font()->SetColor(clGrayText);
    shadow = clBtnHighlight;
    // The embossed look of disabled text with new-style controls.
    if (size == 0 && SystemVersion().Major >= 4) {
      pos = spRightBottom;
      size = 1;
    }
  }
  DrawShadowText(Canvas, text, Rect, Flags, size, ColorToRGB(shadow), pos);
}

// The area inside the margins and a border of one pixel. A label of 65 by 17 without margins
// leaves 63 by 15. AdjustBounds adds the same amounts back, so the two must change together.
QRect TKitCustomLabel::TextRect() const {
  QRect r(0, 0, Width(), Height());
  r.setLeft(r.left() + leftMargin_);
  r.setRight(r.right() - rightMargin_);
  return r.adjusted(1, 1, -1, -1);
}

void TKitCustomLabel::Paint() {
  if (!Enabled()) dragging_ = false;
  TCanvas canvas;
  canvas.SetPainter(Canvas());
  if (!Transparent()) FillRect(*Canvas(), rect(), Color());
  QRect r = TextRect();
  unsigned flags = DT_EXPANDTABS | (wordWrap_ ? DT_WORDBREAK : 0u);
  flags |= alignment_ == taRightJustify ? DT_RIGHT : alignment_ == taCenter ? DT_CENTER : DT_LEFT;
  if (layout_ != tlTop) {
    // The text's height must be known before it can be moved down. In a label 40 high, a text of
    // 13 measured from 1 has its exclusive bottom at 14: centring moves it by 13, bottom layout by
    // 26.
    QRect calc = r;
    TCanvas measure;
    DoDrawText(measure, calc, flags | DT_CALCRECT);
    // Measuring narrowed the rectangle to the text, so the full width is restored; otherwise right
    // and centre alignment would have no room to work in.
    calc.setLeft(leftMargin_);
    calc.setRight(Width() - rightMargin_ - 1);
    const int bottom = calc.bottom() + 1;  // the system's exclusive bottom
    calc.translate(0, layout_ == tlBottom ? Height() - bottom : (Height() - bottom) / 2);
    r = calc;
  }
  DoDrawText(canvas, r, flags);
  // The drawing left r joined with the shadow's rectangle, so the frame goes around text and
  // shadow together.
  if (showFocus_ && focusControl_ && focused_) {
    canvas.Brush()->SetColor(Color());
    canvas.DrawFocusRect(r.adjusted(-1, -1, 1, 1));
  }
}

void TKitCustomLabel::AdjustBounds() {
  if (!autoSize_ || Loading()) return;
  // Starts from the present text area, so its width is where a wrapped text breaks. A text of 40
  // by 13 without margins ends as a label of 42 by 15.
  QRect r = TextRect();
  TCanvas measure;  // measures in the label's font, drawing nothing
  DoDrawText(measure, r, DT_EXPANDTABS | DT_CALCRECT | (wordWrap_ ? DT_WORDBREAK : 0u));
  r.setLeft(r.left() - leftMargin_);
  r.setRight(r.right() + rightMargin_);
  r.adjust(-1, -1, 1, 1);
  const int newWidth = r.right() + 1, newHeight = r.bottom() + 1;  // the system's Right and Bottom
  int x = Left();
  // Keeps the right edge in place: at 100 with a width of 65, a new width of 42 moves the label to
  // 123.
  if (alignment_ == taRightJustify) x += Width() - newWidth;
  SetBounds(x, Top(), newWidth, newHeight);
}

void TKitCustomLabel::UpdateTracking() {
  QWidget* under = QApplication::widgetAt(QCursor::pos());
  const bool inside = Enabled() && under == this && kit::IsForegroundTask();
  if (inside == mouseInside_) return;
  mouseInside_ = inside;
  // Calls the inherited handlers, because the overrides below test mouseInside_, already changed
  // here, and would drop the event.
  if (inside) TGraphicControl::MouseEnter();
  else TGraphicControl::MouseLeave();
}

void TKitCustomLabel::MouseEnter() {
  if (mouseInside_ || !Enabled() || !kit::IsForegroundTask()) return;
  mouseInside_ = true;
  TGraphicControl::MouseEnter();
}

void TKitCustomLabel::MouseLeave() {
  // While the left button is held the exit is held back; MouseUp then delivers it through
  // UpdateTracking if the pointer is really outside.
  if (!mouseInside_ || !Enabled() || dragging_) return;
  mouseInside_ = false;
  TGraphicControl::MouseLeave();
}

void TKitCustomLabel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && Enabled()) dragging_ = true;
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button == mbRight) UpdateTracking();
}

void TKitCustomLabel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (Button == mbLeft) {
    dragging_ = false;
    UpdateTracking();
  } else if (Button == mbRight) {
    UpdateTracking();
  }
}

void TKitCustomLabel::changeEvent(QEvent* event) {
  TGraphicControl::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) {
    Invalidate();
    // Disabling counts as leaving. MouseLeave ignores a disabled label, so this call is what
    // resets mouseInside_.
    UpdateTracking();
  }
}

void TKitCustomLabel::showEvent(QShowEvent* event) {
  TGraphicControl::showEvent(event);
  UpdateTracking();
}

void TKitCustomLabel::FocusChanged(QWidget* now) {
  const bool focused = focusControl_ && now && now == focusControl_->Widget();
  if (focused == focused_) return;
  // Recorded even while the focus frame is switched off, so that switching it on later shows the
  // right state.
  focused_ = focused;
  if (showFocus_) Invalidate();
}

bool TKitCustomLabel::DialogChar(char16_t Key) {
  if (!focusControl_ || !Enabled() || !showAccelChar_ || !IsAccel(Key, caption_)) return false;
  // The key counts as handled even when the control cannot take the focus at the moment.
  if (focusControl_->CanFocus()) focusControl_->SetFocus();
  return true;
}

}  // namespace kit

#include "moc_kit_label.cpp"
