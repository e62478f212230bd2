// A timer component that ticks from a QTimer on the GUI thread or from a
// worker thread of its own, the tick then handed to the GUI thread
// (SyncEvent) or run on the worker.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include <QTimer>

#include "platform/component.h"
#include "platform/threads.h"

namespace kit {

class TKitTimer;

// Sleeps the interval and ticks until told to end.
class TTimerThread : public platform::TThread {
public:
  explicit TTimerThread(TKitTimer* Timer) : timer_(Timer) {}
  ~TTimerThread() override { Finish(); }
  // Written only while the thread is suspended.
  std::atomic<unsigned> Interval{1000};

protected:
  void Execute() override;

private:
  TKitTimer* timer_;
};

class TKitTimer : public platform::TNonVisualComponent {
  Q_OBJECT
  Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
  Q_PROPERTY(uint Interval READ Interval WRITE SetInterval)
  Q_PROPERTY(bool SyncEvent READ SyncEvent WRITE SetSyncEvent)
  Q_PROPERTY(bool Threaded READ Threaded WRITE SetThreaded)
  Q_PROPERTY(int ThreadPriority READ ThreadPriorityInt WRITE SetThreadPriorityInt)
public:
  explicit TKitTimer(platform::TComponent* AOwner);
  ~TKitTimer() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool Value);
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned Value);
  bool SyncEvent() const { return syncEvent_; }
  void SetSyncEvent(bool Value) { syncEvent_ = Value; }
  bool Threaded() const { return threaded_; }
  void SetThreaded(bool Value);
  platform::TThreadPriority ThreadPriority() const { return priority_; }
  void SetThreadPriority(platform::TThreadPriority Value);
  const platform::TNotifyEvent& OnTimer() const { return onTimer_; }
  void SetOnTimer(platform::TNotifyEvent Value);

  // Runs Method on the GUI thread through the worker while it ticks,
  // directly otherwise.
  void Synchronize(const std::function<void()>& Method);
  // Raises OnTimer when enabled, not going and with a handler.
  virtual void Timer();

  // Whether the window timer runs (ticking without the thread).
  bool WindowTimerActive() const { return windowTimer_ && windowTimer_->isActive(); }

private:
  friend class TTimerThread;
  void UpdateTimer();
  int ThreadPriorityInt() const { return priority_; }
  void SetThreadPriorityInt(int v) { SetThreadPriority(platform::TThreadPriority(v)); }

  std::atomic<bool> enabled_{true};
  unsigned interval_ = 1000;
  mutable std::mutex handlerMutex_;
  platform::TNotifyEvent onTimer_;
  std::unique_ptr<QTimer> windowTimer_;
  std::atomic<bool> syncEvent_{true};
  bool threaded_ = true;
  platform::TThreadPriority priority_ = platform::tpNormal;
  std::unique_ptr<TTimerThread> thread_;
};

}  // namespace kit
