// The spray and the airbrush in pixmora itself, on a photograph: each held
// still on the image view for a while, so that the main window's activity
// tick keeps painting; the spray leaves a speckled disc, the airbrush a soft
// disc dark at its centre. The presses go to the view as the window system
// delivers them, and the bursts come from the program's own timer.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QElapsedTimer>
#include <QTest>

#include "app/document/undo_entry.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/view.h"
#include "app/services/tool_link.h"
#include "tests/scenario/scenario.h"
#include "tests/scenario/stroke_script.h"
#include "tests/support/data.h"
#include "tools/core/brush.h"
#include "tools/core/tool_context.h"
#include "tools/spray.h"
#include "tools/tool_table.h"

namespace spray_scenario_test {

using scenario::Scenario;

namespace {

using scenario::Colour;

int Brightness(unsigned p) { return int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF); }

int StepCount() {
  int n = 0;
  for (const pixmora::UndoEntry* e = pixmora::ImageForm->Doc.UndoSteps; e; e = e->next) ++n;
  return n;
}

// A one-colour brush of 2 x 2, printed in the drawing colour.
void SmallBrush() {
  tools::ToolContext& c = tools::Context();
  c.UserBrush->Alloc({2, 2});
  c.UserBrush->Box(c.UserBrush->clip, c.DrawColor);
  c.Brush.Multicolor = 0;
  c.Brush.ColorMode = tools::bmColor;
  c.Brush.Handle = tools::bhCentre;
  tools::UpdatePaintBrush(false);
}

// The left button held on the view at a view point for ms, without moving.
void HoldStill(QWidget* view, QPoint at, int ms) {
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, at);
  Scenario::Pump(ms);
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, at);
  Scenario::Pump(50);
}

TEST(SprayScenario, HeldStillTheSprayAndTheAirbrushKeepPainting) {
  Scenario scenario;
  const QString photo = QString::fromStdString(test_support::DataPath("tools/photo.jpg"));
  const int code = scenario.Run({photo}, [](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TImageForm")), nullptr);
    ASSERT_NE(pixmora::ImageForm, nullptr);
    pixmora::TBuffer* view = pixmora::ImageForm->ShowBuf;
    Scenario::Pump(300);
    ASSERT_EQ(pixmora::ImageForm->Doc.Width(), 210);
    // At zoom 2 in a window that shows the whole photograph.
    pixmora::ImageForm->SetBounds(20, 110, 720, 430);
    pixmora::SetZoomFactor(2);
    pixmora::ApplyZoom();
    Scenario::Pump(300);
    ASSERT_EQ(pixmora::ZoomFactor(), 2);
    const auto onView = [](QPoint p) { return p * 2; };
    tools::ToolContext& c = tools::Context();
    pixmora::TToolLink& link = pixmora::Tools();

    // The spray, yellow, held still for one second.
    const QPoint sprayAt(60, 60);
    const unsigned underSpray = Colour(sprayAt.x(), sprayAt.y());
    c.DrawColor = 0xFFE010;
    SmallBrush();
    link.SelectTool(&tools::spray_tool, true, -1);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, onView(sprayAt));
    const int atPress = tools::spray_tool.Bursts;
    QElapsedTimer held;
    held.start();
    Scenario::Pump(1000);
    const int ticks = tools::spray_tool.Bursts - atPress;
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, onView(sprayAt));
    Scenario::Pump(50);
    link.HideToolFeedback();  // the brush preview at the cursor
    EXPECT_EQ(atPress, 1) << "the press sprays at once";
    EXPECT_GE(ticks, 9) << "held " << held.elapsed() << " ms";
    EXPECT_LE(ticks, 12);
    // Speckles around the point, none beyond the radius and its brush.
    int yellow = 0, far = 0;
    for (int y = 0; y < 138; ++y)
      for (int x = 0; x < 210; ++x)
        if (Colour(x, y) == 0xFFE010) {
          ++yellow;
          if (std::abs(x - sprayAt.x()) > 21 || std::abs(y - sprayAt.y()) > 21) ++far;
        }
    EXPECT_GT(yellow, 60);
    EXPECT_EQ(far, 0);
    EXPECT_EQ(StepCount(), 1);
    EXPECT_EQ(pixmora::ImageForm->Doc.UndoSteps->name, "SprayIcon");
    link.ShowToolFeedback();

    // The airbrush, black, held still for a second and a half.
    const QPoint airAt(150, 70);
    const unsigned rimBefore = Colour(airAt.x() + 19, airAt.y());
    const int centreBefore = Brightness(Colour(airAt.x(), airAt.y()));
    c.DrawColor = 0x000000;
    link.SelectTool(&tools::airbrush_tool, true, -1);
    HoldStill(view, onView(airAt), 1500);
    EXPECT_GE(tools::airbrush_tool.Bursts, 10);
    link.HideToolFeedback();  // the mark at the cursor
    const int centre = Brightness(Colour(airAt.x(), airAt.y()));
    EXPECT_LT(centre, centreBefore / 4) << "the centre is nearly black";
    EXPECT_LT(Brightness(Colour(airAt.x() + 10, airAt.y())), Brightness(Colour(airAt.x() + 15, airAt.y())));
    EXPECT_GT(Brightness(Colour(airAt.x() + 19, airAt.y())), Brightness(rimBefore) * 2 / 3) << "the rim barely changes";
    EXPECT_EQ(StepCount(), 2);
    EXPECT_EQ(pixmora::ImageForm->Doc.UndoSteps->name, "ABrushIcon");

    view->update();
    Scenario::Pump(200);
    s.ShootWindow(pixmora::ImageForm, QStringLiteral("spray-and-airbrush"));
    s.Shoot(QStringLiteral("screen"));

    // Undo takes both strokes back.
    link.ShowToolFeedback();
    link.SelectTool(&tools::pen_cont_tool, true, -1);
    EXPECT_TRUE(s.Trigger(QStringLiteral("Undo1")));
    EXPECT_TRUE(s.Trigger(QStringLiteral("Undo1")));
    EXPECT_EQ(StepCount(), 0);
    EXPECT_EQ(Colour(sprayAt.x(), sprayAt.y()), underSpray);
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
}

}  // namespace

}  // namespace spray_scenario_test
