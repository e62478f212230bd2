// Where a window is, where the program asked it to be and how the user left
// it. The window manager frames, places, maximises and minimises a window
// from outside, in ways of its own and at times of its own; a frame window
// keeps all it knows of that here, so that what the manager does is met in
// one place:
// - the place asked: a window the program placed is put back where it asked
//   while the manager takes it on elsewhere, within one clock and one budget
//   of tries; a move the user started ends that at once;
// - the normal place: where the window last stayed, shown normally at a
//   size of the program's own;
// - the manager's maximise: taken off, and the program's own maximise put in
//   its place once the normal place is back (TFrameWindow::OwnMaximize).
#pragma once

#include <optional>

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QTimer>

class QByteArray;

namespace platform {

class TFrameWindow;
class TMaximizeAsks;

// The budget of the put-back. A manager may frame a window somewhere else
// than asked and not say so: openbox on a busy machine now and then left a
// new window at the screen's origin, where it had made the window's frame,
// while the program still saw it where it had asked. The place is asked
// again at most twice, so that a manager that keeps the window elsewhere on
// purpose is not fought.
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
  // Where the window is seen now: the place to ask for again, if any.
  std::optional<QPoint> Seen(QPoint place);

private:
  QPoint asked_;
  bool watching_ = false;
  int tries_ = 0;
};

// How the program's own maximise replaces one by the window manager.
enum class TOwnMaximize {
  Take,     // the window was not maximised: it takes the program's maximise
  Follow,   // maximised already, a request to add the maximise: it stays
  Restore,  // maximised already, the manager's toggle or remove: the restore
};

class TWindowPlace : public QObject {
public:
  explicit TWindowPlace(TFrameWindow& window);
  ~TWindowPlace() override;

  // --- The place asked

  // The program asked for the window's bounds (SetBounds).
  void Asked(const QRect& bounds) {
    asked_.Asked(bounds.topLeft());
    askedBounds_ = bounds;
  }
  // Image windows: each showing is watched from the window manager's side,
  // by where the server has the window, from every showing on; other windows
  // are put back by the moves Qt reports, when the program had placed them.
  void SetKeepAsked(bool Value) { keepAsked_ = Value; }
  // The window's place when not maximised. While the manager takes a kept
  // window on, where Qt sees it may be a passing frame's (fluxbox gives a
  // new window a title bar for a moment): the place asked stands.
  QPoint NormalOrigin() const;
  // The window's showing (not one by the window system) and hiding.
  void Shown();
  void Hidden();
  // Qt moved the window; a window not kept by the server's place is put
  // back at once, before the program places anything by where it now is.
  void Moved();
  void NativeEvent(const QByteArray& eventType, void* message);
  // A move or size the user started (the program's own loop, the manager's
  // drag or keys): no place is asked again.
  void UserTookPlace();

  // --- The normal place and the manager's maximise

  // The window manager's maximise is replaced by the program's own.
  void SetOwnMaximize(bool Value);
  // The last place the program gave the window or the window stayed in,
  // shown normally at a size of the program's (invalid before any).
  QRect NormalPlace() const { return normal_; }
  // Maximised by the window manager, waiting for the normal place to come
  // back before the program's own maximise.
  bool OutsideMaximizePending() const { return pending_; }
  // The window's state or size changed.
  void StateChanged();
  void Resized();

private:
  void WatchForUserMove();
  void CheckAskedPlace();
  void ClockOut();
  bool InNormalPlace() const;
  void KeepNormalPlace();
  void TakeOffOutsideMaximize();
  void EndOutsideMaximize();
  void RemoveAsked();

  TFrameWindow& window_;
  // The place asked, watched from the showing until the clock runs out.
  TAskedPlace asked_;
  QRect askedBounds_;
  bool keepAsked_ = false;
  QTimer clock_;
  QTimer pressWatch_;              // the mouse buttons, looked at meanwhile
  bool takenOn_ = false;           // mapped by the manager since the showing
  bool checkQueued_ = false;       // a look at the server's place is posted
  bool askPending_ = false;        // the place was asked again ...
  std::uint32_t askSequence_ = 0;  // ... by the request of this number
  // The normal place; one the program did not give is taken once the window
  // stayed in it a while.
  QRect normal_;
  QRect settling_;
  QTimer settleWait_;
  // The manager's maximise.
  TMaximizeAsks* asks_ = nullptr;
  bool pending_ = false;
  bool restore_ = false;
  QTimer outsideWait_;
};

}  // namespace platform
