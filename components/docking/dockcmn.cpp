/*
 * Turns Qt events into window messages for registered callbacks, and carries out the print
 * messages for controls. InstallHookProc enters a callback with its codes and installs the Qt
 * filter or watcher they need; these call the watcher functions, which pass the message through
 * CallHookProcs to the callbacks in list order. Callbacks and hooks have counts of their own, kept
 * in one shared state that a finalizer takes down at exit. Beside this stand a sort with a
 * caller's comparison and helpers for update regions and client origins.
 */
#include "components/docking/dockcmn.h"

#include <memory>
#include <utility>

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>

#include "platform/forms.h"
#include "platform/screen.h"
#include "platform/winmsg.h"

using namespace platform;

namespace docking {

TGetToolbarDockPos GetToolbarDockPosProc = nullptr;

namespace {

// Kind 0: window position changes and activation of the application.
class SentMessageHook : public QObject {
public:
  SentMessageHook() {
    // Each visible top-level window is told separately; every state other than ApplicationActive
    // is passed on as 0.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
      const std::uintptr_t active = state == Qt::ApplicationActive ? 1 : 0;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) SentMessageWatcher(w, WM_ACTIVATEAPP, active, 0);
    });
    qApp->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::WindowStateChange:
        // Child widgets get these events too, but only windows are reported. The event itself is
        // never consumed.
        if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow())
          SentMessageWatcher(w, WM_WINDOWPOSCHANGED, 0, 0);
        break;
      default: break;
    }
    return false;
  }
};

// Kind 2: mouse moves. Qt offers an unused move to each parent in turn; the
// system posts it once, so the repeats are skipped.
class PostedMessageHook : public QObject {
public:
  PostedMessageHook() { qApp->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::MouseMove) return false;
    auto* me = static_cast<QMouseEvent*>(event);
    const QPointF global = me->globalPosition();
    // A move reaches the window first, then the widget under the pointer
    // and, when that leaves it unused, each parent in turn.
    QWidget* w = qobject_cast<QWidget*>(watched);
    // A move that arrives at the QWindow is reported for the widget under the pointer. For a
    // button in a panel, the later deliveries to the button and the panel, with the same time and
    // position, are then skipped below.
    if (!w && watched->isWindowType()) w = QApplication::widgetAt(global.toPoint());
    if (!w) return false;
    if (me->timestamp() == lastTime_ && global == lastGlobal_ && lastWidget_ &&
        (w == lastWidget_ || w->isAncestorOf(lastWidget_)))
      return false;
    lastTime_ = me->timestamp();
    lastGlobal_ = global;
    lastWidget_ = w;
    unsigned keys = 0;
    if (me->buttons() & Qt::LeftButton) keys |= MK_LBUTTON;
    if (me->buttons() & Qt::RightButton) keys |= MK_RBUTTON;
    if (me->buttons() & Qt::MiddleButton) keys |= MK_MBUTTON;
    if (me->modifiers() & Qt::ShiftModifier) keys |= MK_SHIFT;
    if (me->modifiers() & Qt::ControlModifier) keys |= MK_CONTROL;
    PostedMessageWatcher(w, WM_MOUSEMOVE, keys, PointToLParam(w->mapFromGlobal(global).toPoint()));
    return false;
  }

private:
  quint64 lastTime_ = ~quint64(0);
  QPointF lastGlobal_;
  // Clears itself when the widget is destroyed, so the ancestor test never meets a dead pointer.
  QPointer<QWidget> lastWidget_;
};

struct HookState {
  std::int32_t useCount = 0;
  // The "hook handle": the installed filter (kinds 0 and 2) or the watcher
  // id of the forms' pre-destroy notice (kind 1).
  std::unique_ptr<QObject> filter;
  int watcherId = 0;
  bool installed() const { return filter || watcherId; }
};

// The registry is null while no callback is registered, and its readers test for that first.
struct State {
  std::unique_ptr<std::vector<THookProcData>> registry;
  HookState hooks[HookKindCount];
};

