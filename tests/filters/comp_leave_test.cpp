// A component whose run on the image never returns and keeps reporting its
// progress whatever it is answered: after the user's Stop the program still
// handles its events at each of the component's messages; once the user
// leaves (the dialog's close box, leaving the program, a termination
// signal) the next message the component sends after it was told to stop
// ends its call there, never returned into. The tool then ends with the
// picture as it was, and the leaving goes on. A fault of the host's own
// handler during a component's call still ends the program.
#include <csignal>
#include <cstring>
#include <vector>

#include <QApplication>
#include <QTimer>

#include "app/services/progress.h"
#include "components/kit/spin_edit.h"
#include "filters/components/component_dialog.h"
#include "filters/components/component_run_once.h"
#include "filters/filter_hosts.h"
#include "platform/stdctrls.h"
#include "platform/termination.h"
#include "tests/filters/component_tool_fixture.h"
#include "tests/filters/plugins/recorder.h"
#include "tools/core/tool_manager.h"

namespace comp_leave_test {
namespace {

using namespace filters;
using comp_form_test::Session;
using component_tool_fixture::ComponentToolTest;

// The stubborn component's messages as it recorded them: each it began to
// send, and the answers it got back.
struct Sent {
  int sending = 0;
  std::vector<std::int64_t> answers;
  bool endsUnanswered = false;  // its last record: a message it began to send
};

Sent StubbornSends() {
  Sent s;
  std::int32_t last = 0;
  for (const auto& r : test_support::ComponentRecords()) {
    if (r.component != "stubborn") continue;
    last = r.command;
    if (r.command == PXC_RECORD_SENDING) ++s.sending;
    if (r.command == PXC_RECORD_ANSWER) {
      std::int64_t a[2];
      std::memcpy(a, r.data.data(), sizeof a);
      s.answers.push_back(a[1]);
    }
  }
  s.endsUnanswered = last == PXC_RECORD_SENDING;
  return s;
}

class CompLeaveTest : public ComponentToolTest {
protected:
  // Every wake-up a call left behind, and those they leave, carried out.
  static void Settle() {
    for (int i = 0; i < 40; ++i) QApplication::processEvents();
  }
};

enum class TLeave { DialogClosed, ProgramLeft, Terminated };

TEST_F(CompLeaveTest, AfterTheStopTheProgramGoesOnAndLeavingEndsTheCallUnreturned) {
  for (const TLeave leave : {TLeave::DialogClosed, TLeave::ProgramLeft, TLeave::Terminated}) {
    SCOPED_TRACE(leave == TLeave::DialogClosed  ? "the dialog's close box"
                 : leave == TLeave::ProgramLeft ? "leaving the program"
                                                : "a termination signal");
    std::unique_ptr<platform::TTerminationWatch> watch;
    if (leave == TLeave::Terminated) watch = std::make_unique<platform::TTerminationWatch>();
    Start("stubborn");
    ASSERT_NE(Session().CompForm, nullptr);
    Slot(0).Spin->SetValue(1);  // a millisecond's pause between its messages
    QApplication::processEvents();
    test_support::ClearRecords();

    // The host's events while the run goes on: a tick every 2 ms.
    int ticks = 0, ticksStopped = 0, goneOn = 0;
    bool toolLeftFirst = false, refusedOnce = false, runRefused = false;
    std::size_t answersAtStop = 0;
    QTimer ticker;
    ticker.setInterval(2);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      ++ticks;
      if (ticks == 5) {
        // Nothing calls into a component while one's call runs, and a
        // refused call says so.
        const TRunOutcome once = RunComponentOnce(test_support::ComponentPath("invert"), Session().CompParams, nullptr);
        runRefused = once.Loaded && once.Refused;
        refusedOnce =
            Session().Gate.Call(component_tool.Module, PXC_PRESET, nullptr, TCallScope::Image).End == TCallEnd::Refused;
      }
      if (ticks == 10) {
        Session().Runner.PreviewBtnClick();  // the user's Stop
        answersAtStop = StubbornSends().answers.size();
      }
      if (ticks <= 10 || ticksStopped++ != 20) return;
      // The stopped run has let 20 ticks through: the user leaves.
      switch (leave) {
        case TLeave::DialogClosed: Session().CompForm->Close(); break;
        case TLeave::ProgramLeft:
          EXPECT_TRUE(hosts.EndComponentRun([&] {
            ++goneOn;
            toolLeftFirst = c.CurrentTool == &pen;
          }));
          break;
        case TLeave::Terminated: std::raise(SIGTERM); break;
      }
    });
    ticker.start();
    // OK: returns only once the call has ended.
    Session().CompForm->OkBtn->Click();
    ticker.stop();
    Settle();

