/*
 * Drives messages through hooks set on a control's window procedure and checks who gets them, in
 * what order, and what procedure is left when hooks stop, move, throw or lose their control. In
 * the fixture, the panel and the hooks made by Hook() write to one shared log, so comparing one
 * list checks both delivery and order. Freeing an empty control hook, or taking the procedure
 * again after a destroy, waits for the event loop, so the tests run processEvents before they look
 * at those results.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QCoreApplication>

#include "components/kit/win_hooks.h"
#include "platform/exceptions.h"
#include "platform/extctrls.h"
#include "platform/forms.h"
#include "tests/support/message_boxes.h"

namespace win_hooks_test {

using namespace platform;
using kit::TKitWindowHook;

namespace {

constexpr unsigned kMsg = WM_USER + 7;

// A panel that records the messages its own procedure gets.
class TRecordingPanel : public TPanel {
public:
  TRecordingPanel(TComponent* AOwner, std::vector<QString>* log) : TPanel(AOwner), log_(log) {}

protected:
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == kMsg || Message.Msg == WM_DESTROY) log_->push_back(QStringLiteral("control"));
    TPanel::Dispatch(Message);
  }

private:
  std::vector<QString>* log_;
};

struct Hooks : ::testing::Test {
  // Control hooks left empty by other tests go on the next turn.
  Hooks() { QCoreApplication::processEvents(); }
  // This body runs before the members are destroyed, so whatever the panel's own end leaves
  // pending waits for the next fixture's constructor.
  ~Hooks() override { QCoreApplication::processEvents(); }

  TKitWindowHook* Hook(const QString& name, bool handleBefore = false) {
    auto* hook = new TKitWindowHook(&owner);
    hook->BeforeMessage = [this, name, handleBefore](TComponent*, TMessage& m, bool& handled) {
      // Other messages are ignored, so the logs can be compared exactly.
      if (m.Msg != kMsg && m.Msg != WM_DESTROY) return;
      log.push_back(name + QStringLiteral(" before"));
      if (handleBefore) handled = true;
    };
    hook->AfterMessage = [this, name](TComponent*, TMessage& m, bool&) {
      if (m.Msg == kMsg || m.Msg == WM_DESTROY) log.push_back(name + QStringLiteral(" after"));
    };
    // Attaching fixes the hook's place: handlers of later Hook() calls run outside those of
    // earlier ones.
    hook->SetWinControl(&panel);
    return hook;
  }

  // Members are destroyed in reverse order: the panel goes first, while the log it writes to and
  // the owner of the hooks still exist.
  std::vector<QString> log;
  // Counters of procedures a test puts on the panel: they still count the
  // panel's last message when it is destroyed, after the test body.
  int mine = 0, later = 0;
  TForm owner{nullptr};
  TRecordingPanel panel{nullptr, &log};
};

using Log = std::vector<QString>;

TEST_F(Hooks, TwoHooksSeeEveryMessageTheLastAttachedFirst) {
  Hook("A");
  Hook("B");
  EXPECT_EQ(kit::ControlHookCount(), 1) << "one control hook per control";
  panel.Perform(kMsg);
  EXPECT_EQ(log, (Log{"B before", "A before", "control", "B after", "A after"}));
  log.clear();
  // Each message makes five entries as above, so two make ten; the posted one arrives only in
  // processEvents.
  SendMessage(&panel, kMsg);
  PostMessage(&panel, kMsg);
  QCoreApplication::processEvents();
  EXPECT_EQ(log.size(), 10u) << "sent and posted messages pass the hooks too";
}

TEST_F(Hooks, ABeforeHandlerThatHandlesKeepsTheMessageFromTheControlAndTheAfterHandlers) {
  Hook("A");
  Hook("B", true);
  panel.Perform(kMsg);
  // B's verdict also stops A's before handler, which would have run next.
  EXPECT_EQ(log, (Log{"B before"}));
}

TEST_F(Hooks, AHandledDestroyStillReachesTheControlAndExactlyOneAfterHandler) {
  Hook("A");
  Hook("B", true);
  panel.Perform(WM_DESTROY);
  EXPECT_EQ(log, (Log{"B before", "control", "B after"}));
  // The window procedure is given back, and taken again on the next turn.
  log.clear();
  panel.Perform(kMsg);
  EXPECT_EQ(log, (Log{"control"}));
  QCoreApplication::processEvents();
  log.clear();
  panel.Perform(kMsg);
  // B still handles the message, so its lone entry shows the hooks are back and the control is cut
  // off again.
  EXPECT_EQ(log, (Log{"B before"}));
}

TEST_F(Hooks, DeactivatingTheOnlyHookRestoresTheProcedureTheControlHad) {
  const TControl::TWndMethod original = panel.WindowProc;
  // Installed before the hook, so this is the procedure the hook must call and later put back;
  // mine grows on every message, hooked or not.
  panel.WindowProc = [this, original](TMessage& m) {
    ++mine;
    original(m);
  };
  TKitWindowHook* hook = Hook("A");
  panel.Perform(kMsg);
  EXPECT_EQ(mine, 1);
  hook->SetActive(false);
  log.clear();
  panel.Perform(kMsg);
  EXPECT_EQ(mine, 2);
  EXPECT_EQ(log, (Log{"control"}));
  hook->SetActive(true);
  log.clear();
  panel.Perform(kMsg);
  EXPECT_EQ(log, (Log{"A before", "control", "A after"}));
  EXPECT_EQ(mine, 3);
}

TEST_F(Hooks, AProcedureInstalledOverTheHookStaysWhenTheHookGoes) {
  TKitWindowHook* hook = Hook("A");
  // The new procedure keeps calling this saved one, so it has to go on working after its control
  // hook is freed.
  const TControl::TWndMethod hooked = panel.WindowProc;
  panel.WindowProc = [this, hooked](TMessage& m) {
    ++later;
    hooked(m);
  };
  hook->SetActive(false);
  QCoreApplication::processEvents();  // the control hook, now empty, goes
  EXPECT_EQ(kit::ControlHookCount(), 0);
  log.clear();
  panel.Perform(kMsg);
  EXPECT_EQ(later, 1);
  EXPECT_EQ(log, (Log{"control"})) << "the chain still reaches the control";
}

TEST_F(Hooks, AThrowingHandlerIsReportedAndTheMessageStillArrives) {
  test_support::RecordingBoxes boxes;
  TKitWindowHook* hook = Hook("A");
  // Replaces the logging handler, hence no "A before" below. It throws before handled could be
  // set, so the message goes on.
  hook->BeforeMessage = [](TComponent*, TMessage& m, bool&) {
    if (m.Msg == kMsg) throw EConvertError("bad hook");
  };
  panel.Perform(kMsg);
  EXPECT_EQ(log, (Log{"control", "A after"}));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("bad hook")));
}

TEST_F(Hooks, MovingAHookToAnotherControlFreesTheControlHookLeftEmpty) {
  TKitWindowHook* hook = Hook("A");
  TRecordingPanel other(nullptr, &log);
  hook->SetWinControl(&other);
  EXPECT_EQ(hook->WinControl(), &other);
  QCoreApplication::processEvents();
  EXPECT_EQ(kit::ControlHookCount(), 1);
  panel.Perform(kMsg);
  other.Perform(kMsg);
  // The first "control" is the old panel, now without a hook; the other three entries come from
  // the new one.
  EXPECT_EQ(log, (Log{"control", "A before", "control", "A after"}));
  // Detaches while the local panel still exists, since the hook belongs to the fixture's owner and
  // outlives it.
  hook->SetWinControl(nullptr);
}

TEST_F(Hooks, AControlThatGoesTakesItsHooksAlongQuietly) {
  auto control = std::make_unique<TRecordingPanel>(nullptr, &log);
  auto* hook = new TKitWindowHook(&owner);
  int calls = 0;
  // Counts without a filter, so a single message reaching the handler during destruction would
  // show.
  hook->AfterMessage = [&](TComponent*, TMessage&, bool&) { ++calls; };
  hook->SetWinControl(control.get());
  control.reset();
  EXPECT_EQ(hook->WinControl(), nullptr);
  EXPECT_EQ(calls, 0) << "no handler runs for a control being destroyed";
  QCoreApplication::processEvents();
  EXPECT_EQ(kit::ControlHookCount(), 0);
}

TEST_F(Hooks, AHookOnAFormSeesTheFramesOwnMessages) {
  TForm form(nullptr);
  TKitWindowHook hook(&owner);
  std::vector<unsigned> seen;
  hook.AfterMessage = [&](TComponent*, TMessage& m, bool&) {
    // Only this message is kept, so the comparison below also proves it came exactly once.
    if (m.Msg == WM_INITMENUPOPUP) seen.push_back(m.Msg);
  };
  hook.SetWinControl(&form);
  form.PrepareSystemMenu();
  EXPECT_EQ(seen, std::vector<unsigned>{WM_INITMENUPOPUP});
}

}  // namespace

}  // namespace win_hooks_test
