/*
 * Tests the owner, then the active window, for being visible with an unminimised top-level window,
 * and returns the first that passes or null.
 */
#include "platform/shown_over.h"

#include <QApplication>
#include <QWidget>

namespace platform {

QWidget* ShownOver(QWidget* owner) {
  const auto showing = [](const QWidget* w) { return w && w->isVisible() && !w->window()->isMinimized(); };
  if (showing(owner)) return owner;
  QWidget* active = QApplication::activeWindow();
  return showing(active) ? active : nullptr;
}

}  // namespace platform
