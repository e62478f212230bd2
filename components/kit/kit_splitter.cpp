/*
 * Turns a mouse drag on a thin panel into a new height or width for one neighbouring control. The
 * alignments of the splitter and its linked controls select a style, which decides the axis, the
 * cursor and the control to resize. A press freezes the style, turns hints off, installs an
 * application-wide event filter and creates the overlay line; moves only shift that line. Release
 * and Escape both end in StopSizing, which undoes this setup, and sizing_ guards the whole
 * sequence.
 */
#include "components/kit/kit_splitter.h"

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

#include "platform/application.h"
#include "platform/drag.h"
#include "platform/forms.h"

namespace kit {

using namespace platform;

// The sizing line: an overlay above the parent's client area that inverts
// what is under the line and lets the mouse through.
class TSplitterLine : public QWidget {
public:
  explicit TSplitterLine(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(parent->rect());
    raise();
    show();
  }
  void SetLine(const QRect& r) {
    const QRect old = line_;
    line_ = r;
    // The old strip has to be repainted too, or the inverted pixels of the previous position would
    // stay on screen.
    update(old.united(r));
  }

protected:
  void paintEvent(QPaintEvent*) override {
    if (line_.isEmpty()) return;
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Difference);
    p.fillRect(line_, Qt::white);
  }

private:
  QRect line_;
};

namespace {
bool Vertical(TAlign a) { return a == alTop || a == alBottom; }
bool Side(TAlign a) { return a == alLeft || a == alRight; }
}  // namespace

// A splitter gets a style only when it is aligned like the control it resizes. First alLeft, Self
// alLeft and no second control give spVerticalFirst; First alClient with Second and Self alRight
// gives spVerticalSecond. Two controls of which neither is alClient give spUnknown, which
// MouseDown refuses to drag.
TSplitterStyle SplitterStyleOf(TAlign Self, bool HasFirst, TAlign First, bool HasSecond, TAlign Second) {
  if (!HasFirst) return spUnknown;
  const bool secondFree = !HasSecond || Second == alClient;
  if (Vertical(First) && secondFree && Self == First) return spHorizontalFirst;
  if (First == alClient && HasSecond && Vertical(Second) && Self == Second) return spHorizontalSecond;
  if (Side(First) && secondFree && Self == First) return spVerticalFirst;
  if (First == alClient && HasSecond && Side(Second) && Self == Second) return spVerticalSecond;
  return spUnknown;
}

TKitSplitter::TKitSplitter(TComponent* AOwner, QWidget* AParent) : TPanel(AOwner, AParent) {
  resize(185, 3);
  SetBevelOuter(bvRaised);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

TKitSplitter::~TKitSplitter() {
  MarkDestroying();
  // A drag may still be running: the filter must not outlive this object, and the application's
  // hint setting has to come back.
  if (sizing_) qApp->removeEventFilter(this);
  if (TApplication* app = Application(); app && sizing_) app->SetShowHint(savedShowHint_);
  delete line_.data();
}

TControl* TKitSplitter::Checked(TControl* Value) const {
  if (Value == this || dynamic_cast<TCustomForm*>(Value)) return nullptr;
  return Value;
}

void TKitSplitter::SetControlFirst(TControl* Value) {
  first_ = Checked(Value);
  // Asks to be told of the control's removal, so that Notification can clear the raw pointer
  // before it dangles.
  if (first_) first_->FreeNotification(this);
  UpdateCursor();
}

void TKitSplitter::SetControlSecond(TControl* Value) {
  second_ = Checked(Value);
  if (second_) second_->FreeNotification(this);
  UpdateCursor();
}

void TKitSplitter::Notification(TComponent* AComponent, TOperation Operation) {
  TPanel::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == first_) first_ = nullptr;
  if (AComponent == second_) second_ = nullptr;
  if (!Destroying()) UpdateCursor();
}

void TKitSplitter::Loaded() {
  TPanel::Loaded();
  UpdateCursor();
}

TSplitterStyle TKitSplitter::GetStyle() const {
  return SplitterStyleOf(Align(), first_, first_ ? first_->Align() : alNone, second_,
                         second_ ? second_->Align() : alNone);
}

