// The thread timer: when it ticks, on which thread, switching modes, and
// going while it ticks.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "components/kit/kit_timer.h"

namespace kit_timer_test {

using namespace kit;

namespace {

// Pumps events until done() or the time runs out.
template <class F>
bool PumpUntil(F done, int ms = 3000) {
  QElapsedTimer clock;
  clock.start();
  // Pumping is needed because window timer ticks and synchronised ticks are delivered through this
  // thread's event loop. The short sleep leaves time to the worker thread.
  while (!done() && clock.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The condition is asked once more, so one met just at the deadline still counts. A condition
  // that is always false makes this a plain wait with events running.
  return done();
}

}  // namespace

TEST(KitTimer, NoIntervalOrNoHandlerNeverTicks) {
  for (bool threaded : {true, false}) {
    SCOPED_TRACE(threaded ? "threaded" : "window timer");
    TKitTimer timer(nullptr);
    timer.SetThreaded(threaded);
    // The count is atomic because the handler may run on the worker thread while the test reads
    // it.
    std::atomic<int> ticks{0};
    timer.SetInterval(0);
    timer.SetOnTimer([&](platform::TComponent*) { ++ticks; });
    EXPECT_FALSE(timer.WindowTimerActive());
    PumpUntil([] { return false; }, 80);
    EXPECT_EQ(ticks, 0);

    timer.SetOnTimer(nullptr);
    timer.SetInterval(5);
    PumpUntil([] { return false; }, 80);
    EXPECT_FALSE(timer.WindowTimerActive());

    // The interval is already 5, so setting the handler alone must start the ticking.
    timer.SetOnTimer([&](platform::TComponent*) { ++ticks; });  // now it runs
    EXPECT_TRUE(PumpUntil([&] { return ticks >= 2; }));
    timer.SetEnabled(false);
    // A tick already under way may still arrive after disabling, so the count is taken only after
    // this short wait.
    PumpUntil([] { return false; }, 30);
    const int stopped = ticks;
    PumpUntil([] { return false; }, 60);
    EXPECT_EQ(ticks, stopped);
  }
}

TEST(KitTimer, SwitchingThreadedOffKeepsTheInterval) {
  TKitTimer timer(nullptr);
  std::atomic<int> ticks{0};
  timer.SetInterval(20);
  timer.SetOnTimer([&](platform::TComponent*) { ++ticks; });
  ASSERT_TRUE(PumpUntil([&] { return ticks >= 1; }));
  timer.SetThreaded(false);
  EXPECT_EQ(timer.Interval(), 20u);
  EXPECT_TRUE(timer.WindowTimerActive());
  // Later targets are counted from here, so ticks from before the switch cannot satisfy them.
  const int before = ticks;
  EXPECT_TRUE(PumpUntil([&] { return ticks >= before + 2; }));
  timer.SetThreaded(true);
  EXPECT_FALSE(timer.WindowTimerActive());
  EXPECT_TRUE(PumpUntil([&] { return ticks >= before + 4; }));
}

TEST(KitTimer, SynchronisedTicksComeOnTheGuiThread) {
  for (bool sync : {true, false}) {
    TKitTimer timer(nullptr);
    timer.SetSyncEvent(sync);
    std::atomic<int> ticks{0};
    std::atomic<bool> onGui{false};
    timer.SetInterval(5);
    timer.SetOnTimer([&](platform::TComponent* Sender) {
      EXPECT_EQ(Sender, &timer);
      // The thread is stored before the count rises, so once two ticks are seen onGui holds a real
      // result.
      onGui = QThread::currentThread() == QCoreApplication::instance()->thread();
      ++ticks;
    });
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 2; }));
    timer.SetEnabled(false);
    EXPECT_EQ(onGui, sync);
  }
}

TEST(KitTimer, DestroyingATickingTimerReturns) {
  std::atomic<int> ticks{0};
  for (bool sync : {true, false}) {
    auto* timer = new TKitTimer(nullptr);
    timer->SetSyncEvent(sync);
    timer->SetInterval(1);
    timer->SetOnTimer([&](platform::TComponent*) { ++ticks; });
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 1; }));
    // The worker may be waiting for the GUI thread right now.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    delete timer;
    const int after = ticks;
    PumpUntil([] { return false; }, 30);  // a dropped tick stays dropped
    EXPECT_EQ(ticks, after);
  }
}

TEST(KitTimer, SynchronizeRunsDirectlyWhenIdle) {
  TKitTimer timer(nullptr);
  bool ran = false;
  // The call is made on the GUI thread with no events pumped afterwards, so the function must have
  // run before Synchronize returns.
  timer.Synchronize([&] { ran = true; });
  EXPECT_TRUE(ran);
}

}  // namespace kit_timer_test
