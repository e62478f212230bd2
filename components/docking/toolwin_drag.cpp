// The interactive side of a tool window: a press starts the move loop (or a
// double press floats or docks it), the floating frame's edges start the size
// loop, and the close buttons track the press until the release. The loops
// are nested event loops that see every mouse and key event while they run
// (platform/track_loop.h); the outline they show is a TDragOutline.
#include "components/docking/toolwin_drag.h"

#include <exception>
#include <memory>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>

#include "components/docking/drag_geometry.h"
#include "components/docking/drag_outline.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "platform/frame_geometry.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/track_loop.h"

using namespace platform;

namespace docking {

using namespace DragGeometry;

TDragEnvironment& DragEnvironment() {
  static TDragEnvironment env{[] { return QGuiApplication::queryKeyboardModifiers(); },
                              [](QPoint P) { return NearestWorkArea(QRect(P, QSize(1, 1))); }, nullptr};
  return env;
}

namespace {

void CollectDocks(QWidget* C, const TCustomToolWindowEx* Bar, std::vector<TDockEx*>& List) {
  if (C == Bar || Bar->isAncestorOf(C) || !C->isVisible()) return;
  std::vector<QWidget*> children;
  for (QObject* o : C->children())
    if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) children.push_back(w);
  for (TDockPosition pos : {dpTop, dpBottom, dpLeft, dpRight})
    for (QWidget* w : children)
      if (auto* d = dynamic_cast<TDockEx*>(w); d && d->Position() == pos) CollectDocks(w, Bar, List);
  for (QWidget* w : children)
    if (!dynamic_cast<TDockEx*>(w)) CollectDocks(w, Bar, List);
  if (auto* d = dynamic_cast<TDockEx*>(C); d && d->AllowDrag() && (Bar->DockableTo & (1u << d->Position())))
    List.push_back(d);
}

QRect ScreenRect(const QWidget* W) { return QRect(W->mapToGlobal(QPoint(0, 0)), W->size()); }

QPoint GlobalPos(QEvent* e) { return static_cast<QMouseEvent*>(e)->globalPosition().toPoint(); }

bool IsLeft(QEvent* e) { return static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton; }

// In the move and size loops a second left press cancels, the left release accepts.
void EndOnButton(QEvent* e, bool& accepted, bool& done) {
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (IsLeft(e)) done = true;
      return;
    case QEvent::MouseButtonRelease:
      if (IsLeft(e)) accepted = done = true;
      return;
    default: return;
  }
}

// The forbidden sign while it is wanted; the cursor before it otherwise.
class ForbiddenCursor {
public:
  ~ForbiddenCursor() { Set(false); }
  void Set(bool On) {
    if (On == on_) return;
    on_ = On;
    if (On) QGuiApplication::setOverrideCursor(Qt::ForbiddenCursor);
    else QGuiApplication::restoreOverrideCursor();
  }

private:
  bool on_ = false;
};

// The handler of a loop runs inside Qt's event delivery, where no exception
// may pass: the first one ends the loop and is raised again after it.
void RunLoop(QWidget* W, std::exception_ptr& Error, const std::function<void(QEvent*, bool&)>& Handler) {
  RunTrackingLoop(W, [&](QEvent* e, bool& done) {
    try {
      Handler(e, done);
    } catch (...) {
      Error = std::current_exception();
      done = true;
    }
  });
}

}  // namespace

// A press on the client area reaches the window's filter twice: from the
// client widget, and again when Qt hands the ignored press on to the window;
// the second copy is dropped. A press on the frame that the frame does not
// answer (HTCLIENT) is a client press and handled here in full, as the frame
// handler would otherwise test the point again after the window has moved.
class ToolWindowPressFilter : public QObject {
public:
  explicit ToolWindowPressFilter(TCustomToolWindowEx* W) : QObject(W), w_(W) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o != w_ || (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick)) return false;
    auto* me = static_cast<QMouseEvent*>(e);
    const QPoint p = me->position().toPoint();
    if (w_->WindowClientRect().contains(p)) {
      e->accept();
      return true;
    }
    if (me->button() != Qt::LeftButton || w_->NCHitTest(p) != HTCLIENT) return false;
    TShiftState shift = ShiftStateOf(me->modifiers(), me->buttons());
    if (e->type() == QEvent::MouseButtonDblClick) shift |= ssDouble;
    e->accept();
    Guarded(w_, [&] { w_->MouseDown(mbLeft, shift, p.x(), p.y()); });
    return true;
  }

