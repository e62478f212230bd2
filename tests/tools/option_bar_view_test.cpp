// The option bar and the grid bar on a main window, offscreen: the level
// filter, a bar kept up between tools of one key, the rebuild after a level
// change, the focus, the swatch's colour order and the grid bar's buttons.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/document/udbuffer.h"
#include "app/forms/main_form.h"
#include "app/services/lang.h"
#include "app/services/preferences.h"
#include "app/services/tool_link.h"
#include "app/startup.h"
#include "components/docking/docktlbr.h"
#include "components/kit/spin_edit.h"
#include "platform/application.h"
#include "platform/buttons.h"
#include "platform/extctrls.h"
#include "platform/graphics.h"
#include "platform/stdctrls.h"
#include "program/option_bar_view.h"
#include "program/tool_wiring.h"
#include "tools/core/option_bar_model.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_manager.h"
#include "tools/grid.h"
#include "tools/tool_table.h"

namespace pixmora::option_bar_view_test {
namespace {

class OptionBarViewTest : public ::testing::Test {
protected:
  // Replaces the tool context first, so no tool or option from an earlier test carries over.
  // ProgramDir is set before Load, which is given just the language's name, and Lang points to the
  // loaded texts before the main form is built. InstallOptionBar needs the form, so it comes after
  // it.
  OptionBarViewTest() {
    ToolContext() = TToolContext{};
    InstallToolCore();
    oldLevel = Level;
    Level = 1;
    oldDir = ProgramDir;
    ProgramDir = PIXMORA_PROGRAM_DIR;
    english.Load(QStringLiteral("English"));
    oldLang = Lang;
    Lang = &english;
    main = new TMainForm(platform::Application());
    InstallOptionBar(*main);
    main->show();
  }
  // The grid and the current tool are put away while the window still exists, since both work on
  // its bars. Deleting the window must also clear the model's view pointer, which is checked here.
  // Lang goes back to its old value before the english member it points to is destroyed.
  ~OptionBarViewTest() override {
    if (tools::GridOn()) tools::SelectTool(&tools::grid_tool, false, -1);
    tools::SelectTool(&tools::idle_tool, false, -1);
    delete main;
    QCoreApplication::processEvents();
    EXPECT_EQ(tools::Options().View, nullptr);
    SetToolLink(nullptr);
    Level = oldLevel;
    Lang = oldLang;
    ProgramDir = oldDir;
  }

  tools::OptionBarModel& model = tools::Options();
  // The cast is unchecked: it relies on InstallOptionBar having put a QtOptionBarView into the
  // model, and it must not be used after the window is deleted.
  QtOptionBarView& view() { return *static_cast<QtOptionBarView*>(model.View); }
  // isHidden() reports the widget's own state, so a control counts as shown even while its bar is
  // not up, as after a bare Rebuild. isVisible() would depend on its parents too.
  bool Shown(QWidget* w) { return !w->isHidden() && w->isEnabled(); }

