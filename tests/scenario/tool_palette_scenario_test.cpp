// pixmora with its tool palette and the image window's mouse: the Tools bar
// built at start-up, a click on a palette button, the pointer over the image
// in the status bar, and a press on the view reaching the tool.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/tool_palette.h"
#include "app/forms/view.h"
#include "app/services/tool_link.h"
#include "components/docking/docktlbr.h"
#include "components/docking/friendly_status_bar.h"
#include "components/docking/toolbar_button.h"
#include "components/kit/timerlist.h"
#include "platform/bitmaps.h"
#include "platform/colors.h"
#include "platform/comctrls.h"
#include "platform/extctrls.h"
#include "tests/scenario/scenario.h"
#include "tests/support/data.h"
#include "tools/core/tool.h"
#include "tools/core/tool_context.h"
#include "tools/tool_table.h"

namespace tool_palette_scenario_test {

using scenario::Scenario;

namespace {

// A one-click tool that keeps the image point of its last click.
class PointTool : public tools::P_icon {
public:
  PointTool() : P_icon({.ClearsSelection = false, .Clicks = 1, .IconName = "PointTool"}) {}
  void Click() override {
    clicked = pixmora::ToolContext().ImageCursor;
    ++clicks;
  }
  QPoint clicked{-1, -1};
  int clicks = 0;
};

TEST(ToolPaletteScenario, TheToolsBarAndTheMouseOfTheImageWindow) {
  Scenario scenario;
  const QString png = QString::fromStdString(test_support::DataPath("png/good/rgb8.png"));
  const int code = scenario.Run({png}, [](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TImageForm")), nullptr);
    pixmora::TMainForm* main = pixmora::MainForm;
    ASSERT_NE(main, nullptr);
    ASSERT_NE(main->Palette, nullptr);
    pixmora::TToolPalette& palette = *main->Palette;
    Scenario::Pump(200);

    // 17 buttons in two columns on the Tools bar; a corner mark on each
    // group with variants, none on the others.
    ASSERT_EQ(palette.LastToolGroup, 16);
    const QColor mark = platform::ColorToQColor(platform::cl3DDkShadow);
    for (int i = 0; i <= palette.LastToolGroup; ++i) {
      SCOPED_TRACE(i);
      const pixmora::TToolGroup& g = palette.ToolGroups[std::size_t(i)];
      docking::TToolbarButtonEx* b = g.button;
      EXPECT_TRUE(b->isVisible());
      EXPECT_EQ(b->geometry(), QRect(i % 2 * 28, i / 2 * 28, 28, 28));
      const QColor corner = b->Glyph()->Image().pixelColor(24, 24);
      if (g.count > 1) EXPECT_EQ(corner, mark);
      else EXPECT_EQ(corner, palette.ToolVariants[std::size_t(g.first)].glyph->Image().pixelColor(24, 24));
    }
    EXPECT_TRUE(main->Toolbar->isVisible());
    EXPECT_TRUE(palette.ToolGroups[1].button->Down()) << "the pen, the first tool";

    // A click on the rectangle button selects its first variant and holds
    // the button down.
    docking::TToolbarButtonEx* rect = palette.ToolGroups[4].button;
    s.Click(rect, QPoint(14, 14));
    Scenario::Pump(200);
    EXPECT_EQ(tools::Context().CurrentTool, &tools::box_rectf_tool);
    EXPECT_TRUE(rect->Down());
    EXPECT_FALSE(palette.ToolGroups[1].button->Down());
    s.ShootWindow(main->Toolbar, QStringLiteral("tools-bar"));
    s.Shoot(QStringLiteral("screen"));

    // At zoom 2 the pointer over the view shows its image pixel in panel 1,
    // and a press at view (11, 7) reaches the tool as image (5, 3).
    pixmora::TImageForm* window = pixmora::ImageForm;
    ASSERT_NE(window, nullptr);
    main->Zoom->SetPosition(2);
    pixmora::ApplyZoom();
    Scenario::Pump(200);
    pixmora::TBuffer* view = window->ShowBuf;
    ASSERT_EQ(view->size(), QSize(38, 26));
    static PointTool tool;
    pixmora::Tools().SelectTool(&tool, true, -1);
    QTest::mouseMove(view, QPoint(31, 17));
    Scenario::Pump(100);
    EXPECT_EQ(window->StatusBar->Panels()->Items(1)->Text(), QStringLiteral("15,8"));
    s.ShootWindow(window, QStringLiteral("image-window-pointer"));

    ASSERT_TRUE(Scenario::WaitUntil([&] { return !main->ImageChangeTimer->Enabled(); }));
    s.Click(view, QPoint(11, 7));
    Scenario::Pump(100);
    EXPECT_EQ(tool.clicks, 1);
    EXPECT_EQ(tool.clicked, QPoint(5, 3));
    pixmora::Tools().SelectTool(&tools::pen_cont_tool, true, -1);
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
}

}  // namespace

}  // namespace tool_palette_scenario_test
