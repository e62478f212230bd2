// The component tool and the component brush in pixmora itself, with test
// components beside the program: Image > Invert on a rectangular selection
// and Edit > Undo; the all-types dialog beside the image with its instant
// preview, Preview, OK, the result saved as PNG through the File menu and
// read back, Undo; the icon component's palette button and a drag that
// leaves a stroke in the brush's shape.
#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>

#include "app/document/stroke_driver.h"
#include "app/document/undo_entry.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/tool_palette.h"
#include "app/forms/view.h"
#include "app/services/tool_link.h"
#include "components/docking/toolbar_button.h"
#include "filters/components/component_dialog.h"
#include "filters/components/component_tools.h"
#include "platform/stdctrls.h"
#include "tests/app/file_dialog_fakes.h"
#include "tests/scenario/comps_beside_program.h"
#include "tests/scenario/scenario.h"
#include "tests/scenario/stroke_script.h"
#include "tests/support/data.h"
#include "tests/support/temp_dir.h"
#include "tools/core/brush.h"
#include "tools/core/tool_context.h"
#include "tools/cut.h"

namespace comp_tool_scenario_test {

using scenario::Colours;
using scenario::Mouse;
using scenario::Pixels;
using scenario::Repaint;
using scenario::Scenario;

namespace {

unsigned Invert(unsigned colour) { return ~colour & 0xFFFFFF; }

// The colours with those where inside is true inverted.
std::vector<unsigned> InvertedWhere(const std::vector<unsigned>& colours, int width,
                                    const std::function<bool(int x, int y)>& inside) {
  std::vector<unsigned> out = colours;
  for (std::size_t i = 0; i < out.size(); ++i)
    if (inside(int(i) % width, int(i) / width)) out[i] = Invert(out[i]);
  return out;
}

TEST(ComponentToolScenario, InvertUndoTheAllTypesDialogSavedAndAStrokeOfTheBrush) {
  scenario::CompsBesideProgram comps(
      {{"invert.pxc", "pxc_invert.pxc"}, {"dialog.pxc", "pxc_dialog.pxc"}, {"icons.pxc", "pxc_icons.pxc"}});
  test_support::TempDir dir;
  const std::string saved = dir / "inverted.png";
  Scenario scenario;
  const QString photo = QString::fromStdString(test_support::DataPath("tools/photo.jpg"));
  const int code = scenario.Run({photo}, [&](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TImageForm")), nullptr);
    pixmora::TImageForm* window = pixmora::ImageForm;
    pixmora::UDBuffer& doc = window->Doc;
    ASSERT_EQ(doc.Width(), 210);
    // Tall enough for the whole Tools bar docked in the window.
    window->SetBounds(window->Left(), window->Top(), 420, 600);
    Scenario::Pump(300);
    pixmora::TToolLink& link = pixmora::Tools();
    const std::vector<unsigned> photoColours = Colours();
    const int w = doc.Width();

    // A rectangle selected, inverted from the Image menu, and undone.
    Mouse m;
    link.SelectTool(&tools::cut_box_tool, true, -1);
    m.Stroke({{40, 30}, {80, 55}, {120, 80}});
    ASSERT_TRUE(doc.Outline);
    std::vector<bool> selected;
    for (int y = 0; y < doc.Height(); ++y)
      for (int x = 0; x < w; ++x) selected.push_back(*doc.PixelAt(x, y) & pixmora::SelectionBit);
    const auto inSelection = [&](int x, int y) { return bool(selected[std::size_t(y * w + x)]); };
    const std::vector<unsigned> selectedPixels = Pixels(doc);
    ASSERT_TRUE(s.Trigger(QStringLiteral("Invert")));
    EXPECT_EQ(Colours(), InvertedWhere(photoColours, w, inSelection));
    ASSERT_NE(doc.UndoSteps, nullptr);
    EXPECT_EQ(doc.UndoSteps->name, "Invert");
    Repaint();
    EXPECT_TRUE(s.ShootWindow(window, QStringLiteral("inverted-selection")));
    ASSERT_TRUE(s.Trigger(QStringLiteral("Undo1")));
    EXPECT_EQ(Pixels(doc), selectedPixels);
    EXPECT_EQ(Colours(), photoColours);
    Repaint();
    EXPECT_TRUE(s.ShootWindow(window, QStringLiteral("invert-undone")));

    // The all-types dialog beside the image, its instant preview showing.
    ASSERT_TRUE(s.Trigger(QStringLiteral("All Types")));
    auto* form = static_cast<filters::TCompForm*>(s.WaitForWindow(QStringLiteral("CompForm")));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->InstPreviewBuf->isVisible());
    EXPECT_EQ(Colours(), photoColours);
    // It opens a quarter into the image window; moved beside it, as a user
    // would, so that the shot shows both.
    form->SetBounds(window->Left() + window->Width() + 8, window->Top(), form->Width(), form->Height());
    Scenario::Pump(300);
    EXPECT_TRUE(s.Shoot(QStringLiteral("all-types-dialog")));
    s.Click(form->PreviewBtn, QPoint(10, 10));
    const std::vector<unsigned> expected = InvertedWhere(photoColours, w, inSelection);
    EXPECT_EQ(Colours(), expected);
    Scenario::Pump(300);
    EXPECT_TRUE(s.Shoot(QStringLiteral("all-types-preview")));
    s.Click(form->OkBtn, QPoint(10, 10));
    ASSERT_TRUE(Scenario::WaitUntil([&] { return s.Windows(QStringLiteral("CompForm")).empty(); }));
    EXPECT_EQ(Colours(), expected);
    EXPECT_EQ(doc.UndoSteps->name, "All Types");

    // Saved as PNG through the File menu and read back: the component's
    // result.
    {
      shell_test::ScriptedSaveDialog save;
      save.answers = {{saved, false}};
      ASSERT_TRUE(s.Trigger(QStringLiteral("SaveAs1")));
    }
    const QImage back(QString::fromStdString(saved));
    ASSERT_EQ(back.size(), QSize(doc.Width(), doc.Height()));
    std::vector<unsigned> read;
    for (int y = 0; y < back.height(); ++y)
      for (int x = 0; x < back.width(); ++x) read.push_back(back.pixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(read, expected);
    ASSERT_TRUE(s.Trigger(QStringLiteral("Undo1")));
    EXPECT_EQ(Colours(), photoColours);

    // The icon component's palette button, and a drag with a 7 x 7 brush.
    tools::ToolContext& c = tools::Context();
    c.UserBrush->Alloc({7, 7});
    c.UserBrush->Box(c.UserBrush->clip, 0x000000);
    c.Brush.Handle = tools::bhCentre;
    tools::UpdatePaintBrush(false);
    pixmora::TToolPalette& palette = *pixmora::MainForm->Palette;
    docking::TToolbarButtonEx* button = palette.ToolGroups[std::size_t(palette.LastToolGroup)].button;
    ASSERT_EQ(palette.ToolVariants[std::size_t(palette.ToolGroups[std::size_t(palette.LastToolGroup)].first)].tool,
              &filters::component_brush_tool);
    s.Click(button, QPoint(14, 14));
    ASSERT_TRUE(Scenario::WaitUntil([&] { return c.CurrentTool == &filters::component_brush_tool; }));
    EXPECT_FALSE(doc.Outline);  // the brush drops the selection
    std::vector<QPoint> path;
    for (int x = 30; x <= 150; x += 4) path.push_back({x, 105});
    m.Stroke(path);
    m.Move({150, 125});
    link.HideToolFeedback();
    const auto underBrush = [](int x, int y) { return y >= 102 && y <= 108 && x >= 27 && x <= 153; };
    EXPECT_EQ(Colours(), InvertedWhere(photoColours, w, underBrush));
    link.ShowToolFeedback();
    Repaint();
    EXPECT_TRUE(s.ShootWindow(window, QStringLiteral("brush-stroke")));
    EXPECT_TRUE(s.Shoot(QStringLiteral("brush-screen")));
    link.SelectTool(&tools::cut_box_tool, true, -1);
    EXPECT_TRUE(scenario.Boxes().empty());
  });
  EXPECT_EQ(code, 0);
  ASSERT_TRUE(scenario.ScriptRan());
}

}  // namespace

}  // namespace comp_tool_scenario_test
