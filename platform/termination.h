// The program's ends that come from outside it: a termination signal (kill,
// the service manager, a closed terminal, Ctrl+C) and the end of the desktop
// session. Each runs OnTerminate once, in the event loop, where the program
// can shut down as on any exit; a signal handler itself only wakes the loop.
#pragma once

#include <functional>

#include <QObject>

class QSocketNotifier;

namespace platform {

// Set from the first termination signal or end request of the running watch
// on: the program is ending. Safe to ask anywhere, also from a long
// operation that pumps no messages (it stops on it). No question is asked
// and no dialog shown from then on.
bool TerminationRequested();

class TTerminationWatch : public QObject {
public:
  // Watches SIGTERM, SIGHUP and SIGINT and the session manager's request to
  // save before the session ends; the signals' former handlers come back
  // when the watch goes. One watch at a time; a new one clears the request.
  explicit TTerminationWatch(QObject* parent = nullptr);
  ~TTerminationWatch() override;

  // The end request; runs once, however many arrive.
  std::function<void()> OnTerminate;

private:
  void Terminate();

  QSocketNotifier* notifier_ = nullptr;
  bool done_ = false;
};

}  // namespace platform
