// The component tool with the test components: the command sequences a
// component sees, the runs on the image with their one undo step, Stop, the
// ways out, clicks, and what the shell keeps out while a run pumps.
#include <cstring>
#include <functional>
#include <memory>

#include <QApplication>
#include <QTimer>

#include "app/document/selection_outline.h"
#include "app/document/undo.h"
#include "app/document/undo_entry.h"
#include "app/forms/image_forms.h"
#include "app/services/preference_values.h"
#include "app/services/progress.h"
#include "components/kit/spin_edit.h"
#include "filters/components/component_dialog.h"
#include "filters/components/component_messages.h"
#include "platform/keys.h"
#include "platform/stdctrls.h"
#include "tests/filters/component_tool_fixture.h"
#include "tools/core/feedback_view.h"
#include "tools/core/tool_manager.h"

namespace component_tool_test {
namespace {

using namespace filters;
using comp_form_test::Session;
using component_tool_fixture::ComponentToolTest;
using component_tool_fixture::TimerOff;
using component_tool_fixture::TimerOn;

// Every PXC_INIT and PXC_PROCESS in the log lies between the timer's off
// and on.
void ExpectTimerPausedAround(const std::vector<std::int32_t>& log) {
  for (std::size_t i = 0; i < log.size(); ++i)
    if (log[i] == PXC_INIT || log[i] == PXC_PROCESS) {
      ASSERT_TRUE(i > 0 && i + 1 < log.size()) << i;
      EXPECT_EQ(log[i - 1], TimerOff) << i;
      EXPECT_EQ(log[i + 1], TimerOn) << i;
    }
}

std::vector<std::int32_t> WithoutTimer(const std::vector<std::int32_t>& log) {
  std::vector<std::int32_t> out;
  for (std::int32_t v : log)
    if (v >= 0) out.push_back(v);
  return out;
}

void Select(pixmora::UDBuffer& doc, int left, int top, int right, int bottom) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) *doc.PixelAt(x, y) |= pixmora::SelectionBit;
  pixmora::UpdateSelectionBox(doc);
  pixmora::TraceSelection(doc, false);
}

TEST_F(ComponentToolTest, WithoutParametersTheComponentRunsOnceAndIsUnloaded) {
  Start("invert");
  EXPECT_EQ(c.CurrentTool, &pen);
  const std::vector<std::int32_t> log = CommandsAndTimer();
  EXPECT_EQ(WithoutTimer(log), (std::vector<std::int32_t>{PXC_INIT, PXC_SETPARAMS, PXC_PROCESS, PXC_DONE}));
  ExpectTimerPausedAround(log);
  EXPECT_FALSE(Loaded("invert"));
  EXPECT_EQ(Pixels(), Inverted());
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(window->Doc.UndoSteps->name, "Invert");
  EXPECT_EQ(window->Doc.Modified, 1);
  pixmora::UndoStep(&window->Doc, true);
  EXPECT_EQ(Pixels(), original);
}

TEST_F(ComponentToolTest, WithoutParametersItRunsOnTheSelectionBoxOrTheVisiblePart) {
  const struct {
    const char* name;
    bool selection, clipping;
    QRect expected;
  } cases[] = {
      {"selection", true, false, QRect(QPoint(2, 5), QPoint(6, 9))},
      {"whole image", false, false, QRect(0, 0, 40, 30)},
      {"visible part", false, true, QRect(QPoint(5, 4), QPoint(24, 13))},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Window(40, 30);
    if (k.selection) Select(window->Doc, 2, 5, 6, 9);
    pixmora::Clipping = k.clipping;
    c.View = {.Zoom = 1, .ScrollX = 5, .ScrollY = 4, .ClientWidth = 20, .ClientHeight = 10};
    tools::SetupClipView();
    Start("invert");
    ASSERT_FALSE(Processes().empty());
    const PXCPARAMS p = Processes().back();
    EXPECT_EQ(QRect(QPoint(p.X1, p.Y1), QPoint(p.X2, p.Y2)), k.expected);
    EXPECT_EQ(p.SelMask, k.selection ? 1 : 0);
    EXPECT_EQ(p.Final, 1);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(c.CurrentTool, &pen);
  }
}

