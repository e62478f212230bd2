// A window the program placed is where it asked once the window manager has
// taken it on. A manager may frame a window somewhere else than asked and
// not say so: openbox on a busy machine now and then left a new window at
// the screen's origin, where it had made the window's frame, while the
// program still saw it where it had asked. While a shown window is being
// taken on, each look at where the server has it is compared with the place
// asked for, and the place is asked again - at most twice, so that a manager
// that keeps the window elsewhere on purpose is not fought.
#pragma once

#include <optional>

#include <QPoint>

namespace platform {

class TAskedPlace {
public:
  // The program asked for the window's top-left corner.
  void Asked(QPoint place) { asked_ = place; }
  QPoint Place() const { return asked_; }
  // The window is shown: the manager takes it on anew.
  void Start() {
    watching_ = true;
    tries_ = 0;
  }
  // The manager has had its time; later places are the user's.
  void Stop() { watching_ = false; }
  bool Watching() const { return watching_; }
  // Where the server has the window now: the place to ask for again, if any.
  std::optional<QPoint> Seen(QPoint place);

private:
  QPoint asked_;
  bool watching_ = false;
  int tries_ = 0;
};

}  // namespace platform
