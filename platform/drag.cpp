#include "platform/drag.h"

#include <algorithm>
#include <cstdlib>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include "platform/controls.h"
#include "platform/exceptions.h"

namespace platform {

// Sees every event of the program while a drag runs or waits: the moves that
// drive it, the release that drops it, Escape; and keeps them from the
// controls once the drag has started.
class TDragFilter : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

namespace {

struct DragState {
  // Both are cleared by the control's destructor, before it is gone.
  TControl* source = nullptr;
  TControl* target = nullptr;
  bool started = false;
  bool accepted = false;  // what the target answered last
  QPoint start;           // where the pointer was at BeginDrag
  QPoint pos;             // where it is now
  int threshold = DefaultDragThreshold;
  // Changes whenever a drag begins or ends, so code that called an event
  // handler sees whether the drag it runs for is still the one running.
  unsigned session = 0;
  int handlers = 0;  // depth of event handlers running for the drag
  bool cursorShown = false;
  QPointer<QWidget> grabbed;
  QPointer<TDragFilter> filter;
  bool havePointer = false;
  QPoint pointer;
};

DragState& State() {
  static DragState state;
  return state;
}

// Runs an event handler of the drag; an exception is reported there and the
// drag goes on.
template <class F>
void CallHandler(TComponent* Sender, F&& handler) {
  DragState& d = State();
  ++d.handlers;
  Guarded(Sender, handler);
  --d.handlers;
}

}  // namespace

TControl* FindDragTarget(QPoint Global, bool AllowDisabled) {
  for (QWidget* w = QApplication::widgetAt(Global); w; w = w->parentWidget()) {
    if (TControl* c = ControlOf(w); c && (AllowDisabled || c->Widget()->isEnabled())) return c;
    if (w->isWindow()) break;
  }
  return nullptr;
}

Qt::CursorShape CursorShapeOf(TCursor Cursor) {
  switch (Cursor) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass: return Qt::WaitCursor;
    case crDrag: return Qt::DragMoveCursor;
    case crNoDrop:
    case crNo: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crMultiDrag: return Qt::DragCopyCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;  // crDefault, crArrow, and numbers of no standard cursor
  }
}

TControl* DragControl() { return State().source; }
bool DragStarted() { return State().started; }
TControl* DragTarget() { return State().target; }
bool DragAccepted() { return State().target && State().accepted; }

void TDragEngine::NotePointer(QPoint Global) {
  DragState& d = State();
  d.pointer = Global;
  d.havePointer = true;
}

void TDragEngine::Begin(TControl* Source, bool Immediate, int Threshold) {
  DragState& d = State();
  if (!Source || d.started) return;  // one drag at a time
  if (d.source != Source) {
    if (d.source) Finish();  // another control's drag was only waiting
    d.source = Source;
    d.start = d.havePointer ? d.pointer : QCursor::pos();
    d.pos = d.start;
    ++d.session;
    if (!d.filter) d.filter = new TDragFilter(qApp);
    qApp->installEventFilter(d.filter);
  }
  d.threshold = Threshold < 0 ? DefaultDragThreshold : Threshold;
  if (Immediate) Start(d.pos);
}

void TDragEngine::Start(QPoint Global) {
  DragState& d = State();
  d.started = true;
  const unsigned session = d.session;
  TControl* source = d.source;
  CallHandler(source, [&] { source->DoStartDrag(); });
  if (d.session != session) return;  // OnStartDrag ended it, or freed the source
  QApplication::setOverrideCursor(QCursor(Qt::ForbiddenCursor));
  d.cursorShown = true;
  // Moves over other windows come here too; with a button held the window
  // system does that by itself, a drag begun from code needs the grab. The
  // offscreen platform has no grab (and would warn on every drag).
  if (QWidget* w = source->Widget();
      w->isVisible() && !QWidget::mouseGrabber() && QGuiApplication::platformName() != u"offscreen") {
    w->grabMouse();
    d.grabbed = w;
  }
  Move(Global);
}

bool TDragEngine::Over(TControl* Target, TComponent* Source, QPoint Global, TDragState State) {
  bool accept = false;
  const QPoint p = Target->ScreenToClient(Global);
  CallHandler(Target, [&] { Target->DragOver(Source, p.x(), p.y(), State, accept); });
  return accept;
}

void TDragEngine::Move(QPoint Global) {
  DragState& d = State();
  d.pos = Global;
  const unsigned session = d.session;
  TControl* target = FindDragTarget(Global, false);
  if (target != d.target && d.target) {
    TControl* old = d.target;
    d.target = nullptr;
    d.accepted = false;
    Over(old, d.source, Global, dsDragLeave);
    if (d.session != session) return;
    target = FindDragTarget(Global, false);  // the handler may have changed the controls
  }
  if (target) {
    const TDragState state = target == d.target ? dsDragMove : dsDragEnter;
    d.target = target;
    const bool accept = Over(target, d.source, Global, state);
    if (d.session != session) return;
    d.accepted = accept && d.target == target;  // not if it was freed meanwhile
  }
  UpdateCursor();
}

