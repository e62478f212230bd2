// The maximise requests pagers, taskbars and tools send the window manager
// for this program's windows (_NET_WM_STATE client messages to the root
// window). The program's own maximise leaves the window manager's state off,
// so the window manager takes a remove for nothing and a toggle for a
// maximise: the requests themselves say what was asked.
#pragma once

#include <functional>

#include <QElapsedTimer>
#include <QObject>

class QWidget;

namespace platform {

class TMaximizeAsks : public QObject {
public:
  // Owned by the window, calling back on a request to remove its maximise;
  // the requests are read on one connection of their own for all windows,
  // so that the root's traffic never reaches the toolkit's. Without a
  // display nothing is watched.
  TMaximizeAsks(QWidget* window, std::function<void()> onRemove);
  ~TMaximizeAsks() override;
  // Whether the window manager's maximise that just came was asked by a
  // request to add it (not by a toggle, its key or its menu), forgetting
  // that request. The requests the server has sent so far are read first:
  // the one that caused the state change is among them.
  bool TakeAdded();
  // Reads the requests the server has sent so far.
  static void Drain();

private:
  QWidget* window_;
  std::function<void()> onRemove_;
  QElapsedTimer added_;
};

}  // namespace platform
