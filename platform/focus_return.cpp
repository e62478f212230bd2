#include "platform/focus_return.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

namespace platform {

namespace {

// How long after a close the window manager's own choice of a window is
// still undone: it activates the closed window's owner a moment later.
constexpr int GraceMs = 1500;

// A widget while it is whole: null from the moment it starts to go. A
// QPointer still holds a widget while its children are freed, and a pop-up
// menu among them hides then; focus or activation handed to the widget at
// that point would stay with Qt after the widget is gone. Its destroyed
// signal comes before its children go.
class TWholeWidget {
public:
  TWholeWidget() = default;
  TWholeWidget(QWidget* w) : state_(std::make_shared<State>()) {  // NOLINT: converts as QPointer does
    state_->widget = w;
    if (w) state_->going = QObject::connect(w, &QObject::destroyed, [s = state_.get()] { s->widget = nullptr; });
  }
  QWidget* get() const { return state_ ? state_->widget.data() : nullptr; }
  operator QWidget*() const { return get(); }  // NOLINT
  QWidget* operator->() const { return get(); }

private:
  struct State {
    QPointer<QWidget> widget;
    QMetaObject::Connection going;
    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    // The connection ends with the state, so its slot never sees a freed one.
    ~State() { QObject::disconnect(going); }
  };
  std::shared_ptr<State> state_;
};

struct TFocusOf {
  TWholeWidget window;
  TWholeWidget focus;  // null: no control had it
};

class TFocusReturn : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusIn) {
      // Only the focus an activation hands out, not a click or a key.
      const bool byActivation = static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason;
      if (byActivation && grace_.isValid() && !grace_.hasExpired(GraceMs))
        if (auto* w = qobject_cast<QWidget*>(object)) FocusCameBack(w);
      return false;
    }
    if (type != QEvent::Show && type != QEvent::Hide) return false;
    auto* w = qobject_cast<QWidget*>(object);
    if (!w || !w->isWindow() || !Passing(w)) return false;
    if (type == QEvent::Show) Opened(w);
    else Closed(w);
    return false;
  }

private:
  struct TReturn {
    TWholeWidget passing;  // the modal window or menu
    TWholeWidget active;   // what was active when it opened
    std::vector<TFocusOf> windows;
  };

  // A window the keyboard only visits.
  static bool Passing(const QWidget* w) {
    return w->windowType() == Qt::Popup || (w->windowModality() != Qt::NonModal && w->windowType() != Qt::ToolTip);
  }

  // The windows that keep a focused control of their own.
  static std::vector<TFocusOf> Snapshot(const QWidget* passing) {
    std::vector<TFocusOf> list;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      const Qt::WindowType t = w->windowType();
      if (w == passing || !w->isVisible() || (t != Qt::Window && t != Qt::Dialog) || Passing(w)) continue;
      list.push_back({w, w->focusWidget()});
    }
    return list;
  }

  static bool Usable(const QWidget* w) { return w && w->isVisible() && w->isEnabled(); }

  // Gives the window its control back: the one it had, or none (the window
  // itself where it takes the keys).
  static void GiveBack(const TFocusOf& f) {
    QWidget* window = f.window;
    if (!Usable(window)) return;
    QWidget* now = window->focusWidget();
    if (f.focus && f.focus->window() == window && Usable(f.focus)) {
      if (now != f.focus) f.focus->setFocus(Qt::OtherFocusReason);
    } else if (now && now != window) {
      if (window->focusPolicy() != Qt::NoFocus) window->setFocus(Qt::OtherFocusReason);
      else now->clearFocus();
    }
  }

  void Opened(QWidget* w) {
    for (const TReturn& r : returns_)
      if (r.passing == w) return;
    QWidget* active = QApplication::activeWindow();
    if (!active || active == w) return;
    returns_.push_back({w, active, Snapshot(w)});
  }

  void Closed(QWidget* w) {
    std::erase_if(returns_, [](const TReturn& r) { return !r.passing; });
    auto it = std::find_if(returns_.begin(), returns_.end(), [w](const TReturn& r) { return r.passing == w; });
    if (it == returns_.end()) return;
    back_ = *it;
    returns_.erase(it);
    for (const TFocusOf& f : back_.windows) GiveBack(f);
    // The window manager gives the keyboard to a closed dialog's owner a
    // moment later; a pop-up menu leaves the active window as it was.
    if (w->windowType() != Qt::Popup) grace_.start();
    QWidget* active = back_.active;
    if (!Usable(active) || active->isMinimized()) return;
    // Only a window that went elsewhere is asked back. What the closed
    // window's command does next (activate another window) comes after this
    // and wins.
    if (QApplication::activeWindow() != active) active->activateWindow();
  }

  // A window that took the keyboard after the close (the owner the window
  // manager chose) gets its own focused control back, not the first one.
  void FocusCameBack(QWidget* w) {
    QWidget* window = w->window();
    auto f = std::find_if(back_.windows.begin(), back_.windows.end(),
                          [window](const TFocusOf& s) { return s.window == window; });
    if (f == back_.windows.end() || f->focus == w) return;
    QTimer::singleShot(0, this, [again = *f] { GiveBack(again); });
  }

  std::vector<TReturn> returns_;
  TReturn back_;  // the last close
  QElapsedTimer grace_;
};

}  // namespace

void KeepFocusAcrossModals(QApplication* app) {
  static QPointer<TFocusReturn> keeper;
  if (keeper || !app) return;
  keeper = new TFocusReturn(app);
  app->installEventFilter(keeper);
}

}  // namespace platform