TEST_F(ComponentToolTest, WithParametersTheComponentSeesItsDialogsCommandsAndIsUnloadedAfterDone) {
  Start("dialog");
  ASSERT_EQ(c.CurrentTool, &component_tool);
  ASSERT_NE(Session().CompForm, nullptr);
  EXPECT_TRUE(Loaded("dialog"));
  // The first values, and the instant preview on the reduced copy.
  EXPECT_EQ(WithoutTimer(CommandsAndTimer()), (std::vector<std::int32_t>{PXC_INIT, PXC_SETPARAMS, PXC_PROCESS}));
  EXPECT_EQ(Processes().back().Preview, 1);
  EXPECT_EQ(Processes().back().Final, 0);
  // A change: its values and a new instant preview.
  Slot(1).Check->SetChecked(false);
  Session().CompForm->PreviewBtn->Click();
  Session().CompForm->PreviewBtn->Click();  // the same values: no second run
  EXPECT_EQ(FinalRuns(), 1);
  EXPECT_EQ(Pixels(), Inverted());
  EXPECT_EQ(Steps(), 0);
  // OK after the preview keeps it as one step, without running again.
  Session().CompForm->OkBtn->Click();
  const std::vector<std::int32_t> log = CommandsAndTimer();
  EXPECT_EQ(WithoutTimer(log), (std::vector<std::int32_t>{PXC_INIT, PXC_SETPARAMS, PXC_PROCESS, PXC_SETPARAMS,
                                                          PXC_PROCESS, PXC_PROCESS, PXC_DONE}));
  ExpectTimerPausedAround(log);
  EXPECT_EQ(FinalRuns(), 1);
  EXPECT_EQ(c.CurrentTool, &pen);
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(window->Doc.UndoSteps->name, "All Types");
  EXPECT_EQ(Pixels(), Inverted());
  EXPECT_FALSE(Loaded("dialog"));
  // The accepted values are remembered for the next start.
  std::int32_t check;
  std::memcpy(&check, Entry().Values.Bytes, 4);
  EXPECT_EQ(check, 0);
  pixmora::UndoStep(&window->Doc, true);
  EXPECT_EQ(Pixels(), original);
}

TEST_F(ComponentToolTest, TheFirstRunAfterActivationAlwaysRunsAlsoAfterTheVisiblePartChanged) {
  Start("dialog");
  Session().CompForm->PreviewBtn->Click();
  EXPECT_EQ(FinalRuns(), 1);
  hosts.MarkPreviewsStale();
  Session().CompForm->PreviewBtn->Click();
  EXPECT_EQ(FinalRuns(), 2);
  Session().CompForm->CancelBtn->Click();
  // The same values in a new activation: it runs.
  Start("dialog");
  Session().CompForm->PreviewBtn->Click();
  EXPECT_EQ(FinalRuns(), 1);
}

TEST_F(ComponentToolTest, CancelTheCloseBoxAndAnotherToolPutTheImageBackFlagsToo) {
  *window->Doc.PixelAt(3, 4) |= 0x1000000;
  *window->Doc.PixelAt(5, 6) |= 0x8000000;
  original = Pixels();
  const struct {
    const char* way;
    std::function<void()> leave;
  } ways[] = {
      {"Cancel", [] { Session().CompForm->CancelBtn->Click(); }},
      {"close box", [] { Session().CompForm->Close(); }},
      {"another tool", [this] { tools::SelectTool(&pen, true, -1); }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.way);
    Start("dialog");
    ASSERT_NE(Session().CompForm, nullptr);
    Session().CompForm->PreviewBtn->Click();
    ASSERT_NE(Pixels(), original);
    w.leave();
    QApplication::processEvents();
    EXPECT_EQ(c.CurrentTool, &pen);
    EXPECT_EQ(Pixels(), original);
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(Session().CompForm, nullptr);
    EXPECT_FALSE(Loaded("dialog"));
    EXPECT_EQ(WithoutTimer(CommandsAndTimer()).back(), PXC_DONE);
  }
}

// The key as the dialog sees it first.
void Key(std::uint16_t key) {
  std::uint16_t k = key;
  Session().CompForm->FormKeyDown(Session().CompForm, k, {});
}

void Message(unsigned msg) {
  platform::TMessage m{};
  m.Msg = msg;
  ComponentMessage(m);
}

