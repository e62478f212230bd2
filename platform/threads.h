// A worker thread in the class library's manner: made suspended, resumed,
// suspended and told to end, with Synchronize running a method on the GUI
// thread while the worker waits. Suspending and ending are cooperative: the
// worker stops at its next wait (Sleep, Synchronize). A pending Synchronize
// is dropped by Suspend and Terminate, so the GUI thread never waits on a
// worker that waits on the GUI thread.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

class TThread {
public:
  // Made suspended: the worker starts at the first Resume, once the derived
  // class is whole.
  TThread();
  // Terminates and joins the worker: derived classes must stop what their
  // Execute uses before they go (call Finish in their destructor).
  virtual ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  void Resume();
  void Suspend();
  bool Suspended() const;
  void Terminate();
  bool Terminated() const;
  // Stored only: the threads of the program run at one priority.
  TThreadPriority Priority() const { return priority_; }
  void SetPriority(TThreadPriority Value) { priority_ = Value; }

  // Runs Method on the GUI thread (directly when called there) and waits
  // for it; false when Suspend or Terminate dropped it first.
  bool Synchronize(const std::function<void()>& Method);

protected:
  virtual void Execute() = 0;
  // Waits Ms milliseconds; false when woken early by Suspend or Terminate.
  bool Sleep(unsigned Ms);
  // Blocks while suspended; false once terminated.
  bool WaitWhileSuspended();
  // Terminates and joins; for the destructor of a derived class.
  void Finish();

private:
  struct SyncCall;
  void Run();
  void DropPending();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool suspended_;
  bool terminated_ = false;
  unsigned generation_ = 0;  // bumped by Suspend and Terminate
  std::shared_ptr<SyncCall> pending_;
  TThreadPriority priority_ = tpNormal;
  std::thread thread_;
};

}  // namespace platform