  TMainForm* main = nullptr;
  int oldLevel = 0;
  TLang english;
  TLang* oldLang = nullptr;
  std::string oldDir;
};

// The filter hides widgets but does not leave them out: at level 0 the number field and its label
// still exist, and option 1 keeps its index and its value of 50.
TEST_F(OptionBarViewTest, TheLevelFilterHidesExpertControls) {
  for (int level : {0, 1}) {
    model.Build("Bar,L,Mode:,3,One,Two,Three,Pick one,Ix,Size:,1,100,50,The size");
    view().Rebuild(model, level);
    auto* list = dynamic_cast<platform::TComboBox*>(view().ValueControl(0));
    auto* size = dynamic_cast<kit::TKitSpinEdit*>(view().ValueControl(1));
    ASSERT_TRUE(list && size);
    EXPECT_EQ(main->OptionBarLabel->Caption(), "Bar");
    EXPECT_TRUE(Shown(list));
    EXPECT_EQ(list->Items(), (QStringList{"One", "Two", "Three"}));
    EXPECT_EQ(list->Tag(), 4);
    EXPECT_EQ(Shown(size), level == 1) << level;
    EXPECT_EQ(size->Tag(), 4096 + 5);
    EXPECT_EQ(size->Alignment(), platform::taRightJustify);
    // The label goes with its field, and focuses it.
    platform::TLabel* label = nullptr;
    // Labels have no option index, so the field's label is found through the control it passes the
    // focus to.
    for (auto* l : size->parentWidget()->findChildren<platform::TLabel*>())
      if (l->FocusControl() == size) label = l;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Caption(), "Size:");
    EXPECT_EQ(Shown(label), level == 1);
    EXPECT_EQ(tools::GetToolOption(1), 50);  // read at any level
  }
}

TEST_F(OptionBarViewTest, ValuesGoBothWays) {
  model.Build("Bar,O,Colour:,FF0000,h,C,Check,0,h,I,N:,0,10,5,h,F,F:,2,0,1,0.5,h,B,Go,h,P,NOGLYPH,h");
  view().Rebuild(model, 1);
  auto* swatch = dynamic_cast<platform::TShape*>(view().ValueControl(0));
  ASSERT_NE(swatch, nullptr);
  EXPECT_EQ(tools::GetToolOption(0), 0xFF0000);
  // The description and the model write colours as red, green, blue, while TColor has red in its
  // lowest byte. FF0000 therefore becomes 0x0000FF in the brush.
  EXPECT_EQ(swatch->Brush()->Color(), platform::TColor(0x0000FF));
  EXPECT_EQ(swatch->width(), 28);
  EXPECT_EQ(swatch->height(), 20);

  int changes = 0;
  tools::BindToolOption(2, [&] { ++changes; });
  auto* number = dynamic_cast<kit::TKitSpinEdit*>(view().ValueControl(2));
  number->SetValue(7);  // as the user's typing does
  EXPECT_EQ(tools::GetToolOption(2), 7);
  EXPECT_EQ(changes, 1);
  tools::SetToolOption(2, 3);
  EXPECT_EQ(number->Value(), 3);
  // Setting the option also updates the field, whose own change signal must not run the handler a
  // second time: one call from the typing and one from here make 2.
  EXPECT_EQ(changes, 2);  // once, not again from the field

  auto* check = dynamic_cast<platform::TCheckBox*>(view().ValueControl(1));
  check->SetChecked(true);
  EXPECT_EQ(tools::GetToolOption(1), 1);
  tools::SetToolOption(3, 0.257f);
  // The field has two decimals, so 0.257 is rounded to 0.26.
  EXPECT_DOUBLE_EQ(double(dynamic_cast<kit::TKitSpinEdit*>(view().ValueControl(3))->Value()), 0.26);

  auto* picture = dynamic_cast<platform::TSpeedButton*>(view().ValueControl(5));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GroupIndex(), 6);
  picture->click();
  EXPECT_EQ(tools::GetToolOption(5), 1);
  // A second click releases the button, although buttons in a group often keep one of them down.
  picture->click();
  EXPECT_EQ(tools::GetToolOption(5), 0);  // all may be up
  auto* button = dynamic_cast<platform::TSpeedButton*>(view().ValueControl(4));
  EXPECT_EQ(button->height(), 21);
  // The button is as wide as its caption plus 14 pixels, so the check measures the text instead of
  // relying on a fixed font width.
  EXPECT_EQ(button->width(), OptionTextWidth(*main, "Go") + 14);
}

TEST_F(OptionBarViewTest, ToolsWithOneKeyKeepTheBarUp) {
  Tools().SelectTool(&tools::line_tool, false, -1);
  ASSERT_TRUE(main->OptionBar->Visible());
  EXPECT_EQ(main->OptionBarLabel->Caption(), "Line");
  // Kept for comparing addresses and not used as a widget after the next selection, because the
  // bar then has new controls.
  QWidget* first = view().ValueControl(0);
  Tools().SelectTool(&tools::line_cont_tool, false, -1);
  EXPECT_TRUE(main->OptionBar->Visible());
  EXPECT_TRUE(main->OptionBar->isEnabled());
  EXPECT_NE(view().ValueControl(0), first);  // built again from the description
  // This tool has no option bar, so selecting it takes down the one that is up.
  Tools().SelectTool(&tools::pen_cont_tool, false, -1);
  EXPECT_FALSE(main->OptionBar->Visible());
}

