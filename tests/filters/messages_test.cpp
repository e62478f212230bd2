// A running component's messages reach the main window's dispatcher and the
// component message handler behind it, synchronously, with their answers.
#include <cstring>

#include <gtest/gtest.h>

#include "app/forms/main_form.h"
#include "app/services/tool_link.h"
#include "filters/components/component_module.h"
#include "filters/components/host_record.h"
#include "filters/filter_hosts.h"
#include "platform/application.h"
#include "tests/filters/gate_send.h"
#include "tests/filters/plugins/recorder.h"
#include "tests/filters/plugins/recorder_host.h"

namespace messages_test {

using namespace pixmora;

namespace {

class RecordingHosts : public TFilterHostLink {
public:
  void ComponentMessage(platform::TMessage& m) override {
    got.push_back(m);
    // The result depends on the message number, so an answer that is lost or handed to the wrong
    // message shows up: message m must come back as m + 1000.
    m.Result = intptr_t(m.Msg) + 1000;
  }
  std::vector<platform::TMessage> got;
};

// The sender's answers: message number and result per message.
std::vector<std::pair<std::int64_t, std::int64_t>> RunSender() {
  filters::TComponentModule sender;
  EXPECT_TRUE(sender.Load(test_support::ComponentPath("sender")));
  std::uint32_t pixel = 0;
  PXCPARAMS p{};
  // The sender takes its host from this field at PXC_PROCESS and sends its messages there.
  p.hWnd = filters::MainWindowRecord();
  p.Src = p.Dst = &pixel;
  p.Width = p.Height = 1;
  // Cleared after Load, so the answers read below come from this run alone.
  test_support::ClearRecords();
  EXPECT_FALSE(test_support::GateSend(sender, PXC_PROCESS, &p, filters::TCallScope::Run));
  std::vector<std::pair<std::int64_t, std::int64_t>> answers;
  for (const auto& r : test_support::ComponentRecords()) {
    if (r.command != PXC_RECORD_ANSWER) continue;
    // The recorder keeps raw bytes; an answer's are two int64_t, the message number and then the
    // result.
    std::int64_t a[2];
    std::memcpy(a, r.data.data(), sizeof a);
    answers.push_back({a[0], a[1]});
  }
  return answers;
}

}  // namespace

TEST(ComponentMessages, ReachTheHandlerThroughTheMainWindow) {
  auto* main = new TMainForm(platform::Application());
  ASSERT_EQ(MainForm, main);
  RecordingHosts hosts;
  TFilterHostLink* old = SetFilterHostLink(&hosts);
  const auto answers = RunSender();
  // Both sizes are asserted before the loop, which indexes the two vectors up to 8.
  ASSERT_EQ(answers.size(), 9u);
  ASSERT_EQ(hosts.got.size(), 9u);
  for (unsigned i = 0; i < 9; ++i) {
    const unsigned msg = PXCM_PREVIEW + i;
    EXPECT_EQ(hosts.got[i].Msg, msg);
    // The sender builds both parameters from the message number: the number in the bits above the
    // low 16 with 3 below them, and ten times the number in LParam.
    EXPECT_EQ(hosts.got[i].WParam, (std::uintptr_t(msg) << 16) | 3);
    EXPECT_EQ(hosts.got[i].LParam, std::intptr_t(msg) * 10);
    EXPECT_EQ(answers[i], std::make_pair(std::int64_t(msg), std::int64_t(msg) + 1000));
  }
  // The program's hosts: no component tool is current, so every message is
  // refused (a new image has no pixels).
  filters::TFilterHosts program;
  SetFilterHostLink(&program);
  for (const auto& a : RunSender()) EXPECT_EQ(a.second, a.first == PXCM_NEWIMAGE ? 0 : PXCR_REFUSED) << a.first;
  // Both hosts are locals, so the old link goes back before they are destroyed.
  SetFilterHostLink(old);
  delete main;
}

TEST(ComponentMessages, WithoutAMainWindowTheAnswerIsZero) {
  // Holds after the test above only because that one deletes its form at the end.
  ASSERT_EQ(MainForm, nullptr);
  const auto answers = RunSender();
  ASSERT_EQ(answers.size(), 9u);
  for (const auto& a : answers) EXPECT_EQ(a.second, 0);
}

}  // namespace messages_test
