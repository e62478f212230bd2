// The selection tools in pixmora itself, on a photograph: a rectangle, a
// freehand outline added with Ctrl, a polygon taken away with Alt and a wand
// area added; the move tool shifts the outline only; then with the
// instant-brush button down a right-button rectangle cuts into the brush and
// the dotted pen stamps it. The presses go through the image windows' mouse
// sequencing (StrokeDriver) over the active window's document.
#include <gtest/gtest.h>

#include <vector>

#include "app/document/stroke_driver.h"
#include "app/document/undo.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/view.h"
#include "app/services/preferences.h"
#include "app/services/tool_link.h"
#include "components/docking/toolbar_button.h"
#include "tests/scenario/scenario.h"
#include "tests/scenario/stroke_script.h"
#include "tests/support/data.h"
#include "tools/core/option_bar_model.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_manager.h"
#include "tools/tool_table.h"

namespace selection_scenario_test {

using scenario::Scenario;

namespace {

using scenario::Colour;
using scenario::Colours;
using scenario::Repaint;

using scenario::ClickingLink;
using scenario::Mouse;

constexpr unsigned Back = 0x2060D0;  // the background colour a cut leaves

void Select(tools::P_icon* tool) { pixmora::Tools().SelectTool(tool, true, -1); }

bool Selected(int x, int y) { return *pixmora::ImageForm->Doc.PixelAt(x, y) & pixmora::SelectionBit; }
TEST(SelectionScenario, SelectionsCombineMoveAndCutIntoTheBrush) {
  Scenario scenario;
  const QString photo = QString::fromStdString(test_support::DataPath("tools/photo.jpg"));
  const int code = scenario.Run({photo}, [](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TImageForm")), nullptr);
    pixmora::UDBuffer& doc = pixmora::ImageForm->Doc;
    ASSERT_EQ(doc.Width(), 210);
    ASSERT_EQ(doc.Height(), 138);
    ASSERT_FALSE(pixmora::InstBrush);
    tools::ToolContext& c = tools::Context();
    c.BackColor = Back;
    const std::vector<unsigned> photoColours = Colours();
    Mouse m;

    // A rectangle; a freehand outline added; a triangle taken out of the
    // rectangle; the dark ground at the bottom left added with the wand.
    Select(&tools::cut_box_tool);
    m.Move({100, 60});
    Repaint();
    s.ShootWindow(pixmora::ImageForm, QStringLiteral("cross"));  // the cross-hair before the first corner
    m.Hold({{20, 15}, {60, 40}, {95, 70}});
    Repaint();
    s.ShootWindow(pixmora::ImageForm, QStringLiteral("band"));  // the rubber band and its size
    m.Release();
    // The fixed size's frame under the pointer, not taken.
    Select(&tools::cut_resize_tool);
    tools::SetToolOption(1, 40);
    tools::SetToolOption(2, 30);
    m.Move({140, 100});
    Repaint();
    s.ShootWindow(pixmora::ImageForm, QStringLiteral("frame"));
    Select(&tools::cut_draw_tool);
    m.Stroke({{120, 20}, {160, 15}, {190, 40}, {185, 80}, {150, 95}, {125, 70}, {120, 20}}, platform::ssCtrl);
    Select(&tools::cut_poly_tool);
    m.Clicks({{35, 25}, {80, 30}, {50, 62}, {35, 25}}, platform::ssAlt);
    tools::cut_wand_tool.Tolerance = 40;
    Select(&tools::cut_wand_tool);
    m.Clicks({{5, 130}}, platform::ssCtrl);
    Select(&tools::idle_tool);
    Repaint();
    s.ShootWindow(pixmora::ImageForm, QStringLiteral("union"));

    EXPECT_TRUE(Selected(22, 68));    // the rectangle
    EXPECT_FALSE(Selected(50, 35));   // inside the triangle taken out
    EXPECT_TRUE(Selected(160, 50));   // the freehand outline's inside
    EXPECT_TRUE(Selected(5, 130));    // the wand's ground
    EXPECT_FALSE(Selected(110, 10));  // none of them
    EXPECT_TRUE(doc.Outline);
    EXPECT_EQ(Colours(), photoColours);

    // The move tool shifts the outline, not the picture.
    Select(&tools::move_tool);
    m.Stroke({{160, 50}, {165, 55}, {170, 60}});
    Select(&tools::idle_tool);
    Repaint();
    s.ShootWindow(pixmora::ImageForm, QStringLiteral("moved"));
    EXPECT_TRUE(Selected(32, 78));  // was (22, 68)
    EXPECT_FALSE(Selected(22, 26));
    EXPECT_EQ(Colours(), photoColours);

    // The instant-brush button: the selection goes, the tools cut.
    pixmora::ImageForm->InstBrushBtnClick(pixmora::ImageForm->InstBrushBtn);
    EXPECT_TRUE(pixmora::InstBrush);
    EXPECT_TRUE(pixmora::ImageForm->InstBrushBtn->Down());
    EXPECT_FALSE(doc.Outline);
    EXPECT_EQ(tools::cut_box_tool.Flags, tools::tfTemporary);
    Select(&tools::cut_box_tool);
    m.Stroke({{70, 30}, {100, 50}, {130, 70}}, 0, true);
    EXPECT_EQ(c.CurrentTool, &tools::pen_disc_tool);
    // Three stamps of the cut pixels, beside each other below and right.
    const std::vector<QPoint> stamps{{40, 105}, {105, 110}, {175, 112}};
    for (const QPoint& p : stamps) {
      m.Press(p);
      m.Release();
      m.Move(p + QPoint(1, 0));
    }
    Select(&tools::idle_tool);
    Repaint();
    s.ShootWindow(pixmora::ImageForm, QStringLiteral("stamps"));

    EXPECT_EQ(Colour(70, 30), Back);
    EXPECT_EQ(Colour(130, 70), Back);
    EXPECT_EQ(Colour(69, 30), photoColours[30 * 210 + 69]);
    // The brush prints the pixels it was cut from: its centre holds (100, 50).
    for (const QPoint& p : stamps) EXPECT_EQ(Colour(p.x(), p.y()), photoColours[50 * 210 + 100]);

    pixmora::ImageForm->InstBrushBtnClick(pixmora::ImageForm->InstBrushBtn);
    EXPECT_FALSE(pixmora::InstBrush);
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
}

}  // namespace

}  // namespace selection_scenario_test
