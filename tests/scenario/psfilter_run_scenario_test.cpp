// A Photoshop-compatible filter run from pixmora's Image > &Adobe menu, with
// "AdobeLoc" at the host's test filters: Invert on the photograph with a
// rectangle selected inverts the rectangle only, Edit > Undo gives the
// photograph back; Slow Invert shows the progress and Cancel in the status
// bar, and Cancel leaves the image and the undo list as they were; Tint asks
// for its colour through the colour dialog, captioned with its prompt.
#include <gtest/gtest.h>

#include <QTimer>

#include "app/document/selection_outline.h"
#include "app/document/undo_entry.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/services/preferences.h"
#include "app/services/tool_link.h"
#include "components/docking/caption_painter.h"
#include "components/docking/ds_progress.h"
#include "components/kit/speed_button.h"
#include "platform/menus.h"
#include "platform/registry.h"
#include "platform/stdctrls.h"
#include "tests/scenario/scenario.h"
#include "tests/scenario/stroke_script.h"
#include "tests/support/data.h"
#include "tools/colour/color_sel.h"
#include "tools/core/tool_context.h"
#include "tools/cut.h"

namespace psfilter_run_scenario_test {

using scenario::Pixels;
using scenario::Scenario;

namespace {

// Image > &Adobe > &Test Host > the filter, clicked.
bool RunFilter(const QString& caption) {
  platform::TMenuItem* adobe = pixmora::FilterHosts().AdobeMenuItem();
  for (int c = 0; adobe && c < adobe->Count(); ++c)
    for (int i = 0; i < adobe->Items(c)->Count(); ++i)
      if (platform::TMenuItem* item = adobe->Items(c)->Items(i); item->Caption() == caption && item->Enabled()) {
        item->Action()->trigger();
        Scenario::Pump(20);
        return true;
      }
  return false;
}

int Steps(const pixmora::UDBuffer& doc) {
  int n = 0;
  for (const pixmora::UndoEntry* e = doc.UndoSteps; e; e = e->next) ++n;
  return n;
}

TEST(PsFilterRunScenario, InvertTheSelectionUndoItThenCancelASlowFilter) {
  Scenario scenario;
  scenario.Prepare = [] {
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(QString::fromLatin1(pixmora::PreferencesKey), true));
    reg.WriteString(QStringLiteral("AdobeLoc"), QStringLiteral(PIXMORA_TEST_PSHOST_DIR "/"));
    reg.CloseKey();
  };
  const QString photo = QString::fromStdString(test_support::DataPath("tools/photo.jpg"));
  const int code = scenario.Run({photo}, [](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TImageForm")), nullptr);
    pixmora::TImageForm* window = pixmora::ImageForm;
    pixmora::UDBuffer& doc = window->Doc;
    ASSERT_NE(pixmora::FilterHosts().AdobeMenuItem(), nullptr);
    const std::vector<unsigned> photograph = Pixels(doc);

    // A rectangle selected with the box tool, then the filter.
    pixmora::Tools().SelectTool(&tools::cut_box_tool, true, -1);
    scenario::Mouse m;
    m.Hold({{30, 20}, {80, 50}, {120, 90}});
    m.Release();
    ASSERT_FALSE(doc.SelectionBoxEmpty());
    const int left = doc.SelLeft, top = doc.SelTop, right = doc.SelRight, bottom = doc.SelBottom;
    const int stepsBefore = Steps(doc);
    ASSERT_TRUE(RunFilter(QStringLiteral("&Invert")));
    Scenario::Pump(300);
    const std::vector<unsigned> inverted = Pixels(doc);
    int changed = 0;
    for (int y = 0; y < doc.Height(); ++y)
      for (int x = 0; x < doc.Width(); ++x) {
        const std::size_t i = std::size_t(y * doc.Width() + x);
        const bool inside = x >= left && x <= right && y >= top && y <= bottom;
        EXPECT_EQ(inverted[i] & 0xFFFFFF, inside ? ~photograph[i] & 0xFFFFFF : photograph[i] & 0xFFFFFF)
            << x << "," << y;
        changed += inverted[i] != photograph[i];
      }
    EXPECT_GT(changed, 0);
    ASSERT_EQ(Steps(doc), stepsBefore + 1);
    EXPECT_EQ(doc.UndoSteps->name, "Invert");
    s.ShootWindow(window, QStringLiteral("selection-inverted"));

    ASSERT_TRUE(s.Trigger(QStringLiteral("Undo1")));
    Scenario::Pump(300);
    const std::vector<unsigned> undone = Pixels(doc);
    ASSERT_EQ(undone.size(), photograph.size());
    for (std::size_t i = 0; i < photograph.size(); ++i) ASSERT_EQ(undone[i] & 0xFFFFFF, photograph[i] & 0xFFFFFF) << i;
    s.ShootWindow(window, QStringLiteral("undone"));

    // The slow filter over the whole image, cancelled while it runs.
    pixmora::ClearSelection(doc, false);
    Scenario::Pump(100);
    const std::vector<unsigned> before = Pixels(doc);
    const int steps = Steps(doc);
    bool seen = false;
    QTimer::singleShot(700, [&] {
      seen = window->CancelProgressBtn->Visible() && window->ProgressBar->Visible();
      EXPECT_TRUE(seen);
      EXPECT_GT(window->ProgressBar->Position(), 0);
      Scenario::Pump(150);
      s.ShootWindow(window, QStringLiteral("slow-progress"));
      s.Click(window->CancelProgressBtn, window->CancelProgressBtn->rect().center());
    });
    ASSERT_TRUE(RunFilter(QStringLiteral("&Slow Invert")));
    EXPECT_TRUE(seen);
    Scenario::Pump(300);
    EXPECT_FALSE(window->CancelProgressBtn->Visible());
    EXPECT_TRUE(pixmora::MainForm->Enabled());
    EXPECT_EQ(Pixels(doc), before);
    EXPECT_EQ(Steps(doc), steps);
    s.ShootWindow(window, QStringLiteral("cancelled"));

    // A filter asking for a colour: the colour dialog captioned with its prompt.
    QString caption;
    s.WhileModal([&] { ASSERT_TRUE(RunFilter(QStringLiteral("&Tint"))); },
                 [&](QWidget* dialog) {
                   auto* sel = qobject_cast<tools::TColorSel*>(dialog);
                   ASSERT_NE(sel, nullptr);
                   caption = sel->Cap->ApplicationName();
                   sel->RedEdit->SetText(QStringLiteral("200"));
                   sel->GreenEdit->SetText(QStringLiteral("40"));
                   sel->BlueEdit->SetText(QStringLiteral("60"));
                   Scenario::Pump(100);
                   s.Shoot(QStringLiteral("colour-request"));
                   sel->OkBtn->Click();
                 });
    EXPECT_EQ(caption, QStringLiteral("Choose the tint"));
    Scenario::Pump(300);
    EXPECT_EQ(*doc.PixelAt(10, 10) & 0xFFFFFF, 0xC8283Cu);
    EXPECT_EQ(doc.UndoSteps->name, "Tint");
    s.ShootWindow(window, QStringLiteral("tinted"));
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
}

}  // namespace

}  // namespace psfilter_run_scenario_test