TEST_F(ComponentToolTest, StopDuringOkTakesTheStepBackAndTheDialogStays) {
  const struct {
    const char* way;
    std::function<void()> stop;
    bool refused;
  } cases[] = {
      {"Stop", [] { Session().CompForm->PreviewBtn->Click(); }, false},
      {"the component's Preview", [] { Message(PXCM_PREVIEW); }, false},
      {"Stop, the step refused", [] { Session().CompForm->PreviewBtn->Click(); }, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.way);
    // An older step of the user, which the stop must leave alone.
    Window(40, 30);
    pixmora::PushUndo(&window->Doc, "Older", nullptr, -1, 0, 0, 0);
    Start("faultdlg");
    ASSERT_NE(Session().CompForm, nullptr);
    Slot(0).Spin->SetValue(13);  // a row at a time, asking whether to go on
    std::unique_ptr<tools::testing::RefusedUndoSteps> refusal;
    if (k.refused) refusal = std::make_unique<tools::testing::RefusedUndoSteps>();
    QTimer::singleShot(0, k.stop);
    Session().CompForm->OkBtn->Click();
    refusal.reset();
    EXPECT_EQ(c.CurrentTool, &component_tool);
    ASSERT_NE(Session().CompForm, nullptr);
    EXPECT_TRUE(Session().CompForm->OkBtn->Enabled());
    EXPECT_EQ(FinalRuns(), 1);
    ASSERT_EQ(Steps(), 1);
    EXPECT_EQ(window->Doc.UndoSteps->name, "Older");
    EXPECT_EQ(Pixels(), original);
    EXPECT_FALSE(pixmora::Progress().Running());
    // The next OK runs again and keeps its result.
    Session().CompForm->OkBtn->Click();
    EXPECT_EQ(c.CurrentTool, &pen);
    EXPECT_EQ(FinalRuns(), 2);
    EXPECT_EQ(Pixels(), Inverted());
    EXPECT_EQ(Steps(), 2);
  }
}

// Esc or Enter during the OK run stop it where it is: the part done stays,
// under the component's step beside the user's older one, and the tool ends;
// the component asking for its own Stop afterwards takes nothing back. The
// values are remembered for its next start.
TEST_F(ComponentToolTest, EscOrEnterDuringOkKeepThePartDoneAndEndTheTool) {
  for (const std::uint16_t key : {platform::VK_ESCAPE, platform::VK_RETURN}) {
    SCOPED_TRACE(key);
    Window(40, 30);
    pixmora::PushUndo(&window->Doc, "Older", nullptr, -1, 0, 0, 0);
    const int index = Use("faultdlg");
    tools::SelectTool(&component_tool, true, -1);
    ASSERT_NE(Session().CompForm, nullptr);
    Slot(0).Spin->SetValue(13);  // a row at a time, asking whether to go on
    QTimer::singleShot(0, [key] {
      Key(key);
      Message(PXCM_PREVIEW);
    });
    Session().CompForm->OkBtn->Click();
    EXPECT_EQ(c.CurrentTool, &pen);
    EXPECT_EQ(FinalRuns(), 1);
    // The first row, done before the stop was asked.
    EXPECT_EQ(Pixels(), Inverted([](int, int y) { return y == 0; }));
    ASSERT_EQ(Steps(), 2);
    EXPECT_EQ(window->Doc.UndoSteps->name, TranslateCompName(CompTable[std::size_t(index)].Name));
    EXPECT_EQ(window->Doc.Modified, 1);
    EXPECT_FALSE(pixmora::Progress().Running());
    std::int32_t remembered;
    std::memcpy(&remembered, CompTable[std::size_t(index)].Values.Bytes, 4);
    EXPECT_EQ(remembered, 13);
    pixmora::UndoStep(&window->Doc, false);
    EXPECT_EQ(Pixels(), original);
  }
}

