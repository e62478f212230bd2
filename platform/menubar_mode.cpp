#include "platform/menubar_mode.h"

#include <QApplication>
#include <QEvent>
#include <QMenuBar>
#include <QTimer>

namespace platform {

TMenuBarMode::TMenuBarMode(QMenuBar* bar) : QObject(bar), bar_(bar) {
  if (!qApp) return;
  connect(qApp, &QApplication::focusChanged, this, &TMenuBarMode::FocusChanged);
  qApp->installEventFilter(this);
}

void TMenuBarMode::FocusChanged(QWidget* old, QWidget* now) {
  if (now != bar_) return;
  before_ = old && old != bar_ && old->window() == bar_->window() ? old : nullptr;
}

void TMenuBarMode::End() {
  QWidget* window = bar_->window();
  if (window == bar_ || window->focusWidget() != bar_) return;
  // An open menu of the bar ends the mode itself when it closes.
  if (QApplication::activePopupWidget()) return;
  QWidget* back = before_;
  before_ = nullptr;
  // In an inactive window this only chooses what gets the keys when it is
  // activated again.
  if (back && back->window() == window && back->isVisible() && back->isEnabled()) back->setFocus(Qt::OtherFocusReason);
  else bar_->clearFocus();
}

void TMenuBarMode::EndLater() {
  QTimer::singleShot(0, this, [this] { End(); });
}

bool TMenuBarMode::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::WindowDeactivate)
    return false;
  QWidget* window = bar_->window();
  if (window->focusWidget() != bar_ || !watched->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(watched);
  if (type == QEvent::WindowDeactivate) {
    // Qt ends the mode on the way out but leaves the bar as the window's
    // focused widget, which has the keys again once it is activated.
    if (w == window) EndLater();
  } else if (w->window() == window && w != bar_ && !bar_->isAncestorOf(w)) {
    End();
  }
  return false;
}

}  // namespace platform