void TKitSplitter::ShowCursor(TCursor Cursor) { SetCursor(Cursor); }

void TKitSplitter::UpdateCursor() {
  switch (GetStyle()) {
    case spHorizontalFirst:
    case spHorizontalSecond: ShowCursor(crVSplit); break;
    case spVerticalFirst:
    case spVerticalSecond: ShowCursor(crHSplit); break;
    default: ShowCursor(crDefault);
  }
}

void TKitSplitter::SetAlign(TAlign Value) {
  const TAlign old = Align();
  if (Value == old) return;
  if ((old == alNone || old == alClient) && !Loading()) {
    if (Vertical(Value)) SetHeight(3);
    else if (Side(Value)) SetWidth(3);
  }
  TControl::SetAlign(Value);
  if (!first_ && !second_ && Value != alNone && Value != alClient) {
    QPoint p;
    switch (Value) {
      // Each point lies one pixel beyond the edge that faces the control to resize: an alTop
      // splitter at Top 50 probes y 49, the last row of a control covering 0 to 49.
      case alTop: p = QPoint(Left(), Top() - 1); break;
      case alBottom: p = QPoint(Left(), Top() + Height()); break;
      case alLeft: p = QPoint(Left() - 1, Top()); break;
      default: p = QPoint(Left() + Width(), Top()); break;
    }
    if (QWidget* parent = ParentWidget())
      for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        TControl* c = w ? ControlOf(w) : nullptr;
        if (c && c != this && c->Widget() == w && c->BoundsRect().contains(p)) {
          SetControlFirst(c);
          break;
        }
      }
  }
  UpdateCursor();
}

void TKitSplitter::Changed() {
  if (OnPosChanged) OnPosChanged(this);
}

void TKitSplitter::Changing(int X, int Y, bool& AllowChange) {
  if (OnPosChanging) OnPosChanging(this, X, Y, AllowChange);
}

int TKitSplitter::LinePosition() const { return line_ ? linePos_ : -1; }

void TKitSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TPanel::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || sizing_ || !ParentWidget()) return;
  // Horizontal() reads this copy, so the axis stays fixed for the drag even if alignments change
  // meanwhile.
  style_ = GetStyle();
  if (style_ == spUnknown) return;
  sizing_ = true;
  if (TApplication* app = Application()) {
    savedShowHint_ = app->ShowHint();
    app->SetShowHint(false);
  }
  // Escape anywhere ends the drag.
  qApp->installEventFilter(this);
  grab_ = QPoint(X, Y);
  StartSizing();
}

void TKitSplitter::StartSizing() {
  const QWidget* parent = ParentWidget();
  // The limits are shifted into splitter coordinates, which X and Y use as well. With Top 100,
  // parent height 300 and both limits 20, limT_ is -80 and limB_ is 180.
  limL_ = topLeftLimit_ - Left();
  limT_ = topLeftLimit_ - Top();
  limR_ = parent->width() - bottomRightLimit_ - Left();
  limB_ = parent->height() - bottomRightLimit_ - Top();
  line_ = new TSplitterLine(ParentWidget());
  ShowInverseRect(grab_.x(), grab_.y(), imNew);
}

bool TKitSplitter::CheckPosition(int& X, int& Y) const {
  int dx = X - grab_.x(), dy = Y - grab_.y();
  const int ox = dx, oy = dy;
  dx = std::max(dx, limL_);
  dx = std::min(dx, limR_ - Width());
  dy = std::max(dy, limT_);
  // limB_ bounds the bottom edge, so the height comes off: 180 - 3 allows a move of 177, to rows
  // 277 to 279. When the limits leave no room, this later clamp wins over the top one.
  dy = std::min(dy, limB_ - Height());
  X = dx + grab_.x();
  Y = dy + grab_.y();
  return Horizontal() ? dy != oy : dx != ox;
}

void TKitSplitter::MouseMove(TShiftState Shift, int X, int Y) {
  TPanel::MouseMove(Shift, X, Y);
  if (!sizing_) return;
  bool allow = true;
  // The handler sees the pointer position before clamping. After a refusal the line stays where it
  // was, and EndInverseRect relies on that.
  Changing(X, Y, allow);
  if (!allow) {
    ShowCursor(crNoDrop);
    return;
  }
  const bool clamped = CheckPosition(X, Y);
  if (clamped) ShowCursor(crNoDrop);
  else UpdateCursor();
  ShowInverseRect(X, Y, imMove);
}

