// The component messages as the handler answers them: the dialog's buttons,
// a new image, the parameters' attributes, the automatic preview and
// progress; nothing under another tool.
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <QApplication>

#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "components/docking/ds_progress.h"
#include "components/kit/spin_edit.h"
#include "filters/components/component_dialog.h"
#include "filters/components/component_messages.h"
#include "filters/components/component_values.h"
#include "platform/extctrls.h"
#include "platform/stdctrls.h"
#include "tests/filters/component_tool_fixture.h"
#include "tools/core/tool_manager.h"

namespace comp_messages_test {
namespace {

using namespace filters;
using comp_form_test::Session;
using component_tool_fixture::ComponentToolTest;

// A message as the running component sends it from inside one of its calls
// working on scope (by default a call on the image, such as PXC_SETPARAMS),
// and what waited for that call carried out.
std::intptr_t Send(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam, TCallScope scope = TCallScope::Image) {
  platform::TMessage m{};
  m.Msg = msg;
  m.WParam = wParam;
  m.LParam = lParam;
  if (TCompSession* session = RunningCompSession()) {
    // Each message stands for a call the user started, not one the
    // component asked for.
    session->Gate.UserActs();
    session->Gate.Within(scope, [&m] { ComponentMessage(m); });
  } else {
    ComponentMessage(m);
  }
  // What waited for the call goes to the component once it has returned.
  QApplication::processEvents();
  return m.Result;
}

std::uintptr_t Param(int n, int attribute) { return std::uintptr_t(n) | std::uintptr_t(attribute) << 16; }

std::int32_t Value(int offset) {
  std::int32_t v;
  std::memcpy(&v, Session().CompValues.data() + offset, 4);
  return v;
}

// The "dialog" component's value block: C at 0, F 4, G 12, I 16, L 20, O 24,
// P 28, S 32.
constexpr int AtI = 16, AtL = 20, AtO = 24, AtS = 32, AtF = 4;

class CompMessagesTest : public ComponentToolTest {
protected:
  int SetParamsSent() const {
    int n = 0;
    for (std::int32_t command : test_support::RecordedCommands(loaded)) n += command == PXC_SETPARAMS;
    return n;
  }
};

TEST_F(CompMessagesTest, SetParamChangesValuesAsAUserWouldAndTheBlockFollows) {
  Window(101, 51);
  Start("dialog");
  ASSERT_NE(Session().CompForm, nullptr);
  // A point: x in the high word.
  Send(PXCM_SETPARAM, Param(8, PXCA_VALUE), 0x8000FFFF);
  EXPECT_EQ(Slot(7).Spin->GetAsInteger(), 50);
  EXPECT_EQ(Slot(7).SpinY->GetAsInteger(), 50);
  // Three changes without the automatic preview: no values reach the
  // component, the block holds all three.
  Send(PXCM_AUTOPREVIEW_OFF, 0, 0);
  test_support::ClearRecords();
  Send(PXCM_SETPARAM, Param(5, PXCA_VALUE), 77);
  Send(PXCM_SETPARAM, Param(9, PXCA_VALUE), 3);
  Send(PXCM_SETPARAM, Param(6, PXCA_VALUE), 1);
  EXPECT_EQ(SetParamsSent(), 0);
  Send(PXCM_AUTOPREVIEW_ON, 0, 0);
  EXPECT_EQ(Value(AtI), 77);
  EXPECT_EQ(Value(AtS), 3);
  EXPECT_EQ(Value(AtL), 1);
  EXPECT_EQ(Slot(8).ValueText->Caption(), QStringLiteral("3"));
  // With it each change is sent once: the list, whose index fires no change
  // of its own, the swatch and the image choice too.
  const struct {
    const char* what;
    int n;
    std::intptr_t value;
    int sent;
  } changes[] = {{"list", 6, 3, 1}, {"colour", 7, 0x123456, 1}, {"image", 4, 1, 1}, {"integer", 5, 12, 1}};
  for (const auto& k : changes) {
    SCOPED_TRACE(k.what);
    test_support::ClearRecords();
    Send(PXCM_SETPARAM, Param(k.n, PXCA_VALUE), k.value);
    EXPECT_EQ(SetParamsSent(), k.sent);
  }
  EXPECT_EQ(Value(AtL), 3);
  EXPECT_EQ(std::uint32_t(Value(AtO)), 0x123456u);
  // A double at lParam.
  const double amount = 2.25;
  Send(PXCM_SETPARAM, Param(3, PXCA_VALUE), reinterpret_cast<std::intptr_t>(&amount));
  double sent;
  std::memcpy(&sent, Session().CompValues.data() + AtF, 8);
  EXPECT_EQ(sent, 2.25);
}

TEST_F(CompMessagesTest, SetParamRetitlesLimitsShowsAndEnables) {
  Start("dialog");
  const char caption[] = "Retitled";
  Send(PXCM_SETPARAM, Param(2, PXCA_CAPTION), reinterpret_cast<std::intptr_t>(caption));
  EXPECT_EQ(Slot(1).Check->Caption(), QStringLiteral("Retitled"));
  Send(PXCM_SETPARAM, Param(5, PXCA_CAPTION), reinterpret_cast<std::intptr_t>(caption));
  EXPECT_EQ(Entry().CaptionLabels[4]->Caption(), QStringLiteral("Retitled"));
  // Limits that keep the value fire nothing; one that moves it (10 to 5)
  // is one change, sent with the value shown.
  test_support::ClearRecords();
  Send(PXCM_SETPARAM, Param(5, PXCA_MAX), 5);
  EXPECT_EQ(SetParamsSent(), 1);
  Send(PXCM_SETPARAM, Param(5, PXCA_MIN), 2);
  Send(PXCM_SETPARAM, Param(5, PXCA_STEP), 3);
  EXPECT_EQ(double(Slot(4).Spin->MaxValue()), 5.0);
  EXPECT_EQ(double(Slot(4).Spin->MinValue()), 2.0);
  EXPECT_EQ(double(Slot(4).Spin->Increment()), 3.0);
  EXPECT_EQ(Slot(4).Spin->text(), QStringLiteral("5"));
  EXPECT_EQ(Value(AtI), 5);
  EXPECT_EQ(SetParamsSent(), 1);
  std::int32_t told;
  std::memcpy(&told, LastData(PXC_SETPARAMS).data() + AtI, 4);
  EXPECT_EQ(told, 5);
  const double low = 0.25;
  Send(PXCM_SETPARAM, Param(3, PXCA_MIN), reinterpret_cast<std::intptr_t>(&low));
  EXPECT_EQ(double(Slot(2).Spin->MinValue()), 0.25);
  Send(PXCM_SETPARAM, Param(9, PXCA_STEP), 0x10020);
  EXPECT_EQ(Slot(8).Slider->LargeChange(), 0x20);
  // Visible and enabled reach the control and its caption.
  Send(PXCM_SETPARAM, Param(9, PXCA_VISIBLE), 0);
  EXPECT_FALSE(Slot(8).Slider->Visible());
  EXPECT_FALSE(Entry().CaptionLabels[8]->Visible());
  Send(PXCM_SETPARAM, Param(6, PXCA_ENABLED), 0);
  EXPECT_FALSE(Slot(5).List->Enabled());
  // Numbers outside 1..12, a caption nobody can read: nothing.
  Send(PXCM_SETPARAM, Param(13, PXCA_VISIBLE), 0);
  Send(PXCM_SETPARAM, Param(0, PXCA_VISIBLE), 0);
  Send(PXCM_SETPARAM, Param(5, PXCA_CAPTION), 0x40);
  EXPECT_EQ(Entry().CaptionLabels[4]->Caption(), QStringLiteral("Retitled"));
}

// Limits, steps, decimals and values a component may send: at the integer
// limits, crossing each other, out of range, not finite. The dialog paints,
// what each control shows is what the block sends, and after every message
// the component holds that block: a value a message moved (a limit that
// clamps it, decimals that round it) reaches it as one change.
TEST_F(CompMessagesTest, HostileLimitsKeepWhatIsShownWhatIsSent) {
  Window(40, 30);
  Start("dialog");
  ASSERT_NE(Session().CompForm, nullptr);
  const double huge = 1.7976931348623157e308, low = -huge, pi = 3.14159265358979, half = 1.5;
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  auto at = [](const double& d) { return reinterpret_cast<std::intptr_t>(&d); };
  struct Message {
    int attribute;
    std::intptr_t lParam;
  };
  const struct {
    int n;  // 9 S, 5 I, 3 F, 6 L
    std::vector<Message> messages;
    double shown;
  } cases[] = {
      // The limit set last holds and the slider is narrowed from its other
      // end: a minimum of INT_MIN takes the maximum below 0, a maximum of
      // INT_MAX - 1 then the minimum up to 15, and the value follows.
      {9, {{PXCA_MIN, INT32_MIN}, {PXCA_MAX, INT32_MAX - 1}, {PXCA_STEP, 2}}, 15},
      {9, {{PXCA_MAX, INT32_MAX}, {PXCA_MIN, INT32_MIN}, {PXCA_VALUE, INT32_MAX}}, -3},
      {9, {{PXCA_STEP, 0xFFFF}, {PXCA_MAX, INT32_MAX}, {PXCA_VALUE, INT32_MAX}}, INT32_MAX},
      {9, {{PXCA_MAX, 100}, {PXCA_MIN, 300}, {PXCA_VALUE, 0}}, 300},
      {5, {{PXCA_MIN, 200}, {PXCA_MAX, 100}, {PXCA_VALUE, INT32_MIN}}, 1},
      {5, {{PXCA_MAX, INT32_MIN + 50}, {PXCA_VALUE, INT32_MAX}}, INT32_MIN + 50},
      {5, {{PXCA_MIN, INT32_MIN}, {PXCA_MAX, INT32_MAX}, {PXCA_STEP, INT32_MIN}, {PXCA_VALUE, -7}}, -7},
      {3, {{PXCA_MIN, at(huge)}, {PXCA_MAX, at(low)}, {PXCA_VALUE, at(pi)}}, 3.14},
      {3, {{PXCA_MAX, at(huge)}, {PXCA_DECIMALS, 99}, {PXCA_VALUE, at(pi)}}, 3.14159265358979},
      {3, {{PXCA_DECIMALS, -5}, {PXCA_VALUE, at(half)}}, 2},
      {3, {{PXCA_MIN, at(inf)}, {PXCA_MAX, at(nan)}, {PXCA_STEP, at(inf)}, {PXCA_VALUE, at(nan)}}, 2},
      {6, {{PXCA_VALUE, INT32_MIN}}, 0},
      {6, {{PXCA_VALUE, INT32_MAX}}, 0},
      // Limits that move a value set before them.
      {5, {{PXCA_MIN, 1}, {PXCA_MAX, 1000}, {PXCA_VALUE, 900}, {PXCA_MAX, 40}}, 40},
      {5, {{PXCA_VALUE, 20}, {PXCA_MIN, 30}}, 30},
      {3,
       {{PXCA_MIN, at(low)}, {PXCA_MAX, at(huge)}, {PXCA_DECIMALS, 4}, {PXCA_VALUE, at(pi)}, {PXCA_DECIMALS, 1}},
       3.1},
      {3, {{PXCA_DECIMALS, 2}, {PXCA_VALUE, at(pi)}, {PXCA_MAX, at(half)}}, 1.5},
      {9, {{PXCA_MIN, 0}, {PXCA_MAX, 255}, {PXCA_VALUE, 200}, {PXCA_MAX, 100}}, 100},
      {9, {{PXCA_VALUE, 5}, {PXCA_MIN, 50}}, 50},
      {6, {{PXCA_VALUE, 2}}, 2},
  };
  // The block the component holds: the one activation sent.
  std::vector<unsigned char> told = LastData(PXC_SETPARAMS);
  for (const auto& k : cases) {
    SCOPED_TRACE(::testing::Message() << "parameter " << k.n << ", shown " << k.shown);
    const int offset = k.n == 9 ? AtS : k.n == 5 ? AtI : k.n == 3 ? AtF : AtL;
    const int type = Entry().ParTypes[std::size_t(k.n - 1)];
    for (const Message& m : k.messages) {
      SCOPED_TRACE(::testing::Message() << "attribute " << m.attribute);
      test_support::ClearRecords();
      Send(PXCM_SETPARAM, Param(k.n, m.attribute), m.lParam);
      EXPECT_LE(SetParamsSent(), 1);
      ReadParamControls(Session());
      // What the component was last sent, for every parameter.
      std::vector<unsigned char> block = LastData(PXC_SETPARAMS);
      if (block.empty()) block = told;
      ASSERT_EQ(block.size(), std::size_t(PXC_VALUES_SIZE));
      EXPECT_EQ(block, std::vector<unsigned char>(Session().CompValues.begin(),
                                                  Session().CompValues.begin() + PXC_VALUES_SIZE));
      const comp_form_test::ShownAndSent held =
          comp_form_test::ShownAndSentOf(Slot(k.n - 1), type, block.data() + offset);
      EXPECT_EQ(held.shown, held.sent);
      told = block;
    }
    EXPECT_FALSE(Session().CompForm->grab().isNull());
    ReadParamControls(Session());
    const comp_form_test::ShownAndSent v =
        comp_form_test::ShownAndSentOf(Slot(k.n - 1), type, Session().CompValues.data() + offset);
    EXPECT_EQ(v.shown, v.sent);
    EXPECT_EQ(v.shown, k.shown);
    if (platform::TScrollBar* bar = Slot(8).Slider) {
      EXPECT_LE(std::int64_t(bar->Max()) - bar->Min() + bar->LargeChange(), std::int64_t(INT32_MAX));
    }
    const kit::TKitSpinEdit* amount = Slot(2).Spin;
    EXPECT_GE(amount->Decimal(), 0);
    EXPECT_LE(amount->Decimal(), 15);
    EXPECT_TRUE(std::isfinite(double(amount->MinValue())) && std::isfinite(double(amount->MaxValue())));
    EXPECT_TRUE(std::isfinite(double(amount->Increment())));
  }
}

// The two components that once ended the whole program as their dialog was
// painted: a slider over the whole 32-bit range, and one that sends its
// slider the limits INT_MIN and INT_MAX - 1 with the page step 2 from every
// run. Each runs to its end, and the picture is what it made.
TEST_F(CompMessagesTest, SlidersAtTheIntegerLimitsRunToTheEnd) {
  Window(40, 30);
  for (const char* name : {"hugeslide", "slidelimits"}) {
    SCOPED_TRACE(name);
    Start(name);
    ASSERT_NE(Session().CompForm, nullptr);
    EXPECT_FALSE(Session().CompForm->grab().isNull());
    QApplication::processEvents();
    const platform::TScrollBar* bar = Slot(0).Slider;
    ASSERT_NE(bar, nullptr);
    EXPECT_LE(std::int64_t(bar->Max()) - bar->Min() + bar->LargeChange(), std::int64_t(INT32_MAX));
    Session().CompForm->PreviewBtn->Click();
    EXPECT_FALSE(Session().CompForm->grab().isNull());
    ReadParamControls(Session());
    const comp_form_test::ShownAndSent v =
        comp_form_test::ShownAndSentOf(Slot(0), PXCT_SLIDER, Session().CompValues.data());
    EXPECT_EQ(v.shown, v.sent);
    Session().CompForm->OkBtn->Click();
    EXPECT_EQ(Session().CompForm, nullptr);
    EXPECT_EQ(test_support::RecordedCommands(loaded).back(), PXC_DONE);
    EXPECT_EQ(Pixels(), Inverted());
    original = Pixels();
  }
}

TEST_F(CompMessagesTest, NewImageOfTheBackgroundColourThatCancelTakesBack) {
  // The tools follow the background swatch.
  tools::Context().BackColor = 0x336699;
  Start("dialog");
  constexpr TCallScope run = TCallScope::Run;
  // Asked outside the run on the image (the next run would put the old
  // picture back at once, unseen), it is refused.
  for (TCallScope scope : {TCallScope::Image, TCallScope::OwnPicture, TCallScope::Leaving}) {
    EXPECT_EQ(Send(PXCM_NEWIMAGE, 37, 23, scope), 0);
    EXPECT_EQ(QSize(window->Doc.Width(), window->Doc.Height()), QSize(40, 30));
  }
  EXPECT_EQ(Send(PXCM_NEWIMAGE, 0, 100, run), 0);
  EXPECT_EQ(Send(PXCM_NEWIMAGE, 200, 0, run), 0);
  const std::intptr_t pixels = Send(PXCM_NEWIMAGE, 200, 100, run);
  EXPECT_EQ(pixels, reinterpret_cast<std::intptr_t>(window->Doc.pixels));
  ASSERT_EQ(QSize(window->Doc.Width(), window->Doc.Height()), QSize(200, 100));
  for (std::uint32_t p : Pixels()) ASSERT_EQ(p, 0x336699u);
  // No memory: the image stays.
  const std::uint64_t limit = rasteron::Buffer::SetAllocLimit(64);
  EXPECT_EQ(Send(PXCM_NEWIMAGE, 300, 300, run), 0);
  rasteron::Buffer::SetAllocLimit(limit);
  EXPECT_EQ(QSize(window->Doc.Width(), window->Doc.Height()), QSize(200, 100));
  Session().CompForm->CancelBtn->Click();
  EXPECT_EQ(QSize(window->Doc.Width(), window->Doc.Height()), QSize(40, 30));
  EXPECT_EQ(Pixels(), original);
  // Under another tool nothing is done.
  EXPECT_EQ(Send(PXCM_NEWIMAGE, 200, 100, run), 0);
  EXPECT_EQ(QSize(window->Doc.Width(), window->Doc.Height()), QSize(40, 30));
  EXPECT_EQ(Send(PXCM_PROGRESS, 1, 0, run), PXCR_REFUSED);
}

TEST_F(CompMessagesTest, ANewImageInTheMiddleOfARunKeepsTheOldPixelsTillTheCallReturns) {
  Start("select");
  Slot(0).Spin->SetValue(1);
  Session().CompForm->PreviewBtn->Click();
  ASSERT_EQ(QSize(window->Doc.Width(), window->Doc.Height()), QSize(200, 100));
  const std::vector<unsigned char> answer = LastData(1);  // the recorder's answer record
  ASSERT_EQ(answer.size(), 16u);
  std::int64_t pixels;
  std::memcpy(&pixels, answer.data() + 8, 8);
  EXPECT_EQ(pixels, reinterpret_cast<std::int64_t>(window->Doc.pixels));
  Session().CompForm->CancelBtn->Click();
  EXPECT_EQ(Pixels(), original);
}

TEST_F(CompMessagesTest, ButtonsAndProgressAnswer) {
  Start("dialog");
  // Outside a run the answer is "stop".
  EXPECT_EQ(Send(PXCM_PROGRESS, 1, 0), 1);
  // The progress bar is the run's.
  EXPECT_EQ(Send(PXCM_PROGRESSMAX, 77, 0), PXCR_REFUSED);
  EXPECT_EQ(Send(PXCM_PROGRESSMAX, 77, 0, TCallScope::Run), PXCR_DONE);
  EXPECT_EQ(window->ProgressBar->Max(), 77);
  EXPECT_EQ(Send(PXCM_PREVIEW, 0, 0), PXCR_DONE);
  EXPECT_EQ(FinalRuns(), 1);
  EXPECT_EQ(Pixels(), Inverted());
  EXPECT_EQ(Send(PXCM_OK, 0, 0), PXCR_DONE);
  EXPECT_EQ(c.CurrentTool, &pen);
  EXPECT_EQ(Steps(), 1);
  Start("dialog");
  EXPECT_EQ(Send(PXCM_CANCEL, 0, 0), PXCR_DONE);
  EXPECT_EQ(c.CurrentTool, &pen);
}

TEST_F(CompMessagesTest, EveryMessageFromInsideARunIsAnsweredAndTheRunItStoppedLeavesNothing) {
  // The sender's run sends each message in turn: its Preview stops the run,
  // OK and Cancel are refused during a run, so is a value of a parameter it
  // has not, and the image it asked for goes with the tool.
  Start("sender");
  EXPECT_EQ(c.CurrentTool, &pen);
  std::vector<std::pair<std::int64_t, std::int64_t>> answers;
  for (const auto& r : test_support::ComponentRecords())
    if (r.component == "sender" && r.command == 1 && r.data.size() == 16) {
      std::int64_t a[2];
      std::memcpy(a, r.data.data(), 16);
      answers.push_back({a[0], a[1]});
    }
  ASSERT_EQ(answers.size(), 9u);
  for (const auto& [msg, answer] : answers) {
    SCOPED_TRACE(msg);
    if (msg == PXCM_NEWIMAGE) EXPECT_NE(answer, 0);
    else if (msg == PXCM_PROGRESS) EXPECT_EQ(answer, 1);
    else if (msg == PXCM_OK || msg == PXCM_CANCEL || msg == PXCM_SETPARAM) EXPECT_EQ(answer, PXCR_REFUSED);
    else EXPECT_EQ(answer, PXCR_DONE);
  }
  QApplication::processEvents();
  EXPECT_EQ(c.CurrentTool, &pen);
  EXPECT_EQ(QSize(window->Doc.Width(), window->Doc.Height()), QSize(40, 30));
  EXPECT_EQ(Pixels(), original);
  EXPECT_EQ(Steps(), 0);
  EXPECT_FALSE(Loaded("sender"));
}

TEST_F(CompMessagesTest, OkFromInsideACallWaitsTillTheCallReturns) {
  Start("select");
  Slot(0).Spin->SetValue(2);  // a click presses OK
  component_tool.Click();
  // The component still ran when it asked: the tool ends after its call.
  EXPECT_EQ(c.CurrentTool, &component_tool);
  QApplication::processEvents();
  EXPECT_EQ(c.CurrentTool, &pen);
  EXPECT_EQ(Steps(), 1);
  EXPECT_FALSE(Loaded("select"));
}

TEST_F(CompMessagesTest, AnInstantPreviewIsToldToStop) {
  Start("faultdlg");
  Slot(0).Spin->SetValue(13);  // a row at a time, asking whether to go on
  const pixmora::UDBuffer& source = Session().PreviewSource;
  const pixmora::UDBuffer& result = Session().PreviewResult;
  ASSERT_TRUE(result.pixels);
  for (int y = 0; y < source.Height(); ++y)
    for (int x = 0; x < source.Width(); ++x) {
      const std::uint32_t s = *source.PixelAt(x, y), r = *result.PixelAt(x, y);
      ASSERT_EQ(r, y == 0 ? (s & 0xFF000000u) | (~s & 0xFFFFFFu) : s) << x << "," << y;
    }
}

}  // namespace
}  // namespace comp_messages_test
