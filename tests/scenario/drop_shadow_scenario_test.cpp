// The drop shadow in pixmora itself: a piece of a photograph taken as the
// brush with the instant-brush rectangle, stamped with the dotted pen; Brush
// > Drop Shadow answered South-East, depth 3; the shadowed brush stamped
// beside the first stamp; the brush's undo takes the shadow back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "app/document/stroke_driver.h"
#include "app/document/undo.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/view.h"
#include "app/services/preferences.h"
#include "app/services/tool_link.h"
#include "components/docking/toolbar_button.h"
#include "components/kit/spin_edit.h"
#include "platform/menus.h"
#include "platform/stdctrls.h"
#include "tests/scenario/scenario.h"
#include "tests/scenario/stroke_script.h"
#include "tests/support/data.h"
#include "tools/colour/colour_hooks.h"
#include "tools/core/feedback_shapes.h"
#include "tools/core/tool_context.h"
#include "tools/drop_shadow_form.h"
#include "tools/tool_table.h"

namespace drop_shadow_scenario_test {

using scenario::Scenario;

namespace {

using scenario::Colour;
using scenario::Repaint;

constexpr unsigned Shade = 0x303030;

// Presses, moves and releases at image points through the image window's
// mouse sequencing.
// The shared mouse with the two gestures this script repeats.
class Mouse : public scenario::Mouse {
public:
  void Drag(QPoint from, QPoint to) { Stroke({from, (from + to) / 2, to}); }
  // One print of the dotted pen, the pointer then moved off it.
  void Stamp(QPoint p) {
    Clicks({p});
    Move(p + QPoint(60, 0));
  }
};

unsigned BrushPixel(int x, int y) { return *pixmora::UserBrush.PixelAt(x, y); }

TEST(DropShadowScenario, ASouthEastShadowThroughTheDialogIsStampedAndUndone) {
  Scenario scenario;
  const QString photo = QString::fromStdString(test_support::DataPath("tools/photo.jpg"));
  const int code = scenario.Run({photo}, [](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TImageForm")), nullptr);
    pixmora::UDBuffer& doc = pixmora::ImageForm->Doc;
    ASSERT_EQ(doc.Width(), 210);
    ASSERT_EQ(doc.Height(), 138);
    tools::ToolContext& c = tools::Context();
    tools::SetSwatchColour(pixmora::MainForm->DrawCol, Shade);
    tools::ColorsChanged();
    ASSERT_EQ(c.DrawColor, Shade);
    const unsigned corner = Colour(60, 30);
    Mouse m;

    // A 41 x 31 piece of the photograph as the brush; the dotted pen follows.
    pixmora::ImageForm->InstBrushBtnClick(pixmora::ImageForm->InstBrushBtn);
    ASSERT_TRUE(pixmora::InstBrush);
    pixmora::Tools().SelectTool(&tools::cut_box_tool, true, -1);
    m.Drag({60, 30}, {100, 60});
    ASSERT_EQ(c.CurrentTool, &tools::pen_disc_tool);
    ASSERT_EQ(pixmora::UserBrush.Width(), 41);
    ASSERT_EQ(pixmora::UserBrush.Height(), 31);
    m.Stamp({45, 100});

    // Brush > Drop Shadow, answered from the dialog's own loop.
    bool seen = false;
    QTimer::singleShot(0, [&] {
      ASSERT_TRUE(
          Scenario::WaitUntil([] { return qobject_cast<tools::TDropShForm*>(QApplication::activeModalWidget()); }));
      auto* f = qobject_cast<tools::TDropShForm*>(QApplication::activeModalWidget());
      seen = true;
      EXPECT_EQ(f->ShDir->ItemIndex(), 0);
      EXPECT_EQ(f->ShDepth->GetValue(), 1);
      f->ShDir->SetItemIndex(1);  // South-East
      f->ShDepth->setText(QStringLiteral("3"));
      Scenario::Pump(200);
      s.Shoot(QStringLiteral("dialog"));
      s.Click(f->OkBtn, f->OkBtn->rect().center());
    });
    ASSERT_TRUE(pixmora::MainForm->DropShadow1->Enabled());
    ASSERT_TRUE(s.Trigger(QStringLiteral("DropShadow1")));
    EXPECT_TRUE(seen);
    EXPECT_EQ(tools::DropShForm, nullptr);

    // 44 x 34: the shadow three pixels right of and below the brush.
    ASSERT_EQ(pixmora::UserBrush.Width(), 44);
    ASSERT_EQ(pixmora::UserBrush.Height(), 34);
    ASSERT_NE(pixmora::UserBrush.UndoSteps, nullptr);
    EXPECT_EQ(pixmora::UserBrush.UndoSteps->name, "ShadBr");
    EXPECT_EQ(BrushPixel(0, 0), corner);
    EXPECT_EQ(BrushPixel(43, 33), Shade);
    EXPECT_EQ(BrushPixel(43, 0), tools::TransparentPixel);
    EXPECT_EQ(BrushPixel(0, 33), tools::TransparentPixel);
    EXPECT_EQ(c.CurrentTool, &tools::pen_disc_tool);

    // Stamped beside the first print: its centre pixel (22, 17) under the pointer.
    const QPoint at(150, 100);
    const unsigned besideShadow = Colour(at.x() - 22 + 43, at.y() - 17);
    m.Stamp(at);
    pixmora::Tools().SelectTool(&tools::idle_tool, true, -1);
    // Zoomed in and the window fitted to the whole picture, so both prints show.
    pixmora::MainForm->Zoom->SetPosition(3);
    pixmora::ApplyZoom();
    pixmora::FitImageForm(pixmora::ImageForm);
    Repaint();
    s.ShootWindow(pixmora::ImageForm, QStringLiteral("stamps"));
    EXPECT_EQ(Colour(at.x() - 22, at.y() - 17), corner);
    EXPECT_EQ(Colour(at.x() - 22 + 43, at.y() - 17 + 33), Shade);
    EXPECT_EQ(Colour(at.x() - 22 + 43, at.y() - 17), besideShadow);

    // The brush's undo gives back the brush without its shadow.
    pixmora::UndoStep(&pixmora::UserBrush, true);
    EXPECT_EQ(pixmora::UserBrush.Width(), 41);
    EXPECT_EQ(pixmora::UserBrush.Height(), 31);
    EXPECT_EQ(BrushPixel(0, 0), corner);
    EXPECT_EQ(pixmora::PaintBrush.Width(), 41);

    pixmora::ImageForm->InstBrushBtnClick(pixmora::ImageForm->InstBrushBtn);
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
}

}  // namespace

}  // namespace drop_shadow_scenario_test
