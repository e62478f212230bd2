// The program's side of the tool core: cursors in their slots, the views the
// host reaches, the overlay drawn in the view's paint, and the shell's link.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QApplication>
#include <QTest>

#include "app/document/undo_hooks.h"
#include "app/forms/image_form.h"
#include "app/forms/image_form_mouse.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/undo_form.h"
#include "app/forms/view.h"
#include "app/services/progress.h"
#include "app/services/tool_link.h"
#include "components/docking/event_scroll_box.h"
#include "components/docking/friendly_status_bar.h"
#include "platform/application.h"
#include "platform/comctrls.h"
#include "platform/extctrls.h"
#include "platform/menus.h"
#include "platform/screen.h"
#include "platform/ticks.h"
#include "program/qt_tool_host.h"
#include "program/tool_wiring.h"
#include "tests/tools/fake_tool_host.h"
#include "tools/core/brush.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"
#include "tools/core/tool_manager.h"
#include "tools/tool_table.h"

namespace pixmora::qt_host_test {
namespace {

// Draws an XOR line on the view when asked to repaint its canvas feedback.
class CanvasTool : public tools::P_icon {
public:
  CanvasTool() : P_icon({.IconName = "CanvasTool"}) {}
  void RepaintFeedback() override { tools::Host().OverlayXorLine(2, 3, 12, 3); }
};

// Notes the image its click lands on.
class ClickRecorder : public tools::P_icon {
public:
  ClickRecorder() : P_icon({.IconName = "ClickRecorder"}) {}
  void Click() override { clicked = tools::Context().CurImage; }
  UDBuffer* clicked = nullptr;
};

class QtToolHostTest : public ::testing::Test {
protected:
  QtToolHostTest() {
    shared = TToolContext{};
    InstallToolCore();
    main = new TMainForm(platform::Application());
  }
  ~QtToolHostTest() override {
    while (ImgFormCount > 0) delete ImgForms[ImgFormCount - 1];
    delete main;
    QCoreApplication::processEvents();
    SetToolLink(nullptr);
  }

  // A shown window on a filled image; it becomes the active one.
  TImageForm* Window(int w, int h, std::uint32_t colour) {
    TImageForm* window = NewImageForm({w, h}, {});
    window->Doc.Box({0, 0, w - 1, h - 1}, colour);
    window->ShowBuf->Invalidate();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    return window;
  }

  TMainForm* main = nullptr;

