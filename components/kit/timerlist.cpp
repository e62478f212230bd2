/*
 * Serves many timed events from one QTimer. Activating the list, adding an event, enabling one or
 * changing its interval runs CalculateInterval, which picks the period, and then UpdateTimer,
 * which starts or stops the timer by it; that order matters, since UpdateTimer uses the stored
 * period. Each timeout passes through Tick to ProcessEvents, which compares the events' last ticks
 * with the tick count and calls handlers through DoTimer. Handlers may free events or the list
 * itself, so that path holds guarded pointers.
 */
#include "components/kit/timerlist.h"

#include <climits>

#include <QPointer>
#include <QTimer>

#include "platform/exceptions.h"
#include "platform/ticks.h"

namespace kit {

using platform::GetTickCount;

namespace {

[[noreturn]] void NegativeInterval() { throw platform::EInvalidOperation("Timer interval must not be negative"); }

}  // namespace

// ---- TKitTimerEvent -------------------------------------------------------------

TKitTimerEvent::TKitTimerEvent(platform::TComponent* AOwner) : TNonVisualComponent(AOwner), lastTick_(GetTickCount()) {}

TKitTimerEvent::~TKitTimerEvent() {
  OnTimer = nullptr;
  // The list never holds a freed event.
  if (parentList_) parentList_->RemoveItem(this);
}

// Value is first raised to the minimum, then compared with the firings so far: an uncycled event
// that has fired 3 times and is given a count of 2 is disabled at once.
void TKitTimerEvent::SetRepeatCount(int Value) {
  if (Value == repeatCount_) return;
  if (Value < (cycled_ ? 0 : 1)) Value = cycled_ ? 0 : 1;
  // Only an event that is not cycled counts its firings against RepeatCount.
  if (!cycled_ && enabled_ && fireCount_ >= Value) SetEnabled(false);
  repeatCount_ = Value;
}

void TKitTimerEvent::SetEnabled(bool Value) {
  if (Value == enabled_) return;
  enabled_ = Value;
  if (!Value) return;
  fireCount_ = 0;
  lastTick_ = GetTickCount();
  if (parentList_) parentList_->Reschedule();
}

// lastTick_ stays as it is, so an event that has already waited longer than a shortened interval
// is due at the next tick. The list is not sorted again here.
void TKitTimerEvent::SetInterval(int Value) {
  if (Value < 0) NegativeInterval();
  if (Value == interval_) return;
  interval_ = Value;
  if (parentList_) parentList_->Reschedule();
}

void TKitTimerEvent::SetAsSeconds(int Value) {
  // Multiplied in 64 bits so that the range check sees the true product: 2147483 seconds still
  // fits an int as milliseconds, 2147484 does not.
  const long long ms = 1000ll * Value;
  if (ms < 0) NegativeInterval();
  if (ms > INT_MAX) throw platform::EInvalidOperation("Timer interval too large");
  SetInterval(int(ms));
}

platform::TComponent* TKitTimerEvent::GetParentComponent() const { return parentList_; }

void TKitTimerEvent::SetParentComponent(platform::TComponent* Value) {
  // Done even when Value is no timer list; the event then has no list but keeps its old handle.
  if (parentList_) parentList_->RemoveItem(this);
  if (auto* list = dynamic_cast<TKitTimerList*>(Value)) list->AddItem(this);
}

// ---- TKitTimerList ----------------------------------------------------------------

TKitTimerList::TKitTimerList(platform::TComponent* AOwner) : TNonVisualComponent(AOwner) {}

TKitTimerList::~TKitTimerList() {
  // The handlers go first so that nothing calls out of a half-destroyed list; Clear then frees the
  // events while events_ still exists.
  OnFinish = nullptr;
  OnTimers = nullptr;
  timer_.reset();
  active_ = false;
  Clear();
}

void TKitTimerList::SetActive(bool Value) {
  if (Value == active_) return;
  if (Value) {
    timer_ = std::make_unique<QTimer>();
    QObject::connect(timer_.get(), &QTimer::timeout, this, [this] { Tick(); });
    const std::uint32_t now = GetTickCount();
    // Time that passed while the list was inactive does not count: enabled events wait a full
    // interval from here.
    for (TKitTimerEvent* e : events_)
      if (e->enabled_) e->lastTick_ = now;
    CalculateInterval(now);
    Sort();
    active_ = true;
    finished_ = false;
    UpdateTimer();
  } else {
    timer_.reset();
    active_ = false;
    // finished_ prevents a second OnFinish when the timer already ran out of enabled events before
    // the list was deactivated.
    if (!finished_) Finish();
  }
}

void TKitTimerList::Deactivate() {
  // A form being loaded sets Active before its events join the list.
  if (Loading()) return;
  SetActive(false);
}

void TKitTimerList::Finish() {
  finished_ = true;
  if (const auto handler = OnFinish) handler(this);
}

bool TKitTimerList::Ticking() const { return timer_ && timer_->isActive(); }

int TKitTimerList::GetEnabledCount() const {
  int n = 0;
  for (const TKitTimerEvent* e : events_)
    if (e->enabled_) ++n;
  return n;
}

int TKitTimerList::ItemIndexByHandle(int AHandle) const {
  for (size_t i = 0; i < events_.size(); ++i)
    if (events_[i]->handle_ == AHandle) return int(i);
  return -1;
}

TKitTimerEvent* TKitTimerList::ItemByHandle(int AHandle) const {
  const int i = ItemIndexByHandle(AHandle);
  return i < 0 ? nullptr : events_[size_t(i)];
}

std::vector<platform::TComponent*> TKitTimerList::GetChildren() const {
  return std::vector<platform::TComponent*>(events_.begin(), events_.end());
}

int TKitTimerList::Add(platform::TNotifyEvent AOnTimer, int AInterval, bool ACycled) {
  if (AInterval < 0) NegativeInterval();
  auto* e = new TKitTimerEvent(Owner());
  try {
    events_.push_back(e);
  } catch (...) {
    delete e;
    return -1;
  }
  e->OnTimer = std::move(AOnTimer);
  e->parentList_ = this;
  e->handle_ = NextHandle();
  e->SetInterval(AInterval);
  e->cycled_ = ACycled;
  CalculateInterval(GetTickCount());
  Sort();
  UpdateTimer();
  return e->handle_;
}

int TKitTimerList::AddItem(TKitTimerEvent* Item) {
  if (!Item) return -1;
  // An event belongs to one list at most.
  if (Item->parentList_) Item->parentList_->RemoveItem(Item);
  try {
    events_.push_back(Item);
  } catch (...) {
    return -1;
  }
  // Joining assigns a fresh handle, so one from an earlier list no longer finds the event.
  // lastTick_ is kept, and the event may therefore be due at once.
  Item->handle_ = NextHandle();
  Item->parentList_ = this;
  CalculateInterval(GetTickCount());
  Sort();
  UpdateTimer();
  return Item->handle_;
}

void TKitTimerList::Delete(int AHandle) {
  TKitTimerEvent* e = ItemByHandle(AHandle);
  if (!e) return;
  // Unlinking clears parentList_, so the event's destructor does not call back into the list. An
  // event already being destroyed is unlinked but not deleted again.
  RemoveItem(e);
  if (!e->Destroying()) delete e;
  if (active_) Reschedule();
}

// Leaves the timer and its period alone; Delete reschedules for itself. An Item that belongs to
// another list keeps its parentList_.
void TKitTimerList::RemoveItem(TKitTimerEvent* Item) {
  std::erase(events_, Item);
  if (Item && Item->parentList_ == this) Item->parentList_ = nullptr;
}

void TKitTimerList::Clear() {
  while (!events_.empty()) {
    TKitTimerEvent* e = events_.back();
    RemoveItem(e);
    if (!e->Destroying()) delete e;
  }
}

void TKitTimerList::Sort() {
  // Insertion sort: stable, and the lists are short.
  for (size_t i = 1; i < events_.size(); ++i)
    for (size_t j = i; j > 0 && events_[j - 1]->interval_ > events_[j]->interval_; --j)
      std::swap(events_[j - 1], events_[j]);
}

// Starts from the shortest interval or remaining time among enabled events with a positive
// interval, with a floor of 100 ms. If there is no such event, the period is 0.
void TKitTimerList::CalculateInterval(std::uint32_t Now) {
  if (events_.empty()) {
    period_ = 0;
    return;
  }
  long long period = INT_MAX;
  for (const TKitTimerEvent* e : events_) {
    if (!e->enabled_ || e->interval_ <= 0) continue;
    if (e->interval_ < period) period = e->interval_;
    // Time left until it is due; 0 or less when overdue.
    const long long left = (long long)e->interval_ - std::int32_t(Now - e->lastTick_);
    if (left < period) period = left;
  }
  if (period < 100) period = 100;
  if (period == INT_MAX) {
    period_ = 0;
    return;
  }
  // Shrink the period until it divides every interval, so that no event
  // waits most of a period past its time.
  for (bool cut = true; cut && period > 100;) {
    cut = false;
    for (const TKitTimerEvent* e : events_) {
      const long long rest = e->interval_ % period;
      if (rest) {
        // Example: an interval of 1000 with 300 ms left starts at 300; 1000 % 300 is 100, so the
        // period drops to 200, which divides 1000. Each cut restarts the scan because earlier
        // intervals must divide again. The remainder is smaller than the period, so the period
        // stays positive and the loop ends.
        period -= rest;
        cut = true;
        break;
      }
    }
  }
  period_ = int(period < 100 ? 100 : period);
}

void TKitTimerList::UpdateTimer() {
  if (!timer_) return;
  const bool running = timer_->isActive();
  timer_->stop();
  if (GetEnabledCount() == 0) {
    // Idle, but still active, until an event is enabled again: the main
    // window switches its activity timer off around modal work, and a
    // one-shot firing meanwhile must not stop every event for good.
    if (running && !finished_) Finish();
    return;
  }
  // Reached with enabled events whose intervals are all 0: the timer stays stopped, though the
  // list remains active.
  if (period_ <= 0) return;
  timer_->start(period_);
  if (!timer_->isActive()) {
    // Deactivates before throwing, so the list does not claim to be active without a running
    // timer.
    SetActive(false);
    throw platform::EOutOfResources("Not enough timers available");
  }
  finished_ = false;
}

void TKitTimerList::Reschedule() {
  CalculateInterval(GetTickCount());
  UpdateTimer();
}

void TKitTimerList::DoTimer(TKitTimerEvent* Event) {
  // Read before the handler runs, because the event may be gone by the time OnTimers needs it.
  const int handle = Event->handle_;
  QPointer<QObject> alive(this);
  // Copies: a handler may free the event or the list.
  if (const auto handler = Event->OnTimer) handler(Event);
  if (!alive) return;
  if (const auto handler = OnTimers) handler(this, handle);
}

bool TKitTimerList::ProcessEvents() {
  const std::uint32_t now = GetTickCount();
  bool disabled = false;
  // Handlers may add, remove or free events, or free the list: walk a copy.
  const std::vector<QPointer<TKitTimerEvent>> events(events_.begin(), events_.end());
  QPointer<QObject> alive(this);
  // Goes from the back, so after a sort the longest intervals fire first. A freed event reads as
  // null in the copy, and one that changed lists or was disabled by an earlier handler is skipped.
  for (auto it = events.rbegin(); it != events.rend() && alive; ++it) {
    TKitTimerEvent* e = *it;
    if (!e || e->parentList_ != this || !e->enabled_) continue;
    // The unsigned difference stays right when the tick count wraps past 32 bits. With an interval
    // of 1000 the event fires from 950 ms on, so a slightly early tick does not cost it another
    // whole period.
    if (std::int32_t(now - e->lastTick_) < e->interval_ - 50) continue;
    e->lastTick_ = now;
    if (e->fireCount_ < INT_MAX) ++e->fireCount_;
    // Disabled before its handler runs, so a handler that enables the event again has the last
    // word and restarts the count. A RepeatCount of 0 still gives an uncycled event one firing.
    if (!e->cycled_ && e->fireCount_ >= e->repeatCount_) e->SetEnabled(false);
    if (!e->enabled_) disabled = true;
    DoTimer(e);
  }
  return disabled;
}

void TKitTimerList::Tick() {
  platform::Guarded(this, [this] {
    if (!active_) {
      UpdateTimer();
      return;
    }
    QPointer<QObject> alive(this);
    // alive is tested after the handlers have run, as one may have freed the list. Rescheduling
    // drops the disabled event from the starting period and stops the timer if none is left
    // enabled.
    if (ProcessEvents() && alive) Reschedule();
  });
}

}  // namespace kit

#include "moc_timerlist.cpp"
