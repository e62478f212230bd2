// The component brush with the test components: the glyph picks the
// component, each dab works on the pre-stroke pixels under the brush's
// shape, clipped, and a stroke is one undo step trimmed to its extent; and
// the brush keeps the stroke invariants every painting tool keeps.
#include <cstring>

#include <QApplication>

#include "app/document/selection_outline.h"
#include "app/document/undo.h"
#include "app/document/undo_entry.h"
#include "app/forms/view.h"
#include "app/services/preference_values.h"
#include "components/docking/ds_progress.h"
#include "filters/components/component_dialog.h"
#include "platform/stdctrls.h"
#include "tests/filters/component_tool_fixture.h"
#include "tests/tools/stroke_harness.h"
#include "tools/core/brush.h"
#include "tools/core/feedback.h"
#include "tools/core/feedback_shapes.h"
#include "tools/core/feedback_view.h"
#include "tools/core/tool_manager.h"

namespace component_brush_test {
namespace {

using namespace filters;
using comp_form_test::Session;
using component_tool_fixture::ComponentToolTest;

class ComponentBrushTest : public ComponentToolTest {
protected:
  void SetUp() override {
    ComponentToolTest::SetUp();
    // A 5 x 5 brush whose top-left pixel is transparent.
    c.UserBrush->Alloc({5, 5});
    c.UserBrush->Box({0, 0, 4, 4}, 0x000000);
    *c.UserBrush->PixelAt(0, 0) = tools::TransparentPixel;
    c.PaintBrush->Alloc({5, 5});
    c.PaintBrush->Box({0, 0, 4, 4}, 0x000000);
    c.Brush.Handle = tools::bhCentre;
  }
  void TearDown() override {
    ComponentToolTest::TearDown();
    c.UserBrush->Free();
    c.PaintBrush->Free();
    c.SaveUnder.Free();
  }

  // The component's glyph is palette variant `variant` of one button.
  void Glyph(int index, int variant) {
    CompTable[std::size_t(index)].ToolIndex = std::int16_t(variant);
    component_brush_tool.Button = &button;
    c.ToolVariants.assign(2, {&component_brush_tool});
    c.ToolGroups = {tools::ToolGroup{&button, 0, 0, 2, 'I', nullptr}};
  }
  void Paint(int variant = 0) {
    tools::SelectTool(&component_brush_tool, true, variant);
    tools::HideToolFeedback();
  }
  void Dab(int x, int y) {
    c.ClickStage = tools::csPressHeld;
    c.ShownCursor = pixmora::TPoint(x, y);
    component_brush_tool.ShowFeedback();
  }
  // The release: the stroke ends at the next feedback, which then shows the
  // brush again; it is taken away for the checks.
  void EndStroke(int x, int y) {
    c.ClickStage = tools::csOneClick;
    c.ShownCursor = pixmora::TPoint(x, y);
    component_brush_tool.ShowFeedback();
    component_brush_tool.HideFeedback();
  }
  QRect LastRect() const {
    const PXCPARAMS p = Processes().back();
    return QRect(QPoint(p.X1, p.Y1), QPoint(p.X2, p.Y2));
  }