    EXPECT_TRUE(runRefused);
    EXPECT_TRUE(refusedOnce);
    EXPECT_GE(ticksStopped, 21) << "events handled after the stop";
    const Sent sent = StubbornSends();
    // Told to stop at every message after the stop, it sent on, and the
    // message it sent after being told while the user left got no answer.
    ASSERT_GT(sent.answers.size(), answersAtStop);
    for (std::size_t i = answersAtStop; i < sent.answers.size(); ++i) EXPECT_EQ(sent.answers[i], 1) << i;
    EXPECT_TRUE(sent.endsUnanswered);
    EXPECT_EQ(sent.sending, int(sent.answers.size()) + 1);
    const std::vector<std::int32_t> commands = test_support::RecordedCommands("stubborn");
    EXPECT_EQ(std::count(commands.begin(), commands.end(), PXC_DONE), 0) << "nothing more is sent to it";
    EXPECT_FALSE(pixmora::Progress().Running());
    EXPECT_EQ(Pixels(), original);
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(window->Doc.Modified, 0);
    if (leave == TLeave::Terminated) {
      // The program ends by its own way out: the tool goes with its windows.
      EXPECT_TRUE(platform::TerminationRequested());
      tools::SelectTool(&pen, false, -1);
      watch.reset();
    } else {
      EXPECT_EQ(c.CurrentTool, &pen);
    }
    EXPECT_FALSE(Loaded("stubborn"));
    if (leave == TLeave::ProgramLeft) {
      EXPECT_EQ(goneOn, 1);
      EXPECT_TRUE(toolLeftFirst);
    }
  }
  // The program goes on: another component runs as ever.
  Use("invert");
  tools::SelectTool(&component_tool, true, -1);
  Settle();
  EXPECT_EQ(Pixels(), Inverted());
}

// A stop the component heeds is not a leave: it returns as it pleases.
TEST_F(CompLeaveTest, ARunThatStopsWhenToldReturnsItself) {
  Start("slow");
  Slot(0).Spin->SetValue(1);
  QApplication::processEvents();
  bool asked = false;
  QTimer::singleShot(5, [&] { asked = hosts.EndComponentRun([] {}); });
  Session().CompForm->OkBtn->Click();
  Settle();
  EXPECT_TRUE(asked);
  const std::vector<std::int32_t> commands = test_support::RecordedCommands("slow");
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.back(), PXC_DONE) << "a component that returned is sent PXC_DONE";
  EXPECT_EQ(Pixels(), original);
}

// The host's handler faults while the component's call runs: the program
// ends, the fault being the host's to fix.
class FaultingHosts : public TFilterHosts {
public:
  void ComponentMessage(platform::TMessage&) override { *reinterpret_cast<volatile int*>(std::uintptr_t(0x40)) = 1; }
};

using CompLeaveDeathTest = CompLeaveTest;

TEST_F(CompLeaveDeathTest, AFaultOfTheHostsHandlerDuringACallEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        Start("fault");
        Slot(0).Spin->SetValue(7);  // sends its progress in the middle of the run
        FaultingHosts faulting;
        pixmora::SetFilterHostLink(&faulting);
        Session().CompForm->OkBtn->Click();
      },
      "");
}

}  // namespace
}  // namespace comp_leave_test
