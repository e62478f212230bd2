/*
 * Turns a mouse drag on a thin bar into a new size for the control beside it. MouseDown stores
 * where on the bar the pointer took hold, MouseMove passes the distance from there to MoveBy, and
 * MoveBy finds the neighbour afresh on each call, limits the change and sets the size. The bar
 * does not move itself: it relies on its parent's alignment to follow the neighbour's edge.
 */
#include "platform/splitter.h"

#include <QPainter>
#include <algorithm>

#include "platform/colors.h"

namespace platform {

namespace {

// The visible sibling controls of a widget.
std::vector<TControl*> Siblings(const QWidget* self) {
  std::vector<TControl*> list;
  if (!self->parentWidget()) return list;
  for (QObject* o : self->parentWidget()->children())
    if (auto* w = qobject_cast<QWidget*>(o); w && w != self && !w->isWindow())
      if (auto* c = dynamic_cast<TControl*>(w); c && c->Visible()) list.push_back(c);
  return list;
}

}  // namespace

TSplitter::TSplitter(TComponent* AOwner, QWidget* AParent) : QWidget(AParent), TControl(this, AOwner) {
  resize(3, 100);
  InitColor(clBtnFace, true);
  SetCursor(crHSplit);
  SetAlign(alLeft);
}

TControl* TSplitter::ResizedControl() const {
  for (TControl* c : Siblings(this)) {
    if (c->Align() != Align()) continue;
    switch (Align()) {
      case alLeft:
        // Edges must meet exactly: a control at 0 with width 120 matches a splitter whose Left is
        // 120, not 121.
        if (c->Left() + c->Width() == Left()) return c;
        break;
      case alRight:
        if (c->Left() == Left() + Width()) return c;
        break;
      case alTop:
        if (c->Top() + c->Height() == Top()) return c;
        break;
      case alBottom:
        if (c->Top() == Top() + Height()) return c;
        break;
      default: break;
    }
  }
  return nullptr;
}

void TSplitter::MoveBy(int Delta) {
  TControl* control = ResizedControl();
  if (!control || Delta == 0) return;
  const bool horizontal = Horizontal();
  // The control grows by Delta when it lies before the splitter.
  const int sign = Align() == alLeft || Align() == alTop ? 1 : -1;
  const int size = horizontal ? control->Width() : control->Height();
  const int ownMin =
      std::max(minSize_, horizontal ? control->Widget()->minimumWidth() : control->Widget()->minimumHeight());
  // The lower limit for shrinking: with size 100 and a minimum of 30, a change of -90 becomes -70.
  int grow = std::max(sign * Delta, ownMin - size);
  for (TControl* c : Siblings(this))
    if (c->Align() == alClient) {
      const int room = horizontal ? c->Width() : c->Height();
      const int clientMin = std::max(minSize_, horizontal ? c->Widget()->minimumWidth() : c->Widget()->minimumHeight());
      // Growth takes its room from the client control: 100 wide with a minimum of 30, it gives up
      // 70 at most. The max with 0 keeps a client already below its minimum from forcing a shrink.
      grow = std::min(grow, std::max(0, room - clientMin));
    }
  if (grow == 0) return;
  if (horizontal) control->SetWidth(size + grow);
  else control->SetHeight(size + grow);
  if (OnMoved) OnMoved(this);
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  dragging_ = true;
  // Measured on the splitter itself: taken at 1 and now at 6, the pointer asks for a move of 5.
  downAt_ = Horizontal() ? X : Y;
}

void TSplitter::MouseMove(TShiftState Shift, int X, int Y) {
  TControl::MouseMove(Shift, X, Y);
  // The splitter moves with the edge, so the pointer's place on it tells
  // what is left to move.
  if (dragging_) MoveBy((Horizontal() ? X : Y) - downAt_);
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TControl::MouseUp(Button, Shift, X, Y);
  if (Button == mbLeft) dragging_ = false;
}

void TSplitter::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ColorToQColor(Color()));
}

}  // namespace platform

#include "moc_splitter.cpp"
