#include "platform/menubar_mode.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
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

void TMenuBarMode::ToggleByF10() {
  // F10 opens the bar's first menu, as Alt and Down would; Esc then leaves
  // its title marked, as after Alt and a letter. Pressed again, in the menu
  // or on the marked bar, it gives the keys back.
  if (QWidget* popup = QApplication::activePopupWidget()) {
    popup->close();
    EndLater();
    return;
  }
  if (bar_->window()->focusWidget() == bar_) {
    End();
    return;
  }
  for (QAction* a : bar_->actions())
    if (a->isVisible() && a->isEnabled() && !a->isSeparator()) {
      bar_->setActiveAction(a);
      return;
    }
}

bool TMenuBarMode::OwnsF10(QObject* watched) const {
  QWidget* w = static_cast<QWidget*>(watched);
  if (QWidget* popup = QApplication::activePopupWidget()) {
    // Only a menu of this bar, the one F10 or a title opened.
    if (w->window() != popup) return false;
    QAction* open = bar_->activeAction();
    return open && open->menu() == popup;
  }
  return w->window() == bar_->window() && bar_->window()->isActiveWindow();
}

void TMenuBarMode::EndIfLeft() {
  // The mode left by a key (Esc with no menu open, Alt again, F10 again):
  // Qt unmarks the title but gives the keys back only to a control that had
  // them, and the window itself had them here.
  if (bar_->activeAction() || bar_->window()->focusWidget() != bar_) return;
  End();
}

bool TMenuBarMode::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F10 &&
      static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier && watched->isWidgetType() && OwnsF10(watched)) {
    ToggleByF10();
    return true;
  }
  if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && bar_->window()->focusWidget() == bar_) {
    QTimer::singleShot(0, this, [this] { EndIfLeft(); });
    return false;
  }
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
