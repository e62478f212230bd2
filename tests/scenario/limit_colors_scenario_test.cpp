// Limit Colors in pixmora itself: the photograph opened, Color > Limit
// Colors answered 16 with dithering and "Put Colors to Fast Palette": the
// image keeps 16 colours, all on a 16-entry palette bar, brightest first;
// Edit > Undo gives the photograph back; "Use Fast Palette" with that bar,
// saved as PNG, leaves no pixel of another colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include <QImage>

#include "app/commands/file_io.h"
#include "app/document/undo_entry.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/services/colour_link.h"
#include "app/services/preference_values.h"
#include "components/kit/spin_edit.h"
#include "filters/limit_colors/limit_colors.h"
#include "filters/limit_colors/limit_colors_form.h"
#include "imaging/gfxfile.h"
#include "platform/comctrls.h"
#include "platform/menus.h"
#include "platform/radio_group.h"
#include "platform/stdctrls.h"
#include "tests/scenario/scenario.h"
#include "tests/support/data.h"
#include "tests/support/temp_dir.h"

namespace limit_colors_scenario_test {

using scenario::Pixels;
using scenario::Scenario;

namespace {

// Reads the palette bar in its own order, so the result can be checked for sorting as well as
// membership. The top byte is cut off, which lets entries compare directly with pixels masked the
// same way.
std::vector<unsigned> Bar() {
  std::vector<unsigned> colours;
  for (int i = 0; i < pixmora::Palette; ++i) colours.push_back(pixmora::Colours().PaletteColor(i) & 0xFFFFFF);
  return colours;
}

// The red part is shifted but not masked, so the colour must come with an empty top byte, as the
// entries from Bar do: 0xC06000 splits into 192, 96 and 0.
filters::THsv Hsv(unsigned c) {
  filters::THsv hsv;
  pixmora::Colours().RGBToHSV(int(c >> 16), int(c >> 8 & 0xFF), int(c & 0xFF), &hsv.h, &hsv.s, &hsv.v);
  return hsv;
}

// Chooses the limit, dithering and the operation in the open dialog and
// presses OK, with a shot of the dialog first.
void Answer(Scenario& s, QWidget* dialog, int operation, const QString& shot) {
  // A failed ASSERT here leaves only this helper, before OK is clicked; the calling script carries
  // on with its next check.
  auto* f = qobject_cast<filters::TLimitColorsForm*>(dialog);
  ASSERT_NE(f, nullptr);
  f->ColorLimit->setFocus();
  // Selecting the old number first makes the typed 16 replace it instead of joining its digits.
  f->ColorLimit->selectAll();
  s.Type(f->ColorLimit, QStringLiteral("16"));
  // A click toggles the box, so it is sent only when the box is clear; a dialog that opens with
  // dithering already on is left alone.
  if (!f->DitherCB->Checked()) s.Click(f->DitherCB, QPoint(6, f->DitherCB->height() / 2));
  platform::TRadioButton* item = f->Operation->Buttons(operation);
  s.Click(item, QPoint(6, item->height() / 2));
  Scenario::Pump(200);
  ASSERT_EQ(f->ColorLimit->GetValue(), 16);
  ASSERT_TRUE(f->DitherCB->Checked());
  ASSERT_EQ(f->Operation->ItemIndex(), operation);
  EXPECT_TRUE(s.ShootWindow(dialog, shot));
  s.Click(f->OkBtn, QPoint(10, 10));
}

TEST(LimitColorsScenario, SixteenColoursOnTheBarUndoneThenTheBarUsedAndSaved) {
  // Declared before the scenario, so the folder is destroyed after it.
  test_support::TempDir dir;
  Scenario scenario;
  const QString photo = QString::fromStdString(test_support::DataPath("tools/photo.jpg"));
  const int code = scenario.Run({photo}, [&](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TImageForm")), nullptr);
    pixmora::UDBuffer& doc = pixmora::ImageForm->Doc;
    const std::vector<unsigned> photograph = Pixels(doc);
    std::set<unsigned> many;
    for (unsigned p : photograph) many.insert(p & 0xFFFFFF);
    // Far more colours than the limit, so that the later count of at most 16 proves a real
    // reduction.
    ASSERT_GT(many.size(), 1000u);
    // Zoomed in, the window large enough for the view and the palette bar.
    pixmora::MainForm->Zoom->SetPosition(2);
    pixmora::ApplyZoom();
    pixmora::ImageForm->resize(560, 420);
    Scenario::Pump(200);

    ASSERT_TRUE(pixmora::MainForm->LimitColors1->Enabled());
    s.WhileModal([&] { ASSERT_TRUE(s.Trigger(QStringLiteral("LimitColors1"))); },
                 [&](QWidget* dialog) { Answer(s, dialog, filters::loPutColors, QStringLiteral("dialog")); });
    ASSERT_EQ(pixmora::Palette, 16);
    // Kept as the reference for the rest of the script: neither the undo nor the second run may
    // change the bar.
    const std::vector<unsigned> bar = Bar();
    std::set<unsigned> reduced;
    for (unsigned p : Pixels(doc)) reduced.insert(p & 0xFFFFFF);
    EXPECT_LE(reduced.size(), 16u);
    // The lower bound catches an image collapsed to a few colours, which the upper bound alone
    // would accept.
    EXPECT_GT(reduced.size(), 8u);
    for (unsigned c : reduced) EXPECT_NE(std::find(bar.begin(), bar.end(), c), bar.end()) << std::hex << c;
    for (std::size_t i = 1; i < bar.size(); ++i) EXPECT_FALSE(filters::MovesBefore(Hsv(bar[i - 1]), Hsv(bar[i])));
    // The loop above only compares neighbours through MovesBefore; this check is independent of it
    // and needs a real drop in v from first to last.
    EXPECT_GT(Hsv(bar.front()).v, Hsv(bar.back()).v);
    ASSERT_NE(doc.UndoSteps, nullptr);
    EXPECT_EQ(doc.UndoSteps->name, "LimitCols");
    scenario::Scenario::Pump(300);
    EXPECT_TRUE(s.Shoot(QStringLiteral("reduced")));

    ASSERT_TRUE(s.Trigger(QStringLiteral("Undo1")));
    EXPECT_EQ(Pixels(doc), photograph);
    EXPECT_EQ(Bar(), bar);

    s.WhileModal([&] { ASSERT_TRUE(s.Trigger(QStringLiteral("LimitColors1"))); },
                 [&](QWidget* dialog) { Answer(s, dialog, filters::loUseFastPalette, QStringLiteral("use-dialog")); });
    EXPECT_EQ(Bar(), bar);
    scenario::Scenario::Pump(300);
    EXPECT_TRUE(s.Shoot(QStringLiteral("used")));
    // PNG is lossless, so the colours read back can be compared exactly.
    const std::string png = dir / "used.png";
    rasteron::GFXSaveParams params;
    ASSERT_EQ(pixmora::SaveImageFile(png, doc, params, true), pixmora::srWritten);
    const QImage saved(QString::fromStdString(png));
    ASSERT_EQ(saved.size(), QSize(doc.Width(), doc.Height()));
    int outside = 0;
    for (int y = 0; y < saved.height(); ++y)
      for (int x = 0; x < saved.width(); ++x) {
        const unsigned c = saved.pixel(x, y) & 0xFFFFFF;
        // Each comparison adds 0 or 1, giving one total to report rather than a failure for every
        // stray pixel.
        outside += std::find(bar.begin(), bar.end(), c) == bar.end();
      }
    EXPECT_EQ(outside, 0);
    EXPECT_TRUE(scenario.Boxes().empty());
  });
  // An ASSERT inside the script ends only the script, and one that never started would fail
  // nothing, so its running is checked separately.
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
}

}  // namespace

}  // namespace limit_colors_scenario_test
