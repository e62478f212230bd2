// The clone tool in pixmora itself, on a photograph at zoom 2: an Alt-click
// on the rose picks the source, the marker shows it, and two strokes in the
// dark corner paint the rose there again at the offset. The mouse goes
// through the image view's own events.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>

#include <vector>

#include "app/document/undo.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/view.h"
#include "app/services/tool_link.h"
#include "components/docking/friendly_status_bar.h"
#include "platform/comctrls.h"
#include "tests/scenario/scenario.h"
#include "tests/scenario/stroke_script.h"
#include "tests/support/data.h"
#include "tools/core/brush.h"
#include "tools/core/feedback_shapes.h"
#include "tools/core/tool_context.h"
#include "tools/tool_table.h"

namespace clone_scenario_test {

using scenario::Scenario;

namespace {

using scenario::Colour;
using scenario::Colours;

constexpr int Radius = 10;

// A round disc of the drawing colour, its corners transparent.
void DiscBrush() {
  tools::ToolContext& c = tools::Context();
  pixmora::UDBuffer& b = *c.UserBrush;
  b.Alloc({2 * Radius + 1, 2 * Radius + 1});
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const int dx = x - Radius, dy = y - Radius;
      *b.PixelAt(x, y) = dx * dx + dy * dy <= Radius * Radius + Radius ? c.DrawColor : tools::TransparentPixel;
    }
  c.Brush.Multicolor = 0;
  c.Brush.Handle = tools::bhCentre;
  tools::UpdatePaintBrush(false);
}

QString Panel(int index) { return pixmora::ImageForm->StatusBar->Panels()->Items(index)->Text(); }

TEST(CloneScenario, AnAltClickAndAStrokeRepeatThePatchAtTheOffset) {
  Scenario scenario;
  const QString photo = QString::fromStdString(test_support::DataPath("tools/photo.jpg"));
  const int code = scenario.Run({photo}, [](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TImageForm")), nullptr);
    pixmora::UDBuffer& doc = pixmora::ImageForm->Doc;
    ASSERT_EQ(doc.Width(), 210);
    ASSERT_EQ(doc.Height(), 138);
    pixmora::MainForm->Zoom->SetPosition(2);
    pixmora::ApplyZoom();
    // Large enough to show the whole view, so every pointer position lands on it.
    pixmora::ImageForm->resize(560, 420);
    Scenario::Pump(200);
    const int z = 2;
    pixmora::TBuffer* view = pixmora::ImageForm->ShowBuf;
    ASSERT_EQ(view->size(), QSize(420, 276));
    ASSERT_TRUE(view->visibleRegion().contains(QRect(0, 0, 420, 276)));
    // No tool's preview in the pixels while the photograph is read.
    pixmora::Tools().SelectTool(&tools::idle_tool, true, -1);
    const std::vector<unsigned> before = Colours();
    const auto Before = [&](int x, int y) { return before[std::size_t(y) * 210 + std::size_t(x)]; };

    DiscBrush();
    pixmora::Tools().SelectTool(&tools::clone_tool, true, -1);
    const QPoint source(110, 60), first(30, 100);
    QTest::mouseMove(view, source * z);
    Scenario::Pump(50);
    s.Click(view, source * z, Qt::LeftButton, Qt::AltModifier);
    EXPECT_TRUE(tools::clone_tool.Picking);
    EXPECT_EQ(doc.UndoSteps, nullptr);  // picking leaves no step

    // Over the dark corner: the offset the press will fix, the marker on the rose.
    QTest::mouseMove(view, first * z);
    Scenario::Pump(200);
    EXPECT_EQ(Panel(2), QStringLiteral("[80,-40]"));
    const QImage picked = view->grab().toImage();
    const QPoint onMarker = source * z + QPoint(3, 3);
    EXPECT_NE(picked.pixel(onMarker) & 0xFFFFFF, Colour(onMarker.x() / z, onMarker.y() / z));
    s.ShootWindow(pixmora::ImageForm, QStringLiteral("picked"));

    s.Drag(view, first * z, QPoint(75, 100) * z);
    s.Drag(view, QPoint(50, 78) * z, QPoint(50, 125) * z);
    // The marker follows the pointer at the offset, onto the leaves.
    const QPoint hover(105, 115);
    QTest::mouseMove(view, hover * z);
    Scenario::Pump(200);
    const QPoint marker = (hover + QPoint(80, -40)) * z + QPoint(3, 3);
    EXPECT_NE(view->grab().toImage().pixel(marker) & 0xFFFFFF, Colour(marker.x() / z, marker.y() / z));
    s.ShootWindow(pixmora::ImageForm, QStringLiteral("cloned"));
    pixmora::Tools().SelectTool(&tools::idle_tool, true, -1);  // the preview goes
    Scenario::Pump(100);

    EXPECT_FALSE(tools::clone_tool.Picking);
    EXPECT_EQ(tools::clone_tool.SourceX, 80);
    EXPECT_EQ(tools::clone_tool.SourceY, -40);
    // Every changed pixel holds the photograph's pixel at the offset, and the
    // whole disc at the first press was painted.
    int changed = 0;
    for (int y = 0; y < 138; ++y)
      for (int x = 0; x < 210; ++x) {
        if (Colour(x, y) == Before(x, y)) continue;
        ++changed;
        ASSERT_TRUE(x + 80 < 210 && y >= 40) << "changed outside the strokes at " << x << "," << y;
        ASSERT_EQ(Colour(x, y), Before(x + 80, y - 40)) << x << "," << y;
      }
    EXPECT_GT(changed, 1000);
    for (int y = first.y() - Radius; y <= first.y() + Radius; ++y)
      for (int x = first.x() - Radius; x <= first.x() + Radius; ++x) {
        const int dx = x - first.x(), dy = y - first.y();
        if (dx * dx + dy * dy <= Radius * Radius + Radius) {
          EXPECT_EQ(Colour(x, y), Before(x + 80, y - 40)) << x << "," << y;
        }
      }

    int steps = 0;
    for (const pixmora::UndoEntry* e = doc.UndoSteps; e; e = e->next) ++steps;
    EXPECT_EQ(steps, 2);
    while (doc.UndoSteps) pixmora::UndoStep(&doc, true);
    view->update();
    Scenario::Pump(200);
    EXPECT_EQ(Colours(), before);
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
}

}  // namespace

}  // namespace clone_scenario_test
