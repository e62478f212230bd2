// pixmora with two pictures at the novice level: Options > Preferences, the
// Interface page chosen by its tab, Expert, OK; then every image window shows
// its anti-alias and instant-brush buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabBar>
#include <QTimer>

#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_dialogs.h"
#include "app/forms/main_form.h"
#include "app/forms/preferences_form.h"
#include "app/services/preferences.h"
#include "components/docking/ds_progress.h"
#include "components/docking/friendly_status_bar.h"
#include "components/docking/toolbar_button.h"
#include "imaging/buffer.h"
#include "imaging/gfxfile.h"
#include "platform/comctrls.h"
#include "platform/menus.h"
#include "platform/radio_group.h"
#include "platform/stdctrls.h"
#include "platform/tab_rows.h"
#include "tests/scenario/scenario.h"
#include "tests/support/temp_dir.h"

namespace preferences_scenario_test {

using scenario::Scenario;
using namespace pixmora;

namespace {

// Paints a checkerboard of 16-pixel squares and saves it. An odd sum of the two square indices
// takes the colour: x = 16, y = 0 gives 1 and the colour, x = 16, y = 16 gives 2 and the light
// grey. A failed ASSERT here leaves only this helper, so the calling test still goes on.
void WritePicture(const std::string& path, int w, int h, unsigned colour) {
  rasteron::Buffer b;
  b.Alloc({w, h});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) *b.PixelAt(x, y) = (x / 16 + y / 16) % 2 ? colour : 0xF0F0F0;
  ASSERT_TRUE(rasteron::GFXFile::Save(b, path, nullptr, nullptr)) << path;
}

// True only when both buttons are visible, so false means that at least one of them is hidden.
bool ButtonsShown(TImageForm* w) { return w->AntiAliasBtn->isVisible() && w->InstBrushBtn->isVisible(); }

TEST(PreferencesScenario, ExpertLevelShowsTheStatusBarButtonsInEveryWindow) {
  // Declared before the scenario, so it is destroyed after it.
  test_support::TempDir dir;
  WritePicture(dir / "one.png", 320, 200, 0x3060C0);
  WritePicture(dir / "two.png", 200, 160, 0xC06030);

  Scenario scenario;
  const int code = scenario.Run(
      {QString::fromStdString(dir / "one.png"), QString::fromStdString(dir / "two.png")}, [&](Scenario& s) {
        // The count is tested first, so ImgForms[1] is not read until there are two windows.
        ASSERT_TRUE(Scenario::WaitUntil([] { return ImgFormCount == 2 && ImgForms[1]->isVisible(); }));
        Scenario::Pump(300);
        ASSERT_EQ(Level, 0) << "a first start runs at the novice level";
        for (int i = 0; i < ImgFormCount; ++i) EXPECT_FALSE(ButtonsShown(ImgForms[i]));
        s.ShootWindow(ImgForms[0], QStringLiteral("novice_window"));

        // Set inside the timer's callback, where a failed ASSERT leaves only that callback; the
        // script checks the flag afterwards to learn that the dialog was reached.
        bool seen = false;
        // The dialog is answered from the event loop it runs in.
        QTimer::singleShot(0, [&] {
          // The cast gives null until the dialog is the active modal widget, so this wait keeps
          // the pointer fetched next from being null.
          ASSERT_TRUE(
              Scenario::WaitUntil([] { return qobject_cast<TPreferences*>(QApplication::activeModalWidget()); }));
          auto* f = qobject_cast<TPreferences*>(QApplication::activeModalWidget());
          seen = true;
          Scenario::Pump(200);
          s.Shoot(QStringLiteral("opened"));
          auto* bar = static_cast<platform::TMultiLineTabBar*>(f->PageControl->findChild<QTabBar*>());
          s.Click(bar, bar->TabRectShown(f->Interface->PageIndex()).center());
          EXPECT_TRUE(Scenario::WaitUntil([&] { return f->PageControl->ActivePage() == f->Interface; }));
          // The radio index matches the Level value: 0 before the choice, 1 for Expert, which
          // Level must equal after OK.
          EXPECT_EQ(f->Level->ItemIndex(), 0);
          QWidget* expert = f->Level->Buttons(1);
          s.Click(expert, QPoint(6, expert->height() / 2));
          EXPECT_EQ(f->Level->ItemIndex(), 1);
          Scenario::Pump(200);
          s.Shoot(QStringLiteral("interface_expert"));
          s.Click(f->OkBtn, f->OkBtn->rect().center());
        });
        ASSERT_TRUE(MainForm->PrefsMenu->Enabled());
        // The timer has to be queued before this call, and the check of seen straight after it
        // relies on the dialog having been answered by the time it returns.
        ASSERT_TRUE(s.Trigger(QStringLiteral("PrefsMenu")));
        EXPECT_TRUE(seen);
        EXPECT_TRUE(Scenario::WaitUntil([] {
          for (int i = 0; i < ImgFormCount; ++i)
            if (!ButtonsShown(ImgForms[i])) return false;
          return true;
        }));
        EXPECT_EQ(Level, 1);
        Scenario::Pump(300);
        s.Shoot(QStringLiteral("expert_windows"));
        for (int i = 0; i < ImgFormCount; ++i) s.ShootWindow(ImgForms[i], QStringLiteral("window_%1").arg(i));
      });
  // Reached even if an ASSERT in the script fails, since that returns from the lambda alone.
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
}

}  // namespace

}  // namespace preferences_scenario_test