private:
  TCustomToolWindowEx* w_;
};

std::vector<TDockEx*> BuildDockCandidates(const TCustomToolWindowEx* Bar) {
  std::vector<TCustomForm*> forms;
  TCustomForm* own = GetToolWindowParentForm(Bar);
  if (own) forms.push_back(own);
  const auto& others = Bar->DockForms();
  for (int i = 0; i < Screen()->CustomFormCount(); ++i) {
    TCustomForm* f = Screen()->CustomForms(i);
    if (f != own && std::find(others.begin(), others.end(), f) != others.end()) forms.push_back(f);
  }
  std::vector<TDockEx*> list;
  for (TCustomForm* f : forms) CollectDocks(f, Bar, list);
  return list;
}

void TCustomToolWindowEx::InstallPressFilter() { installEventFilter(new ToolWindowPressFilter(this)); }

bool TCustomToolWindowEx::PointOnChildControl(QPoint P) const {
  const QPoint c = ClientWidget()->mapFrom(this, P);
  if (!ClientWidget()->rect().contains(c)) return false;
  QWidget* child = ClientWidget()->childAt(c);
  while (child && child->parentWidget() != ClientWidget()) child = child->parentWidget();
  return child && child->isVisible() && !ChildControlTransparent(child);
}

void TCustomToolWindowEx::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TNonClientControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !parent_) return;
  // A hidden bar does not move: a press that opened a dialog on one of its
  // controls comes back here after the dialog closed and hid the bar meanwhile.
  if (!isVisible()) return;
  // Presses the frame answers (sizing edges, close buttons) go there.
  const QPoint p(X, Y);
  const int hit = NCHitTest(p);
  if (hit != HTCLIENT) return;
  if (PointOnChildControl(p)) return;
  if (docked_ && !dockedTo_->AllowDrag()) return;
  if (!(Shift & ssDouble)) {
    BeginMoving(X, Y);
    return;
  }
  if (docked_) {
    if (DockMode != dmCanFloat) return;
    if (TCustomForm* f = GetToolWindowParentForm(this)) {
      SetParentComponent(f);
      MoveOnScreen(true);
    }
  } else if (lastDock_) {
    SetParentComponent(lastDock_);
  } else if (defaultDock_) {
    dockRow_ = 0;
    dockPos_ = -8;
    SetParentComponent(defaultDock_);
  }
}

