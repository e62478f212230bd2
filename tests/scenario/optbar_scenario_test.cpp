// The option bar and the grid bar in pixmora: a tool's bar in the bottom
// dock, kept up by a tool of the same group, the grid bar below it at both
// levels, and a position snapped to the grid in the status bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "app/document/stroke_driver.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/tool_palette.h"
#include "app/forms/view.h"
#include "app/services/preferences.h"
#include "app/services/tool_link.h"
#include "components/docking/docktlbr.h"
#include "components/docking/friendly_status_bar.h"
#include "components/docking/toolbar_button.h"
#include "components/kit/spin_edit.h"
#include "platform/buttons.h"
#include "platform/comctrls.h"
#include "platform/stdctrls.h"
#include "tests/scenario/scenario.h"
#include "tests/support/data.h"
#include "tools/core/option_bar_model.h"
#include "tools/fill.h"
#include "tools/grid.h"
#include "tools/tool_table.h"

namespace optbar_scenario_test {

using scenario::Scenario;

namespace {

// The palette button of the group that holds the tool.
docking::TToolbarButtonEx* GroupButton(pixmora::TToolPalette& palette, tools::P_icon* tool) {
  for (int i = 0; i <= palette.LastToolGroup; ++i) {
    const pixmora::TToolGroup& g = palette.ToolGroups[std::size_t(i)];
    for (int v = g.first; v < g.first + g.count; ++v)
      if (palette.ToolVariants[std::size_t(v)].tool == tool) return g.button;
  }
  return nullptr;
}

// The image window as the stroke driver sees it: its zoom, size and status bar.

bool Showing(QWidget* w) { return w->isVisible() && w->isEnabled(); }

// What the preferences do after a level change.
void ChangeLevel(int level) {
  tools::P_icon* tool = pixmora::Tools().CurrentTool();
  pixmora::Level = level;
  tools::HideOptionBar(tool, nullptr);
  tools::ShowOptionBar(tool);
  pixmora::MainForm->FitToolbars();
}

TEST(OptionBarScenario, LineBarWithTheGridBarBelowIt) {
  Scenario scenario;
  const int code = scenario.Run({}, [](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TImageForm")), nullptr);
    pixmora::TMainForm* main = pixmora::MainForm;
    ASSERT_NE(main, nullptr);
    const int oldLevel = pixmora::Level;
    pixmora::Level = 1;
    // Neither bar shows before a tool with one is chosen.
    EXPECT_FALSE(main->OptionBar->isVisible());
    EXPECT_FALSE(main->GridBar->isVisible());

    // The palette's line button; the continuous line, a variant of it.
    ASSERT_NE(main->Palette, nullptr);
    s.Click(GroupButton(*main->Palette, &tools::line_tool), QPoint(14, 14));
    Scenario::Pump(150);
    ASSERT_TRUE(main->OptionBar->isVisible());
    EXPECT_EQ(main->OptionBarLabel->Caption(), "Line");
    pixmora::Tools().SelectTool(&tools::line_cont_tool, true, -1);
    Scenario::Pump(150);
    EXPECT_TRUE(main->OptionBar->isVisible());
    EXPECT_EQ(main->OptionBarLabel->Caption(), "Line");

    docking::TToolbarButtonEx* gridButton = GroupButton(*main->Palette, &tools::grid_tool);
    s.Click(gridButton, QPoint(14, 14));
    Scenario::Pump(200);
    EXPECT_TRUE(gridButton->Down());
    ASSERT_TRUE(main->GridBar->isVisible());
    EXPECT_GT(main->GridBar->y(), main->OptionBar->y());
    EXPECT_TRUE(Showing(main->GridOrigBtn));
    EXPECT_TRUE(Showing(main->BrushSizeBtn));
    EXPECT_EQ(main->GridDx->Value(), 8);
    s.ShootWindow(main, QStringLiteral("expert"));

    ChangeLevel(0);
    Scenario::Pump(200);
    EXPECT_TRUE(main->OptionBar->isVisible());
    EXPECT_TRUE(main->GridBar->isVisible());
    EXPECT_FALSE(main->GridOrigBtn->isVisible());
    EXPECT_FALSE(main->BrushSizeBtn->isVisible());
    EXPECT_GT(main->GridBar->y(), main->OptionBar->y());
    s.ShootWindow(main, QStringLiteral("novice"));
    s.Shoot(QStringLiteral("screen"));

    // The pointer at view (13, 13) stands on grid point (16, 16).
    pixmora::TImageForm* window = pixmora::ImageForm;
    ASSERT_NE(window, nullptr);
    // The two bars made the main window taller, over the image window's top:
    // the image window goes below it, as a user would drag it.
    window->move(window->x(), main->frameGeometry().bottom() + 1);
    Scenario::Pump(100);
    QTest::mouseMove(window->ShowBuf, QPoint(13, 13));
    Scenario::Pump(100);
    EXPECT_EQ(window->StatusBar->Panels()->Items(1)->Text(), "16,16");

    s.Click(gridButton, QPoint(14, 14));
    Scenario::Pump(100);
    EXPECT_FALSE(main->GridBar->isVisible());
    pixmora::Level = oldLevel;
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
}

// A tool key typed into an option field selects a tool with another bar: the
// bar is rebuilt under the field that has the key, which must then stop.
TEST(OptionBarScenario, AToolKeyInAnOptionFieldSwitchesTheBar) {
  Scenario scenario;
  const int code = scenario.Run({QString::fromStdString(test_support::DataPath("png/good/rgb8.png"))}, [](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TImageForm")), nullptr);
    pixmora::TMainForm* main = pixmora::MainForm;
    pixmora::TImageForm* window = pixmora::ImageForm;
    ASSERT_NE(window, nullptr);
    // A click activates its window, as the window manager does; there is
    // none here, so the test asks for it. Keys go only to the focus widget.
    auto click = [&s](QWidget* w, QPoint at) {
      QWidget* top = w->window();
      top->activateWindow();
      ASSERT_TRUE(Scenario::WaitUntil([top] { return QApplication::activeWindow() == top; }));
      s.Click(w, at);
      Scenario::Pump(50);
    };
    // The key press and its release, each where Qt sends the keyboard's
    // then: the focus widget, else the active window.
    auto key = [](Qt::Key k) {
      auto target = [] {
        return QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
      };
      ASSERT_NE(QApplication::focusWidget(), nullptr);
      QTest::keyPress(target(), k);
      Scenario::Pump(20);
      ASSERT_NE(target(), nullptr);
      QTest::keyRelease(target(), k);
      Scenario::Pump(20);
    };
    click(window->ShowBuf, QPoint(5, 5));
    ASSERT_TRUE(Scenario::WaitUntil(
        [window] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == window; }));
    key(Qt::Key_C);
    ASSERT_TRUE(main->OptionBar->isVisible());
    kit::TKitSpinEdit* value = main->OptionBar->findChild<kit::TKitSpinEdit*>();
    ASSERT_NE(value, nullptr) << "the bar's Value field";
    click(value, QPoint(6, value->height() / 2));
    ASSERT_TRUE(Scenario::WaitUntil([value] {
      QWidget* f = QApplication::focusWidget();
      return f && (f == value || value->isAncestorOf(f));
    }));
    const QString before = main->OptionBarLabel->Caption();
    key(Qt::Key_F);
    EXPECT_EQ(pixmora::Tools().CurrentTool(), &tools::fill_solid_tool);
    EXPECT_NE(main->OptionBarLabel->Caption(), before);
    EXPECT_TRUE(main->OptionBar->isVisible());
    s.ShootWindow(main, QStringLiteral("fill-bar"));
    // The program goes on taking keys.
    click(window->ShowBuf, QPoint(5, 5));
    key(Qt::Key_C);
    EXPECT_EQ(main->OptionBarLabel->Caption(), before);
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
}

}  // namespace

}  // namespace optbar_scenario_test
