/*
 * Runs Execute on a worker thread steered by flags under mutex_, with wake_ signalling their
 * changes. Resume creates the thread at its first call; Suspend and Terminate bump generation_ to
 * cut a Sleep short and cancel a pending Synchronize. That call lives in a SyncCall with its own
 * lock, shared by the worker and the GUI thread's event queue.
 */
#include "platform/threads.h"

#include <memory>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include "platform/exceptions.h"

namespace platform {

// Shared by the worker and the queued call, so the call outlives a thread
// that went meanwhile.
struct TThread::SyncCall {
  std::mutex mutex;
  std::condition_variable cv;
  std::function<void()> method;
  bool cancelled = false;
  bool done = false;
};

TThread::TThread() : suspended_(true) {}

TThread::~TThread() { Finish(); }

void TThread::Finish() {
  // Has to come before the join, which would otherwise wait for a suspended worker forever. A
  // second call finds the thread no longer joinable and returns.
  Terminate();
  if (thread_.joinable()) thread_.join();
}

void TThread::Run() {
  if (!WaitWhileSuspended()) return;
  Execute();
}

void TThread::Resume() {
  std::lock_guard lock(mutex_);
  if (terminated_) return;
  suspended_ = false;
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  wake_.notify_all();
}

void TThread::Suspend() {
  std::lock_guard lock(mutex_);
  suspended_ = true;
  ++generation_;
  DropPending();
  wake_.notify_all();
}

bool TThread::Suspended() const {
  std::lock_guard lock(mutex_);
  return suspended_;
}

void TThread::Terminate() {
  std::lock_guard lock(mutex_);
  terminated_ = true;
  ++generation_;
  DropPending();
  wake_.notify_all();
}

bool TThread::Terminated() const {
  std::lock_guard lock(mutex_);
  return terminated_;
}

bool TThread::Sleep(unsigned Ms) {
  std::unique_lock lock(mutex_);
  // Comparing generations also catches a Suspend followed by Resume before the worker wakes, which
  // suspended_ alone would no longer show.
  const unsigned gen = generation_;
  return !wake_.wait_for(lock, std::chrono::milliseconds(Ms), [&] { return generation_ != gen || terminated_; });
}

bool TThread::WaitWhileSuspended() {
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [&] { return !suspended_ || terminated_; });
  return !terminated_;
}

// Callers hold mutex_, which guards pending_; the call's own mutex is taken second.
void TThread::DropPending() {
  if (!pending_) return;
  std::lock_guard lock(pending_->mutex);
  pending_->cancelled = true;
  pending_->cv.notify_all();
}

bool TThread::Synchronize(const std::function<void()>& Method) {
  QCoreApplication* app = QCoreApplication::instance();
  // Queuing to the current thread and then waiting would never end, so the method runs in place.
  if (!app || QThread::currentThread() == app->thread()) {
    Method();
    return true;
  }
  auto call = std::make_shared<SyncCall>();
  call->method = Method;
  {
    std::lock_guard lock(mutex_);
    if (terminated_ || suspended_) return false;
    pending_ = call;
  }
  QMetaObject::invokeMethod(
      app,
      [call] {
        {
          std::lock_guard lock(call->mutex);
          // The lock ends with this block, so the method itself may call Suspend or Terminate,
          // which take it in DropPending.
          if (call->cancelled) return;
        }
        try {
          call->method();
        } catch (...) {
          // Without the catch, a throwing method would skip setting done and leave the worker
          // waiting.
          HandleCurrentException(nullptr);
        }
        std::lock_guard lock(call->mutex);
        call->done = true;
        call->cv.notify_all();
      },
      Qt::QueuedConnection);
  bool done;
  {
    std::unique_lock lock(call->mutex);
    call->cv.wait(lock, [&] { return call->done || call->cancelled; });
    done = call->done;
  }
  // The call's mutex is already released here. Holding it while taking mutex_ would reverse
  // DropPending's order and could deadlock.
  std::lock_guard lock(mutex_);
  pending_.reset();
  return done;
}

}  // namespace platform