void TCustomToolWindowEx::BeginMoving(int InitX, int InitY) {
  const TGrip grip{QPoint(InitX, InitY), QSize(width() - 1, height() - 1)};
  bool noDock = (DragEnvironment().KeyboardModifiers() & Qt::ControlModifier) != 0;
  const bool cannotFloat = DockMode != dmCanFloat;
  std::vector<TDockEx*> candidates;
  if (DockMode != dmCannotFloatOrChangeDocks) candidates = BuildDockCandidates(this);
  else if (docked_) candidates.push_back(dockedTo_);

  // Every size the bar would take, measured once.
  const TDockType current = GetDockTypeOf(dockedTo_);
  QPoint s = OrderControls(false, current, nullptr);
  AddFloatingNCAreaToSize(s);
  const QSize floatSize(s.x(), s.y());
  std::vector<QSize> sizes;
  for (TDockEx* d : candidates) {
    s = (docked_ && d == dockedTo_) ? QPoint(ClientWidget()->width(), ClientWidget()->height())
                                    : OrderControls(false, current, d);
    AddDockedNCAreaToSize(s, GetDockTypeOf(d) == dtLeftRight);
    sizes.emplace_back(s.x(), s.y());
  }
  const int border = FloatingBorderSize();
  const int ncTop = GetFloatingBorderSize().y() + (showCaption_ ? FloatingCaptionHeight() : 0);

  TDragOutline outline;
  ForbiddenCursor cursorSign;
  TDockEx* target = nullptr;
  QRect moveRect;
  QPoint cursor = GetCursorPos();
  auto track = [&] {
    QPoint p = cursor;
    target = nullptr;
    std::size_t entry = 0;
    if (!noDock) {
      for (std::size_t i = 0; i < candidates.size(); ++i) {
        TDockEx* d = candidates[i];
        if (!DockQualifies(ScreenRect(d), d->Position(), sizes[i], p, grip)) continue;
        bool accept = true;
        if (d->OnRequestDock) d->OnRequestDock(d, this, accept);
        if (accept) {
          target = d;
          entry = i;
          break;
        }
      }
    }
    if (!target) p = ClampToArea(p, DragEnvironment().WorkAreaAtPoint(p));
    moveRect = PlaceUnderCursor(p, target ? sizes[entry] : floatSize, grip);
    if (!target) moveRect = KeepReachable(moveRect, DragEnvironment().WorkAreaAtPoint(p), border, ncTop);
    const bool forbidden = cannotFloat && !target;
    if (forbidden) moveRect = QRect();
    cursorSign.Set(forbidden);
    const int thickness = target ? 1 : border;
    outline.ShowFrame(moveRect, thickness);
    if (DragEnvironment().OnStep) DragEnvironment().OnStep(TDragStep{moveRect, thickness, target, forbidden});
  };

  bool accepted = false;
  std::exception_ptr error;
  try {
    track();
  } catch (...) {
    error = std::current_exception();
  }
  if (!error) {
    RunLoop(this, error, [&](QEvent* e, bool& done) {
      switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
          auto* k = static_cast<QKeyEvent*>(e);
          if (k->key() == Qt::Key_Control) {
            const bool down = e->type() == QEvent::KeyPress;
            if (down != noDock) {
              noDock = down;
              track();
            }
          } else if (k->key() == Qt::Key_Escape && e->type() == QEvent::KeyPress) {
            done = true;
          }
          return;
        }
        case QEvent::MouseMove:
          cursor = GlobalPos(e);
          track();
          return;
        default: EndOnButton(e, accepted, done); return;
      }
    });
  }
  outline.ShowFrame(QRect(), 0);
  cursorSign.Set(false);
  if (error) std::rethrow_exception(error);
  if (!accepted || moveRect.isEmpty()) return;

  if (target) {
    const QRect r(target->ClientWidget()->mapFromGlobal(moveRect.topLeft()), moveRect.size());
    const TDropPlace place = ChooseDropPlace(target, r, fullSize_, this);
    dockRow_ = place.Row;
    dockPos_ = place.Pos;
    SetParentComponent(target);
    if (dockedTo_) dockedTo_->ArrangeToolbars(true);
  } else {
    // Without a form the error comes before anything changed.
    TCustomForm* form = docked_ ? ValidToolWindowParentForm(this) : nullptr;
    floatLeft_ = moveRect.left();
    floatTop_ = moveRect.top();
    floatPlaceChosen_ = true;  // where the user dropped it
    if (form) {
      const QScopedValueRollback<bool> keep(keepDroppedPlace_, true);
      SetParentComponent(form);
    } else {
      SetBounds(moveRect.left(), moveRect.top(), width(), height());
    }
  }
  MoveOnScreen(true);
}

