// The pens, lines, curves and rectangles in pixmora itself: each figure
// drawn with the mouse on a white image with the 1 x 1 brush, one of them
// with the right button, then every step undone.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QWidget>

#include "app/document/stroke_driver.h"
#include "app/document/undo.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/view.h"
#include "app/services/tool_link.h"
#include "program/tool_wiring.h"
#include "tests/scenario/scenario.h"
#include "tests/scenario/stroke_script.h"
#include "tests/support/temp_dir.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_manager.h"
#include "tools/tool_table.h"

namespace figure_tools_scenario_test {

using scenario::Scenario;

namespace {

using scenario::ClickingLink;
using scenario::Mouse;

constexpr unsigned White = 0xFFFFFF;
constexpr unsigned Back = 0x2060D0;  // the background colour of the right button

void Select(tools::P_icon* tool) { pixmora::Tools().SelectTool(tool, true, -1); }

unsigned PixelAt(int x, int y) { return *pixmora::ImageForm->Doc.PixelAt(x, y) & 0xFFFFFF; }

TEST(FigureToolsScenario, EachFigureIsDrawnAndUndoingEveryStepBringsBackTheBlankImage) {
  test_support::TempDir dir;
  const QString file = QString::fromStdString(dir.path()) + QStringLiteral("/white.png");
  QImage white(640, 480, QImage::Format_RGB32);
  white.fill(Qt::white);
  ASSERT_TRUE(white.save(file));

  Scenario scenario;
  const int code = scenario.Run({file}, [](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TImageForm")), nullptr);
    QWidget* view = pixmora::ImageForm->ShowBuf;
    pixmora::UDBuffer& doc = pixmora::ImageForm->Doc;
    ASSERT_EQ(doc.Width(), 640);
    tools::ToolContext& c = tools::Context();
    ASSERT_EQ(c.UserBrush->Width(), 1);
    c.DrawColor = 0x000000;
    c.BackColor = Back;

    ClickingLink link(pixmora::Tools());
    pixmora::TToolLink* const installed = pixmora::SetToolLink(&link);
    Mouse m;
    Select(&tools::pen_cont_tool);
    m.Stroke({{20, 30}, {40, 20}, {60, 45}, {80, 20}, {100, 45}, {120, 30}});
    Select(&tools::pen_disc_tool);
    m.Stroke({{20, 70}, {60, 70}, {100, 70}, {140, 70}, {180, 70}});
    tools::line_tool.SpacingMode = 1;
    tools::line_tool.SpacingValue = 5;
    tools::line_tool.ArrowSize = 3;
    Select(&tools::line_tool);
    m.Clicks({{20, 110}, {200, 130}});
    Select(&tools::spline_tool);
    m.Clicks({{20, 230}, {200, 230}, {110, 170}});
    Select(&tools::line_cont_tool);
    m.Clicks({{240, 20}, {340, 20}, {340, 100}, {240, 100}});
    Select(&tools::box_sqr_tool);
    m.Stroke({{240, 130}, {270, 150}, {300, 170}});
    Select(&tools::box_rectf_tool);
    m.Clicks({{240, 220}, {340, 260}});
    Select(&tools::box_rect_tool);
    m.Stroke({{370, 130}, {420, 160}, {450, 200}}, 0, true);
    Select(&tools::idle_tool);
    pixmora::SetToolLink(installed);
    Scenario::Pump(200);
    s.ShootWindow(pixmora::ImageForm, QStringLiteral("figures"));

    // Dots apart along the dotted drag, paint on the continuous one.
    EXPECT_EQ(PixelAt(60, 70), 0u);
    EXPECT_EQ(PixelAt(61, 70), White);
    EXPECT_EQ(PixelAt(40, 20), 0u);
    // The curve passes through its third point; the square was made square.
    EXPECT_EQ(PixelAt(110, 170), 0u);
    EXPECT_EQ(PixelAt(300, 190), 0u);
    EXPECT_EQ(PixelAt(290, 220), 0u);  // inside the filled rectangle
    EXPECT_EQ(PixelAt(370, 130), Back);
    EXPECT_EQ(PixelAt(450, 200), Back);

    int steps = 0;
    for (const pixmora::UndoEntry* e = doc.UndoSteps; e; e = e->next) ++steps;
    EXPECT_EQ(steps, 10);  // the continuous line's three segments are three
    while (doc.UndoSteps) pixmora::UndoStep(&doc, true);
    view->update();
    Scenario::Pump(200);
    int changed = 0;
    for (int y = 0; y < doc.Height(); ++y)
      for (int x = 0; x < doc.Width(); ++x) changed += (*doc.PixelAt(x, y) & 0xFFFFFF) != White;
    EXPECT_EQ(changed, 0);
    s.ShootWindow(pixmora::ImageForm, QStringLiteral("undone"));
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
}

}  // namespace

}  // namespace figure_tools_scenario_test
