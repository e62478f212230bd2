#include "platform/window_place.h"

#include <utility>

#include <xcb/xcb.h>
#include <QByteArray>

#include "platform/frameform.h"
#include "platform/x11/maximize_asks.h"
#include "platform/x11/x11_props.h"

namespace platform {

namespace {

constexpr int MostTries = 2;
// How long the place asked is watched after the showing, and again after
// the window manager mapped the window: it may still move it on its own
// while taking it on.
constexpr int WatchMs = 2000;
// How often the mouse buttons are looked at meanwhile: a move by the window
// manager's drag is the user's, and some managers tell the window its place
// only once the button is up.
constexpr int PressWatchMs = 40;
// How long a window waits for its normal place after the window manager's
// maximise, and how long a place must stay to be taken for the normal one:
// a manager on its way to its maximise may move the window before it resizes
// it.
constexpr int OutsideMaximizeWaitMs = 400;

}  // namespace

std::optional<QPoint> TAskedPlace::Seen(QPoint place) {
  if (!watching_ || place == asked_ || tries_ >= MostTries) return std::nullopt;
  ++tries_;
  return asked_;
}

TWindowPlace::TWindowPlace(TFrameWindow& window) : window_(window) {
  clock_.setSingleShot(true);
  clock_.setInterval(WatchMs);
  connect(&clock_, &QTimer::timeout, this, [this] { ClockOut(); });
  pressWatch_.setInterval(PressWatchMs);
  connect(&pressWatch_, &QTimer::timeout, this, [this] {
    if (!asked_.Watching()) pressWatch_.stop();
    else if (window_.isVisible() && PointerButtonDown(QtXcbConnection())) UserTookPlace();
  });
  settleWait_.setSingleShot(true);
  settleWait_.setInterval(OutsideMaximizeWaitMs);
  connect(&settleWait_, &QTimer::timeout, this, [this] {
    if (window_.geometry() == settling_ && InNormalPlace()) normal_ = settling_;
  });
  outsideWait_.setSingleShot(true);
  outsideWait_.setInterval(OutsideMaximizeWaitMs);
  connect(&outsideWait_, &QTimer::timeout, this, [this] { EndOutsideMaximize(); });
}

TWindowPlace::~TWindowPlace() { delete asks_; }

// --- the place asked

QPoint TWindowPlace::NormalOrigin() const {
  return keepAsked_ && asked_.Watching() ? asked_.Place() : window_.geometry().topLeft();
}

void TWindowPlace::Shown() {
  KeepNormalPlace();
  if (!keepAsked_) {
    // A window the program placed is checked against where the window
    // manager shows it: fluxbox now and then puts a new window its title
    // bar's height lower than asked, though it gives it no title bar.
    if (!window_.testAttribute(Qt::WA_Moved)) return;
    asked_.Asked(window_.geometry().topLeft());
  } else if (!QtXcbConnection()) {
    // No window manager takes the window on without an X server.
    return;
  }
  takenOn_ = false;
  askPending_ = false;
  asked_.Start();
  clock_.start();
  WatchForUserMove();
}

void TWindowPlace::Hidden() {
  asked_.Stop();
  clock_.stop();
}

void TWindowPlace::UserTookPlace() {
  asked_.Stop();
  clock_.stop();
  pressWatch_.stop();
}

void TWindowPlace::WatchForUserMove() {
  if (QtXcbConnection() && !pressWatch_.isActive()) pressWatch_.start();
}

void TWindowPlace::ClockOut() {
  // One last look at a window the manager took on.
  if (keepAsked_ && takenOn_) CheckAskedPlace();
  asked_.Stop();
}

void TWindowPlace::Moved() {
  KeepNormalPlace();
  if (!asked_.Watching()) return;
  if (window_.InMoveSizeLoop()) return UserTookPlace();
  if (xcb_connection_t* c = QtXcbConnection(); c && PointerButtonDown(c)) return UserTookPlace();
  if (keepAsked_ || !window_.isVisible() || window_.IsZoomed() || window_.windowState() != Qt::WindowNoState) return;
  if (const std::optional<QPoint> ask = asked_.Seen(window_.geometry().topLeft()))
    window_.SetBounds(ask->x(), ask->y(), window_.width(), window_.height());
}

void TWindowPlace::NativeEvent(const QByteArray& eventType, void* message) {
  if (!asked_.Watching() || eventType != "xcb_generic_event_t") return;
  // A move or size the user started through the window manager (its keys,
  // Alt and a drag) makes the window's place the user's.
  if (IsGrabbedAway(message)) return UserTookPlace();
  const auto* e = static_cast<const xcb_generic_event_t*>(message);
  const unsigned type = e->response_type & 0x7Fu;
  if (type == XCB_MAP_NOTIFY && !takenOn_) {
    // Mapped: the manager has framed and placed the window. It may still
    // move it while it finishes, with or without telling.
    takenOn_ = true;
    clock_.start();
  }
  if (!keepAsked_) return;
  // An event sent before the server had the place asked again tells
  // nothing of the answer.
  const bool current = !askPending_ || std::int32_t(e->full_sequence - askSequence_) >= 0;
  if (takenOn_ && current && !checkQueued_ &&
      (type == XCB_MAP_NOTIFY || type == XCB_CONFIGURE_NOTIFY || type == XCB_REPARENT_NOTIFY)) {
    checkQueued_ = true;
    QTimer::singleShot(0, this, [this] {
      checkQueued_ = false;
      CheckAskedPlace();
    });
  }
}

void TWindowPlace::CheckAskedPlace() {
  if (!asked_.Watching() || !window_.isVisible() || window_.isMinimized()) return;
  if (window_.InMoveSizeLoop()) return UserTookPlace();
  xcb_connection_t* c = QtXcbConnection();
  if (!c) return;
  // The window manager moves the frame while a button is held: the user's
  // drag.
  if (PointerButtonDown(c)) return UserTookPlace();
  const auto id = xcb_window_t(window_.winId());
  int x = 0, y = 0;
  if (!ServerWindowOrigin(c, id, x, y)) return;
  // Qt may see the window where it was asked while the server has it
  // elsewhere: the place is asked by the window's own request. A manager
  // that moved the frame without telling may take the window for being
  // there already and ignore the request: it is first asked one row lower.
  if (const std::optional<QPoint> ask = asked_.Seen(QPoint(x, y))) {
    if (window_.pos() == *ask) AskWindowOrigin(c, id, ask->x(), ask->y() + 1);
    askSequence_ = AskWindowOrigin(c, id, ask->x(), ask->y());
    askPending_ = true;
  }
}

// --- the normal place and the manager's maximise

void TWindowPlace::SetOwnMaximize(bool Value) {
  if (Value == (asks_ != nullptr)) return;
  if (!Value) {
    delete std::exchange(asks_, nullptr);
    return;
  }
  asks_ = new TMaximizeAsks(&window_, [this] { RemoveAsked(); });
}

void TWindowPlace::RemoveAsked() {
  // The window manager sees no maximise to take off: the restore is ours.
  QTimer::singleShot(0, this, [this] {
    if (window_.IsZoomed() && !pending_ && !window_.IsIconic()) window_.OwnMaximize(TOwnMaximize::Restore);
  });
}

bool TWindowPlace::InNormalPlace() const {
  return asks_ && !pending_ && !window_.IsZoomed() && !window_.IsIconic() &&
         window_.windowState() == Qt::WindowNoState && window_.isVisible() && !window_.ManagerSized();
}

void TWindowPlace::KeepNormalPlace() {
  if (!InNormalPlace()) return;
  if (window_.geometry() == askedBounds_) {
    normal_ = askedBounds_;
    settleWait_.stop();
    return;
  }
  // From outside, only a place the window stays in: a manager on its way to
  // its maximise may move the window before it resizes it. A drag's many
  // moves start the one wait again, each with its place.
  settling_ = window_.geometry();
  settleWait_.start();
}

void TWindowPlace::StateChanged() {
  // Taken off outside the state change itself: it resizes the window.
  if (asks_ && (window_.windowState() & Qt::WindowMaximized))
    QTimer::singleShot(0, this, [this] { TakeOffOutsideMaximize(); });
}

void TWindowPlace::Resized() {
  KeepNormalPlace();
  // The normal place is back from the window manager (not its maximised
  // place, arriving late).
  if (pending_ && !(window_.windowState() & Qt::WindowMaximized) && !window_.ManagerSized())
    QTimer::singleShot(0, this, [this] { EndOutsideMaximize(); });
}

void TWindowPlace::TakeOffOutsideMaximize() {
  if (!asks_ || !(window_.windowState() & Qt::WindowMaximized)) return;
  // Maximised already by the program, the manager's maximise is its toggle
  // (its key, its menu, a toggle request): the restore, unless a request to
  // add the maximise came just before.
  const bool added = asks_->TakeAdded();
  if (!pending_) restore_ = window_.IsZoomed() && !added;
  // The window manager gives the window its former place back first, which
  // the program's maximise keeps for its restore.
  window_.setWindowState(window_.windowState() & ~Qt::WindowMaximized);
  pending_ = true;
  outsideWait_.start();
}

void TWindowPlace::EndOutsideMaximize() {
  if (!pending_) return;
  pending_ = false;
  outsideWait_.stop();
  const bool restore = std::exchange(restore_, false);
  if (window_.IsIconic()) return;
  if (restore) return window_.OwnMaximize(TOwnMaximize::Restore);
  if (window_.IsZoomed()) return window_.OwnMaximize(TOwnMaximize::Follow);
  // On a busy machine the manager's maximised place can come after the
  // former one, or the wait can end before the former place is back.
  if (normal_.isValid() && window_.geometry() != normal_)
    window_.SetBounds(normal_.x(), normal_.y(), normal_.width(), normal_.height());
  window_.OwnMaximize(TOwnMaximize::Take);
}

}  // namespace platform
