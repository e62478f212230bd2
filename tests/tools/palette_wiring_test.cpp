// The tool palette in the program: built on the main window's Tools bar at
// the tool core's start-up, its buttons bound to the tool objects both ways,
// the long press through the main window's timer list ticked by hand, and the
// activity tick's Undo and Redo buttons.
#include <gtest/gtest.h>

#include <QTest>

#include "app/document/undo.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/tool_palette.h"
#include "app/services/preferences.h"
#include "app/services/tool_link.h"
#include "components/docking/docktlbr.h"
#include "components/docking/toolbar_button.h"
#include "components/kit/spin_edit.h"
#include "components/kit/timerlist.h"
#include "platform/application.h"
#include "platform/bitmaps.h"
#include "platform/extctrls.h"
#include "platform/screen.h"
#include "platform/ticks.h"
#include "program/activity_wiring.h"
#include "program/palette_wiring.h"
#include "program/tool_wiring.h"
#include "tests/support/message_boxes.h"
#include "tests/tools/fake_text_dialog.h"
#include "tests/tools/text_form_leftovers.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"
#include "tools/text.h"
#include "tools/text_form.h"
#include "tools/tool_table.h"

namespace pixmora::palette_wiring_test {
namespace {

// The variant panel as a long press would open it, recorded.
class RecordingIconPanel : public TPaletteWindows {
public:
  bool OpenIconPanel(const QRect& bounds, const std::vector<TIconPanelItem>& items,
                     docking::TToolbarButtonEx* groupButton) override {
    opened.push_back({bounds, int(items.size()), groupButton});
    return true;
  }
  void CloseIconPanel() override { ++closed; }
  int ScreenWidth() const override { return 1920; }
  struct Opened {
    QRect bounds;
    int count;
    docking::TToolbarButtonEx* button;
  };
  std::vector<Opened> opened;
  int closed = 0;
};

class PaletteWiring : public ::testing::Test {
protected:
  PaletteWiring() {
    platform::SetFixedScreen({1920, 1080}, QRect(0, 0, 1920, 1080));
    shared = TToolContext{};
    InstallToolCore();
    SetPaletteWindows(&panel);
    main = new TMainForm(platform::Application());
    main->SetBounds(40, 0, 420, 62);
    main->TimerList->Activate();
    // Start-up's palette step, then the tool core's.
    InstallToolPalette(*main);
    InstallActivityTick(*main);
    Tools().StartUp();
    // As the program shows them (offscreen the program never becomes the
    // active one); a press on a hidden bar would move the bar.
    main->Show();
    main->Toolbar->SetHideWhenInactive(false);
    main->Toolbar->SetVisible(true);
  }
  ~PaletteWiring() override {
    while (ImgFormCount > 0) delete ImgForms[ImgFormCount - 1];
    // The tool objects outlive the palette: they forget its buttons.
    for (const TToolVariant& v : main->Palette->ToolVariants)
      if (v.tool) v.tool->Button = nullptr;
    tools::brush_resize_tool.Button = nullptr;
    // A click on a brush button builds the brush, a step of the brush's own
    // history, which would outlive the test.
    DropUndo(&UserBrush);
    DropRedo(&UserBrush);
    delete main;
    QCoreApplication::processEvents();
    SetPaletteWindows(nullptr);
    SetToolLink(nullptr);
    platform::SetFixedScreen({}, {});
  }

  docking::TToolbarButtonEx* Button(int group) const { return main->Palette->ToolGroups[group].button; }
  // The timer list's ticks, 100 ms apart.
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) {
      clock.Advance(100);
      main->TimerList->Tick();
    }
  }

  platform::TManualTickSource clock{5000};
  platform::TScopedTickSource clockScope{&clock};
  test_support::RecordingBoxes boxes;
  RecordingIconPanel panel;
  TMainForm* main = nullptr;
  TToolContext& shared = ToolContext();
  tools::ToolContext context;
  tools::ScopedContext scope{context};
};

TEST_F(PaletteWiring, StartUpBuildsTheToolsBarWithThePensButtonDown) {
  ASSERT_NE(main->Palette, nullptr);
  const TToolPalette& p = *main->Palette;
  EXPECT_EQ(p.LastToolGroup, 16);
  EXPECT_EQ(p.ToolVariantCount, 43);
  EXPECT_EQ(main->ToolPanel->Width(), 56);
  EXPECT_EQ(main->ToolPanel->Height(), 9 * 28);
  // The Tools bar grew to hold them.
  EXPECT_GE(main->Toolbar->height(), 9 * 28);
  // The tool core sees the same groups, each button as its index.
  ASSERT_EQ(context.ToolGroups.size(), 17u);
  ASSERT_EQ(context.ToolVariants.size(), 43u);
  EXPECT_EQ(context.ToolGroups[4].VariantCount, 4);
  EXPECT_EQ(context.ToolGroups[4].HotKey, 'R');
  EXPECT_EQ(context.ToolGroups[0].AlternateTool, &tools::brush_resize_tool);
  EXPECT_EQ(context.ToolVariants[context.ToolGroups[4].FirstVariant].Tool, &tools::box_rectf_tool);
  ASSERT_NE(tools::box_sqr_tool.Button, nullptr);
  EXPECT_EQ(tools::box_sqr_tool.Button->Tag, 4);
  EXPECT_EQ(tools::brush_resize_tool.Button->Tag, 0);
  EXPECT_EQ(tools::clear_tool.Button->Tag, 16);

  EXPECT_EQ(context.CurrentTool, &tools::pen_cont_tool);
  EXPECT_TRUE(Button(1)->Down());
  EXPECT_FALSE(Button(4)->Down());
  // The move tool's one-variant button comes last among the tools.
  EXPECT_TRUE(Button(1)->AllowAllUp());
}

