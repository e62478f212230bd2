// Progress: the bar's and the view's throttles, the elapsed-time message and
// its hold against unheld texts, the stop request through the step hook, and
// the hooks handed to the imaging library.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "app/services/progress.h"
#include "imaging/gfxfile.h"
#include "platform/termination.h"
#include "platform/ticks.h"

namespace progress_test {

using namespace pixmora;

namespace {

// Writes the calls down in order, so a test can compare both what reached the view and in which
// sequence. CancelVisible is a question and leaves no entry.
class TRecordingView : public TProgressView {
public:
  void ShowProgressBar(int max) override { Log("show " + std::to_string(max)); }
  void SetProgressPosition(int position) override { Log("pos " + std::to_string(position)); }
  void HideProgressBar() override { Log("hide"); }
  void InvalidateView() override { Log("invalidate"); }
  void SetStatusText(const QString& text) override {
    status = text;
    Log("text " + text.toStdString());
  }
  void RepaintStatusBar() override { Log("repaint"); }
  bool CancelVisible() const override { return cancel; }
  void EnableMainWindow(bool enabled) override { Log(enabled ? "enable" : "disable"); }
  void ProcessMessages() override {
    Log("pump");
    // Runs while messages are pumped, the moment at which a real button click would arrive.
    if (onPump) onPump();
  }

  void Log(const std::string& s) { calls.push_back(s); }
  // Hands over the calls and empties the list, so each check sees only what came after the one
  // before.
  std::vector<std::string> Take() { return std::exchange(calls, {}); }

