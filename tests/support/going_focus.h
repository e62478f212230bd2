// Focus handed to a control that is being freed, for the Qt suites
// (pixmora_test_gui): Qt keeps such a control as its focus widget and
// delivers to it again once it is gone.
#pragma once

#include <set>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QObject>
#include <QWidget>

namespace test_support {

// Counts the times Qt gives the focus to a control of the window after the
// control started to go (its destroyed signal sent). Made just before the
// window goes, and ended with it: freed addresses are not taken again
// meanwhile.
class FocusOnGoingControls {
public:
  explicit FocusOnGoingControls(QWidget* window) {
    for (QWidget* w : window->findChildren<QWidget*>())
      QObject::connect(w, &QObject::destroyed, &context_, [this, w] { going_.insert(w); });
    QObject::connect(qApp, &QApplication::focusChanged, &context_, [this](QWidget*, QWidget* now) {
      if (going_.count(now)) ++count;
    });
  }
  int count = 0;

private:
  std::set<const QObject*> going_;
  QObject context_;
};

// The field's own context menu, as a right click opens it: a pop-up that is
// one of the field's children.
inline void OpenContextMenu(QWidget* field) {
  auto* area = qobject_cast<QAbstractScrollArea*>(field);
  QWidget* target = area ? area->viewport() : field;
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), target->mapToGlobal(QPoint(4, 4)));
  QApplication::sendEvent(target, &event);
}

}  // namespace test_support
