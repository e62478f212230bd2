// pixmora with "AdobeLoc" at the test filter plug-ins: the Image menu open
// on "&Adobe" and a category's submenu; Options > Preferences on its
// "Plug-Ins" page naming "Bad" among the files that could not be loaded.
// Started again, the menu is the same and "adobe.cch" unchanged.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <QApplication>
#include <QMenu>
#include <QTabBar>
#include <QTimer>

#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/preferences_form.h"
#include "app/services/preferences.h"
#include "app/services/tool_link.h"
#include "platform/comctrls.h"
#include "platform/menus.h"
#include "platform/registry.h"
#include "platform/stdctrls.h"
#include "platform/tab_rows.h"
#include "tests/scenario/scenario.h"

namespace psfilter_scenario_test {

using scenario::Scenario;
using namespace pixmora;

namespace {

// An unreadable or missing file gives an empty string, because iterators over a stream that did
// not open are at the end from the start. The caller's check that the cache is not empty therefore
// covers a missing file too. Binary mode keeps the bytes as they are for the later comparison.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "category/name" per filter item, in menu order.
QStringList MenuLines(const platform::TMenuItem* adobe) {
  // Captions are kept raw, with their "&", and a category without items adds no line. The result
  // is a plain list, so the menus of two runs can be compared with one EXPECT_EQ, order included.
  QStringList lines;
  for (int c = 0; c < adobe->Count(); ++c)
    for (int i = 0; i < adobe->Items(c)->Count(); ++i)
      lines << adobe->Items(c)->Caption() + u'/' + adobe->Items(c)->Items(i)->Caption();
  return lines;
}

// The caption must match exactly, accelerator mark included: "Alpha" does not find "&Alpha". The
// first match wins, and -1 means none.
int IndexOfCaption(const platform::TMenuItem* menu, const QString& caption) {
  for (int i = 0; i < menu->Count(); ++i)
    if (menu->Items(i)->Caption() == caption) return i;
  return -1;
}

// Walks the menus as a user would and shoots the screen with all three levels open. A failed
// ASSERT leaves only this helper; the script that called it goes on.
void ShowImageMenuOnAdobe(Scenario& s, platform::TMenuItem* adobe) {
  QMenu* image = MainForm->Image1->SubMenu();
  ASSERT_NE(image, nullptr);
  // popup() returns at once, unlike exec(), so the steps below can go on while the menu is open.
  image->popup(MainForm->mapToGlobal(QPoint(120, 24)));
  ASSERT_TRUE(Scenario::WaitUntil([image] { return image->isVisible(); }));
  // The item has to be the active one first, since the Right key opens the submenu of whichever
  // action is active.
  image->setActiveAction(adobe->Action());
  s.Press(image, Qt::Key_Right);
  QMenu* categories = adobe->SubMenu();
  ASSERT_TRUE(Scenario::WaitUntil([categories] { return categories->isVisible(); }));
  platform::TMenuItem* alpha = adobe->Items(IndexOfCaption(adobe, QStringLiteral("&Alpha")));
  categories->setActiveAction(alpha->Action());
  s.Press(categories, Qt::Key_Right);
  ASSERT_TRUE(Scenario::WaitUntil([alpha] { return alpha->SubMenu()->isVisible(); }));
  Scenario::Pump(200);
  s.Shoot(QStringLiteral("image-menu-adobe"));
  alpha->SubMenu()->hide();
  categories->hide();
  image->hide();
  Scenario::Pump(100);
}

// The menu command does not return while the dialog is modal. The work inside is therefore queued
// on a timer beforehand and runs from the dialog's own event loop, and its captured locals stay
// alive because this frame is still waiting in Trigger.
void ShowPlugInsPage(Scenario& s) {
  bool seen = false;
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(Scenario::WaitUntil([] { return qobject_cast<TPreferences*>(QApplication::activeModalWidget()); }));
    auto* f = qobject_cast<TPreferences*>(QApplication::activeModalWidget());
    seen = true;
    Scenario::Pump(200);
    auto* bar = static_cast<platform::TMultiLineTabBar*>(f->PageControl->findChild<QTabBar*>());
    s.Click(bar, bar->TabRectShown(f->Plugins->PageIndex()).center());
    EXPECT_TRUE(Scenario::WaitUntil([&] { return f->PageControl->ActivePage() == f->Plugins; }));
    EXPECT_TRUE(f->PluginList->Lines().contains(QStringLiteral("Bad")))
        << f->PluginList->Lines().join(u',').toStdString();
    Scenario::Pump(200);
    s.Shoot(QStringLiteral("preferences-plugins"));
    // Closing the dialog is what lets Trigger below return.
    s.Click(f->CancelBtn, f->CancelBtn->rect().center());
  });
  ASSERT_TRUE(s.Trigger(QStringLiteral("PrefsMenu")));
  EXPECT_TRUE(seen);
}

TEST(PsFilterScenario, TheTestFiltersInTheImageMenuAndTheFailedOneInThePreferences) {
  Scenario scenario;
  // Run calls this on both starts, after the settings folder is in place and before the program
  // begins, so the program finds the filter folder when it reads its preferences.
  scenario.Prepare = [] {
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(QString::fromLatin1(PreferencesKey), true));
    reg.WriteString(QStringLiteral("AdobeLoc"), QStringLiteral(PIXMORA_TEST_PSFILTERS_DIR "/"));
    reg.CloseKey();
  };
  QStringList firstMenu;
  std::string cache;
  int code = scenario.Run({}, [&](Scenario& s) {
    ASSERT_TRUE(Scenario::WaitUntil([] { return ImgFormCount == 1 && ImgForms[0]->isVisible(); }));
    Scenario::Pump(300);
    platform::TMenuItem* adobe = FilterHosts().AdobeMenuItem();
    ASSERT_NE(adobe, nullptr);
    EXPECT_EQ(adobe->MenuIndex(), MainForm->N3->MenuIndex() + 1);
    firstMenu = MenuLines(adobe);
    EXPECT_EQ(firstMenu.size(), 10);
    ShowImageMenuOnAdobe(s, adobe);
    ShowPlugInsPage(s);
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
  // The folder belongs to the scenario and outlives the run, so the file can be read after the
  // program has ended.
  const std::string cachePath = scenario.SettingsDir().toStdString() + "/adobe.cch";
  cache = ReadFile(cachePath);
  EXPECT_FALSE(cache.empty());

  // Without this the second Run would make a new settings folder, and neither the cache nor the
  // menu could be compared with those of the first.
  scenario.KeepSettings = true;
  code = scenario.Run({}, [&](Scenario& s) {
    ASSERT_TRUE(Scenario::WaitUntil([] { return ImgFormCount == 1 && ImgForms[0]->isVisible(); }));
    Scenario::Pump(200);
    platform::TMenuItem* adobe = FilterHosts().AdobeMenuItem();
    ASSERT_NE(adobe, nullptr);
    EXPECT_EQ(MenuLines(adobe), firstMenu);
    s.Shoot(QStringLiteral("started-again"));
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadFile(cachePath), cache);
}

}  // namespace

}  // namespace psfilter_scenario_test
