// pixmora started with more components beside it than one column of the
// Image menu holds: the menu, opened from its bar with the pointer, shows the
// twenty-first item at the top of a second column, and a user's keys go down
// through the break, across the columns and to a mnemonic of the second.
#include <string>
#include <utility>
#include <vector>

#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include "app/forms/main_form.h"
#include "platform/menus.h"
#include "tests/scenario/comps_beside_program.h"
#include "tests/scenario/scenario.h"
#include "tests/support/data.h"

namespace component_columns_scenario_test {

using scenario::Scenario;

namespace {

// X key symbols.
constexpr unsigned long KeyLeft = 0xff51, KeyUp = 0xff52, KeyRight = 0xff53, KeyDown = 0xff54, KeyEscape = 0xff1b,
                        KeyY = 'y';

TEST(ComponentColumnsScenario, TheImageMenuBreaksAtItsTwentyFirstItemAndKeysCrossTheColumns) {
  // Twenty-three components in Comps, in table order; two share the
  // mnemonic Y.
  std::vector<std::pair<std::string, std::string>> files;
  for (const char* name : {"alder", "birch",    "dogwood", "elm",     "ginkgo", "hazel",  "juniper", "kapok",
                           "larch", "maple",    "nutmeg",  "oak",     "pine",   "quince", "rowan",   "spruce",
                           "teak",  "viburnum", "willow",  "xylosma", "yew",    "yucca",  "zelkova"})
    files.emplace_back(std::string(name) + ".pxc", "pxc_named.pxc");
  scenario::CompsBesideProgram comps(files);
  Scenario scenario;
  const QString photo = QString::fromStdString(test_support::DataPath("tools/photo.jpg"));
  const int code = scenario.Run({photo}, [](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TImageForm")), nullptr);
    pixmora::TMainForm* main = pixmora::MainForm;
    ASSERT_NE(main, nullptr);
    Scenario::Pump(300);
    platform::TMenuItem* image = main->Image1;
    ASSERT_EQ(image->Count(), 28);
    auto item = [image](int n) { return image->Items(n - 1)->Action(); };
    EXPECT_EQ(image->Items(20)->Caption(), QStringLiteral("&spruce"));

    // Opened by the pointer on the menu bar.
    QMenuBar* bar = main->MainMenu1->MenuBar();
    QMenu* menu = image->SubMenu();
    ASSERT_NE(menu, nullptr);
    s.RealClick(bar, bar->actionGeometry(image->Action()).center());
    ASSERT_TRUE(Scenario::WaitUntil([menu] { return menu->isVisible(); }));
    Scenario::Pump(200);
    s.Shoot(QStringLiteral("image-menu"));

    // Below the bar, the twenty-first item heading a second column, and no
    // taller than the first column.
    EXPECT_GE(menu->y(), bar->mapToGlobal(QPoint(0, bar->height())).y() - 1);
    const QRect first = menu->actionGeometry(item(1)), twentieth = menu->actionGeometry(item(20)),
                twentyFirst = menu->actionGeometry(item(21));
    EXPECT_EQ(twentyFirst.top(), first.top());
    EXPECT_GT(twentyFirst.left(), twentieth.right());
    for (int n = 22; n <= 28; ++n) EXPECT_EQ(menu->actionGeometry(item(n)).left(), twentyFirst.left()) << n;
    EXPECT_GT(menu->height(), twentieth.bottom());
    EXPECT_LE(menu->height(), twentieth.bottom() + 8);

    // The keys: Down from the twentieth item reaches the twenty-first; Up
    // goes back; Left and Right cross between the columns' first items.
    auto active = [menu, image] {
      for (int i = 0; i < image->Count(); ++i)
        if (menu->activeAction() == image->Items(i)->Action()) return i + 1;
      return 0;
    };
    std::vector<unsigned long> downs(19, KeyDown);
    s.RealKeys(downs);
    ASSERT_TRUE(Scenario::WaitUntil([&] { return active() == 20; }, 3000)) << active();
    s.RealKeys({KeyDown});
    EXPECT_TRUE(Scenario::WaitUntil([&] { return active() == 21; }, 3000)) << active();
    s.Shoot(QStringLiteral("twenty-first-item"));
    s.RealKeys({KeyUp});
    EXPECT_TRUE(Scenario::WaitUntil([&] { return active() == 20; }, 3000)) << active();
    s.RealKeys({KeyDown, KeyLeft});
    EXPECT_TRUE(Scenario::WaitUntil([&] { return active() == 1; }, 3000)) << active();
    s.RealKeys({KeyRight});
    EXPECT_TRUE(Scenario::WaitUntil([&] { return active() == 21; }, 3000)) << active();
    // Y, the mnemonic of two items, goes from one to the other.
    s.RealKeys({KeyY});
    EXPECT_TRUE(Scenario::WaitUntil([&] { return active() == 26; }, 3000)) << active();
    s.RealKeys({KeyY});
    EXPECT_TRUE(Scenario::WaitUntil([&] { return active() == 27; }, 3000)) << active();
    EXPECT_TRUE(menu->isVisible());
    s.RealKeys({KeyEscape});
    EXPECT_TRUE(Scenario::WaitUntil([menu] { return !menu->isVisible(); }, 3000));
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
}

}  // namespace

}  // namespace component_columns_scenario_test
