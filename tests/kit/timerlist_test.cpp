#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "components/kit/timerlist.h"
#include "platform/application.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "platform/ticks.h"

namespace timerlist_test {

using namespace kit;
using platform::TComponent;

namespace {

// A list on a form, its clock moved by hand; each tick records which events
// fired, by name.
class TimerList : public ::testing::Test {
protected:
  TimerList() : clock_(1000000), scope_(&clock_) {}

  TKitTimerEvent* Event(const char* name, int interval, bool enabled = true) {
    auto* e = new TKitTimerEvent(&form_);
    e->SetName(QString::fromLatin1(name));
    e->SetParentComponent(&list_);
    e->SetInterval(interval);
    e->SetEnabled(enabled);
    e->OnTimer = [this](TComponent* sender) { fired_.push_back(sender->Name().toStdString()); };
    return e;
  }
  // Moves the clock and ticks; returns what fired, in order.
  std::string Tick(int ms) {
    clock_.Advance(std::uint64_t(ms));
    fired_.clear();
    list_.Tick();
    std::string r;
    for (const auto& s : fired_) r += (r.empty() ? "" : " ") + s;
    return r;
  }

  platform::TManualTickSource clock_;
  platform::TScopedTickSource scope_;
  platform::TForm form_{nullptr};
  TKitTimerList& list_ = *new TKitTimerList(&form_);
  std::vector<std::string> fired_;
};

TEST_F(TimerList, ThePeriodIsTheShortestIntervalCutToDivideTheOthers) {
  struct P {
    std::vector<int> intervals;
    int period;
  };
  const P cases[] = {
      {{250, 400}, 100}, {{600, 900}, 300},   {{50, 2000}, 100}, {{50, 100, 300, 500}, 100},
      {{1000}, 1000},    {{1500, 2000}, 500}, {{0, 0}, 0},       {{}, 0},
  };
  for (const P& c : cases) {
    TKitTimerList list(nullptr);
    std::vector<std::unique_ptr<TKitTimerEvent>> events;
    for (int i : c.intervals) {
      events.push_back(std::make_unique<TKitTimerEvent>(nullptr));
      events.back()->SetInterval(i);
      list.AddItem(events.back().get());
    }
    EXPECT_EQ(list.Period(), c.period) << ::testing::PrintToString(c.intervals);
  }
  // Disabled events do not set the period; enabling one recomputes it.
  TKitTimerEvent a(nullptr);
  a.SetInterval(300);
  a.SetEnabled(false);
  list_.AddItem(&a);
  EXPECT_EQ(list_.Period(), 0);
  a.SetEnabled(true);
  EXPECT_EQ(list_.Period(), 300);
}

TEST_F(TimerList, EventsFireOnTheTicksTheirIntervalsCallFor) {
  Event("e500", 500);
  Event("e50", 50);
  Event("e300", 300);
  Event("e100", 100);
  list_.SetActive(true);
  EXPECT_EQ(list_.Period(), 100);
  EXPECT_TRUE(list_.Ticking());
  // The list is sorted by interval and walked from its end: longest first.
  std::vector<std::string> ticks;
  for (int t = 1; t <= 10; ++t) ticks.push_back(Tick(100));
  const std::vector<std::string> want = {"e100 e50",      "e100 e50",      "e300 e100 e50", "e100 e50",
                                         "e500 e100 e50", "e300 e100 e50", "e100 e50",      "e100 e50",
                                         "e300 e100 e50", "e500 e100 e50"};
  EXPECT_EQ(ticks, want);
  // A tick that comes less than 50 ms early still fires; earlier does not.
  EXPECT_EQ(Tick(49), "e50");
  EXPECT_EQ(Tick(11), "e100 e50");
}

TEST_F(TimerList, AOneShotFiresOnceDisabledAndTheListRestartsWhenEnabledAgain) {
  TKitTimerEvent* shot = Event("shot", 100, false);
  shot->SetCycled(false);
  bool enabledInHandler = true;
  shot->OnTimer = [&](TComponent*) {
    enabledInHandler = shot->Enabled();
    fired_.push_back("shot");
  };
  int finishes = 0;
  list_.OnFinish = [&](TComponent* sender) {
    EXPECT_EQ(sender, &list_);
    ++finishes;
  };
  std::vector<int> handles;
  list_.OnTimers = [&](TComponent*, int handle) { handles.push_back(handle); };
  list_.SetActive(true);
  EXPECT_FALSE(list_.Ticking());  // nothing enabled yet

  for (int round = 0; round < 3; ++round) {
    shot->SetEnabled(true);
    EXPECT_TRUE(list_.Ticking()) << round;
    EXPECT_EQ(shot->FireCount(), 0);
    EXPECT_EQ(Tick(100), "shot");
    EXPECT_FALSE(enabledInHandler);
    EXPECT_FALSE(shot->Enabled());
    EXPECT_EQ(shot->FireCount(), 1);
    // The last enabled event is done: the timer stops, the list stays.
    EXPECT_FALSE(list_.Ticking());
    EXPECT_TRUE(list_.Active());
    EXPECT_EQ(finishes, round + 1);
    EXPECT_EQ(Tick(100), "");
  }
  EXPECT_EQ(handles, (std::vector<int>{shot->Handle(), shot->Handle(), shot->Handle()}));
  // Switching the list off tells OnFinish only when it has not told it yet.
  list_.SetActive(false);
  EXPECT_EQ(finishes, 3);
  shot->SetEnabled(true);
  EXPECT_FALSE(list_.Ticking());
  EXPECT_EQ(Tick(100), "");
  list_.SetActive(true);
  list_.SetActive(false);
  EXPECT_EQ(finishes, 4);
}

TEST_F(TimerList, RepeatCountsOfEventsThatAreNotCycled) {
  TKitTimerEvent* e = Event("e", 100);
  e->SetCycled(false);
  e->SetRepeatCount(3);
  list_.SetActive(true);
  std::string all;
  for (int i = 0; i < 5; ++i) all += Tick(100) + "|";
  EXPECT_EQ(all, "e|e|e|||");
  EXPECT_EQ(e->FireCount(), 3);

  // 3 to 0 stores 1; 0 to 0 changes nothing; reaching the count disables.
  e->SetRepeatCount(0);
  EXPECT_EQ(e->RepeatCount(), 1);
  TKitTimerEvent fresh(nullptr);
  fresh.SetCycled(false);
  fresh.SetRepeatCount(0);
  EXPECT_EQ(fresh.RepeatCount(), 0);
  e->SetEnabled(true);
  e->SetRepeatCount(2);
  EXPECT_EQ(Tick(100), "e");
  EXPECT_TRUE(e->Enabled());
  e->SetRepeatCount(1);
  EXPECT_FALSE(e->Enabled());
  // A cycled event ignores its count, also when the count is changed.
  TKitTimerEvent* c = Event("c", 100);
  EXPECT_EQ(Tick(100), "c");
  c->SetRepeatCount(1);
  c->SetRepeatCount(0);
  EXPECT_TRUE(c->Enabled());
  EXPECT_EQ(Tick(100) + Tick(100), "cc");
}

TEST_F(TimerList, EnablingRestartsTheEventsTimeAndTheTimer) {
  TKitTimerEvent* slow = Event("slow", 1000);
  TKitTimerEvent* drag = Event("drag", 100, false);
  list_.SetActive(true);
  // Cut by the disabled 100 ms event too.
  EXPECT_EQ(list_.Period(), 100);
  EXPECT_EQ(Tick(700), "");
  // DragTimer: a press sets 300 ms and enables it; it fires once, 300 ms on.
  drag->SetInterval(300);
  drag->OnTimer = [&](TComponent*) {
    drag->SetEnabled(false);
    fired_.push_back("drag");
  };
  drag->SetEnabled(true);
  EXPECT_EQ(drag->LastTick(), platform::GetTickCount());
  // Both are due in 300 ms; the period is cut until it divides 1000 and 300.
  EXPECT_EQ(list_.Period(), 100);
  EXPECT_EQ(Tick(200), "");
  EXPECT_EQ(Tick(100), "slow drag");
  EXPECT_FALSE(drag->Enabled());
  // The interval can be changed and read in seconds.
  slow->SetAsSeconds(3);
  EXPECT_EQ(slow->Interval(), 3000);
  slow->SetInterval(2500);
  EXPECT_EQ(slow->AsSeconds(), 2);
  // Negative intervals are refused and change nothing.
  EXPECT_THROW(slow->SetInterval(-1), platform::EInvalidOperation);
  EXPECT_THROW(slow->SetAsSeconds(-1), platform::EInvalidOperation);
  EXPECT_THROW(slow->SetAsSeconds(3000000), platform::EInvalidOperation);
  EXPECT_THROW(list_.Add(nullptr, -5, true), platform::EInvalidOperation);
  EXPECT_EQ(slow->Interval(), 2500);
  EXPECT_EQ(list_.GetCount(), 2);
}

TEST_F(TimerList, HandlesAddingDeletingAndFreeing) {
  int calls = 0;
  const int h1 = list_.Add([&](TComponent*) { ++calls; }, 200, true);
  const int h2 = list_.Add(nullptr, 100, false);
  EXPECT_EQ(h1, 1);
  EXPECT_EQ(h2, 2);
  TKitTimerEvent* first = list_.ItemByHandle(h1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Owner(), &form_);          // the list's owner owns what it makes
  EXPECT_EQ(list_.ItemIndexByHandle(h2), 0);  // sorted by interval
  list_.Delete(h1);
  list_.Delete(h1);
  list_.Delete(77);
  EXPECT_EQ(list_.GetCount(), 1);
  EXPECT_EQ(list_.Add(nullptr, 100, true), 3);  // handles are never reused

  // An event moved to another list leaves this one and gets a new handle.
  TKitTimerList other(nullptr);
  TKitTimerEvent* moved = list_.ItemByHandle(3);
  moved->SetParentComponent(&other);
  EXPECT_EQ(list_.ItemByHandle(3), nullptr);
  EXPECT_EQ(moved->Handle(), 1);
  EXPECT_EQ(moved->GetParentComponent(), &other);
  // A freed event leaves its list.
  delete moved;
  EXPECT_EQ(other.GetCount(), 0);
  EXPECT_EQ(list_.GetEnabledCount(), 1);
  EXPECT_EQ(list_.GetChildren().size(), 1u);
}

TEST_F(TimerList, AHandlerThatFailsIsReportedAndTheRestWaitForTheNextTick) {
  std::vector<std::string> reported;
  platform::Application()->OnException = [&](TComponent* sender, const std::exception& e) {
    EXPECT_EQ(sender, &list_);
    reported.push_back(e.what());
  };
  Event("short", 100);
  TKitTimerEvent* bad = Event("long", 200);
  bool fail = true;
  bad->OnTimer = [&](TComponent*) {
    fired_.push_back("long");
    if (fail) throw platform::Exception("handler failed");
  };
  list_.SetActive(true);
  EXPECT_EQ(Tick(100), "short");
  EXPECT_EQ(Tick(100), "long");  // "short" was not reached
  EXPECT_EQ(reported, std::vector<std::string>{"handler failed"});
  EXPECT_TRUE(list_.Active());
  EXPECT_EQ(list_.Period(), 100);
  fail = false;
  EXPECT_EQ(Tick(0), "short");
  platform::Application()->OnException = nullptr;
}

TEST_F(TimerList, HandlersMayFreeEventsAndTheList) {
  TKitTimerEvent* a = Event("a", 100);
  TKitTimerEvent* b = Event("b", 100);
  Event("c", 100);
  // b frees itself and a, which has not fired yet in this tick.
  b->OnTimer = [&](TComponent*) {
    fired_.push_back("b");
    delete a;
    delete b;
  };
  list_.SetActive(true);
  EXPECT_EQ(Tick(100), "c b");
  EXPECT_EQ(list_.GetCount(), 1);

  auto* own = new TKitTimerList(nullptr);
  auto* e = new TKitTimerEvent(&form_);
  e->SetParentComponent(own);
  e->SetInterval(100);
  e->OnTimer = [&](TComponent*) { delete own; };
  own->SetActive(true);
  clock_.Advance(100);
  own->Tick();
  // The list freed the event with itself; the form no longer owns it.
  EXPECT_EQ(form_.ComponentCount(), 2);
}

TEST_F(TimerList, LoadingKeepsTheListActiveAndTheRealTimerTicks) {
  form_.BeginLoad();
  auto* loaded = new TKitTimerList(&form_);
  loaded->SetActive(true);
  loaded->Deactivate();
  EXPECT_TRUE(loaded->Active());
  form_.EndLoad();
  loaded->Deactivate();
  EXPECT_FALSE(loaded->Active());

  // The real timer, with the real clock.
  platform::TScopedTickSource real(nullptr);
  TKitTimerEvent* e = Event("e", 50);
  list_.SetActive(false);
  list_.SetActive(true);
  QElapsedTimer waited;
  waited.start();
  // The list's own timer wakes the loop every period.
  while (e->FireCount() < 2 && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_GE(e->FireCount(), 2);
  EXPECT_GE(waited.elapsed(), 150);  // never faster than every 100 ms
}

}  // namespace

}  // namespace timerlist_test
