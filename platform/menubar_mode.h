// The menu bar's keyboard mode (the focus that Esc leaves on the bar after
// closing one of its menus, or that Alt gives it) ends when its window is
// deactivated or clicked (the caption the program draws included), as a
// menu loop ends, and when a key leaves it (Esc with no menu open, Alt
// again, F10): the keys go back to whatever had them before. F10 opens the
// bar's first menu. Qt keeps the bar
// as its window's focused widget instead, and the window's keys then reach
// only the bar's letters.
#pragma once

#include <QObject>
#include <QPointer>

class QMenuBar;
class QWidget;

namespace platform {

class TMenuBarMode : public QObject {
public:
  // Lives as long as the bar (its child).
  explicit TMenuBarMode(QMenuBar* bar);

  // Gives the keys back from the bar when it holds them and no menu of it is
  // open.
  void End();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void FocusChanged(QWidget* old, QWidget* now);
  void EndLater();
  void EndIfLeft();
  void ToggleByF10();
  bool OwnsF10(QObject* watched) const;

  QMenuBar* bar_;
  QPointer<QWidget> before_;  // what had the keys before the bar
};

}  // namespace platform
