// The bend and shear tools in pixmora itself: a small patterned picture is
// taken as the brush (a rectangle cut with the instant-brush button down),
// bent up-and-down and left-and-right and sheared both ways by drags in a
// white image, each result stamped with the dotted pen beside the original,
// and the brush undone step by step back to the picture.
#include <gtest/gtest.h>

#include <vector>

#include "app/document/stroke_driver.h"
#include "app/document/undo.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/new_blank.h"
#include "app/forms/view.h"
#include "app/services/preferences.h"
#include "app/services/tool_link.h"
#include "components/docking/toolbar_button.h"
#include "tests/scenario/scenario.h"
#include "tests/scenario/stroke_script.h"
#include "tests/support/data.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_manager.h"
#include "tools/tool_table.h"

namespace bend_scenario_test {

using scenario::Scenario;

namespace {

using scenario::Repaint;

using scenario::ClickingLink;
using scenario::Mouse;

constexpr unsigned White = 0xFFFFFF;

void Select(tools::P_icon* tool) { pixmora::Tools().SelectTool(tool, true, -1); }

std::vector<unsigned> BrushPixels() {
  const pixmora::UDBuffer& b = *tools::Context().UserBrush;
  std::vector<unsigned> out{unsigned(b.Width()), unsigned(b.Height())};
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) out.push_back(*b.PixelAt(x, y));
  return out;
}

int BrushSteps() {
  int n = 0;
  for (const pixmora::UndoEntry* e = tools::Context().UserBrush->UndoSteps; e; e = e->next) ++n;
  return n;
}

TEST(BendScenario, BentAndShearedBrushesStampedThenUndone) {
  Scenario scenario;
  const QString pattern = QString::fromStdString(test_support::DataPath("tools/brush_pattern.png"));
  const int code = scenario.Run({pattern}, [](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TImageForm")), nullptr);
    ASSERT_EQ(pixmora::ImageForm->Doc.Width(), 30);
    tools::ToolContext& c = tools::Context();
    c.BackColor = White;  // the picture's ground turns see-through
    // The whole picture into the brush: Brush > Get All.
    pixmora::MainForm->SetBackColor(White);
    pixmora::MainForm->Brush1Click(pixmora::MainForm->Brush1);
    ASSERT_TRUE(s.Trigger(QStringLiteral("GetAll1")));
    ASSERT_EQ(c.CurrentTool, &tools::pen_disc_tool);
    // Then the strokes are played at exact image points.
    ClickingLink link(pixmora::Tools());
    pixmora::TToolLink* const installed = pixmora::SetToolLink(&link);
    Mouse m;

    ASSERT_GE(c.UserBrush->Width(), 26);  // the white border trimmed or see-through
    const std::vector<unsigned> original = BrushPixels();
    const int stepsBefore = BrushSteps();

    // A white image to stamp into.
    pixmora::MainForm->NewImageWidth = 300;
    pixmora::MainForm->NewImageHeight = 130;
    pixmora::MainForm->SetBackColor(White);
    pixmora::NewBlankImage();
    Scenario::Pump(200);
    ASSERT_EQ(pixmora::ImageForm->Doc.Width(), 300);
    ASSERT_EQ(*pixmora::ImageForm->Doc.PixelAt(0, 0) & White, White);
    Select(&tools::pen_disc_tool);
    m.Press({30, 30});
    m.Release();

    struct Step {
      tools::P_icon* tool;
      QPoint delta;  // from the grip
      QPoint stamp;
    };
    const Step steps[] = {{&tools::bend_brush_UnD_tool, {0, -12}, {90, 35}},
                          {&tools::bend_brush_LnR_tool, {14, 0}, {170, 35}},
                          {&tools::shear_brush_UnD_tool, {0, 10}, {60, 95}},
                          {&tools::shear_brush_LnR_tool, {-16, 0}, {180, 95}}};
    int shot = 0;
    for (const Step& k : steps) {
      Select(k.tool);
      m.Move(k.stamp);
      m.Grab(k.stamp, k.delta);
      if (shot++ == 0) {
        Repaint();
        s.ShootWindow(pixmora::ImageForm, QStringLiteral("bend-preview"));
      }
      m.Release();
      EXPECT_EQ(c.CurrentTool, &tools::pen_disc_tool);
      // The pointer holds the new brush where the result lay; stamp it
      // where the drag was made.
      m.Press(k.stamp);
      m.Release();
      m.Move(k.stamp + QPoint(1, 0));
    }
    Select(&tools::idle_tool);
    Repaint();
    s.ShootWindow(pixmora::ImageForm, QStringLiteral("stamps"));
    EXPECT_EQ(BrushSteps(), stepsBefore + 4);
    EXPECT_NE(BrushPixels(), original);

    // The brush's own undo, step by step, back to the picture.
    for (int i = 0; i < 4; ++i) {
      pixmora::Tools().SuspendTool();
      pixmora::UndoStep(c.UserBrush, true);
      pixmora::Tools().ResumeTool();
    }
    EXPECT_EQ(BrushSteps(), stepsBefore);
    EXPECT_EQ(BrushPixels(), original);
    Select(&tools::pen_disc_tool);
    m.Press({270, 30});
    m.Release();
    Select(&tools::idle_tool);
    Repaint();
    s.ShootWindow(pixmora::ImageForm, QStringLiteral("undone"));
    pixmora::SetToolLink(installed);
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
}

}  // namespace

}  // namespace bend_scenario_test
