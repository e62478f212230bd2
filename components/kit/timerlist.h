// The timer list: any number of timed events served by one timer that never
// ticks faster than every 100 ms. On each tick every enabled event fires when
// at least its interval less 50 ms has passed since it last fired or was
// enabled. Time comes from platform::GetTickCount, so tests move it by hand
// and call Tick themselves.
//
// The list stays alive while Active: when its last enabled event stops, the
// timer stops too (OnFinish is called), and enabling an event starts it
// again. Only setting Active to false stops the list for good.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/component.h"

class QTimer;

namespace kit {

class TKitTimerList;

// Sender is the list, Handle the event that fired.
using TAllTimersEvent = std::function<void(platform::TComponent* Sender, int Handle)>;

// One timed event. Its owner is the form; the list only refers to it.
class TKitTimerEvent : public platform::TNonVisualComponent {
  Q_OBJECT
  Q_PROPERTY(bool Cycled READ Cycled WRITE SetCycled)
  Q_PROPERTY(int RepeatCount READ RepeatCount WRITE SetRepeatCount)
  Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
  Q_PROPERTY(int Interval READ Interval WRITE SetInterval)
public:
  explicit TKitTimerEvent(platform::TComponent* AOwner);
  ~TKitTimerEvent() override;

  // A cycled event fires until disabled; another at most RepeatCount times.
  bool Cycled() const { return cycled_; }
  void SetCycled(bool Value) { cycled_ = Value; }
  int RepeatCount() const { return repeatCount_; }
  // At least 1 for an event that is not cycled (0 stays 0).
  void SetRepeatCount(int Value);
  bool Enabled() const { return enabled_; }
  // Enabling restarts the count and the event's time and has the list
  // recompute and restart its timer; disabling only clears the flag.
  void SetEnabled(bool Value);
  // Milliseconds; EInvalidOperation for a negative interval.
  int Interval() const { return interval_; }
  void SetInterval(int Value);
  // Interval in whole seconds.
  int AsSeconds() const { return interval_ / 1000; }
  void SetAsSeconds(int Value);

  // Given by the list; -1 until the event joins one.
  int Handle() const { return handle_; }
  int FireCount() const { return fireCount_; }
  std::uint32_t LastTick() const { return lastTick_; }
  TKitTimerList* ParentList() const { return parentList_; }

  // Stored as a child of its list.
  bool HasParent() const { return true; }
  platform::TComponent* GetParentComponent() const;
  // Leaves its old list, then joins Value when it is a timer list.
  void SetParentComponent(platform::TComponent* Value);

  platform::TNotifyEvent OnTimer;

private:
  friend class TKitTimerList;

  bool cycled_ = true;
  bool enabled_ = true;
  int fireCount_ = 0;
  int handle_ = -1;
  int interval_ = 1000;
  std::uint32_t lastTick_ = 0;
  TKitTimerList* parentList_ = nullptr;
  int repeatCount_ = 0;
};

class TKitTimerList : public platform::TNonVisualComponent {
  Q_OBJECT
  Q_PROPERTY(bool Active READ Active WRITE SetActive)
public:
  explicit TKitTimerList(platform::TComponent* AOwner);
  ~TKitTimerList() override;

  bool Active() const { return active_; }
  void SetActive(bool Value);
  void Activate() { SetActive(true); }
  // Does nothing while the list is loading.
  void Deactivate();

  // A new event owned by the list's owner; returns its handle.
  virtual int Add(platform::TNotifyEvent AOnTimer, int AInterval, bool ACycled);
  // Adds an existing event (taking it out of any list it is in first).
  int AddItem(TKitTimerEvent* Item);
  // Frees the event with that handle; nothing when there is none.
  virtual void Delete(int AHandle);
  void RemoveItem(TKitTimerEvent* Item);
  // Frees every event, last first.
  void Clear();

  int ItemIndexByHandle(int AHandle) const;
  TKitTimerEvent* ItemByHandle(int AHandle) const;
  int GetCount() const { return int(events_.size()); }
  int GetEnabledCount() const;
  // The events in the list's order (by interval when last sorted).
  const std::vector<TKitTimerEvent*>& Events() const { return events_; }
  std::vector<platform::TComponent*> GetChildren() const;

  // The timer's period in ms; 0 means no timer.
  int Period() const { return period_; }
  // Whether the timer runs.
  bool Ticking() const;

  // One tick of the timer: what the timer runs, and what tests call. An
  // exception from a handler is reported through the application; the
  // events not yet handled wait for the next tick.
  void Tick();

  platform::TNotifyEvent OnFinish;
  TAllTimersEvent OnTimers;

protected:
  virtual int NextHandle() { return ++handleCounter_; }
  // Runs the event's OnTimer, then the list's OnTimers.
  virtual void DoTimer(TKitTimerEvent* Event);
  // The period for the enabled events at the tick count now.
  void CalculateInterval(std::uint32_t Now);
  // Restarts the timer with the period; stops it when no event is enabled.
  void UpdateTimer();
  // Fires the due events; whether one of them became disabled.
  bool ProcessEvents();
  // By interval, keeping the order of equal ones.
  void Sort();

private:
  friend class TKitTimerEvent;
  void Reschedule();
  void Finish();

  std::vector<TKitTimerEvent*> events_;
  std::unique_ptr<QTimer> timer_;  // present while active
  bool active_ = false;
  int period_ = 0;
  int handleCounter_ = 0;
  bool finished_ = false;  // OnFinish told since the timer last started
};

}  // namespace kit