TEST_F(ComponentToolTest, WhileARunPumpsNoSecondRunToolChangeOrCloseGetsIn) {
  pixmora::TImageForm* other = window;
  Window(40, 30);
  Start("faultdlg");
  Slot(0).Spin->SetValue(13);
  bool checked = false;
  QTimer::singleShot(0, [&] {
    checked = true;
    EXPECT_FALSE(main->Enabled());
    EXPECT_FALSE(main->ToolPanel->Enabled());
    // Preview again asks the run to stop instead of starting another.
    Session().CompForm->PreviewBtn->Click();
    EXPECT_EQ(FinalRuns(), 1);
    // Neither the dialog nor the image window closes under the run.
    Session().CompForm->Close();
    window->Close();
    QApplication::processEvents();
    EXPECT_NE(Session().CompForm, nullptr);
    EXPECT_EQ(pixmora::ImgFormCount, 2);
    // Nor does another image window become the current one.
    pixmora::ActivateImageForm(other->WindowIndex);
    EXPECT_EQ(pixmora::ImageForm, window);
    EXPECT_EQ(c.CurrentTool, &component_tool);
    // A click into the image does not reach the component inside its call.
    component_tool.Click();
  });
  Session().CompForm->PreviewBtn->Click();
  EXPECT_TRUE(checked);
  EXPECT_TRUE(main->Enabled());
  EXPECT_EQ(c.CurrentTool, &component_tool);
  EXPECT_TRUE(test_support::RecordedCommands("faultdlg").back() != PXC_CLICK);
  // A stopped preview keeps what it did: the first row.
  EXPECT_EQ(Pixels(), Inverted([](int, int y) { return y == 0; }));
}

TEST_F(ComponentToolTest, TheUndoStepKeepsTheWholeImageOnlyWithU) {
  const struct {
    const char* name;
    bool whole;
    QRect step;
  } cases[] = {{"invert", false, QRect(QPoint(2, 5), QPoint(6, 9))}, {"select", true, QRect(0, 0, 40, 30)}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Window(40, 30);
    Select(window->Doc, 2, 5, 6, 9);
    Use(k.name);
    tools::SelectTool(&component_tool, true, -1);
    if (Session().CompForm) Session().CompForm->OkBtn->Click();
    EXPECT_EQ(c.CurrentTool, &pen);
    ASSERT_EQ(Steps(), 1);
    const pixmora::UndoEntry& e = *window->Doc.UndoSteps;
    EXPECT_EQ(bool(e.whole), k.whole);
    EXPECT_EQ(QRect(QPoint(e.left, e.top), QPoint(e.right, e.bottom)), k.step);
  }
}

TEST_F(ComponentToolTest, SRebuildsTheSelectionAfterARunAndAfterTheRestore) {
  Start("select");
  EXPECT_FALSE(window->Doc.Outline);
  Session().CompForm->PreviewBtn->Click();
  EXPECT_TRUE(window->Doc.Outline);
  EXPECT_EQ(QRect(QPoint(window->Doc.SelLeft, window->Doc.SelTop), QPoint(window->Doc.SelRight, window->Doc.SelBottom)),
            QRect(0, 0, 3, 3));
  Session().CompForm->CancelBtn->Click();
  EXPECT_FALSE(window->Doc.Outline);
  EXPECT_TRUE(window->Doc.SelectionBoxEmpty());
  EXPECT_EQ(Pixels(), original);
}

TEST_F(ComponentToolTest, ARightClickGoesToTheComponentScaledToTheImage) {
  Start("dialog");
  c.ImageCursor = pixmora::TPoint(39, 10);
  c.MouseShift = tools::RightButton;
  c.ClickStage = tools::csOneClick;
  component_tool.Click();
  const std::vector<unsigned char> data = LastData(PXC_CLICK);
  ASSERT_EQ(data.size(), sizeof(PXCCLICK));
  PXCCLICK click;
  std::memcpy(&click, data.data(), sizeof click);
  EXPECT_EQ(click.X, 65535);
  EXPECT_EQ(click.Y, 10 * 65535 / 29);
  EXPECT_EQ(click.Width, 40);
  EXPECT_EQ(click.Height, 30);
  EXPECT_EQ(click.Right, 1);
  EXPECT_EQ(click.Preview, 0);
  EXPECT_EQ(c.ClickStage, tools::csNone);
}

TEST_F(ComponentToolTest, OnAOnePixelImageAClickIsAtZero) {
  Window(1, 1);
  Start("dialog");
  c.ImageCursor = pixmora::TPoint(0, 0);
  c.MouseShift = 0;
  component_tool.Click();
  PXCCLICK click;
  const std::vector<unsigned char> data = LastData(PXC_CLICK);
  ASSERT_EQ(data.size(), sizeof click);
  std::memcpy(&click, data.data(), sizeof click);
  EXPECT_EQ(click.X, 0);
  EXPECT_EQ(click.Y, 0);
  EXPECT_EQ(click.Right, 0);
}

