// The brush stretch, rotation and round resizer in pixmora itself: a small
// patterned picture is cut into the brush with the instant brush, then
// stretched and turned by 45 degrees by mouse, each brush stamped with the
// dotted pen into a white image; the round resizer is dragged; and the
// brush's undo takes it back step by step to the picture.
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
#include "tools/tool_table.h"

namespace stretch_scenario_test {

using scenario::Scenario;

namespace {

using scenario::Repaint;

using scenario::FormWindow;

constexpr unsigned White = 0xFFFFFF;

class Mouse {
public:
  void Press(QPoint p) {
    Move(p);
    driver_.ShowBufMouseDown(window_, platform::mbLeft, platform::ssLeft, p.x(), p.y());
    // A tool that grips the brush warps the pointer: its move comes first.
    Scenario::Pump(150);
  }
  void Move(QPoint p, bool held = false) {
    driver_.StoreMouseCoords(window_, held ? platform::ssLeft : platform::TShiftState{}, p.x(), p.y());
    Scenario::Pump(20);
  }
  void Release() {
    driver_.ShowBufMouseUp(window_);
    Scenario::Pump(20);
  }
  // Pressed at from, dragged through the rest, still held.
  void Hold(QPoint from, const std::vector<QPoint>& to) {
    Press(from);
    window_.dragTimer = false;
    for (const QPoint& p : to) Move(p, true);
  }
  void Stamp(QPoint p) {
    Press(p);
    Release();
  }

private:
  FormWindow window_;
  pixmora::StrokeDriver driver_;
};

void Select(tools::P_icon* tool) { pixmora::Tools().SelectTool(tool, true, -1); }

std::vector<unsigned> BrushPixels() {
  const pixmora::UDBuffer& b = pixmora::UserBrush;
  std::vector<unsigned> v;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) v.push_back(*b.PixelAt(x, y));
  return v;
}

QSize BrushSize() { return {pixmora::UserBrush.Width(), pixmora::UserBrush.Height()}; }

void UndoBrush() {
  pixmora::Tools().SuspendTool();
  pixmora::UndoStep(&pixmora::UserBrush, true);
  pixmora::Tools().ResumeTool();
}

TEST(StretchScenario, TheBrushIsStretchedTurnedAndResizedAndUndoneBack) {
  Scenario scenario;
  const QString pattern = QString::fromStdString(test_support::DataPath("tools/pattern_brush.png"));
  const int code = scenario.Run({pattern}, [](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TImageForm")), nullptr);
    ASSERT_EQ(pixmora::ImageForm->Doc.Width(), 20);
    ASSERT_EQ(pixmora::ImageForm->Doc.Height(), 12);
    tools::ToolContext& c = tools::Context();
    c.BackColor = White;
    c.DrawColor = 0x000000;
    Mouse m;

    // The whole picture into the brush with Brush > Get All: its white
    // becomes see-through.
    pixmora::MainForm->SetBackColor(White);
    pixmora::MainForm->Brush1Click(pixmora::MainForm->Brush1);
    ASSERT_TRUE(s.Trigger(QStringLiteral("GetAll1")));
    ASSERT_EQ(c.CurrentTool, &tools::pen_disc_tool);
    ASSERT_EQ(BrushSize(), QSize(20, 12));
    const std::vector<unsigned> picture = BrushPixels();
    EXPECT_EQ(picture[0], 0x1E3CDCu);  // blue over red at the top-left
    EXPECT_EQ(picture[5 * 20 + 10], tools::TransparentPixel);

    // A white image to stamp into.
    pixmora::MainForm->NewImageWidth = 260;
    pixmora::MainForm->NewImageHeight = 150;
    pixmora::NewBlankImage();
    Scenario::Pump(300);
    pixmora::UDBuffer& paper = pixmora::ImageForm->Doc;
    ASSERT_EQ(paper.Width(), 260);
    paper.Box(paper.clip, White);
    Select(&tools::pen_disc_tool);
    m.Stamp({30, 30});

    // Stretched: pressed on the brush's centre, the pointer grips its
    // bottom-right pixel and is dragged 20 right and 10 down.
    Select(&tools::stretch_brush_tool);
    m.Hold({80, 30}, {{89, 35}, {100, 40}, {109, 45}});
    Repaint();
    s.ShootWindow(pixmora::ImageForm, QStringLiteral("stretch-preview"));
    m.Release();
    EXPECT_EQ(BrushSize(), QSize(40, 22));
    EXPECT_EQ(c.CurrentTool, &tools::pen_disc_tool);
    m.Stamp({110, 40});

    // Turned by 45 degrees: the pointer gripped right of the brush's
    // centre goes up and round to the upper right.
    Select(&tools::rotate_brush_tool);
    m.Hold({200, 50}, {{215, 45}, {220, 35}, {215, 35}});
    Repaint();
    s.ShootWindow(pixmora::ImageForm, QStringLiteral("rotate-preview"));
    m.Release();
    EXPECT_NEAR(tools::rotate_brush_tool.Angle, 0.785398, 1e-5);
    EXPECT_EQ(BrushSize(), QSize(43, 43));  // trunc(0.7071 * 62)
    EXPECT_EQ(c.CurrentTool, &tools::pen_disc_tool);
    m.Stamp({200, 105});
    m.Move({-100, -100});
    Select(&tools::idle_tool);
    Repaint();
    s.ShootWindow(pixmora::ImageForm, QStringLiteral("stamps"));
    EXPECT_EQ(*paper.PixelAt(30 - 10, 30 - 6) & 0xFFFFFF, 0x1E3CDCu);  // the first stamp's corner
    int turned = 0;                                                    // the turned stamp's pixels
    for (int y = 80; y <= 130; ++y)
      for (int x = 175; x <= 225; ++x) turned += (*paper.PixelAt(x, y) & 0xFFFFFF) != White;
    EXPECT_GT(turned, 400);

    // The round resizer from the brush group's right click, dragged.
    Select(&tools::pen_disc_tool);
    Select(&tools::brush_resize_tool);
    EXPECT_EQ(c.CurrentTool, &tools::resize_crc_brush_tool);
    m.Hold({60, 110}, {{66, 118}, {69, 122}});  // (9, 12): radius 15
    Repaint();
    s.ShootWindow(pixmora::ImageForm, QStringLiteral("resize-preview"));
    m.Release();
    EXPECT_EQ(BrushSize(), QSize(31, 31));
    EXPECT_EQ(c.Brush.PresetSize, 15);
    EXPECT_EQ(c.CurrentTool, &tools::pen_disc_tool);

    // Undone step by step: the turned, the stretched, then the picture.
    UndoBrush();
    EXPECT_EQ(BrushSize(), QSize(43, 43));
    UndoBrush();
    EXPECT_EQ(BrushSize(), QSize(40, 22));
    UndoBrush();
    EXPECT_EQ(BrushSize(), QSize(20, 12));
    EXPECT_EQ(BrushPixels(), picture);
    Select(&tools::idle_tool);
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
}

}  // namespace

}  // namespace stretch_scenario_test