void TCustomToolWindowEx::BeginSizing(TToolWindowSizeHandle Handle) {
  int mw = 0, mh = 0;
  GetMinimumSize(mw, mh);
  const QSize minimum(mw + width() - ClientWidget()->width(), mh + height() - ClientWidget()->height());
  const TMovingEdges edges = EdgesOfHandle(Handle);
  const int border = FloatingBorderSize();
  // The cursor cannot be clipped here: the size loop keeps its own copy of
  // it inside the work area instead, on a single screen.
  const bool confine = Params().ConfineCursorWhileSizing && WorkAreas().size() == 1;
  const QRect area = DragEnvironment().WorkAreaAtPoint(GetCursorPos());
  auto cursorNow = [&](QPoint p) { return confine ? ClampToArea(p, area) : p; };

  ResizeBegin(Handle);
  bool accepted = false;
  std::exception_ptr error;
  QRect current;
  {
    TDragOutline outline;
    const QRect start = geometry();
    current = start;
    outline.ShowFrame(current, border);
    const QPoint startCursor = cursorNow(GetCursorPos());
    QPoint last = startCursor;
    if (DragEnvironment().OnStep) DragEnvironment().OnStep(TDragStep{current, border, nullptr, false});
    RunLoop(this, error, [&](QEvent* e, bool& done) {
      switch (e->type()) {
        case QEvent::KeyPress:
          if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) done = true;
          return;
        case QEvent::MouseMove: {
          const QPoint c = cursorNow(GlobalPos(e));
          if (c == last) return;
          last = c;
          QRect r = TrackSizeRect(start, c - startCursor, edges, minimum);
          ResizeTrack(r, start, c - start.topLeft());
          current = r;
          outline.ShowFrame(current, border);
          if (DragEnvironment().OnStep) DragEnvironment().OnStep(TDragStep{current, border, nullptr, false});
          return;
        }
        default: EndOnButton(e, accepted, done); return;
      }
    });
  }
  if (error) accepted = false;
  ResizeEnd(accepted);
  if (error) std::rethrow_exception(error);
  if (!accepted) return;
  BeginUpdate();
  SetBounds(current.left(), current.top(), current.width(), current.height());
  EndUpdate();
  MoveOnScreen(true);
}

void TCustomToolWindowEx::RedrawCloseButton() { RedrawFrame(); }

void TCustomToolWindowEx::TrackCloseButton() {
  closeButtonPressed_ = true;
  RedrawCloseButton();
  bool close = false;
  std::exception_ptr error;
  RunLoop(this, error, [&](QEvent* e, bool& done) {
    switch (e->type()) {
      case QEvent::MouseMove: {
        const QPoint p = mapFromGlobal(GlobalPos(e));
        const bool in = (docked_ ? DockedCloseButtonArea() : FloatingCloseButtonArea()).contains(p);
        if (in != closeButtonPressed_) {
          closeButtonPressed_ = in;
          RedrawCloseButton();
        }
        return;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        if (IsLeft(e)) done = true;
        return;
      case QEvent::MouseButtonRelease:
        if (IsLeft(e)) {
          close = closeButtonPressed_;
          done = true;
        }
        return;
      default: return;
    }
  });
  if (closeButtonPressed_) {
    closeButtonPressed_ = false;
    RedrawCloseButton();
  }
  if (error) std::rethrow_exception(error);
  if (close) Close();
}

int TCustomToolWindowEx::NCHitTest(QPoint P) const {
  const int def = WindowClientRect().contains(P) ? HTCLIENT : HTNOWHERE;
  if (docked_) return DockedHitTest(def, P, closeButtonWhenDocked_, DockAllowsDrag(), DockedCloseButtonArea());
  if (!parent_) return def == HTCLIENT ? HTCLIENT : HTBORDER;
  TFloatingFrame f;
  f.Size = size();
  const QPoint border = GetFloatingBorderSize();
  f.BorderX = border.x();
  f.BorderY = border.y();
  f.CaptionHeight = FloatingCaptionHeight();
  f.ShowCaption = showCaption_;
  f.CloseButton = closeButton_;
  f.Resizable = resizable_;
  f.EightWaySizing = Params().EightWaySizing;
  f.CloseArea = FloatingCloseButtonArea();
  return FloatingHitTest(def, P, f);
}

void TCustomToolWindowEx::NCLButtonDown(int Hit) {
  if (Hit >= HTLEFT && Hit <= HTBOTTOMRIGHT) {
    static const TToolWindowSizeHandle handles[] = {twshLeft,     twshRight,  twshTop,        twshTopLeft,
                                                    twshTopRight, twshBottom, twshBottomLeft, twshBottomRight};
    BeginSizing(handles[Hit - HTLEFT]);
  } else if (Hit == HTCLOSE) {
    TrackCloseButton();
  }
}

}  // namespace docking
