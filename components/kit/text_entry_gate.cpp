#include "components/kit/text_entry_gate.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace kit {

TTextEntryGate::TTextEntryGate(QLineEdit* edit, std::function<bool()> allowed)
    : QObject(edit), allowed_(std::move(allowed)) {
  edit->installEventFilter(this);
}

bool TTextEntryGate::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonRelease:
      // The selection's paste comes with the middle button's release; the
      // press still places the caret.
      if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton || allowed_()) break;
      return true;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      if (allowed_()) break;
      static_cast<QDropEvent*>(event)->ignore();
      return true;
    default: break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace kit
