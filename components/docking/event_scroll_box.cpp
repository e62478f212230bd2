#include "components/docking/event_scroll_box.h"

#include <QScrollBar>

#include "platform/exceptions.h"

using namespace platform;

namespace docking {

TEventScrollBox::TEventScrollBox(TComponent* AOwner, QWidget* AParent) : TScrollBox(AOwner, AParent) {
  Watch(horizontalScrollBar(), userHorz_, &TEventScrollBox::OnScrollHorz);
  Watch(verticalScrollBar(), userVert_, &TEventScrollBox::OnScrollVert);
}

void TEventScrollBox::Watch(QScrollBar* bar, bool& userAction, TNotifyEvent TEventScrollBox::*event) {
  // A user's action (arrow, page, drag, wheel, keys) is triggered just before
  // the value moves; the scroll area moves the content on the value's change,
  // before this later connection runs.
  connect(bar, &QAbstractSlider::actionTriggered, this, [this, &userAction] {
    userAction = true;
    QMetaObject::invokeMethod(
        this, [&userAction] { userAction = false; }, Qt::QueuedConnection);
  });
  connect(bar, &QAbstractSlider::valueChanged, this, [this, &userAction, event] {
    if (!userAction) return;
    userAction = false;
    if (this->*event) Guarded(this, [&] { (this->*event)(this); });
  });
}

}  // namespace docking

#include "moc_event_scroll_box.cpp"