TEST_F(PaletteWiring, AClickOnAButtonSelectsItsVariantAndHoldsTheButtonDown) {
  QTest::mouseClick(Button(4), Qt::LeftButton, {}, QPoint(14, 14));
  EXPECT_EQ(context.CurrentTool, &tools::box_rectf_tool);
  EXPECT_TRUE(Button(4)->Down());
  EXPECT_FALSE(Button(1)->Down());
  EXPECT_TRUE(panel.opened.empty());
}

TEST_F(PaletteWiring, SelectingAnotherVariantShowsItOnItsGroupsButton) {
  const QImage before = Button(4)->Glyph()->Image();
  Tools().SelectTool(&tools::box_sqr_tool, true, -1);
  const TToolPalette& p = *main->Palette;
  EXPECT_EQ(p.ToolGroups[4].current, p.ToolGroups[4].first + 3);
  EXPECT_EQ(context.ToolGroups[4].CurrentVariant, p.ToolGroups[4].first + 3);
  EXPECT_NE(Button(4)->Glyph()->Image(), before);
  EXPECT_TRUE(Button(4)->Hint().endsWith(" (R)")) << Button(4)->Hint().toStdString();
  EXPECT_TRUE(Button(4)->Down());
  // Its click selects that variant from now on.
  Tools().SelectTool(&tools::pen_cont_tool, true, -1);
  main->Palette->IconMouseClick(Button(4));
  EXPECT_EQ(context.CurrentTool, &tools::box_sqr_tool);
}

TEST_F(PaletteWiring, ALongPressOpensTheVariantPanelAndAShortOneIsAClick) {
  // The rectangles' button released after four ticks: a click, no panel.
  QTest::mousePress(Button(4), Qt::LeftButton, {}, QPoint(14, 14));
  EXPECT_TRUE(main->IconTimer->Enabled());
  Ticks(4);
  QTest::mouseRelease(Button(4), Qt::LeftButton, {}, QPoint(14, 14));
  Ticks(6);
  EXPECT_TRUE(panel.opened.empty());
  EXPECT_EQ(context.CurrentTool, &tools::box_rectf_tool);

  // Held through the fifth tick: the brush group's panel, 5 x 2 buttons.
  QTest::mousePress(Button(0), Qt::LeftButton, {}, QPoint(14, 14));
  Ticks(5);
  ASSERT_EQ(panel.opened.size(), 1u);
  EXPECT_EQ(panel.opened[0].bounds.size(), QSize(164, 68));
  EXPECT_EQ(panel.opened[0].count, 10);
  EXPECT_EQ(panel.opened[0].button, Button(0));
  EXPECT_FALSE(main->IconTimer->Enabled());
  QTest::mouseRelease(Button(0), Qt::LeftButton, {}, QPoint(14, 14));

  // A one-variant group never starts the timer.
  QTest::mousePress(Button(9), Qt::LeftButton, {}, QPoint(14, 14));
  EXPECT_FALSE(main->IconTimer->Enabled());
  QTest::mouseRelease(Button(9), Qt::LeftButton, {}, QPoint(14, 14));
}

TEST_F(PaletteWiring, TheUndoButtonIsEnabledWithAStepAndNoSequence) {
  TImageForm* window = NewImageForm({20, 20}, {});
  ASSERT_NE(window, nullptr);
  Ticks(1);
  EXPECT_FALSE(main->UndoBtn->Enabled());
  EXPECT_FALSE(main->RedoBtn->Enabled());
  ASSERT_TRUE(PushUndo(&window->Doc, "PenIcon", nullptr, 0, 0, 19, 19));
  Ticks(1);
  EXPECT_TRUE(main->UndoBtn->Enabled());
  EXPECT_FALSE(main->RedoBtn->Enabled());
  // A multi-click tool waiting for its next click.
  shared.ClickStage = 1;
  Ticks(1);
  EXPECT_FALSE(main->UndoBtn->Enabled());
  shared.ClickStage = 0;
  UndoStep(&window->Doc, true);
  Ticks(1);
  EXPECT_FALSE(main->UndoBtn->Enabled());
  EXPECT_TRUE(main->RedoBtn->Enabled());
}

TEST_F(PaletteWiring, AToolEndsItsClickThroughTheHost) {
  NewImageForm({20, 20}, {});
  Tools().SelectTool(&tools::line_tool, true, -1);
  context.DirtyRect = {1, 1, 4, 4};
  shared.ClickStage = 1;
  tools::Host().NextClickStage();
  EXPECT_EQ(shared.ClickStage, 0);
  EXPECT_TRUE(context.DirtyRect.IsEmpty());
}

TEST_F(PaletteWiring, TheTextToolOpensItsDialogAndItsFontFollowsAntiAlias) {
  tools::testing::ResetTextTool();
  tools::testing::FreeLeftoverTextForms();
  Tools().SelectTool(&tools::text_tool, true, -1);
  auto* form = dynamic_cast<tools::TTextForm*>(tools::text_tool.Dialog());
  ASSERT_NE(form, nullptr);
  const int size = form->FontSize->GetAsInteger();
  AntiAlias = true;
  Tools().AntiAliasChanged();
  EXPECT_EQ(tools::TextFont->GetSize(), 2 * size);
  AntiAlias = false;
  Tools().AntiAliasChanged();
  EXPECT_EQ(tools::TextFont->GetSize(), size);
  Tools().SelectTool(&tools::pen_cont_tool, true, -1);
  EXPECT_EQ(tools::text_tool.Dialog(), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  tools::testing::ResetTextTool();
}

}  // namespace
}  // namespace pixmora::palette_wiring_test
