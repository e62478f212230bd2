// Alignment of child controls by their Align property.
#include <vector>

#include "platform/controls.h"

namespace platform {

namespace {

// Per container: the alignment nesting counter and the re-entry guard. It is
// a Qt child of the container and realigns it on every resize.
class AlignState : public QObject {
public:
  explicit AlignState(QWidget* container) : QObject(container) { container->installEventFilter(this); }
  // Returns false so that the container still handles the resize itself.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent() && event->type() == QEvent::Resize) AlignChildControls(static_cast<QWidget*>(watched));
    return false;
  }
  int disabled = 0;
  bool aligning = false;
  bool pending = false;
};

// Looks the state up among the container's children, so no separate table has to be kept; without
// create, null means there is none yet.
AlignState* StateOf(QWidget* container, bool create) {
  for (QObject* o : container->children())
    if (auto* s = dynamic_cast<AlignState*>(o)) return s;
  return create ? new AlignState(container) : nullptr;
}

// Whether C1 goes before C2 among the controls of one alignment.
bool InsertBefore(const TControl* c1, const TControl* c2, TAlign align) {
  // The control nearest the edge goes first: of two alBottom controls ending at 300 and 280, the
  // one at 300 gets the outer place. Equal positions give false, which leaves the earlier control
  // in front.
  switch (align) {
    case alTop: return c1->Top() < c2->Top();
    case alBottom: return c1->Top() + c1->Height() > c2->Top() + c2->Height();
    case alLeft: return c1->Left() < c2->Left();
    case alRight: return c1->Left() + c1->Width() > c2->Left() + c2->Width();
    default: return false;
  }
}

// Rect comes in as the area to fill and goes out as what the aligned controls left free.
void AlignIn(QWidget* container, TControl* AControl, QRect& Rect) {
  int left = Rect.left(), top = Rect.top();
  int right = left + Rect.width(), bottom = top + Rect.height();  // exclusive
  std::vector<TControl*> children;
  for (QObject* o : container->children())
    if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow())
      if (auto* c = dynamic_cast<TControl*>(w); c && c->Visible() && c->Align() != alNone) children.push_back(c);

  // The order shares out the room: in 200 by 100, an alTop of height 20 takes the full width, an
  // alLeft of width 50 then gets height 80, and alClient gets 150 by 80.
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
    std::vector<TControl*> list;
    // Listed before the others, AControl wins a tie in position; another control goes ahead of it
    // only when strictly nearer the edge.
    if (AControl && AControl->Visible() && AControl->Align() == align &&
        AControl->Widget()->parentWidget() == container)
      list.push_back(AControl);
    for (TControl* c : children) {
      if (c == AControl || c->Align() != align) continue;
      size_t i = 0;
      while (i < list.size() && !InsertBefore(c, list[i], align)) ++i;
      list.insert(list.begin() + std::ptrdiff_t(i), c);
    }
    for (TControl* c : list) {
      // Clamped at 0, as earlier controls may have used more than the room there was.
      const int w = std::max(right - left, 0), h = std::max(bottom - top, 0);
      QRect r;
      switch (align) {
        case alTop: r = QRect(left, top, w, c->Height()); break;
        case alBottom: r = QRect(left, bottom - c->Height(), w, c->Height()); break;
        case alLeft: r = QRect(left, top, c->Width(), h); break;
        case alRight: r = QRect(right - c->Width(), top, c->Width(), h); break;
        // alClient takes nothing off the room, so several such controls get the same rectangle.
        default: r = QRect(left, top, w, h); break;
      }
      c->Widget()->setGeometry(r);
      c->Realign();
      // What the control really took (its limits may refuse the size).
      switch (align) {
        case alTop: top += c->Height(); break;
        case alBottom: bottom -= c->Height(); break;
        case alLeft: left += c->Width(); break;
        case alRight: right -= c->Width(); break;
        default: break;
      }
    }
  }
  Rect = QRect(left, top, std::max(right - left, 0), std::max(bottom - top, 0));
}

}  // namespace

void AlignChildControls(QWidget* container, TControl* AControl) {
  if (!container) return;
  TControl* owner = ControlOf(container);
  if (owner && (owner->destroying_ || owner->Destroying())) return;
  AlignState* state = StateOf(container, false);
  if (!state) {
    // Containers get their state with their first aligned child.
    bool any = false;
    for (QObject* o : container->children())
      if (auto* c = dynamic_cast<TControl*>(o); c && c->Align() != alNone) any = true;
    if (!any) return;
    state = StateOf(container, true);
  }
  // Checked after the state is made, so a loading container already has its resize filter.
  if (owner && owner->Loading()) return;  // Loaded aligns
  // A request that comes while aligning is off or running is only noted, which keeps the passes
  // from nesting.
  if (state->disabled > 0 || state->aligning) {
    state->pending = true;
    return;
  }
  state->aligning = true;
  // A control that resizes itself while placed asks again; a few passes settle.
  for (int pass = 0; pass < 4; ++pass) {
    // Cleared before placing, so that afterwards it tells only of requests made during this pass.
    state->pending = false;
    // Read afresh each pass, because the alignment uses rect up.
    QRect rect = container->contentsRect();
    if (owner) {
      owner->AdjustClientRect(rect);
      owner->AlignControls(AControl, rect);
    } else {
      AlignIn(container, AControl, rect);
    }
    if (!state->pending) break;
    // The preference for AControl counts in the first pass only; later ones go by the positions
    // reached.
    AControl = nullptr;
  }
  state->aligning = false;
}

void TControl::AdjustClientRect(QRect& Rect) const { Rect = ClientWidget()->contentsRect(); }

void TControl::AlignControls(TControl* AControl, QRect& Rect) { AlignIn(ClientWidget(), AControl, Rect); }

// Creates nothing just to free it: without a state this deletes null, which does nothing.
void TControl::ReleaseAlignState() { delete StateOf(widget_, false); }

// Makes the state if need be, so the count is kept even before there is an aligned child.
void TControl::DisableAlign() { ++StateOf(ClientWidget(), true)->disabled; }

// Calls nest: after two DisableAlign calls the first EnableAlign only lowers the count to 1, and
// the second reaches 0 and realigns. A surplus call finds 0 and does nothing.
void TControl::EnableAlign() {
  AlignState* state = StateOf(ClientWidget(), true);
  if (state->disabled > 0 && --state->disabled == 0) {
    state->pending = false;
    Realign();
  }
}

}  // namespace platform
