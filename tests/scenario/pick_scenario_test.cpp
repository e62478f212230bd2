// The colour picker and the colour replacer in pixmora itself, on a
// photograph: the picker shows the colour under the pointer, takes the
// rose's red into the drawing swatch and gives way to the pen; the replacer
// at tolerance 40 paints every pixel near that red, across the picture, in
// the background colour. The presses go through the image windows' mouse
// sequencing (StrokeDriver) over the active window's document.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "app/document/stroke_driver.h"
#include "app/document/undo.h"
#include "app/document/undo_entry.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/view.h"
#include "app/services/preferences.h"
#include "app/services/tool_link.h"
#include "components/docking/friendly_status_bar.h"
#include "platform/comctrls.h"
#include "platform/extctrls.h"
#include "platform/graphics.h"
#include "tests/scenario/scenario.h"
#include "tests/scenario/stroke_script.h"
#include "tests/support/data.h"
#include "tools/colour/colour_hooks.h"
#include "tools/colour/colour_models.h"
#include "tools/core/option_bar_model.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"
#include "tools/tool_table.h"

namespace pick_scenario_test {

using scenario::Scenario;

namespace {

using scenario::Colour;
using scenario::Colours;
using scenario::Repaint;

constexpr unsigned Blue = 0x2040F0;

class Mouse : public scenario::Mouse {
public:
  void Click(QPoint p, bool right = false) {
    Press(p, 0, right);
    Release();
  }
};

void Select(tools::P_icon* tool) { pixmora::Tools().SelectTool(tool, true, -1); }

int Distance(unsigned a, unsigned b) {
  return std::abs(int(a >> 16 & 0xFF) - int(b >> 16 & 0xFF)) + std::abs(int(a >> 8 & 0xFF) - int(b >> 8 & 0xFF)) +
         std::abs(int(a & 0xFF) - int(b & 0xFF));
}

int StepCount(const pixmora::UDBuffer& doc) {
  int n = 0;
  for (const pixmora::UndoEntry* e = doc.UndoSteps; e; e = e->next) ++n;
  return n;
}

QString Panel2() { return pixmora::ImageForm->StatusBar->Panels()->Items(2)->Text(); }

TEST(PickScenario, APickedRedIsReplacedAcrossThePhotograph) {
  Scenario scenario;
  const QString photo = QString::fromStdString(test_support::DataPath("tools/photo.jpg"));
  const int code = scenario.Run({photo}, [](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TImageForm")), nullptr);
    ASSERT_NE(pixmora::MainForm, nullptr);
    pixmora::UDBuffer& doc = pixmora::ImageForm->Doc;
    ASSERT_EQ(doc.Width(), 210);
    ASSERT_EQ(doc.Height(), 138);
    tools::ToolContext& c = tools::Context();
    pixmora::ColorInHex = false;
    const std::vector<unsigned> photoColours = Colours();
    Mouse m;

    // The picker reads the rose under the pointer, then takes its red.
    const QPoint rose{100, 60};
    const unsigned red = Colour(rose.x(), rose.y());
    Select(&tools::pen_cont_tool);
    Select(&tools::get_col_tool);
    m.Move(rose);
    EXPECT_EQ(Panel2(), QStringLiteral("r:%1 g:%2 b:%3").arg(red >> 16).arg(red >> 8 & 0xFF).arg(red & 0xFF));
    Repaint();
    s.ShootWindow(pixmora::ImageForm, QStringLiteral("readout"));
    m.Click(rose);
    EXPECT_EQ(tools::SwatchPixel(pixmora::MainForm->DrawCol), red);
    int h = 0, sat = 0, v = 0;
    tools::RGBToHSV(int(red >> 16), int(red >> 8 & 0xFF), int(red & 0xFF), &h, &sat, &v);
    EXPECT_EQ(pixmora::MainForm->DrawCol->Tag(), qintptr(h) << 16 | sat << 8 | v);  // its hue, saturation, value
    EXPECT_EQ(c.DrawColor, red);
    EXPECT_EQ(c.CurrentTool, &tools::pen_cont_tool);
    EXPECT_EQ(Colours(), photoColours);
    // The drawing swatch beside the picture holds the red; the readout stays.
    m.Move(rose + QPoint(1, 0));
    Repaint();
    s.ShootWindow(pixmora::ImageForm, QStringLiteral("picked"));

    // The background swatch turns blue; the replacer's right button paints
    // every pixel within 40 of the rose's red with it.
    tools::Host().SetSwatchColour(true, Blue);
    ASSERT_EQ(c.BackColor, Blue);
    Select(&tools::ch_col_tool);
    tools::SetToolOption(0, 40);
    const int steps = StepCount(doc);
    m.Click(rose, true);
    Select(&tools::idle_tool);
    Repaint();
    s.ShootWindow(pixmora::ImageForm, QStringLiteral("replaced"));

    int replaced = 0;
    for (int y = 0; y < doc.Height(); ++y)
      for (int x = 0; x < doc.Width(); ++x) {
        const unsigned before = photoColours[std::size_t(y) * 210 + std::size_t(x)];
        const unsigned now = Colour(x, y);
        if (Distance(before, red) <= 40) {
          ASSERT_EQ(now, Blue) << x << "," << y;
          ++replaced;
        } else {
          ASSERT_EQ(now, before) << x << "," << y;
        }
      }
    EXPECT_GT(replaced, 50);
    EXPECT_EQ(StepCount(doc), steps + 1);
    EXPECT_STREQ(doc.UndoSteps->name.c_str(), "ChangeColIcon");
    EXPECT_EQ(tools::ch_col_tool.Tolerance, 40);

    // One undo brings the photograph back.
    pixmora::UndoStep(&doc, true);
    EXPECT_EQ(Colours(), photoColours);
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
}

}  // namespace

}  // namespace pick_scenario_test