  TToolContext& shared = ToolContext();
  tools::ToolContext context;  // bound to the shell's shared fields
  tools::ScopedContext scope{context};
};

TEST_F(QtToolHostTest, TheSixteenCursorsTakeTheirSlotsWithTheirHotSpots) {
  platform::Screen()->ClearCursors();
  LoadToolCursors();
  for (int slot = tools::FirstToolCursor; slot < tools::FirstToolCursor + tools::ToolCursorCount; ++slot)
    EXPECT_FALSE(platform::Screen()->IsDefaultCursor(slot)) << slot;
  EXPECT_EQ(platform::Screen()->Cursors(tools::crToolCross).hotSpot(), QPoint(15, 15));
  EXPECT_EQ(platform::Screen()->Cursors(tools::crFill).hotSpot(), QPoint(2, 29));
  EXPECT_EQ(platform::Screen()->Cursors(tools::crPipette).hotSpot(), QPoint(1, 30));
  EXPECT_EQ(platform::Screen()->Cursors(tools::crFill).pixmap().size(), QSize(32, 32));
}

TEST_F(QtToolHostTest, SelectingAToolGivesEveryViewItsCursor) {
  auto first = Window(30, 20, 0x336699);
  auto second = Window(30, 20, 0x336699);
  Tools().SelectTool(&tools::fill_solid_tool, true, -1);
  EXPECT_EQ(context.CurrentTool, &tools::fill_solid_tool);
  EXPECT_EQ(first->ShowBuf->Cursor(), tools::crFill);
  EXPECT_EQ(second->ShowBuf->Cursor(), tools::crFill);
  // A window opened later starts with the current tool's cursor.
  auto third = Window(30, 20, 0x336699);
  EXPECT_EQ(third->ShowBuf->Cursor(), tools::crFill);
  Tools().SelectTool(&tools::move_tool, true, -1);
  EXPECT_EQ(first->ShowBuf->Cursor(), tools::crMoveHand);
}

TEST_F(QtToolHostTest, SelectingAToolClosesTheStepList) {
  auto* list = new TUndoForm(platform::Application());
  list->SetSteps({QStringLiteral("Cut")}, 0);
  ASSERT_EQ(UndoFormOpen, 1);
  Tools().SelectTool(&tools::fill_solid_tool, true, -1);
  EXPECT_EQ(UndoFormOpen, 0);
  EXPECT_EQ(UndoForm, nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(QtToolHostTest, TheActiveViewIsReadIntoTheContext) {
  auto window = Window(600, 500, 0);
  window->ShowBuf->SetZoom(MakeZoom(2, 1));
  window->ShowBuf->SetBounds(0, 0, 1200, 1000);
  window->SetBounds(window->Left(), window->Top(), 300, 200);
  window->MaxSize->UpdateScrollRange();
  QCoreApplication::processEvents();
  window->MaxSize->SetHorzPosition(40);
  window->MaxSize->SetVertPosition(30);
  VisiblePartChanged(false);  // what zoom and scrolling call
  EXPECT_EQ(context.CurImage, &window->Doc);
  EXPECT_EQ(context.View.Factor(), 2.0);
  EXPECT_EQ(context.View.ScrollX, 40);
  EXPECT_EQ(context.View.ScrollY, 30);
  EXPECT_EQ(QSize(context.View.ClientWidth, context.View.ClientHeight), window->MaxSize->VisibleSize());
}

// An operation's elapsed time stays in the hint panel for its five seconds:
// the tools' hints and the pointer leaving the view wait, and come after.
TEST_F(QtToolHostTest, HintsWaitForTheHeldElapsedTime) {
  platform::TManualTickSource ticks{100000};
  platform::TScopedTickSource scopedTicks{&ticks};
  auto window = Window(30, 20, 0x336699);
  platform::TStatusPanel* panel = window->StatusBar->Panels()->Items(spToolHint);
  const QString held = QStringLiteral("Image saved in   1.00 Sec");
  Progress().ShowStatusText(held, 5);
  TImageStrokeWindow strokes(*window);
  for (int i = 0; i < 2; ++i) {
    ticks.Advance(2400);
    Tools().SelectTool(i ? static_cast<tools::P_icon*>(&tools::move_tool) : &tools::fill_solid_tool, true, -1);
    EXPECT_EQ(panel->Text(), held) << i;
    strokes.SetStatusText(spToolHint, QLatin1String());
    EXPECT_EQ(panel->Text(), held) << i;
  }
  ticks.Advance(300);
  Tools().SelectTool(&tools::fill_solid_tool, true, -1);
  EXPECT_NE(panel->Text(), held);
  EXPECT_FALSE(panel->Text().isEmpty());
  strokes.SetStatusText(spToolHint, QLatin1String());
  EXPECT_TRUE(panel->Text().isEmpty());
}

// The shell tells the tools which window is active when it switches: the
// click that follows lands on that window's image with nothing read between.
TEST_F(QtToolHostTest, AClickLandsOnTheImageOfTheWindowTheShellSwitchedTo) {
  TImageForm* first = Window(30, 20, 0x336699);
  TImageForm* second = Window(40, 20, 0x996633);
  ClickRecorder recorder;
  tools::P_icon* const before = context.CurrentTool;
  context.CurrentTool = &recorder;
  for (TImageForm* window : {first, second, first}) {
    ActivateImageForm(window->WindowIndex);
    Tools().Click();
    EXPECT_EQ(recorder.clicked, &window->Doc) << window->WindowIndex;
  }
  // Closing the active window moves the tools to the one the shell activates next.
  delete first;
  Tools().Click();
  EXPECT_EQ(recorder.clicked, &second->Doc);
  context.CurrentTool = before;
}

// The filters count the windows from 1, in the list's order, and a number
// outside the windows open names none.
TEST_F(QtToolHostTest, WindowsAreNumberedFromOneAndANumberOutsideNamesNone) {
  tools::ToolHost& host = tools::Host();
  EXPECT_EQ(host.ImageWindowCount(), 0);
  EXPECT_EQ(host.ActiveWindowNumber(), 0);
  EXPECT_EQ(host.WindowDocument(1), nullptr);
  TImageForm* first = Window(30, 20, 0x336699);
  TImageForm* second = Window(40, 20, 0x996633);
  EXPECT_EQ(host.ImageWindowCount(), 2);
  EXPECT_EQ(host.ActiveWindowNumber(), 2);
  EXPECT_EQ(host.WindowDocument(1), &first->Doc);
  EXPECT_EQ(host.WindowDocument(2), &second->Doc);
  for (int outside : {-1, 0, 3}) EXPECT_EQ(host.WindowDocument(outside), nullptr) << outside;
  ActivateImageForm(first->WindowIndex);
  EXPECT_EQ(host.ActiveWindowNumber(), 1);
  // The list closes up behind a closed window.
  delete first;
  EXPECT_EQ(host.ImageWindowCount(), 1);
  EXPECT_EQ(host.ActiveWindowNumber(), 1);
  EXPECT_EQ(host.WindowDocument(1), &second->Doc);
  EXPECT_EQ(host.WindowDocument(2), nullptr);
}

TEST_F(QtToolHostTest, CanvasFeedbackIsDrawnWithXorInTheViewsPaintOnly) {
  auto window = Window(40, 30, 0x336699);
  const QImage plain = window->ShowBuf->grab().toImage();
  CanvasTool tool;
  context.CurrentTool = &tool;

  shared.FeedbackOnCanvas = true;
  const QImage shown = window->ShowBuf->grab().toImage();
  EXPECT_EQ(shown.pixel(2, 3) & 0xFFFFFF, 0x336699u ^ 0xFFFFFFu);
  EXPECT_EQ(shown.pixel(12, 3) & 0xFFFFFF, 0x336699u ^ 0xFFFFFFu);
  EXPECT_EQ(shown.pixel(13, 3) & 0xFFFFFF, 0x336699u);
  EXPECT_EQ(shown.pixel(5, 4) & 0xFFFFFF, 0x336699u);

  // Outside a paint the overlay draws nothing; hidden, the view is as before.
  tools::Host().OverlayXorLine(0, 0, 39, 29);
  shared.FeedbackOnCanvas = false;
  EXPECT_EQ(window->ShowBuf->grab().toImage(), plain);
  context.CurrentTool = &tools::idle_tool;
}

// The Options menu's tick and status panel 0 follow the mode wherever it
// changes: the menu's own items, and the brush commands that set a mode.
TEST_F(QtToolHostTest, TheModeTickFollowsEveryBrushModeChange) {
  auto window = Window(30, 20, 0x336699);
  platform::TStatusPanel* letter = window->StatusBar->Panels()->Items(0);
  auto ticked = [this] {
    QString t;
    for (platform::TMenuItem* item : {main->Paint1, main->Color1, main->Replace1})
      if (item->Checked()) t += item->Name().at(0);
    return t;
  };
  ASSERT_EQ(ticked(), QStringLiteral("P"));
  context.Brush.Multicolor = 1;

  struct Step {
    std::function<void()> change;
    const char* letter;
  };
  const std::vector<Step> steps{
      {[this] { main->Color1->Click(); }, "C"},  {[this] { main->Replace1->Click(); }, "R"},
      {[this] { main->Paint1->Click(); }, "P"},  {[] { tools::SetBrushModeReplace(); }, "R"},
      {[] { tools::ResetBrushToPixel(); }, "C"},      // a reset brush is one colour
      {[this] { main->Paint1->Click(); }, "C"},  // which Paint leaves alone
  };
  for (const Step& step : steps) {
    step.change();
    EXPECT_EQ(ticked(), QLatin1String(step.letter));
    EXPECT_EQ(letter->Text(), QLatin1String(step.letter));
  }
}

TEST_F(QtToolHostTest, BrushUndoStepsCarryTheBrushRecord) {
  context.Brush.Extra.hot_x = -3;
  context.Brush.Extra.back_color = 0x1000000;
  context.Brush.ColorMode = tools::bmReplace;
  context.Brush.PresetSize = 10;
  context.Brush.Handle = tools::bhRightBottom;
  TBrushInfoBytes bytes{};
  CurrentUndoHooks().GetBrushInfo(bytes);
  context.Brush = {};
  CurrentUndoHooks().SetBrushInfo(bytes);
  EXPECT_EQ(context.Brush.Extra.hot_x, -3);
  EXPECT_EQ(context.Brush.Extra.back_color, 0x1000000u);
  EXPECT_EQ(context.Brush.PresetSize, 10);
  EXPECT_EQ(context.Brush.Handle, tools::bhRightBottom);
  EXPECT_EQ(Tools().BrushModeLetter(), QLatin1Char('R'));
}

}  // namespace
}  // namespace pixmora::qt_host_test
