/*
 * Raises one tick handler at an interval, from a worker thread or from a QTimer. Setters that
 * affect ticking go through UpdateTimer, which stops the current source and restarts one only with
 * a nonzero interval, an enabled timer and a handler. Both sources end in Timer(), which checks
 * the state again, because a tick may already be under way when it changes.
 */
#include "components/kit/kit_timer.h"

#include <QCoreApplication>

#include "platform/application.h"
#include "platform/exceptions.h"

namespace kit {

using namespace platform;

void TTimerThread::Execute() {
  while (WaitWhileSuspended()) {
    // A sleep cut short by Suspend or Terminate ticks not.
    if (!Sleep(Interval)) continue;
    if (!timer_->Enabled()) continue;
    if (timer_->SyncEvent()) {
      Synchronize([this] { timer_->Timer(); });
      continue;
    }
    try {
      timer_->Timer();
    } catch (...) {
      // Reported on the GUI thread, where boxes belong (an abort silently).
      if (TApplication* app = Application())
        QMetaObject::invokeMethod(
            app,
            [error = std::current_exception()] {
              // Rethrown so that HandleCurrentException runs with a current exception; the
              // exception_ptr carried it over from the worker.
              try {
                std::rethrow_exception(error);
              } catch (...) {
                HandleCurrentException(nullptr);
              }
            },
            Qt::QueuedConnection);
    }
  }
}

TKitTimer::TKitTimer(TComponent* AOwner) : TNonVisualComponent(AOwner) {
  thread_ = std::make_unique<TTimerThread>(this);
}

TKitTimer::~TKitTimer() {
  MarkDestroying();
  enabled_ = false;
  {
    std::lock_guard lock(handlerMutex_);
    onTimer_ = nullptr;
  }
  // Ends and joins the worker; a synchronised tick still queued is dropped.
  thread_.reset();
  windowTimer_.reset();
}

void TKitTimer::SetEnabled(bool Value) {
  if (Value == enabled_) return;
  enabled_ = Value;
  UpdateTimer();
}

void TKitTimer::SetInterval(unsigned Value) {
  if (Value == interval_) return;
  interval_ = Value;
  UpdateTimer();
}

void TKitTimer::SetThreaded(bool Value) {
  if (Value == threaded_) return;
  threaded_ = Value;
  UpdateTimer();
}

void TKitTimer::SetThreadPriority(TThreadPriority Value) {
  if (Value == priority_) return;
  priority_ = Value;
  if (threaded_) UpdateTimer();
}

void TKitTimer::SetOnTimer(TNotifyEvent Value) {
  const bool has = bool(Value);
  bool had;
  {
    std::lock_guard lock(handlerMutex_);
    had = bool(onTimer_);
    onTimer_ = std::move(Value);
  }
  // Replacing one handler by another keeps the running interval. The lock is released by now, as
  // UpdateTimer takes the same non-recursive mutex.
  if (had != has) UpdateTimer();
}

void TKitTimer::Synchronize(const std::function<void()>& Method) {
  if (threaded_ && thread_ && !thread_->Suspended() && !thread_->Terminated()) thread_->Synchronize(Method);
  else Method();
}

void TKitTimer::Timer() {
  TNotifyEvent handler;
  {
    std::lock_guard lock(handlerMutex_);
    // The call below uses this copy outside the lock, so a handler that calls SetOnTimer does not
    // lock the mutex twice.
    handler = onTimer_;
  }
  if (enabled_ && !Destroying() && handler) handler(this);
}

void TKitTimer::UpdateTimer() {
  bool hasHandler;
  {
    std::lock_guard lock(handlerMutex_);
    hasHandler = bool(onTimer_);
  }
  const bool run = interval_ != 0 && enabled_ && hasHandler;
  if (threaded_) {
    windowTimer_.reset();
    // Suspended before Interval is written; the interrupted sleep does not tick, and a resumed
    // worker starts a full interval.
    thread_->Suspend();
    thread_->Interval = interval_;
    if (run) {
      thread_->SetPriority(priority_);
      thread_->Resume();
    }
  } else {
    thread_->Suspend();
    if (!windowTimer_) {
      windowTimer_ = std::make_unique<QTimer>();
      QObject::connect(windowTimer_.get(), &QTimer::timeout, this, [this] { Guarded(this, [this] { Timer(); }); });
    }
    windowTimer_->stop();
    // QTimer takes an int: an interval of 3000000000 is cut to 2147483647 instead of turning
    // negative.
    if (run) windowTimer_->start(int(std::min<unsigned>(interval_, INT32_MAX)));
  }
}

}  // namespace kit

#include "moc_kit_timer.cpp"
