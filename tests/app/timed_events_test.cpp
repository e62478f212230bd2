// The main window's activity tick and the two events that only run out,
// driven through a timer list ticked by hand.
#include <gtest/gtest.h>

#include <vector>

#include "app/forms/timed_events.h"
#include "app/services/tool_link.h"
#include "components/kit/timerlist.h"
#include "platform/forms.h"
#include "platform/stdctrls.h"
#include "platform/ticks.h"

namespace timed_events_test {

using namespace pixmora;
using namespace platform;

namespace {

// Counts what the tick asks for and answers its questions from fields. outlineAt keeps the number
// of each tick that moved the outline, so a test sees when it moved and not only how often.
class TRecordingHost : public TActivityHost {
public:
  bool CurImageIsActive() override { return active; }
  bool ImageWindowExists() override { return windows; }
  void ToolTick() override { ++toolTicks; }
  void AdvanceOutline() override { outlineAt.push_back(tick); }
  bool CurImageHasUndo() override { return undo; }
  bool CurImageHasRedo() override { return redo; }
  void RebuildGlue() override { ++glueRebuilds; }

  bool active = true, windows = true, undo = false, redo = false;
  int tick = 0, toolTicks = 0, glueRebuilds = 0;
  std::vector<int> outlineAt;
};

class TimedEvents : public testing::Test {
protected:
  void SetUp() override {
    // The tick count is global and decides which ticks move the outline. Starting at 0 makes tick
    // 1 the first of them in each test.
    ActivityTicks = 0;
    GlueRebuildPending = false;
    ToolContext().ClickStage = 0;
    form.SetBounds(0, 0, 100, 60);
    undoBtn->SetBounds(0, 0, 30, 22);
    redoBtn->SetBounds(30, 0, 30, 22);
    activity->SetParentComponent(timers);
    timers->Activate();
    // Shorter than the 100 ms step of Ticks, so the event is due at each step and fires once in
    // it.
    activity->SetInterval(50);
    activity->OnTimer = [this](TComponent*) {
      // Counted before the call, so the numbers in outlineAt begin at 1.
      ++host.tick;
      ActivateIconFunc(host, undoBtn, redoBtn);
    };
  }
  // These globals outlive the fixture. The stage is closed again and the glue flag left raised;
  // SetUp lowers it for the next test here.
  void TearDown() override {
    ToolContext().ClickStage = 0;
    GlueRebuildPending = true;
  }
  // The list's timer, which never runs faster than every 100 ms.
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) {
      clock.Advance(100);
      timers->Tick();
    }
  }

  // The clock and its scope come before the form and the timers, so these are created, and later
  // destroyed, while the manual clock is in force.
  TManualTickSource clock{5000};
  TScopedTickSource scope{&clock};
  TRecordingHost host;
  TForm form{nullptr};
  TButton* undoBtn = new TButton(&form, &form);
  TButton* redoBtn = new TButton(&form, &form);
  kit::TKitTimerList* timers = new kit::TKitTimerList(&form);
  kit::TKitTimerEvent* activity = new kit::TKitTimerEvent(&form);
};

TEST_F(TimedEvents, TheOutlineMovesOnEveryThirdTick) {
  Ticks(9);
  EXPECT_EQ(host.tick, 9);
  EXPECT_EQ(host.toolTicks, 9);
  EXPECT_EQ(host.outlineAt, (std::vector<int>{1, 4, 7}));
  // Without an image window the count goes on but nothing is drawn.
  host.windows = false;
  Ticks(3);
  EXPECT_EQ(host.outlineAt.size(), 3u);
  host.windows = true;
  Ticks(1);
  // Tick 10 fell in the time without a window and was skipped. The count ran on, so the rhythm
  // holds and the next move comes at 13, not at 11.
  EXPECT_EQ(host.outlineAt, (std::vector<int>{1, 4, 7, 13}));
}

TEST_F(TimedEvents, UndoAndRedoButtonsFollowTheStepsAndTheClickStage) {
  struct Case {
    bool windows;
    int clickStage;
    bool undo, redo;
    bool undoEnabled, redoEnabled;
  };
  // A button is enabled only if a window exists, no click sequence is open (stage 0) and there is
  // a step of its kind. Stages 1 and 3 switch both off even with steps present.
  const Case cases[] = {
      {true, 0, true, false, true, false}, {true, 0, false, true, false, true},  {true, 1, true, true, false, false},
      {true, 3, true, true, false, false}, {false, 0, true, true, false, false}, {true, 0, false, false, false, false},
      {true, 0, true, true, true, true},
  };
  for (const Case& c : cases) {
    host.windows = c.windows;
    host.undo = c.undo;
    host.redo = c.redo;
    ToolContext().ClickStage = c.clickStage;
    Ticks(1);
    EXPECT_EQ(undoBtn->Enabled(), c.undoEnabled) << c.windows << c.clickStage << c.undo << c.redo;
    EXPECT_EQ(redoBtn->Enabled(), c.redoEnabled) << c.windows << c.clickStage << c.undo << c.redo;
  }
}

TEST_F(TimedEvents, APendingGlueRebuildRunsOnce) {
  GlueRebuildPending = true;
  // Not while another image window is about to become CurImage.
  host.active = false;
  Ticks(2);
  EXPECT_EQ(host.glueRebuilds, 0);
  EXPECT_EQ(host.toolTicks, 0);
  EXPECT_TRUE(GlueRebuildPending);
  // The host reports no undo step, so a full tick would have disabled this button.
  EXPECT_TRUE(undoBtn->Enabled());
  host.active = true;
  // The first of these ticks rebuilds and lowers the flag, and the other two find nothing to do.
  Ticks(3);
  EXPECT_EQ(host.glueRebuilds, 1);
  EXPECT_FALSE(GlueRebuildPending);
  GlueRebuildPending = true;
  Ticks(1);
  EXPECT_EQ(host.glueRebuilds, 2);
}

TEST_F(TimedEvents, DragAndImageChangeTimersStopWhenTheyFire) {
  auto* drag = new kit::TKitTimerEvent(&form);
  auto* change = new kit::TKitTimerEvent(&form);
  drag->SetParentComponent(timers);
  change->SetParentComponent(timers);
  drag->SetInterval(300);
  change->SetInterval(100);
  change->SetCycled(false);
  drag->OnTimer = [drag](TComponent*) { DragIsSure(*drag); };
  change->OnTimer = [change](TComponent*) { ImageChangeTimerTimer(*change); };
  for (auto* e : {drag, change}) {
    // Switching off and on again starts both periods at the present clock time, whatever the state
    // was after creation.
    e->SetEnabled(false);
    e->SetEnabled(true);
  }
  // 100 ms have passed: the change timer's whole period, but only a third of the drag timer's.
  Ticks(1);
  EXPECT_TRUE(drag->Enabled());
  EXPECT_FALSE(change->Enabled());
  Ticks(2);
  EXPECT_FALSE(drag->Enabled());
  EXPECT_EQ(drag->FireCount(), 1);
  // Another press starts the drag timer again for its full period.
  drag->SetEnabled(true);
  // 200 ms of the new period are not enough. The timer stops at the third step, so nothing of the
  // earlier run is carried over.
  Ticks(2);
  EXPECT_TRUE(drag->Enabled());
  Ticks(1);
  EXPECT_FALSE(drag->Enabled());
}

}  // namespace

}  // namespace timed_events_test
