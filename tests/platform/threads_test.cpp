// The worker thread: Synchronize runs on the GUI thread, and Suspend or
// Terminate drops a call the GUI thread has not started, so neither side
// waits for the other forever. Also the file dialogs' filter text.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <QCoreApplication>
#include <QThread>

#include "platform/dialogs.h"
#include "platform/threads.h"

namespace threads_test {

using namespace platform;

namespace {

// Asks the GUI thread once per Resume and records the outcome.
class AskingThread : public TThread {
public:
  ~AskingThread() override { Finish(); }
  std::atomic<int> asked{0}, ran{0}, dropped{0};
  std::atomic<bool> onGui{false};

protected:
  void Execute() override {
    while (WaitWhileSuspended()) {
      ++asked;
      const bool done = Synchronize([this] {
        onGui = QThread::currentThread() == QCoreApplication::instance()->thread();
        ++ran;
      });
      if (!done) ++dropped;
      Sleep(1);
    }
  }
};

template <class F>
bool WaitUntil(F done, bool pump) {
  for (int i = 0; i < 3000 && !done(); ++i) {
    if (pump) QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

}  // namespace

TEST(Thread, SynchronizeRunsOnTheGuiThread) {
  AskingThread t;
  t.Resume();
  ASSERT_TRUE(WaitUntil([&] { return t.ran >= 2; }, true));
  EXPECT_TRUE(t.onGui);
  t.Suspend();
}

TEST(Thread, SuspendDropsACallNotYetRun) {
  AskingThread t;
  t.Resume();
  // The GUI thread pumps nothing: the worker waits in Synchronize.
  ASSERT_TRUE(WaitUntil([&] { return t.asked >= 1; }, false));
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  t.Suspend();
  ASSERT_TRUE(WaitUntil([&] { return t.dropped >= 1; }, false));
  QCoreApplication::processEvents();  // the queued call finds itself dropped
  EXPECT_EQ(t.ran, 0);
  EXPECT_TRUE(t.Suspended());
}

TEST(Thread, DestroyingAWaitingThreadReturns) {
  auto* t = new AskingThread;
  t->Resume();
  ASSERT_TRUE(WaitUntil([&] { return t->asked >= 1; }, false));
  delete t;  // joins without the GUI thread pumping
  QCoreApplication::processEvents();
}

TEST(Dialogs, FilterTextAsNameFilters) {
  TOpenDialog dialog(nullptr);
  dialog.SetFilter("All files (*.*)|*.*|Pictures|*.png;*.bmp");
  EXPECT_EQ(dialog.NameFilters(), (QStringList{"All files (*.*)", "Pictures (*.png *.bmp)"}));
  const TDialogRunner old = SetDialogRunner([&](TCommonDialog* d) {
    static_cast<TSelectDirDlg*>(d)->Directory = "/chosen";
    return true;
  });
  QString dir = "/start";
  EXPECT_TRUE(SelectDirectory(dir, 0, 0));
  EXPECT_EQ(dir, "/chosen");
  SetDialogRunner(old);
}

}  // namespace threads_test