TEST_F(ComponentToolTest, TheActiveImageEntryIsTheSavedCopyAndImagesAreLoweredToTheWindows) {
  pixmora::TImageForm* first = window;
  Window(20, 10);
  Start("types");
  ASSERT_EQ(Session().CompImages.size(), 2u);
  EXPECT_EQ(Session().CompImages[0].Pixels, first->Doc.pixels);
  EXPECT_EQ(Session().CompImages[1].Pixels, component_tool.SavedImage.pixels);
  EXPECT_NE(component_tool.SavedImage.pixels, window->Doc.pixels);
  EXPECT_EQ(Session().CompParams.ActiveImage, 2);
  // The G value (after I, F, C, S, L, O, P: byte 32) above the windows open.
  std::int32_t image = 5;
  std::memcpy(Session().CompValues.data() + 32, &image, 4);
  filters::SendCompValues(Session().CompValues.data());
  const std::vector<unsigned char> sent = LastData(PXC_SETPARAMS);
  ASSERT_GE(sent.size(), 36u);
  std::memcpy(&image, sent.data() + 32, 4);
  EXPECT_EQ(image, 2);
}

// A wild write after half the rows, in the component's own code and inside
// the C library (memset) it calls: either is the component's fault.
TEST_F(ComponentToolTest, AFaultInARunIsShownOnceAndTheRowsWrittenStay) {
  for (const int mode : {1, 14}) {
    SCOPED_TRACE(mode == 1 ? "in its own code" : "in the C library");
    Start("faultdlg");
    // Not in the instant preview.
    Slot(0).Spin->SetValue(mode);
    boxes.shown.clear();
    test_support::ClearRecords();
    Session().CompForm->PreviewBtn->Click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("Fault Dialog")));
    EXPECT_EQ(Pixels(), Inverted([](int, int y) { return y < 15; }));
    // The timer runs again, and the dialog is usable.
    const std::vector<std::int32_t> log = CommandsAndTimer();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), TimerOn);
    EXPECT_TRUE(Session().CompForm->OkBtn->Enabled());
    EXPECT_FALSE(pixmora::Progress().Running());
    // OK keeps what it made before the fault: one step over the picture.
    Session().CompForm->OkBtn->Click();
    EXPECT_EQ(c.CurrentTool, &pen);
    EXPECT_EQ(Pixels(), Inverted([](int, int y) { return y < 15; }));
    EXPECT_EQ(Steps(), 1);
    pixmora::UndoStep(&window->Doc, false);
    EXPECT_EQ(Pixels(), original);
    window->Doc.Modified = 0;
  }
}

// Sliders at the ends of the 32-bit range: the component gets the value each
// shows, its default wherever the line's range holds it. A message that ends
// its PXCPROCESS (returning straight to the host) is its own.
TEST_F(ComponentToolTest, SlidersAtTheIntegerEndsSendWhatTheyShow) {
  Start("slidetable");
  ASSERT_NE(Session().CompForm, nullptr);
  const std::vector<unsigned char> block = LastData(PXC_SETPARAMS);
  ASSERT_EQ(block.size(), std::size_t(PXC_VALUES_SIZE));
  const std::int32_t defaults[6] = {INT32_MIN, 0, INT32_MAX, 0, INT32_MAX, -10};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i + 1);
    std::int32_t sent;
    std::memcpy(&sent, block.data() + 4 * i, 4);
    EXPECT_EQ(sent, defaults[i]);
    EXPECT_EQ(Slot(i).Slider->Position(), sent);
    EXPECT_EQ(Slot(i).ValueText->Caption(), QString::number(sent));
    EXPECT_LE(std::int64_t(Slot(i).Slider->Max()) - Slot(i).Slider->Min() + Slot(i).Slider->LargeChange(),
              std::int64_t(INT32_MAX));
  }
  EXPECT_FALSE(Session().CompForm->grab().isNull());
  c.ImageCursor = pixmora::TPoint(3, 3);
  c.MouseShift = 0;
  component_tool.Click();
  EXPECT_FALSE(Slot(0).Slider->Visible());
  Session().CompForm->OkBtn->Click();
  EXPECT_EQ(Pixels(), Inverted());
}

}  // namespace
}  // namespace component_tool_test
