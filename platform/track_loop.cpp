#include "platform/track_loop.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>

namespace platform {

namespace {

class TrackFilter : public QObject {
public:
  TrackFilter(QWidget* window, const std::function<void(QEvent*, bool&)>& handler, QEventLoop* loop)
      : window_(window), handler_(handler), loop_(loop) {}

  bool eventFilter(QObject* o, QEvent* e) override {
    // An ended loop may still wait for loops opened above it to return
    // (a dialog a timer opened): their input is theirs again.
    if (done_) return false;
    switch (e->type()) {
      case QEvent::MouseMove:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Wheel:
        // The window-level copy passes; its widget-level copy follows.
        if (!o->isWidgetType()) return false;
        if (!window_) {
          End();  // freed meanwhile: nothing may touch it
          return true;
        }
        // Keys go to the loop, not to the menus' and commands' shortcuts.
        if (e->type() == QEvent::ShortcutOverride) e->accept();
        handler_(e, done_);
        if (done_) loop_->quit();
        return true;
      case QEvent::Show:
        // A modal window or a menu opened meanwhile takes the capture.
        if (auto* w = qobject_cast<QWidget*>(o);
            w && w->isWindow() && w != window_.data() && (w->isModal() || w->windowType() == Qt::Popup))
          End();
        return false;
      case QEvent::Hide:
      case QEvent::Close:
        if (o == window_.data()) End();
        return false;
      default: return false;
    }
  }

  void End() {
    done_ = true;
    loop_->quit();
  }

private:
  QPointer<QWidget> window_;
  const std::function<void(QEvent*, bool&)>& handler_;
  QEventLoop* loop_;
  bool done_ = false;
};

}  // namespace

void RunTrackingLoop(QWidget* window, const std::function<void(QEvent*, bool&)>& handler) {
  QEventLoop loop;
  TrackFilter filter(window, handler, &loop);
  QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
  qApp->installEventFilter(&filter);
  loop.exec();
  qApp->removeEventFilter(&filter);
}

}  // namespace platform