  tools::ToolButton button{0};
};

TEST_F(ComponentBrushTest, TheGlyphTheButtonShowsPicksTheComponent) {
  const int first = Use("dialog");
  const int second = Use("icons");
  Glyph(first, 0);
  CompTable[std::size_t(second)].ToolIndex = 1;
  Paint(1);
  ASSERT_EQ(c.CurrentTool, &component_brush_tool);
  EXPECT_EQ(Session().CompParams.CompIndex, second);
  EXPECT_TRUE(Loaded("icons"));
  EXPECT_FALSE(Loaded("dialog"));
  // The dialog is a bare panel.
  ASSERT_NE(Session().CompForm, nullptr);
  EXPECT_FALSE(Session().CompForm->OkBtn->Visible());
  EXPECT_FALSE(Session().CompForm->InstPreviewBuf->Visible());
  // INIT over the whole image, without a mask.
  const PXCPARAMS init = [] {
    PXCPARAMS p;
    const auto& records = test_support::ComponentRecords();
    for (const auto& r : records)
      if (r.component == "icons" && r.command == PXC_INIT) std::memcpy(&p, r.data.data(), sizeof p);
    return p;
  }();
  EXPECT_EQ(QRect(QPoint(init.X1, init.Y1), QPoint(init.X2, init.Y2)), QRect(0, 0, 40, 30));
  EXPECT_EQ(init.SelMask, 0);
  EXPECT_EQ(init.Final, 0);
  // A dab, and the tool left: the whole sequence as the component saw it.
  Dab(10, 10);
  tools::SelectTool(&pen, true, -1);
  std::vector<std::int32_t> commands;
  for (std::int32_t command : CommandsAndTimer())
    if (command >= PXC_INIT) commands.push_back(command);
  EXPECT_EQ(commands, (std::vector<std::int32_t>{PXC_INIT, PXC_SETPARAMS, PXC_PROCESS, PXC_DONE}));
  EXPECT_FALSE(Loaded("icons"));
}

// Every host message from inside every call of the brush (PXC_INIT,
// PXC_SETPARAMS, a dab, PXC_DONE): the brush has no run, no Preview, OK or
// Cancel and asks for no new picture, so what would reach the picture, its
// size, undo and mark, the window or the tool is refused; its panel's values
// reach it once, after the call. Its dab is one undo step, as any stroke's.
TEST_F(ComponentBrushTest, MessagesFromInsideItsCallsLeaveThePictureToTheStrokes) {
  const unsigned messages[] = {PXCM_PREVIEW,  PXCM_OK,          PXCM_CANCEL,   PXCM_NEWIMAGE,
                               PXCM_SETPARAM, PXCM_PROGRESSMAX, PXCM_PROGRESS, PXCM_AUTOPREVIEW_OFF};
  const std::int32_t calls[] = {PXC_INIT, PXC_SETPARAMS, PXC_PROCESS, PXC_DONE};
  const int index = Use("scripted");
  Glyph(index, 0);
  for (std::int32_t call : calls)
    for (unsigned msg : messages) {
      SCOPED_TRACE(::testing::Message() << "message " << msg << " from command " << call);
      bool sent = false;
      std::vector<std::int64_t> answers;
      test_support::SetPlan([&](std::int32_t command, const void*) -> std::vector<PXCTESTMSG> {
        if (sent || command != call) return {};
        sent = true;
        if (msg == PXCM_NEWIMAGE) return {{msg, 200, 100}};
        if (msg == PXCM_SETPARAM) return {{msg, 2, 77}};
        if (msg == PXCM_PROGRESSMAX) return {{msg, 77, 0}};
        return {{msg, 1, 0}};
      });
      window->ProgressBar->SetMax(100);
      test_support::ClearRecords();
      Paint();
      ASSERT_EQ(c.CurrentTool, &component_brush_tool);
      Dab(10, 10);
      QApplication::processEvents();
      QApplication::processEvents();
      EXPECT_EQ(c.CurrentTool, &component_brush_tool);
      if (msg == PXCM_SETPARAM && call != PXC_DONE) {
        EXPECT_EQ(Slot(1).Spin->GetAsInteger(), 77);
        std::int32_t held;
        std::memcpy(&held, LastData(PXC_SETPARAMS).data() + 4, 4);
        EXPECT_EQ(held, 77);
      }
      tools::SelectTool(&pen, true, -1);
      QApplication::processEvents();
      ASSERT_TRUE(sent);
      EXPECT_EQ(test_support::ReenteredCalls("scripted"), 0);
      EXPECT_EQ(FinalRuns(), 0);
      for (const auto& r : test_support::ComponentRecords())
        if (r.command == PXC_RECORD_ANSWER && r.data.size() == 16) {
          std::int64_t a[2];
          std::memcpy(a, r.data.data(), 16);
          if (a[0] == PXCM_NEWIMAGE || a[0] == PXCM_PROGRESS) {
            EXPECT_EQ(a[1], a[0] == PXCM_PROGRESS ? 1 : 0);
          }
        }
      EXPECT_EQ(QSize(window->Doc.Width(), window->Doc.Height()), QSize(40, 30));
      EXPECT_EQ(window->ProgressBar->Max(), 100);
      EXPECT_EQ(Steps(), 0);
      // What the dab did, and nothing else: the picture as it was elsewhere.
      const std::vector<std::uint32_t> now = Pixels();
      for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
          if (x < 8 || x > 12 || y < 8 || y > 12) {
            ASSERT_EQ(now[std::size_t(y * 40 + x)], original[std::size_t(y * 40 + x)]);
          }
      for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) *window->Doc.PixelAt(x, y) = original[std::size_t(y * 40 + x)];
      test_support::SetPlan(nullptr);
    }
}

TEST_F(ComponentBrushTest, DabsCoverTheBrushAroundItsHandleClippedToTheImage) {
  Glyph(Use("icons"), 0);
  Paint();
  const struct {
    const char* what;
    std::uint8_t handle;
    bool clipping;
    int x, y;
    QRect expected;
  } cases[] = {
      {"centre", tools::bhCentre, false, 10, 10, QRect(QPoint(8, 8), QPoint(12, 12))},
      {"right-bottom", tools::bhRightBottom, false, 10, 10, QRect(QPoint(6, 6), QPoint(10, 10))},
      {"left-top", tools::bhLeftTop, false, 10, 10, QRect(QPoint(10, 10), QPoint(14, 14))},
      {"over the left and bottom edges", tools::bhCentre, false, 0, 29, QRect(QPoint(0, 27), QPoint(2, 29))},
      {"over the visible part's edge", tools::bhCentre, true, 24, 13, QRect(QPoint(22, 11), QPoint(24, 13))},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    c.Brush.Handle = k.handle;
    pixmora::Clipping = k.clipping;
    c.View = {.Zoom = 1, .ScrollX = 5, .ScrollY = 4, .ClientWidth = 20, .ClientHeight = 10};
    tools::SetupClipView();
    test_support::ClearRecords();
    Dab(k.x, k.y);
    ASSERT_EQ(Processes().size(), 1u);
    EXPECT_EQ(LastRect(), k.expected);
    const PXCPARAMS p = Processes().back();
    EXPECT_EQ(p.SelMask, 1);
    EXPECT_EQ(p.Final, 0);
    EXPECT_EQ(p.Preview, 0);
    EXPECT_EQ(p.Src, component_brush_tool.SavedImage.pixels);
    EXPECT_EQ(p.Dst, window->Doc.pixels);
  }
}

TEST_F(ComponentBrushTest, EveryDabOfADragReadsThePreStrokePixelsAndTheNextDragTheResult) {
  Glyph(Use("icons"), 0);
  Paint();
  // The image window opens the stroke's step, as the tool asks.
  ASSERT_TRUE(component_brush_tool.TakesUndo);
  pixmora::PushUndo(&window->Doc, component_brush_tool.IconName, nullptr, -1, 0, 0, 0);
  Dab(10, 10);
  Dab(11, 10);
  // Where the dabs overlap the pixels are inverted once; the transparent
  // corner of the first dab stays; no pixel keeps the selection bit.
  const auto stroke = [](int x, int y) { return (y >= 8 && y <= 12 && x >= 8 && x <= 13) && !(x == 8 && y == 8); };
  EXPECT_EQ(Pixels(), Inverted(stroke));
  for (std::uint32_t v : Pixels()) ASSERT_EQ(v & pixmora::SelectionBit, 0u);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(*component_brush_tool.SavedImage.PixelAt(x, y) & pixmora::SelectionBit, 0u);
  EndStroke(11, 10);
  EXPECT_EQ(window->Doc.Modified, 1);
  // One step, trimmed to the dabs widened by the brush around its handle.
  ASSERT_EQ(Steps(), 1);
  const pixmora::UndoEntry& e = *window->Doc.UndoSteps;
  EXPECT_EQ(QRect(QPoint(e.left, e.top), QPoint(e.right, e.bottom)), QRect(QPoint(8, 8), QPoint(13, 12)));
  // The next drag reads the first one's result: its dab inverts back.
  pixmora::PushUndo(&window->Doc, component_brush_tool.IconName, nullptr, -1, 0, 0, 0);
  Dab(10, 10);
  EXPECT_EQ(*window->Doc.PixelAt(10, 10), original[10 * 40 + 10]);
  // Released after a drag: the click ends the stroke, and the window goes on
  // to its next sequence.
  component_brush_tool.Click();
  EXPECT_EQ(c.ClickStage, tools::csTwoClicks);
  EXPECT_EQ(window->Doc.Modified, 2);
  const pixmora::UndoEntry& second = *window->Doc.UndoSteps;
  EXPECT_EQ(QRect(QPoint(second.left, second.top), QPoint(second.right, second.bottom)),
            QRect(QPoint(8, 8), QPoint(12, 12)));
  // Undo takes each stroke back whole.
  pixmora::UndoStep(&window->Doc, false);
  EXPECT_EQ(Pixels(), Inverted(stroke));
  pixmora::UndoStep(&window->Doc, false);
  EXPECT_EQ(Pixels(), original);
}

TEST_F(ComponentBrushTest, ActivationDropsASelectionWithAStep) {
  pixmora::UDBuffer& doc = window->Doc;
  for (int y = 3; y <= 6; ++y)
    for (int x = 3; x <= 6; ++x) *doc.PixelAt(x, y) |= pixmora::SelectionBit;
  pixmora::UpdateSelectionBox(doc);
  pixmora::TraceSelection(doc, false);
  Glyph(Use("icons"), 0);
  Paint();
  EXPECT_FALSE(doc.Outline);
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(doc.UndoSteps->name, "DelSel");
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      ASSERT_EQ(*doc.PixelAt(x, y) & pixmora::SelectionBit, 0u);
      ASSERT_EQ(*component_brush_tool.SavedImage.PixelAt(x, y) & pixmora::SelectionBit, 0u);
    }
  // A dab then works under the brush alone.
  Dab(5, 5);
  EXPECT_EQ(Pixels(),
            Inverted([](int x, int y) { return x >= 3 && x <= 7 && y >= 3 && y <= 7 && !(x == 3 && y == 3); }));
}

TEST_F(ComponentBrushTest, KeepsTheStrokeInvariants) {
  const int index = Use("icons");
  const tools::testing::StrokeCase brush{.Name = "component_brush",
                                         .Tool = &component_brush_tool,
                                         .Setup =
                                             [this, index] {
                                               CompTable[std::size_t(index)].ToolIndex = 0;
                                               tools::ToolContext& h = tools::Context();
                                               component_brush_tool.Button = &button;
                                               h.ToolVariants.assign(1, {&component_brush_tool});
                                               h.ToolGroups = {tools::ToolGroup{&button, 0, 0, 1, 'I', nullptr}};
                                             },
                                         .Teardown = [] { tools::SelectTool(&tools::idle_tool, false, -1); }};
  for (std::uint32_t seed : {1u, 2u}) {
    tools::testing::RunStrokeInvariants(brush, {.Seed = seed, .Sequences = 40});
    if (HasFatalFailure()) return;
  }
  QApplication::processEvents();
  EXPECT_FALSE(Loaded("icons"));
}

}  // namespace
}  // namespace component_brush_test
