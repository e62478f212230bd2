// The brush presets and Clear in pixmora itself, on a photograph at zoom 2:
// the 11 x 11 round preset stamped and stroked with the continuous pen, the
// 21 x 21 square preset chosen from the dotted pen (which leads on to the
// continuous pen) stamped and stroked, then the palette's Clear button: the
// background colour everywhere and the caption of an untitled image.
#include <gtest/gtest.h>

#include <QWidget>

#include "app/document/stroke_driver.h"
#include "app/document/undo.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/tool_palette.h"
#include "app/forms/view.h"
#include "app/services/lang.h"
#include "app/services/tool_link.h"
#include "components/docking/docktlbr.h"
#include "components/docking/toolbar_button.h"
#include "components/kit/timerlist.h"
#include "platform/comctrls.h"
#include "platform/extctrls.h"
#include "tests/scenario/scenario.h"
#include "tests/scenario/stroke_script.h"
#include "tests/support/data.h"
#include "tools/colour/colour_hooks.h"
#include "tools/core/tool_context.h"
#include "tools/tool_table.h"

namespace preset_scenario_test {

using scenario::Scenario;

namespace {

constexpr unsigned Blue = 0x1830A0;
constexpr unsigned Red = 0xC02020;
constexpr unsigned Cream = 0xF0E8C0;  // the background colour

// The active image window at zoom 2: points are view pixels.
class ZoomedWindow : public scenario::FormWindow {
public:
  double ZoomFactor() const override { return 2; }
};

class Mouse {
public:
  // A press and a release within the drag time: the pen prints once.
  void Stamp(QPoint image) {
    const QPoint p = image * 2;
    Move(p, {});
    driver_.ShowBufMouseDown(window_, platform::mbLeft, platform::ssLeft, p.x(), p.y());
    driver_.ShowBufMouseUp(window_);
    Scenario::Pump(20);
  }
  // Pressed at the first point, moved through the others after the drag
  // time ran out, released at the last.
  void Stroke(const std::vector<QPoint>& image) {
    const QPoint first = image.front() * 2;
    Move(first, {});
    driver_.ShowBufMouseDown(window_, platform::mbLeft, platform::ssLeft, first.x(), first.y());
    window_.dragTimer = false;
    for (const QPoint& p : image) Move(p * 2, platform::ssLeft);
    driver_.ShowBufMouseUp(window_);
    Scenario::Pump(20);
  }

private:
  void Move(QPoint p, platform::TShiftState held) {
    driver_.StoreMouseCoords(window_, held, p.x(), p.y());
    Scenario::Pump(10);
  }
  ZoomedWindow window_;
  pixmora::StrokeDriver driver_;
};

unsigned PixelAt(int x, int y) { return *pixmora::ImageForm->Doc.PixelAt(x, y) & 0xFFFFFF; }

void SetColours(unsigned draw, unsigned back) {
  tools::SetSwatchColour(pixmora::MainForm->DrawCol, draw);
  tools::SetSwatchColour(pixmora::MainForm->BackCol, back);
  tools::Context().DrawColor = draw;
  tools::Context().BackColor = back;
}

TEST(PresetScenario, PresetsStampAndStrokeAPhotographAndClearLeavesAnUntitledBackground) {
  Scenario scenario;
  const QString photo = QString::fromStdString(test_support::DataPath("tools/photo.jpg"));
  const int code = scenario.Run({photo}, [](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TImageForm")), nullptr);
    pixmora::TMainForm* main = pixmora::MainForm;
    ASSERT_NE(main, nullptr);
    pixmora::TToolPalette& palette = *main->Palette;
    pixmora::TImageForm* window = pixmora::ImageForm;
    pixmora::UDBuffer& doc = window->Doc;
    ASSERT_EQ(doc.Width(), 210);
    ASSERT_FALSE(doc.FileName.empty());
    main->Zoom->SetPosition(2);
    pixmora::ApplyZoom();
    pixmora::FitImageForm(window);  // the whole photograph in view
    Scenario::Pump(200);
    tools::ToolContext& c = tools::Context();
    SetColours(Blue, Cream);
    EXPECT_EQ(c.CurrentTool, &tools::pen_cont_tool) << "the tool at start";

    // The 11 x 11 disc, as the variant panel chooses it.
    pixmora::Tools().SelectTool(&tools::brush_crc3_tool, true, 3);
    ASSERT_EQ(c.UserBrush->Width(), 11);
    EXPECT_EQ(c.CurrentTool, &tools::pen_cont_tool);
    EXPECT_EQ(palette.ToolGroups[0].current, 0) << "the brush button shows the round shape";
    Mouse m;
    m.Stamp({30, 30});
    m.Stroke({{20, 70}, {50, 60}, {80, 80}, {110, 65}});
    EXPECT_EQ(PixelAt(30, 30), Blue);
    EXPECT_EQ(PixelAt(35, 30), Blue);  // the disc's rim
    EXPECT_NE(PixelAt(35, 35), Blue);  // beyond it, at the corner of its square
    EXPECT_EQ(PixelAt(50, 64), Blue);

    // The 21 x 21 square from the dotted pen: painting goes on with the
    // continuous pen.
    pixmora::Tools().SelectTool(&tools::pen_disc_tool, true, -1);
    pixmora::Tools().SelectTool(&tools::brush_box4_tool, true, 9);
    ASSERT_EQ(c.UserBrush->Width(), 21);
    EXPECT_EQ(c.CurrentTool, &tools::pen_cont_tool);
    EXPECT_EQ(palette.ToolGroups[0].current, 5) << "the brush button shows the square shape";
    SetColours(Red, Cream);
    m.Stamp({170, 30});
    m.Stroke({{140, 95}, {165, 110}, {190, 120}});
    EXPECT_EQ(PixelAt(160, 20), Red);   // the stamp's top-left corner
    EXPECT_EQ(PixelAt(180, 40), Red);   // its bottom-right corner
    EXPECT_EQ(PixelAt(152, 102), Red);  // between two points of the stroke
    window->ShowBuf->update();
    Scenario::Pump(200);
    s.Shoot(QStringLiteral("presets-stroked"));
    s.ShootWindow(main->Toolbar, QStringLiteral("tools-bar"));

    // Clear from the palette: the photograph and its file name go.
    ASSERT_TRUE(Scenario::WaitUntil([&] { return !main->ImageChangeTimer->Enabled(); }));
    docking::TToolbarButtonEx* clear = palette.ToolGroups[16].button;
    ASSERT_EQ(palette.ToolVariants[std::size_t(palette.ToolGroups[16].first)].tool, &tools::clear_tool);
    s.Click(clear, QPoint(14, 14));
    Scenario::Pump(200);
    // The brush preview at the pointer is the pen's feedback, not the image.
    pixmora::Tools().HideToolFeedback();
    int others = 0;
    for (int y = 0; y < doc.Height(); ++y)
      for (int x = 0; x < doc.Width(); ++x) others += PixelAt(x, y) != Cream;
    EXPECT_EQ(others, 0);
    pixmora::Tools().ShowToolFeedback();
    EXPECT_TRUE(doc.FileName.empty());
    EXPECT_EQ(doc.NeedsSaveAs, 1);
    ASSERT_NE(doc.UndoSteps, nullptr);
    EXPECT_EQ(doc.UndoSteps->name, "ClrImageIcon");
    const QString untitled = QString::fromStdString(pixmora::LangText("Untitled")) + QLatin1Char(' ') +
                             QString::number(doc.UntitledNumber) + QStringLiteral(" [200%]");
    EXPECT_GE(doc.UntitledNumber, 1);
    EXPECT_EQ(s.WindowTitled(untitled), window) << untitled.toStdString();
    EXPECT_EQ(c.CurrentTool, &tools::pen_cont_tool);
    s.Shoot(QStringLiteral("cleared"));

    // One undo brings the painted photograph back; where it is saved stays
    // as the Clear left it: the next save asks for a name.
    pixmora::UndoStep(&doc, true);
    window->ShowBuf->update();
    Scenario::Pump(100);
    EXPECT_EQ(PixelAt(30, 30), Blue);
    EXPECT_TRUE(doc.FileName.empty());
    EXPECT_EQ(doc.NeedsSaveAs, 1);
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
}

}  // namespace

}  // namespace preset_scenario_test
