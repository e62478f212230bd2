// TCustomUpDown (declared in comctrls.h).
#include <QPaintEvent>
#include <QPainter>

#include "platform/comctrls.h"
#include "platform/drawing.h"
#include "platform/exceptions.h"

namespace platform {

TCustomUpDown::TCustomUpDown(TComponent* AOwner, QWidget* AParent) : QWidget(AParent), TControl(this, AOwner) {
  resize(GetSystemMetrics(SM_CXVSCROLL), 24);
  setFocusPolicy(Qt::NoFocus);
  SetClickOnMouseUp(false);
  QObject::connect(&repeat_, &QTimer::timeout, this, [this] {
    // MouseDown starts the timer at 400 ms and the first timeout shortens it, so a held button
    // steps at about 0, 400, 500 and 600 ms.
    repeat_.setInterval(100);
    if (pressed_ >= 0) Guarded(this, [this] { Press(TUDBtnType(pressed_)); });
  });
}

TCustomUpDown::~TCustomUpDown() { repeat_.stop(); }

void TCustomUpDown::SetPosition(int v) {
  if (v == position_) return;
  position_ = v;
}

void TCustomUpDown::SetOrientation(TUDOrientation v) {
  if (v == orientation_) return;
  orientation_ = v;
  // Width and height change places, so the control keeps its proportions along the new direction.
  resize(height(), width());
  update();
}

TUDBtnType TCustomUpDown::ButtonAt(QPoint P) const {
  // The upper half, or the right one when horizontal, counts up. The division must match the
  // halves in paintEvent, or a click near the middle would press the other button.
  if (orientation_ == udVertical) return P.y() < height() / 2 ? btNext : btPrev;
  return P.x() >= width() / 2 ? btNext : btPrev;
}

bool TCustomUpDown::CanChange() {
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  return allow;
}

void TCustomUpDown::Press(TUDBtnType Button) {
  if (!CanChange()) return;
  // A step past a limit stops at it or, with wrap_, lands exactly on the opposite end; the excess
  // isn't carried over. With position 95, step 10 and limits 0 to 100, 105 becomes 100, or 0 when
  // wrapping.
  int next = position_ + (Button == btNext ? increment_ : -increment_);
  if (next > max_) next = wrap_ ? min_ : max_;
  if (next < min_) next = wrap_ ? max_ : min_;
  // Stored before the notification, so OnClick already reads the new position.
  position_ = next;
  ScrollNotify(SB_THUMBPOSITION, position_, Button);
}

void TCustomUpDown::ScrollNotify(int ScrollCode, int, TUDBtnType Button) {
  if (ScrollCode == SB_THUMBPOSITION) Click(Button);
}

void TCustomUpDown::Click(TUDBtnType Button) {
  if (OnClick) OnClick(this, Button);
}

void TCustomUpDown::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !isEnabled()) return;
  // Kept for as long as the button is held: the timer repeats this half even if the pointer moves
  // to the other, and paintEvent draws it sunken.
  pressed_ = ButtonAt(QPoint(X, Y));
  update();
  repeat_.start(400);
  Press(TUDBtnType(pressed_));
}

void TCustomUpDown::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  repeat_.stop();
  // Means that no half is pressed; the timer handler and paintEvent both test for it.
  pressed_ = -1;
  update();
}

void TCustomUpDown::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const bool vertical = orientation_ == udVertical;
  // Ordered by button value, since the index is compared with pressed_ and btNext below. An odd
  // height of 25 splits into 12 and 13 pixels, leaving no gap.
  const QRect halves[2] = {
      vertical ? QRect(0, 0, width(), height() / 2) : QRect(width() / 2, 0, width() - width() / 2, height()),
      vertical ? QRect(0, height() / 2, width(), height() - height() / 2) : QRect(0, 0, width() / 2, height())};
  const TColor ink = isEnabled() ? clBtnText : clGrayText;
  for (int b = 0; b < 2; ++b) {
    QRect r = halves[b];
    DrawEdge(p, r, pressed_ == b ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    // A small solid triangle pointing the half's way.
    const QPoint c = r.center() + (pressed_ == b ? QPoint(1, 1) : QPoint());
    // Each row (or column) one wider away from the tip.
    for (int i = 0; i < 3; ++i) {
      // Triangles pointing up or left begin with the tip, so their lines are 1, 3 and 5 pixels
      // long; the others run 5, 3, 1.
      const bool tipFirst = vertical ? b == btNext : b == btPrev;
      const int half = tipFirst ? i : 2 - i;
      if (vertical) FillRect(p, QRect(c.x() - half, c.y() - 1 + i, 2 * half + 1, 1), ink);
      else FillRect(p, QRect(c.x() - 1 + i, c.y() - half, 1, 2 * half + 1), ink);
    }
  }
}

}  // namespace platform
