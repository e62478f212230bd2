// The gate into a running component: what a thread of a component's own
// sends changes nothing of another component's run, its dialog, values,
// picture or undo; the runs a component asks for from its own calls are
// bounded and the user ends them; values it faulted on are not remembered.
#include <dlfcn.h>

#include <cstring>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>

#include "app/forms/image_forms.h"
#include "app/services/progress.h"
#include "app/services/tool_link.h"
#include "components/kit/spin_edit.h"
#include "filters/components/component_dialog.h"
#include "filters/components/component_table.h"
#include "filters/filter_hosts.h"
#include "platform/stdctrls.h"
#include "tests/filters/component_tool_fixture.h"
#include "tools/core/tool_manager.h"

namespace comp_gate_test {
namespace {

using namespace filters;
using comp_form_test::Session;
using component_tool_fixture::ComponentToolTest;
using component_tool_fixture::StopThread;
using component_tool_fixture::ThreadMessage;

std::int32_t Level() {
  std::int32_t v;
  std::memcpy(&v, Session().CompValues.data(), 4);
  return v;
}

// What the alarmer's timer signal sent, per message, what the host acted
// on, and how often its handler ran on the program's thread; the timer
// stopped.
struct AlarmReport {
  std::vector<ThreadMessage> messages;
  int onProgramThread = 0;
};
AlarmReport StopAlarm() {
  AlarmReport report;
  void* h = dlopen(test_support::ComponentPath("alarmer").c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!h) return report;
  using TStop = std::int32_t (*)(std::uint32_t*, std::int32_t*, std::int32_t*, std::int32_t*);
  if (auto stop = reinterpret_cast<TStop>(dlsym(h, "PxcTestAlarmStop"))) {
    std::uint32_t messages[16];
    std::int32_t sent[16], acted[16], onThread = 0;
    const int n = stop(messages, sent, acted, &onThread);
    for (int k = 0; k < n && k < 16; ++k) report.messages.push_back({messages[k], sent[k], acted[k]});
    report.onProgramThread = onThread;
  }
  dlclose(h);
  return report;
}

class CompGateTest : public ComponentToolTest {
protected:
  void TearDown() override {
    StopThread();
    StopAlarm();
    test_support::SetPlan(nullptr);
    ComponentToolTest::TearDown();
  }
  // Every wake-up a call left behind, and those they leave, carried out.
  static void Settle() {
    for (int i = 0; i < 8 * MaxOwnRounds + 8; ++i) QApplication::processEvents();
  }
  // The component started and left, then the slow one's dialog, open for a
  // while before the test runs it.
  void SlowAfter(const std::string& first, int idleMs) {
    Start(first);
    ASSERT_EQ(c.CurrentTool, &component_tool);
    Session().CompForm->CancelBtn->Click();
    ASSERT_EQ(c.CurrentTool, &pen);
    Start("slow");
    ASSERT_EQ(c.CurrentTool, &component_tool);
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < idleMs) QApplication::processEvents();
  }
};

TEST_F(CompGateTest, AThreadOfAComponentsOwnChangesNothingOfAnotherComponentsRun) {
  // Its first PXC_INIT starts the thread, which outlives the tool. Then
  // another component, whose run pumps the queue row by row for a while:
  // the thread's messages arrive before, during and after its calls.
  SlowAfter("threader", 100);
  Session().CompForm->PreviewBtn->Click();
  Settle();
  EXPECT_EQ(c.CurrentTool, &component_tool);
  ASSERT_NE(Session().CompForm, nullptr);
  EXPECT_EQ(Session().CompAutoPreview, 1);
  EXPECT_EQ(Level(), 20);
  EXPECT_EQ(Slot(0).Spin->GetAsInteger(), 20);
  EXPECT_EQ(QSize(window->Doc.Width(), window->Doc.Height()), QSize(40, 30));
  // The run went to its end: every row, not stopped.
  EXPECT_EQ(Pixels(), Inverted());
  EXPECT_EQ(Session().CompLastValues, Session().CompValues);
  EXPECT_EQ(Steps(), 0);
  EXPECT_EQ(window->Doc.Modified, 0);
  EXPECT_FALSE(pixmora::Progress().Running());
  const std::vector<std::int32_t> commands = test_support::RecordedCommands("slow");
  EXPECT_EQ(std::count(commands.begin(), commands.end(), PXC_DONE), 0);

  const std::vector<ThreadMessage> report = StopThread();
  ASSERT_EQ(report.size(), 9u);
  for (const ThreadMessage& m : report) {
    SCOPED_TRACE(m.msg);
    EXPECT_GT(m.sent, 0);
    EXPECT_EQ(m.acted, 0);
  }
  Session().CompForm->CancelBtn->Click();
  EXPECT_EQ(c.CurrentTool, &pen);
  EXPECT_EQ(Pixels(), original);
}

// A timer signal left behind by a component that ran before runs on the
// program's thread, in the middle of another component's run, of its code
// and of the host's: none of its messages is heard as that component's.
TEST_F(CompGateTest, ATimerSignalLeftBehindChangesNothingOfAnotherComponentsRun) {
  SlowAfter("alarmer", 50);
  Session().CompForm->OkBtn->Click();
  Settle();
  const AlarmReport report = StopAlarm();
  // The OK run went to its end and the tool ended with its result: not
  // stopped, no row hidden, no picture of another size.
  EXPECT_EQ(c.CurrentTool, &pen);
  EXPECT_EQ(QSize(window->Doc.Width(), window->Doc.Height()), QSize(40, 30));
  EXPECT_EQ(Pixels(), Inverted());
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(window->Doc.Modified, 1);
  ASSERT_EQ(report.messages.size(), 9u);
  int sent = 0;
  for (const ThreadMessage& m : report.messages) {
    SCOPED_TRACE(m.msg);
    sent += m.sent;
    EXPECT_EQ(m.acted, 0);
  }
  EXPECT_GT(sent, 9);
  EXPECT_EQ(report.onProgramThread, sent) << "the signal ran on the program's thread";
}

// The looper answers every value block with another value and OK, and its
// run with Stop: left to itself it would run without end.
TEST_F(CompGateTest, RunsAComponentAsksForAreBoundedAndTheUserEndsThem) {
  Start("looper");
  Settle();
  ASSERT_EQ(c.CurrentTool, &component_tool);
  const int runs = FinalRuns();
  EXPECT_GE(runs, 1);
  EXPECT_LE(runs, MaxOwnRounds);
  EXPECT_EQ(test_support::ReenteredCalls(loaded), 0);
  // Nothing more comes of it; the dialog is the user's again.
  Settle();
  EXPECT_EQ(FinalRuns(), runs);
  EXPECT_FALSE(pixmora::Progress().Running());
  ASSERT_NE(Session().CompForm, nullptr);
  EXPECT_TRUE(Session().CompForm->OkBtn->Enabled());
  EXPECT_TRUE(Slot(0).Spin->Enabled());
  // Every OK run was stopped by the component: the picture as it was.
  EXPECT_EQ(Pixels(), original);
  EXPECT_EQ(Steps(), 0);

  // The user's change: bounded again.
  test_support::ClearRecords();
  Slot(0).Spin->SetValue(500);
  Settle();
  EXPECT_GE(FinalRuns(), 1);
  EXPECT_LE(FinalRuns(), MaxOwnRounds);

  // Esc in the dialog, the focus in its value: Cancel, in one press.
  Slot(0).Spin->SetFocus();
  QTest::keyClick(Slot(0).Spin->Widget(), Qt::Key_Escape);
  Settle();
  EXPECT_EQ(c.CurrentTool, &pen);
  EXPECT_EQ(Pixels(), original);
  EXPECT_EQ(Steps(), 0);
  EXPECT_EQ(window->Doc.Modified, 0);
  EXPECT_FALSE(Loaded("looper"));
}

// The user's Stop ends the run and what the component queued during it; the
// component is not heard again until the run has returned.
TEST_F(CompGateTest, TheUsersStopDropsWhatTheComponentQueued) {
  bool stopped = false;
  std::intptr_t answer = 0;
  test_support::SetPlan([&](std::int32_t command, const void* data) -> std::vector<PXCTESTMSG> {
    if (command != PXC_PROCESS || !static_cast<const PXCPARAMS*>(data)->Final || stopped) return {};
    // A value asked for before the Stop waits for the run; the user's Stop
    // comes while the run pumps; then the component asks again.
    platform::TMessage m{};
    m.Msg = PXCM_SETPARAM;
    m.WParam = 2;
    m.LParam = 77;
    ComponentMessage(m);
    stopped = true;
    Session().CompForm->PreviewBtn->Click();
    m.LParam = 78;
    ComponentMessage(m);
    answer = m.Result;
    return {{PXCM_PROGRESS, 1, 0}, {PXCM_OK, 0, 0}};
  });
  Start("scripted");
  test_support::ClearRecords();
  Session().CompForm->PreviewBtn->Click();
  Settle();
  ASSERT_TRUE(stopped);
  EXPECT_EQ(answer, PXCR_REFUSED);
  EXPECT_EQ(c.CurrentTool, &component_tool);
  // Neither value reached the component, and no run followed.
  const std::vector<std::int32_t> commands = test_support::RecordedCommands(loaded);
  EXPECT_EQ(std::count(commands.begin(), commands.end(), PXC_SETPARAMS), 0);
  EXPECT_EQ(FinalRuns(), 1);
  EXPECT_EQ(Steps(), 0);
  Session().CompForm->CancelBtn->Click();
  EXPECT_EQ(Pixels(), original);
}

// Closing the dialog or the program while an OK run goes on ends the run as
// the user's Stop does, drops what the component asks for, leaves the tool
// with the picture as it was, and only then goes on closing.
TEST_F(CompGateTest, ClosingDuringARunEndsTheRunThenTheTool) {
  enum class Closed { Dialog, Program };
  for (const Closed closed : {Closed::Dialog, Closed::Program}) {
    SCOPED_TRACE(closed == Closed::Dialog ? "the dialog's close box" : "leaving the program");
    bool asked = false;
    std::intptr_t okAnswer = 0;
    int goneOn = 0;
    bool toolLeftFirst = false;
    filters::TFilterHosts hosts;
    test_support::SetPlan([&](std::int32_t command, const void* data) -> std::vector<PXCTESTMSG> {
      if (command != PXC_PROCESS || !static_cast<const PXCPARAMS*>(data)->Final || asked) return {};
      asked = true;
      // The close comes while the run pumps.
      if (closed == Closed::Dialog) {
        Session().CompForm->Close();
      } else {
        EXPECT_TRUE(hosts.EndComponentRun([&] {
          ++goneOn;
          toolLeftFirst = c.CurrentTool == &pen;
        }));
      }
      // What the component asks for after it is dropped.
      platform::TMessage m{};
      m.Msg = PXCM_OK;
      ComponentMessage(m);
      okAnswer = m.Result;
      return {{PXCM_PROGRESS, 1, 0}, {PXCM_PREVIEW, 0, 0}};
    });
    Start("scripted");
    test_support::ClearRecords();
    Session().CompForm->OkBtn->Click();
    Settle();
    ASSERT_TRUE(asked);
    EXPECT_EQ(okAnswer, PXCR_REFUSED);
    EXPECT_EQ(c.CurrentTool, &pen);
    EXPECT_FALSE(Loaded("scripted"));
    EXPECT_FALSE(pixmora::Progress().Running());
    EXPECT_EQ(FinalRuns(), 1);
    EXPECT_EQ(Pixels(), original);
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(window->Doc.Modified, 0);
    if (closed == Closed::Program) {
      EXPECT_EQ(goneOn, 1);
      EXPECT_TRUE(toolLeftFirst);
    }
    test_support::SetPlan(nullptr);
  }
  // With no run, nothing is ended and the close goes on at once.
  filters::TFilterHosts hosts;
  Start("scripted");
  EXPECT_FALSE(hosts.EndComponentRun([] {}));
  EXPECT_EQ(c.CurrentTool, &component_tool);
  Session().CompForm->CancelBtn->Click();
}

// A command that suspends the tool (the preview's) runs its modal panel
// before the dialog is freed: the dialog goes out of sight with the tool.
TEST_F(CompGateTest, TheDialogGoesWithTheToolsSuspension) {
  Start("dialog");
  QPointer<TCompForm> form = Session().CompForm;
  ASSERT_TRUE(form && form->isVisible());
  pixmora::Tools().SuspendTool();
  EXPECT_TRUE(!form || !form->isVisible());
  pixmora::Tools().ResumeTool();
  ASSERT_EQ(c.CurrentTool, &component_tool);
  ASSERT_NE(Session().CompForm, nullptr);
  EXPECT_TRUE(Session().CompForm->isVisible());
  Session().CompForm->CancelBtn->Click();
  EXPECT_EQ(Pixels(), original);
}

TEST_F(CompGateTest, ValuesAComponentFaultedOnAreNotRememberedForItsNextStart) {
  const int index = Use("fault");
  // Remembered from an earlier run: a wild write in PXC_SETPARAMS.
  const std::int32_t faulting = 8;
  std::memcpy(CompTable[std::size_t(index)].Values.Bytes, &faulting, 4);
  EXPECT_THROW(tools::SelectTool(&component_tool, true, -1), EComponentFault);
  if (c.CurrentTool == &component_tool && Session().CompForm) Session().CompForm->CancelBtn->Click();
  ASSERT_EQ(c.CurrentTool, &pen);
  EXPECT_NO_THROW(tools::SelectTool(&component_tool, true, -1));
  ASSERT_EQ(c.CurrentTool, &component_tool);
  ASSERT_NE(Session().CompForm, nullptr);
  EXPECT_EQ(Slot(0).Spin->GetAsInteger(), 0);
  Session().CompForm->CancelBtn->Click();
  EXPECT_EQ(Pixels(), original);
}

}  // namespace
}  // namespace comp_gate_test