void Install(THookKind kind, HookState& h) {
  switch (kind) {
    case hkSentMessage: h.filter = std::make_unique<SentMessageHook>(); break;
    case hkWindowDestroy: h.watcherId = AddFormDestroyWatcher([](TCustomForm* f) { WindowDestroyWatcher(f); }); break;
    case hkPostedMessage: h.filter = std::make_unique<PostedMessageHook>(); break;
    default: break;
  }
}

void Uninstall(HookState& h) {
  h.filter.reset();
  if (h.watcherId) RemoveFormDestroyWatcher(h.watcherId);
  h.watcherId = 0;
}

State& TheState();

// The unit's finalization: every hook goes, forced, and the list is freed.
struct Finalizer {
  Finalizer() {
    // Made first, so the forms' watcher list outlives this.
    RemoveFormDestroyWatcher(0);
  }
  ~Finalizer() {
    State& s = TheState();
    for (HookState& h : s.hooks) {
      if (h.useCount >= 1) --h.useCount;
      Uninstall(h);
    }
    s.registry.reset();
  }
};

// Function statics are destroyed in reverse order, so the finalizer, built second, still finds the
// state alive.
State& TheState() {
  static State state;
  static Finalizer finalizer;
  return state;
}

// One bit for each hook kind. The two sent-message codes share a bit, so a callback with both
// counts that hook once.
unsigned HooksForCodes(THookProcCodes codes) {
  unsigned kinds = 0;
  if (codes.Contains(hpSendActivateApp) || codes.Contains(hpSendWindowPosChanged)) kinds |= 1u << hkSentMessage;
  if (codes.Contains(hpPreDestroy)) kinds |= 1u << hkWindowDestroy;
  if (codes.Contains(hpPostMouseMove)) kinds |= 1u << hkPostedMessage;
  return kinds;
}

void AcquireHooks(unsigned kinds) {
  State& s = TheState();
  for (int k = 0; k < HookKindCount; ++k) {
    if (!(kinds & (1u << k))) continue;
    HookState& h = s.hooks[k];
    ++h.useCount;
    if (!h.installed()) Install(THookKind(k), h);
  }
}

// The count stops at zero. With forced, the hook goes even while others still count on it.
void ReleaseHooks(unsigned kinds, bool forced) {
  State& s = TheState();
  for (int k = 0; k < HookKindCount; ++k) {
    if (!(kinds & (1u << k))) continue;
    HookState& h = s.hooks[k];
    if (h.useCount >= 1) --h.useCount;
    if ((forced || h.useCount == 0) && h.installed()) Uninstall(h);
  }
}

// Calls every callback registered for the code, in list order. A callback
// may register or unregister callbacks while it runs: the list is read by
// index, and one that went is not called.
void CallHookProcs(THookProcCode code, QWidget* wnd, std::uintptr_t wParam, std::intptr_t lParam) {
  State& s = TheState();
  if (!s.registry) return;
  // Matching callbacks are copied first, so a change to the registry cannot upset the loop; one
  // registered during this call waits for the next message.
  std::vector<THookProc> procs;
  for (const THookProcData& d : *s.registry)
    if (d.Codes.Contains(code)) procs.push_back(d.Proc);
  for (THookProc proc : procs) {
    // Removing the last callback frees the list itself, so it is tested before each call.
    if (!s.registry) return;
    bool still = false;
    for (const THookProcData& d : *s.registry) still = still || d.Proc == proc;
    if (!still) continue;
    try {
      proc(code, wnd, wParam, lParam);
    } catch (...) {
      // One failing callback must not stop the others.
    }
  }
}

}  // namespace

// A callback entered again gains a reference and keeps the codes of its first registration.
// UninstallHookProc releases hooks by those stored codes, so repeats must pass the same ones.
// CountOnly enters the callback without counting or installing a hook.
void InstallHookProc(THookProc Proc, THookProcCodes Codes, bool CountOnly) {
  State& s = TheState();
  if (!s.registry) s.registry = std::make_unique<std::vector<THookProcData>>();
  bool found = false;
  for (THookProcData& d : *s.registry)
    if (d.Proc == Proc) {
      ++d.RefCount;
      found = true;
      break;
    }
  if (!found) s.registry->push_back(THookProcData{Proc, 1, Codes});
  if (!CountOnly) AcquireHooks(HooksForCodes(Codes));
}