TEST_F(OptionBarViewTest, ALevelChangeRebuildsTheBar) {
  model.Build("");
  Tools().SelectTool(&tools::spray_tool, false, -1);
  ASSERT_TRUE(main->OptionBar->Visible());
  // The preferences after a level change: hide, then show for the tool.
  Level = 0;
  // Both arguments are the same tool. The bar would stay up for that if the level had not changed
  // since it was built.
  tools::HideOptionBar(&tools::spray_tool, &tools::spray_tool);
  EXPECT_FALSE(main->OptionBar->Visible());
  tools::ShowOptionBar(&tools::spray_tool);
  EXPECT_TRUE(main->OptionBar->Visible());
  // The model remembers the level of the last build, which a later hide compares with the current
  // one.
  EXPECT_EQ(model.OptionBarLevel, 0);
}

// The radius field gets the focus, and then a tool with another bar is selected. The final check
// also accepts that no widget has the focus at all.
TEST_F(OptionBarViewTest, NoOptionControlKeepsTheFocus) {
  Tools().SelectTool(&tools::spray_tool, false, -1);
  QWidget* radius = view().ValueControl(1);
  ASSERT_NE(radius, nullptr);
  main->activateWindow();
  radius->setFocus();
  Tools().SelectTool(&tools::airbrush_tool, false, -1);
  QWidget* focus = QApplication::focusWidget();
  EXPECT_FALSE(focus && main->OptionBar->isAncestorOf(focus));
}

TEST_F(OptionBarViewTest, TheGridBarAtEachLevel) {
  for (int level : {1, 0}) {
    Level = level;
    Tools().SelectTool(&tools::grid_tool, false, -1);
    EXPECT_TRUE(main->GridBar->Visible());
    // The grid bar takes row 1 even though no option bar was shown before it.
    EXPECT_EQ(main->GridBar->DockRow(), 1);
    EXPECT_EQ(Shown(main->GridOrigBtn), level == 1);
    EXPECT_EQ(Shown(main->BrushSizeBtn), level == 1);
    EXPECT_TRUE(Shown(main->GridDx));
    // The tag follows the option controls' scheme, where 4096 stands for one level, and so marks
    // the button as an expert control.
    EXPECT_EQ(main->GridOrigBtn->Tag(), 4096);
    // Selecting the grid tool again switches it off, so the next level starts with the bar hidden
    // and has it shown afresh.
    Tools().SelectTool(&tools::grid_tool, false, -1);
    EXPECT_FALSE(main->GridBar->Visible());
  }
}

TEST_F(OptionBarViewTest, TheGridBarsFieldsAndButtons) {
  Tools().SelectTool(&tools::line_tool, false, -1);
  Tools().SelectTool(&tools::grid_tool, false, -1);
  // A change in the field goes straight into the model's grid values.
  main->GridDx->SetValue(12);
  EXPECT_EQ(model.Grid.Dx, 12);
  tools::Context().UserBrush->Alloc({6, 4});
  main->BrushSizeBtn->click();
  // The button works the other way round: the brush size of 6 by 4 goes into the model and then
  // has to appear in the fields.
  EXPECT_EQ(main->GridDx->Value(), 6);
  EXPECT_EQ(main->GridDy->Value(), 4);
  EXPECT_EQ(model.Grid.Dx, 6);
  tools::Context().UserBrush->Free();
  main->GridOrigBtn->click();
  EXPECT_EQ(tools::Context().CurrentTool, &tools::gridpos_tool);
  // The origin tool reads the cursor's image position when it is clicked, so the position is set
  // first. The clicked pixel must then show in both origin fields.
  tools::Context().ImageCursor = QPoint(5, 9);
  tools::gridpos_tool.Click();
  EXPECT_EQ(main->GridPx->Value(), 5);
  EXPECT_EQ(main->GridPy->Value(), 9);
  // With a tool's bar the grid bar lies below it.
  Tools().SelectTool(&tools::spray_tool, false, -1);
  // Changing tools leaves the grid switched on; the fixture's destructor turns it off.
  EXPECT_EQ(main->OptionBar->DockRow(), 0);
  EXPECT_EQ(main->GridBar->DockRow(), 1);
  EXPECT_TRUE(main->GridBar->Visible());
  // The tool objects live for the whole run: the next suite sees them as defined.
  for (tools::P_icon* tool :
       {static_cast<tools::P_icon*>(&tools::line_tool), static_cast<tools::P_icon*>(&tools::gridpos_tool)})
    tool->StatusHint.clear();
}

}  // namespace
}  // namespace pixmora::option_bar_view_test
