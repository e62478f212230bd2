/*
 * Turns termination signals and the end of the session into one call of OnTerminate from the event
 * loop. The signal handler sets a flag and writes a byte into a socket pair; a notifier on the
 * other end wakes the loop and calls Terminate, which the session manager's request reaches
 * directly. The descriptors and former handlers are global because a signal handler receives no
 * object.
 */
#include "platform/termination.h"

#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

namespace platform {

namespace {

constexpr int Signals[] = {SIGTERM, SIGHUP, SIGINT};
int wakeFds[2] = {-1, -1};
volatile std::sig_atomic_t requested = 0;
struct sigaction previous[std::size(Signals)];

// Async-signal-safe: one byte to the loop's end of the pair.
void OnSignal(int) {
  requested = 1;
  // The handler can interrupt code that is about to read errno, and write may change it.
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(wakeFds[1], &byte, 1);
  errno = saved;
}

}  // namespace

bool TerminationRequested() { return requested != 0; }

TTerminationWatch::TTerminationWatch(QObject* parent) : QObject(parent) {
  requested = 0;
  // Non-blocking at both ends: the handler cannot hang on a full buffer, and the draining loop
  // below ends once the buffer is empty.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, wakeFds) == 0) {
    notifier_ = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
      char buffer[16];
      while (read(wakeFds[0], buffer, sizeof buffer) > 0) {
      }
      Terminate();
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(Signals); ++i) sigaction(Signals[i], &action, &previous[i]);
  }
#ifndef QT_NO_SESSIONMANAGER
  // No question can be asked as the session ends: the program ends unasked.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { Terminate(); });
#endif
}

TTerminationWatch::~TTerminationWatch() {
  requested = 0;
  // Without a notifier the pair was not made and no handler was installed, so there is nothing to
  // restore.
  if (!notifier_) return;
  // The old handlers return before the descriptors close, so OnSignal cannot write to a closed
  // one.
  for (std::size_t i = 0; i < std::size(Signals); ++i) sigaction(Signals[i], &previous[i], nullptr);
  delete notifier_;
  close(wakeFds[0]);
  close(wakeFds[1]);
  wakeFds[0] = wakeFds[1] = -1;
}

void TTerminationWatch::Terminate() {
  if (done_) return;
  done_ = true;
  requested = 1;
  if (OnTerminate) OnTerminate();
}

}  // namespace platform