void UninstallHookProc(THookProc Proc) {
  State& s = TheState();
  if (!s.registry) return;
  auto& list = *s.registry;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->Proc != Proc) continue;
    // Read before the erase, which makes the iterator invalid; the break below is needed for the
    // same reason.
    const unsigned kinds = HooksForCodes(it->Codes);
    if (--it->RefCount <= 0) list.erase(it);
    ReleaseHooks(kinds, false);
    break;
  }
  if (list.empty()) s.registry.reset();
}

const std::vector<THookProcData>* HookRegistry() { return TheState().registry.get(); }

std::int32_t HookUseCount(THookKind Kind) { return TheState().hooks[Kind].useCount; }

bool HookInstalled(THookKind Kind) { return TheState().hooks[Kind].installed(); }

void SentMessageWatcher(QWidget* Wnd, unsigned Msg, std::uintptr_t WParam, std::intptr_t LParam) {
  if (Msg == WM_ACTIVATEAPP) CallHookProcs(hpSendActivateApp, Wnd, WParam, LParam);
  else if (Msg == WM_WINDOWPOSCHANGED) CallHookProcs(hpSendWindowPosChanged, Wnd, WParam, LParam);
}

void WindowDestroyWatcher(QWidget* Wnd) { CallHookProcs(hpPreDestroy, Wnd, 0, 0); }

void PostedMessageWatcher(QWidget* Wnd, unsigned Msg, std::uintptr_t WParam, std::intptr_t LParam) {
  if (Msg == WM_MOUSEMOVE) CallHookProcs(hpPostMouseMove, Wnd, WParam, LParam);
}

bool ApplicationIsActive() { return IsForegroundApplication(); }