void TDragEngine::UpdateCursor() {
  DragState& d = State();
  if (!d.cursorShown) return;
  const Qt::CursorShape shape =
      d.target && d.accepted ? CursorShapeOf(d.source->DragCursor()) : CursorShapeOf(crNoDrop);
  if (const QCursor* c = QApplication::overrideCursor(); c && c->shape() != shape)
    QApplication::changeOverrideCursor(QCursor(shape));
}

void TDragEngine::Finish() {
  DragState& d = State();
  if (d.cursorShown) QApplication::restoreOverrideCursor();
  if (d.grabbed && QWidget::mouseGrabber() == d.grabbed) d.grabbed->releaseMouse();
  if (d.filter) qApp->removeEventFilter(d.filter);
  d.grabbed = nullptr;
  d.cursorShown = false;
  d.source = nullptr;
  d.target = nullptr;
  d.started = false;
  d.accepted = false;
  ++d.session;
}

void TDragEngine::ControlDestroyed(TControl* Control) {
  DragState& d = State();
  if (Control == d.source) {
    TControl* target = d.target;
    const bool started = d.started;
    const bool inHandler = d.handlers > 0;
    Finish();
    // The target may show that it would take the drop; it hears the drag
    // left, with no source to look at. Not while a handler runs: that
    // handler freed the source itself.
    if (started && target && target != Control && !inHandler) Over(target, nullptr, d.pos, dsDragLeave);
  } else if (Control == d.target) {
    d.target = nullptr;
    d.accepted = false;
    UpdateCursor();
  }
}

void DragTo(QPoint Global) { TDragEngine::To(Global); }
void DragDone(bool Drop) { TDragEngine::Done(Drop); }

void TDragEngine::To(QPoint Global) {
  DragState& d = State();
  // A handler that runs a loop of its own does not move the drag under the
  // code that called it.
  if (!d.source || d.handlers > 0) return;
  if (!d.started) {
    const QPoint delta = Global - d.start;
    if (std::max(std::abs(delta.x()), std::abs(delta.y())) > d.threshold) Start(Global);
    return;
  }
  Move(Global);
}

void TDragEngine::Done(bool Drop) {
  DragState& d = State();
  if (!d.source) return;
  if (!d.started) {
    Finish();
    return;
  }
  TControl* source = d.source;
  TControl* target = d.target;
  const bool accepted = d.accepted;
  const QPoint global = d.pos;
  // The drag is over before its last events: they may begin another one.
  Finish();
  const QPointer<QWidget> sourceAlive(source->Widget());
  const QPointer<QWidget> targetAlive(target ? target->Widget() : nullptr);
  QPoint p;
  if (target) {
    p = target->ScreenToClient(global);
    Over(target, source, global, dsDragLeave);
  }
  const bool dropped = Drop && accepted && targetAlive && sourceAlive;
  if (dropped) CallHandler(target, [&] { target->DragDrop(source, p.x(), p.y()); });
  if (!sourceAlive) return;
  TControl* endTarget = dropped && targetAlive ? target : nullptr;
  if (!endTarget) p = QPoint();
  CallHandler(source, [&] { source->DoEndDrag(endTarget, p.x(), p.y()); });
}

bool TDragFilter::eventFilter(QObject* watched, QEvent* event) {
  // The window's own copy of a mouse event comes first: Qt keeps its state
  // from it. Only what reaches a widget is the drag's.
  if (!watched->isWidgetType()) return false;
  DragState& d = State();
  if (!d.source) return false;
  switch (event->type()) {
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(event);
      if (!d.started && me->buttons() == Qt::NoButton) {
        DragDone(false);  // the button went up where no control saw it
        return false;
      }
      DragTo(me->globalPosition().toPoint());
      event->accept();
      return d.started;
    }
    case QEvent::MouseButtonRelease: {
      if (!d.started) {
        DragDone(false);  // a click: the control gets it as usual
        return false;
      }
      auto* me = static_cast<QMouseEvent*>(event);
      if (me->button() == Qt::LeftButton || me->button() == Qt::RightButton) {
        if (const QPoint g = me->globalPosition().toPoint(); g != d.pos) DragTo(g);
        DragDone(true);
      }
      event->accept();
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
      if (!d.started) return false;
      event->accept();
      return true;
    case QEvent::ShortcutOverride:
      // Escape is the drag's, not a shortcut's: the key press must follow.
      if (!d.started || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
      event->accept();
      return true;
    case QEvent::KeyPress:
      if (!d.started || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
      DragDone(false);
      return true;
    default: return false;
  }
}

}  // namespace platform
