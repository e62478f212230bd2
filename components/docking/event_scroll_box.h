// A scroll box that reports scrolling by the user: OnScrollHorz and
// OnScrollVert fire after the content moved; positions set in code fire
// nothing.
#pragma once

#include "platform/extctrls.h"

namespace docking {

class TEventScrollBox : public platform::TScrollBox {
  Q_OBJECT
public:
  explicit TEventScrollBox(platform::TComponent* AOwner, QWidget* AParent = nullptr);

  platform::TNotifyEvent OnScrollHorz;
  platform::TNotifyEvent OnScrollVert;

private:
  void Watch(QScrollBar* bar, bool& userAction, platform::TNotifyEvent TEventScrollBox::*event);

  bool userHorz_ = false;
  bool userVert_ = false;
};

}  // namespace docking
