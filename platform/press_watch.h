// Watching for the left press that closes a popup menu: it goes to the menu,
// and a copy of it queued for the control under it must not act again.
#pragma once

#include <cstdint>

#include <QObject>
#include <QPoint>

class QWidget;

namespace platform {

// Notes the last left press or double click anywhere while it lives.
class TPressWatch : public QObject {
public:
  TPressWatch();
  ~TPressWatch() override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

  bool Pressed = false;
  QPoint At;  // screen coordinates
  std::uint32_t Time = 0;
};

// Drops the left presses and double clicks queued for the widget (and its
// window) when the watched press fell inside its client rectangle; true
// when it did.
bool DropQueuedPress(const TPressWatch& Watch, QWidget* Widget);

}  // namespace platform