  std::vector<std::string> calls;
  QString status;
  bool cancel = false;
  std::function<void()> onPump;
};

class ProgressTest : public ::testing::Test {
protected:
  ProgressTest() {
    progress.SetView(&view);
    // Translates two keys and returns others unchanged, which gives the time messages fixed words.
    progress.SetTranslator([](const std::string& key) {
      return key == "Sec" ? QString("s") : key == "ImgLoaded" ? QString("Loaded") : QString::fromStdString(key);
    });
  }
  // The order matters: the manual clock is installed before progress is built, and the view
  // outlives the progress object that points to it.
  platform::TManualTickSource ticks{100000};
  platform::TScopedTickSource scoped{&ticks};
  TRecordingView view;
  TProgress progress;
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(ProgressTest, BeginShowsBarAndDisablesMainWindow) {
  EXPECT_EQ(progress.ProgressStop(), 1);
  progress.BeginProgress(250);
  EXPECT_EQ(view.Take(), (Calls{"show 250", "disable"}));
  EXPECT_TRUE(progress.Running());
}

TEST_F(ProgressTest, BarMovesAtMostEvery100ms) {
  progress.BeginProgress(100);
  view.Take();
  // The first step moves the bar at once. The one 50 ms later is dropped, and the one at 101 ms is
  // shown; position 20 never reaches the view.
  progress.StepProgress(10);
  ticks.Advance(50);
  progress.StepProgress(20);
  EXPECT_EQ(view.Take(), (Calls{"pos 10"}));
  ticks.Advance(51);
  progress.StepProgress(30);
  EXPECT_EQ(view.Take(), (Calls{"pos 30"}));
}

TEST_F(ProgressTest, ViewRepaintsAfterTwoSeconds) {
  progress.BeginProgress(100);
  ticks.Advance(1000);
  progress.StepProgress(1);
  view.Take();
  // The limits must be exceeded, not just met: at exactly 2000 ms there is no repaint. At 2100 ms
  // the repaint comes, but the bar moved exactly 100 ms ago and stays.
  ticks.Advance(1000);
  progress.StepProgress(2);
  EXPECT_EQ(view.Take(), (Calls{"pos 2"}));  // 2.0 s in: not yet
  ticks.Advance(100);
  progress.StepProgress(3);
  EXPECT_EQ(view.Take(), (Calls{"invalidate"}));  // 2.1 s in; the bar moved 100 ms ago
}

TEST_F(ProgressTest, EndReportsTimeFromFirstStep) {
  progress.SetProgressText("ImgLoaded");
  progress.BeginProgress(100);
  ticks.Advance(700);
  // The clock starts here, so the 700 ms before it are left out and 1234 ms are shown as 1.23 s.
  progress.StepProgress(0);
  ticks.Advance(1234);
  view.Take();
  progress.EndProgress();
  EXPECT_EQ(view.Take(), (Calls{"hide", "text Loaded   1.23 s", "repaint", "enable"}));
  EXPECT_FALSE(progress.Running());
}

TEST_F(ProgressTest, EndWithoutStepCountsFromBegin) {
  progress.SetProgressText("ImgLoaded");
  progress.BeginProgress(100);
  ticks.Advance(2500);
  progress.EndProgress();
  EXPECT_EQ(view.status, "Loaded   2.50 s");
}

// Tick counts are 32-bit and wrap; differences still come out right.
TEST_F(ProgressTest, DurationSurvivesTickWrap) {
  // 0x100 = 256 ticks lead to the wrap and 1000 follow: 1256 ms, shown as 1.26 s. No progress text
  // was set, so the message begins with the three spaces that separate it from the time.
  ticks.Set(0xFFFFFF00u);
  progress.BeginProgress(100);
  progress.StepProgress(0);
  ticks.Advance(0x100 + 1000);  // past 2^32
  progress.EndProgress();
  EXPECT_EQ(view.status, "   1.26 s");
}

TEST_F(ProgressTest, HeldTextKeepsPanelFiveSeconds) {
  progress.ShowStatusText("hint 1", 0);  // nothing held yet: shows
  EXPECT_EQ(view.status, "hint 1");
  progress.BeginProgress(100);
  progress.EndProgress();
  const QString done = view.status;
  // Exactly five seconds: the finished message still holds, and the unheld hint is dropped, not
  // kept for later.
  ticks.Advance(5000);
  progress.ShowStatusText("hint 2", 0);
  EXPECT_EQ(view.status, done);
  progress.ShowStatusText("other held", 1);  // a held text always replaces
  EXPECT_EQ(view.status, "other held");
  ticks.Advance(1001);
  progress.ShowStatusText("hint 3", 0);
  EXPECT_EQ(view.status, "hint 3");
}

TEST_F(ProgressTest, StepHookPumpsOnlyWhileCancelShows) {
  progress.StartHook();
  view.Take();
  // Past the bar's 100 ms limit, so that the position call appears in the list.
  ticks.Advance(200);
  EXPECT_TRUE(progress.StepHook(5));
  EXPECT_EQ(view.Take(), (Calls{"pos 5"}));

  view.cancel = true;
  // The stop arrives inside the pump, and the same step already returns false. The next step
  // returns false as well: the request lasts.
  view.onPump = [this] { progress.Stop(); };  // the Cancel button pressed while pumping
  ticks.Advance(200);
  EXPECT_FALSE(progress.StepHook(6));
  EXPECT_EQ(view.Take(), (Calls{"pos 6", "pump"}));
  EXPECT_FALSE(progress.StepHook(7));
}

// The program asked to end: the operation stops at its next step, also one
// that pumps no messages.
TEST_F(ProgressTest, AnEndRequestStopsTheOperation) {
  progress.StartHook();
  EXPECT_TRUE(progress.StepHook(1));
  {
    // Has to exist before the signal is raised; by default SIGTERM would end the test process.
    platform::TTerminationWatch watch;
    std::raise(SIGTERM);
    EXPECT_FALSE(progress.StepHook(2));
  }
  // The request belonged to the watch and not to the progress object, so steps go on once the
  // watch is gone.
  EXPECT_TRUE(progress.StepHook(3));
}

TEST_F(ProgressTest, NoViewKeepsState) {
  // The running state is kept apart from the view, so an operation without a window still begins,
  // steps and ends.
  progress.SetView(nullptr);
  progress.BeginProgress(100);
  EXPECT_TRUE(progress.StepHook(1));
  progress.EndProgress();
  EXPECT_FALSE(progress.Running());
}

TEST(ProgressHooks, InstalledInLibrary) {
  // Cleared first, so the comparisons below show that the install call set the three hooks.
  rasteron::GFXFile::SetProgFunc(nullptr, nullptr, nullptr);
  InstallProgressHooks();
  EXPECT_EQ(rasteron::GFXFile::PrStart, &ProgressStartProc);
  EXPECT_EQ(rasteron::GFXFile::PrStep, &ProgressStepProc);
  EXPECT_EQ(rasteron::GFXFile::PrEnd, &ProgressEndProc);
  TRecordingView view;
  // The hooks take no object and work on the shared instance. Its view is local to this test and
  // has to be detached before it goes out of scope.
  Progress().SetView(&view);
  rasteron::GFXFile::PrStart();
  EXPECT_TRUE(rasteron::GFXFile::PrStep(50));
  rasteron::GFXFile::PrEnd();
  Progress().SetView(nullptr);
  EXPECT_EQ(view.calls.front(), "show 100");
  EXPECT_FALSE(Progress().Running());
  rasteron::GFXFile::SetProgFunc(nullptr, nullptr, nullptr);
}

}  // namespace progress_test
