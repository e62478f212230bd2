// Nothing calls into a component while one of its calls runs, and each
// message it sends from inside a call does only what that call may: values
// it sets there reach it once, after the call, as one block equal to the
// dialog's controls; a value it only repeats is not sent back; one that never
// agrees with its dialog is heard a bounded number of times; and a message
// from a preview of its own leaves the user's picture, its size, undo and
// changed mark and the window as they were.
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include <QApplication>

#include "app/document/undo.h"
#include "app/forms/image_forms.h"
#include "components/docking/ds_progress.h"
#include "components/kit/spin_edit.h"
#include "filters/components/component_dialog.h"
#include "filters/components/component_messages.h"
#include "platform/extctrls.h"
#include "platform/stdctrls.h"
#include "tests/filters/component_tool_fixture.h"
#include "tools/core/tool_manager.h"

namespace comp_calls_test {
namespace {

using namespace filters;
using comp_form_test::Session;
using component_tool_fixture::ComponentToolTest;

std::uintptr_t Param(int n, int attribute) { return std::uintptr_t(n) | std::uintptr_t(attribute) << 16; }

// The value components' block: L 0, I 4, F 8, O 16, G 20, C 24, S 28, P 32.
struct ValueType {
  const char* name;
  int n, offset;
  // The message's lParam that sets the value the block holds at offset
  // again, or moves it on.
  std::intptr_t (*same)(const unsigned char* at);
  std::intptr_t (*next)(const unsigned char* at);
};

std::int32_t Get32(const unsigned char* at) {
  std::int32_t v;
  std::memcpy(&v, at, 4);
  return v;
}

double amount;  // the F value a message points to

std::intptr_t SameAmount(const unsigned char* at) {
  std::memcpy(&amount, at, 8);
  return reinterpret_cast<std::intptr_t>(&amount);
}
std::intptr_t NextAmount(const unsigned char* at) {
  std::memcpy(&amount, at, 8);
  amount = amount + 0.5 > 10 ? 0.5 : amount + 0.5;
  return reinterpret_cast<std::intptr_t>(&amount);
}
// A point: the block's first word is x, the message's high word.
std::intptr_t SamePoint(const unsigned char* at) {
  const auto p = std::uint32_t(Get32(at));
  return std::intptr_t((p & 0xFFFF) << 16 | p >> 16);
}
std::intptr_t NextPoint(const unsigned char* at) {
  const auto p = std::uint32_t(Get32(at));
  return std::intptr_t(((p + 8192) & 0xFFFF) << 16 | p >> 16);
}

const ValueType Types[] = {
    {"list", 1, 0, [](const unsigned char* at) { return std::intptr_t(Get32(at)); },
     [](const unsigned char* at) { return std::intptr_t(Get32(at) % 3 + 1); }},
    {"integer", 2, 4, [](const unsigned char* at) { return std::intptr_t(Get32(at)); },
     [](const unsigned char* at) { return std::intptr_t((Get32(at) + 7) % 101); }},
    {"float", 3, 8, SameAmount, NextAmount},
    {"colour", 4, 16, [](const unsigned char* at) { return std::intptr_t(Get32(at)); },
     [](const unsigned char* at) { return std::intptr_t(Get32(at) ^ 0x102030); }},
    {"image", 5, 20, [](const unsigned char* at) { return std::intptr_t(Get32(at)); },
     [](const unsigned char* at) { return std::intptr_t(Get32(at) == 1 ? 2 : 1); }},
    {"check", 6, 24, [](const unsigned char* at) { return std::intptr_t(Get32(at)); },
     [](const unsigned char* at) { return std::intptr_t(!Get32(at)); }},
    {"slider", 7, 28, [](const unsigned char* at) { return std::intptr_t(Get32(at)); },
     [](const unsigned char* at) { return std::intptr_t((Get32(at) + 5) % 256); }},
    {"point", 8, 32, SamePoint, NextPoint},
};

class CompCallsTest : public ComponentToolTest {
protected:
  void SetUp() override {
    ComponentToolTest::SetUp();
    // A second window, so that an image parameter can change.
    Window(40, 30);
    window->Doc.Modified = 0;
  }
  void TearDown() override {
    test_support::SetPlan(nullptr);
    ComponentToolTest::TearDown();
  }