void TKitSplitter::ShowInverseRect(int X, int Y, TInverseMode Mode) {
  if (!line_) return;
  if (Mode == imClear) {
    line_->SetLine(QRect());
    linePos_ = -1;
    return;
  }
  const QWidget* parent = ParentWidget();
  const bool horz = Horizontal();
  const int thick = std::max(2, (horz ? Height() : Width()) - 2);
  // The line is centred on where the splitter would be: Top 100, Height 3, grabbed at y 1 and now
  // at y 31 gives 100 + 31 - 1 + 1 = 131.
  int pos = horz ? Top() + Y - grab_.y() + Height() / 2 : Left() + X - grab_.x() + Width() / 2;
  pos = std::clamp(pos, 0, std::max(0, (horz ? parent->height() : parent->width()) - 1));
  if (Mode == imMove && pos == linePos_) return;
  linePos_ = pos;
  line_->SetLine(horz ? QRect(Left(), pos - thick / 2, Width(), thick)
                      : QRect(pos - thick / 2, Top(), thick, Height()));
}

void TKitSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (sizing_ && Button == mbLeft) StopSizing(X, Y, true);
  TPanel::MouseUp(Button, Shift, X, Y);
}

bool TKitSplitter::eventFilter(QObject* watched, QEvent* event) {
  if (sizing_ && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    StopSizing(0, 0, false);
    // Swallows the key, so that Escape does not also act on the focused widget.
    return true;
  }
  return TPanel::eventFilter(watched, event);
}

void TKitSplitter::StopSizing(int X, int Y, bool Apply) {
  if (!sizing_) return;
  // Cleared first, so that a nested call during the handlers below returns at once.
  sizing_ = false;
  qApp->removeEventFilter(this);
  bool allow = true;
  if (Apply) Changing(X, Y, allow);
  if (Apply) EndInverseRect(X, Y, allow, true);
  // Comes after EndInverseRect, which may still need linePos_; clearing sets it to -1.
  ShowInverseRect(0, 0, imClear);
  delete line_.data();
  if (TApplication* app = Application()) app->SetShowHint(savedShowHint_);
  UpdateCursor();
  if (Apply) Changed();
}

void TKitSplitter::EndInverseRect(int X, int Y, bool AllowChange, bool Apply) {
  if (!Apply || !ParentWidget()) return;
  const bool horz = Horizontal();
  // A refused release falls back to the line, solving the formula of ShowInverseRect for the
  // pointer: a line at 131 gives 131 - 100 - 1 + 1 = 31 again.
  if (!AllowChange) {
    // Where the last line was drawn.
    if (horz) Y = linePos_ - Top() - Height() / 2 + grab_.y();
    else X = linePos_ - Left() - Width() / 2 + grab_.x();
  }
  CheckPosition(X, Y);
  TControl* target = (style_ == spHorizontalFirst || style_ == spVerticalFirst) ? first_ : second_;
  if (!target) return;
  int delta = horz ? Y - grab_.y() : X - grab_.x();
  // A bottom or right control grows when the splitter moves up or left: a drag of -30 turns a
  // width of 200 into 230.
  if (target->Align() == alBottom || target->Align() == alRight) delta = -delta;
  const QWidget* parent = ParentWidget();
  const int room = horz ? parent->height() - Height() : parent->width() - Width();
  int size = (horz ? target->Height() : target->Width()) + delta;
  size = std::max(size, 1);
  // In a parent 400 wide with a 3 pixel splitter, room is 397, and a size of 397 or more becomes
  // 394.
  if (size >= room) size = room - 3;
  TControl* holder = Parent();
  if (holder) holder->DisableAlign();
  if (horz) target->SetHeight(size);
  else target->SetWidth(size);
  if (holder) holder->EnableAlign();
  else AlignChildControls(ParentWidget());
}

}  // namespace kit

#include "moc_kit_splitter.cpp"