namespace {

// Recurses into the left part and loops on the right. Of 3, 1, 2 the middle 1 is the pivot: one
// swap gives 1, 3, 2, and the next round sorts the rest to 1, 2, 3. Equal elements may change
// places, and Compare has to be consistent, or the inner scans can run past the ends.
void QuickSort(std::vector<void*>& list, int l, int r, const TListSortExCompare& compare, void* extra) {
  int i;
  do {
    i = l;
    int j = r;
    void* pivot = list[size_t((l + r) / 2)];
    do {
      while (compare(list[size_t(i)], pivot, extra) < 0) ++i;
      while (compare(list[size_t(j)], pivot, extra) > 0) --j;
      if (i <= j) {
        std::swap(list[size_t(i)], list[size_t(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (l < j) QuickSort(list, l, j, compare, extra);
    l = i;
  } while (i < r);
}

}  // namespace

void ListSortEx(std::vector<void*>& List, const TListSortExCompare& Compare, void* ExtraData) {
  if (List.size() < 2) return;
  QuickSort(List, 0, int(List.size()) - 1, Compare, ExtraData);
}

// Values 0 and 1 set no clip. Otherwise Rgn points to a region in screen coordinates, which is
// shifted to the window's own: with the window at 100, 50 the point 110, 60 becomes 10, 10.
void SelectNCUpdateRgn(QWidget* Wnd, QPainter& DC, std::uintptr_t Rgn) {
  if (Rgn == 0 || Rgn == 1 || !Wnd) return;
  const QRegion& screen = *reinterpret_cast<const QRegion*>(Rgn);
  DC.setClipRegion(screen.translated(-Wnd->mapToGlobal(QPoint(0, 0))));
}

QPoint ClientOrigin(QWidget* Wnd) {
  if (TControl* c = ControlOf(Wnd); c && c->Widget() == Wnd && c->ClientWidget() != Wnd)
    return c->ClientWidget()->mapTo(Wnd, QPoint(0, 0));
  return Wnd->contentsRect().topLeft();
}

namespace {

std::intptr_t Send(QWidget* w, unsigned msg, QPainter& painter, std::intptr_t lParam) {
  if (TComponent* c = ComponentOf(w)) return SendMessage(c, msg, std::uintptr_t(&painter), lParam);
  return 0;
}

// Whether a top-level window belongs to another: its Qt parent (a
// transient window) or its owner component is that window.
bool IsOwnedBy(QWidget* w, QWidget* owner) {
  if (w->parentWidget() == owner) return true;
  TComponent* c = ComponentOf(w);
  return c && c->Owner() && c->Owner() == ComponentOf(owner);
}

void PrintOwnedWindow(QWidget* printed, QWidget* w, QPainter& painter, unsigned flags) {
  if (w == printed || !w->isVisible() || !IsOwnedBy(w, printed)) return;
  // Positions count from the printed window's client origin, where the painter is expected to
  // stand: origin 100, 120 and a window at 130, 150 give 30, 30.
  const QPoint clientOnScreen = printed->mapToGlobal(ClientOrigin(printed));
  const QRect r(w->mapToGlobal(QPoint(0, 0)) - clientOnScreen, w->size());
  painter.save();
  painter.translate(r.topLeft());
  painter.setClipRect(QRect(0, 0, r.width(), r.height()), Qt::IntersectClip);
  // A component gets the same flags and so prints its frame and owned windows as they ask; a plain
  // widget is rendered with its children.
  if (ComponentOf(w)) Send(w, WM_PRINT, painter, flags);
  else w->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  painter.restore();
}

}  // namespace

// Frame first, then background, client and children, then owned windows, so that later parts cover
// earlier ones. Result is 1 even when nothing is painted.
void HandleWMPrint(QWidget* Wnd, TMessage& Message, TNCPaintProc NCPaintProc, void* AppData) {
  Message.Result = 1;
  auto* painter = reinterpret_cast<QPainter*>(Message.WParam);
  const unsigned flags = unsigned(Message.LParam);
  if (!painter || !Wnd || ((flags & PRF_CHECKVISIBLE) && !Wnd->isVisible())) return;
  painter->save();
  if ((flags & PRF_NONCLIENT) && NCPaintProc) {
    painter->save();
    NCPaintProc(Wnd, *painter, AppData);
    painter->restore();
  }
  const QPoint o = ClientOrigin(Wnd);
  if (flags & PRF_CLIENT) {
    // Each message gets its own save and restore, so the shift to the client origin does not add
    // up over the two calls.
    auto sendAtClient = [&](unsigned msg) {
      painter->save();
      if (flags & PRF_NONCLIENT) painter->translate(o);
      Send(Wnd, msg, *painter, 0);
      painter->restore();
    };
    if (flags & PRF_ERASEBKGND) sendAtClient(WM_ERASEBKGND);
    sendAtClient(WM_PRINTCLIENT);
    painter->translate(o);
    if (flags & PRF_CHILDREN) {
      TControl* c = ControlOf(Wnd);
      QWidget* client = c && c->Widget() == Wnd ? c->ClientWidget() : Wnd;
      for (QObject* child : client->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow() || !w->isVisible()) continue;
        w->render(painter, w->pos(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
      }
    }
    if (flags & PRF_OWNED)
      for (QWidget* w : QApplication::topLevelWidgets()) PrintOwnedWindow(Wnd, w, *painter, flags);
  }
  painter->restore();
}

void HandleWMPrintClient(TControl* Control, TMessage& Message) {
  auto* painter = reinterpret_cast<QPainter*>(Message.WParam);
  Message.Result = 1;
  if (!painter || !Control) return;
  QWidget* w = Control->Widget();
  painter->save();
  if (Control->ClientWidget() != w) {
    // No DrawChildren here or below: HandleWMPrint renders the children itself when PRF_CHILDREN
    // asks for them.
    Control->ClientWidget()->render(painter, QPoint(), QRegion(), QWidget::DrawWindowBackground);
  } else {
    // The client part of the widget's own painting, at the painter's origin.
    const QRect client = w->contentsRect();
    // With the client at 2, 2 this moves its corner to the painter's origin; the clip, given in
    // the moved coordinates, then keeps the frame out.
    painter->translate(-client.topLeft());
    painter->setClipRect(client, Qt::IntersectClip);
    w->render(painter, QPoint(), QRegion(), QWidget::DrawWindowBackground);
  }
  painter->restore();
}

}  // namespace docking