  // Every wake-up a call left behind, and those they leave, carried out.
  static void Settle() {
    for (int i = 0; i < 4 * MaxOwnRounds + 8; ++i) QApplication::processEvents();
  }
  int SetParamsSent() const {
    int n = 0;
    for (std::int32_t command : test_support::RecordedCommands(loaded)) n += command == PXC_SETPARAMS;
    return n;
  }
  // The block the component holds equals what the dialog's controls give.
  void ExpectHeldEqualsShown() {
    ASSERT_NE(Session().CompForm, nullptr);
    ReadParamControls(Session());
    const std::vector<unsigned char> held = LastData(PXC_SETPARAMS);
    ASSERT_EQ(held.size(), std::size_t(PXC_VALUES_SIZE));
    EXPECT_EQ(held,
              std::vector<unsigned char>(Session().CompValues.begin(), Session().CompValues.begin() + PXC_VALUES_SIZE));
  }
  // The answers the component recorded for a message.
  std::vector<std::int64_t> Answers(unsigned msg) const {
    std::vector<std::int64_t> out;
    for (const auto& r : test_support::ComponentRecords())
      if (r.component == loaded && r.command == PXC_RECORD_ANSWER && r.data.size() == 16) {
        std::int64_t a[2];
        std::memcpy(a, r.data.data(), 16);
        if (a[0] == std::int64_t(msg)) out.push_back(a[1]);
      }
    return out;
  }
};

// The component sends parameter n's value back from inside PXC_SETPARAMS:
// the list that once answered with PXC_SETPARAMS inside PXC_SETPARAMS
// without end, and every other type.
TEST_F(CompCallsTest, AValueSentBackFromInsideItsSetParamsIsNotSentAgain) {
  for (const ValueType& type : Types) {
    SCOPED_TRACE(type.name);
    test_support::SetPlan([&type](std::int32_t command, const void* data) -> std::vector<PXCTESTMSG> {
      if (command != PXC_SETPARAMS) return {};
      return {
          {PXCM_SETPARAM, Param(type.n, PXCA_VALUE), type.same(static_cast<const unsigned char*>(data) + type.offset)}};
    });
    Start("scripted");
    ASSERT_EQ(c.CurrentTool, &component_tool);
    Settle();
    EXPECT_EQ(SetParamsSent(), 1);
    EXPECT_EQ(test_support::ReenteredCalls(loaded), 0);
    ExpectHeldEqualsShown();
    // A change by the user: one block, which the component sends back.
    test_support::ClearRecords();
    Slot(1).Spin->SetValue(33);
    Settle();
    EXPECT_EQ(SetParamsSent(), 1);
    EXPECT_EQ(test_support::ReenteredCalls(loaded), 0);
    ExpectHeldEqualsShown();
    Session().CompForm->CancelBtn->Click();
    EXPECT_EQ(Pixels(), original);
  }
}

// The component sets parameter n from inside PXC_SETPARAMS to a value of
// its choice once: that value reaches it once, after the call.
TEST_F(CompCallsTest, AValueChangedFromInsideItsSetParamsIsSentOnceAfterTheCall) {
  for (const ValueType& type : Types) {
    SCOPED_TRACE(type.name);
    // The value it wants, chosen from the first block and asked for in
    // every block after.
    bool chosen = false;
    std::intptr_t wanted = 0;
    test_support::SetPlan([&](std::int32_t command, const void* data) -> std::vector<PXCTESTMSG> {
      if (command != PXC_SETPARAMS) return {};
      if (!chosen) wanted = type.next(static_cast<const unsigned char*>(data) + type.offset);
      chosen = true;
      return {{PXCM_SETPARAM, Param(type.n, PXCA_VALUE), wanted}};
    });
    Start("scripted");
    Settle();
    EXPECT_EQ(SetParamsSent(), 2);
    EXPECT_EQ(test_support::ReenteredCalls(loaded), 0);
    ExpectHeldEqualsShown();
    // The second block is not the first: it holds the component's change.
    std::vector<std::vector<unsigned char>> blocks;
    for (const auto& r : test_support::ComponentRecords())
      if (r.component == loaded && r.command == PXC_SETPARAMS) blocks.push_back(r.data);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_NE(blocks[0], blocks[1]);
    Session().CompForm->CancelBtn->Click();
  }
}

// The component answers every block with a change of parameter n: after a
// bounded number of blocks its value messages go unheard, and the block it
// holds is what the dialog shows.
TEST_F(CompCallsTest, AComponentThatNeverAgreesIsHeardABoundedNumberOfTimes) {
  for (const ValueType& type : Types) {
    SCOPED_TRACE(type.name);
    test_support::SetPlan([&type](std::int32_t command, const void* data) -> std::vector<PXCTESTMSG> {
      if (command != PXC_SETPARAMS) return {};
      return {
          {PXCM_SETPARAM, Param(type.n, PXCA_VALUE), type.next(static_cast<const unsigned char*>(data) + type.offset)}};
    });
    Start("scripted");
    Settle();
    EXPECT_EQ(SetParamsSent(), 1 + MaxOwnRounds);
    EXPECT_EQ(test_support::ReenteredCalls(loaded), 0);
    ExpectHeldEqualsShown();
    // The user's change starts the count again.
    test_support::ClearRecords();
    Slot(1).Spin->SetValue(33);
    Settle();
    EXPECT_EQ(SetParamsSent(), 1 + MaxOwnRounds);
    ExpectHeldEqualsShown();
    Session().CompForm->CancelBtn->Click();
  }
}

// The standalone components that try a person's patience: Reassert sends
// every value back, Stepper moves every value on, from inside PXC_SETPARAMS.
TEST_F(CompCallsTest, TheReassertingAndSteppingComponentsEnd) {
  for (const char* name : {"reassert", "stepper"}) {
    SCOPED_TRACE(name);
    Start(name);
    Settle();
    EXPECT_EQ(SetParamsSent(), std::string(name) == "reassert" ? 1 : 1 + MaxOwnRounds);
    EXPECT_EQ(test_support::ReenteredCalls(loaded), 0);
    ExpectHeldEqualsShown();
    Session().CompForm->PreviewBtn->Click();
    Settle();
    ExpectHeldEqualsShown();
    Session().CompForm->OkBtn->Click();
    Settle();
    EXPECT_EQ(c.CurrentTool, &pen);
    EXPECT_EQ(test_support::ReenteredCalls(loaded), 0);
    EXPECT_EQ(Pixels(), Inverted());
    pixmora::UndoStep(&window->Doc, false);
    window->Doc.Modified = 0;
  }
}

// The calls a component tool makes, and how each is brought about.
enum Context { AtInit, AtValues, AtInstantPreview, AtRun, AtImageClick, AtPreviewClick, AtButton, AtPreset, AtDone };
const char* const ContextNames[] = {"PXC_INIT",         "PXC_SETPARAMS", "instant preview",
                                    "run on the image", "image click",   "preview click",
                                    "PXC_BUTTON",       "PXC_PRESET",    "PXC_DONE"};

bool IsContext(Context context, std::int32_t command, const void* data) {
  const auto* p = static_cast<const PXCPARAMS*>(data);
  const auto* click = static_cast<const PXCCLICK*>(data);
  switch (context) {
    case AtInit: return command == PXC_INIT;
    case AtValues: return command == PXC_SETPARAMS;
    case AtInstantPreview: return command == PXC_PROCESS && p->Preview;
    case AtRun: return command == PXC_PROCESS && p->Final;
    case AtImageClick: return command == PXC_CLICK && !click->Preview;
    case AtPreviewClick: return command == PXC_CLICK && click->Preview;
    case AtButton: return command == PXC_BUTTON;
    case AtPreset: return command == PXC_PRESET;
    case AtDone: return command == PXC_DONE;
  }
  return false;
}

// Every host message from inside every call of the component tool. What
// reaches the user's picture, its undo and changed mark, the window or the
// tool acts only from the tool's own calls on the image (PREVIEW, OK, CANCEL
// after the call) and from the run (PREVIEW as Stop, PXCM_NEWIMAGE,
// PXCM_PROGRESSMAX); the instant preview and a click into it
// work on pictures of their own, and a leaving component changes nothing.
TEST_F(CompCallsTest, EveryMessageFromEveryCallDoesOnlyWhatThatCallMay) {
  const bool onImage[] = {true, true, false, false, true, false, true, true, false};
  const unsigned messages[] = {PXCM_PREVIEW,  PXCM_OK,          PXCM_CANCEL,   PXCM_NEWIMAGE,
                               PXCM_SETPARAM, PXCM_PROGRESSMAX, PXCM_PROGRESS, PXCM_AUTOPREVIEW_OFF};
  for (int k = AtInit; k <= AtDone; ++k) {
    const auto context = Context(k);
    for (unsigned msg : messages) {
      SCOPED_TRACE(::testing::Message() << "message " << msg << " from " << ContextNames[k]);
      bool sent = false;
      test_support::SetPlan([&](std::int32_t command, const void* data) -> std::vector<PXCTESTMSG> {
        if (sent || !IsContext(context, command, data)) return {};
        sent = true;
        switch (msg) {
          case PXCM_NEWIMAGE: return {{msg, 200, 100}};
          case PXCM_SETPARAM: return {{msg, Param(2, PXCA_VALUE), 77}};
          case PXCM_PROGRESSMAX: return {{msg, 77, 0}};
          default: return {{msg, 1, 0}};
        }
      });
      window->ProgressBar->SetMax(100);
      Start("scripted");
      ASSERT_EQ(c.CurrentTool, &component_tool);
      TCompForm* form = Session().CompForm;
      switch (context) {
        case AtRun: form->PreviewBtn->Click(); break;
        case AtImageClick: component_tool.Click(); break;
        case AtPreviewClick: form->InstPreviewBufMouseDown(nullptr, platform::mbLeft, {}, 1, 1); break;
        case AtButton: Slot(8).Button->Click(); break;
        case AtPreset: form->PresetBtn->Click(); break;
        case AtDone: form->CancelBtn->Click(); break;
        default: break;
      }
      Settle();
      ASSERT_TRUE(sent);
      EXPECT_EQ(test_support::ReenteredCalls(loaded), 0);
      const bool acts = (onImage[k] && msg != PXCM_PROGRESSMAX && msg != PXCM_NEWIMAGE) ||
                        (context == AtRun && msg != PXCM_OK && msg != PXCM_CANCEL) ||
                        (msg == PXCM_SETPARAM && context != AtDone) || msg == PXCM_AUTOPREVIEW_OFF ||
                        msg == PXCM_PROGRESS;
      const bool ended = context == AtDone || (acts && (msg == PXCM_OK || msg == PXCM_CANCEL));
      EXPECT_EQ(c.CurrentTool, ended ? static_cast<tools::P_icon*>(&pen) : &component_tool);
      const QSize size(window->Doc.Width(), window->Doc.Height());
      switch (msg) {
        case PXCM_PREVIEW:
          // A run on the image; from the run itself, Stop.
          if (context != AtRun) {
            EXPECT_EQ(FinalRuns(), acts ? 1 : 0);
          } else {
            EXPECT_NE(Session().CompLastValues, Session().CompValues);
          }
          break;
        case PXCM_NEWIMAGE:
          ASSERT_EQ(Answers(msg).size(), 1u);
          EXPECT_EQ(Answers(msg)[0] != 0, acts);
          EXPECT_EQ(size, acts && !ended ? QSize(200, 100) : QSize(40, 30));
          break;
        case PXCM_SETPARAM:
          // The dialog is made after PXC_INIT, and Preset sets every
          // control to its default after PXC_PRESET.
          if (!ended) {
            EXPECT_EQ(Slot(1).Spin->GetAsInteger(), acts && context != AtInit && context != AtPreset ? 77 : 10);
            ExpectHeldEqualsShown();
          }
          break;
        case PXCM_PROGRESSMAX: EXPECT_EQ(window->ProgressBar->Max(), acts ? 77 : 100); break;
        case PXCM_PROGRESS: EXPECT_EQ(Answers(msg), std::vector<std::int64_t>{context == AtRun ? 0 : 1}); break;
        case PXCM_AUTOPREVIEW_OFF:
          if (!ended) {
            EXPECT_EQ(Session().CompAutoPreview, 0);
          }
          break;
        default: break;
      }
      if (c.CurrentTool == &component_tool) Session().CompForm->CancelBtn->Click();
      Settle();
      EXPECT_EQ(c.CurrentTool, &pen);
      EXPECT_EQ(QSize(window->Doc.Width(), window->Doc.Height()), QSize(40, 30));
      if (acts && msg == PXCM_OK) {
        // Accepted: the run's picture, one step, one change.
        EXPECT_EQ(Pixels(), Inverted());
        EXPECT_EQ(Steps(), 1);
        EXPECT_EQ(window->Doc.Modified, 1);
        pixmora::UndoStep(&window->Doc, false);
        window->Doc.Modified = 0;
      }
      EXPECT_EQ(Pixels(), original);
      EXPECT_EQ(Steps(), 0);
      EXPECT_EQ(window->Doc.Modified, 0);
      EXPECT_FALSE(Loaded("scripted"));
      test_support::SetPlan(nullptr);
    }
  }
}

// A B button pressed while the run lets the queue work reaches the component
// once the run's call has returned, not inside it.
TEST_F(CompCallsTest, AButtonPressedDuringARunIsPressedAfterIt) {
  bool pressed = false;
  test_support::SetPlan([&](std::int32_t command, const void* data) -> std::vector<PXCTESTMSG> {
    if (command != PXC_PROCESS || !static_cast<const PXCPARAMS*>(data)->Final || pressed) return {};
    pressed = true;
    Slot(8).Button->Click();
    return {{PXCM_PROGRESS, 1, 0}};
  });
  Start("scripted");
  Session().CompForm->PreviewBtn->Click();
  EXPECT_TRUE(pressed);
  Settle();
  EXPECT_EQ(test_support::ReenteredCalls(loaded), 0);
  const std::vector<std::int32_t> commands = test_support::RecordedCommands(loaded);
  EXPECT_EQ(std::count(commands.begin(), commands.end(), PXC_BUTTON), 1);
  Session().CompForm->CancelBtn->Click();
}

}  // namespace
}  // namespace comp_calls_test
