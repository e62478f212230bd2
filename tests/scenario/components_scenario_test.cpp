// pixmora started with a tree of components beside it: the Image menu with
// the component items below its fixed ones, a folder's submenu, and the
// components' button on the Tools bar with its corner mark and hint.
#include <filesystem>
#include <system_error>

#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/tool_palette.h"
#include "app/startup.h"
#include "components/docking/docktlbr.h"
#include "components/docking/toolbar_button.h"
#include "filters/components/component_table.h"
#include "filters/components/component_tools.h"
#include "platform/bitmaps.h"
#include "platform/colors.h"
#include "platform/menus.h"
#include "tests/scenario/comps_beside_program.h"
#include "tests/scenario/scenario.h"
#include "tests/support/data.h"

namespace components_scenario_test {

using scenario::Scenario;

namespace {

QStringList Captions(platform::TMenuItem* menu, int from) {
  QStringList out;
  for (int i = from; i < menu->Count(); ++i) out << menu->Items(i)->Caption();
  return out;
}

TEST(ComponentsScenario, TheImageMenuAndTheToolsBarOfferTheComponents) {
  // Each a copy of the test component named after its file.
  scenario::CompsBesideProgram comps({{"iconic.pxc", "pxc_named.pxc"},
                                      {"iconbright.pxc", "pxc_named.pxc"},
                                      {"invert.pxc", "pxc_named.pxc"},
                                      {"Blur/gaussian.pxc", "pxc_named.pxc"},
                                      {"Blur/motion.pxc", "pxc_named.pxc"},
                                      {"Blur/Soft/glow.pxc", "pxc_named.pxc"}});
  Scenario scenario;
  const QString photo = QString::fromStdString(test_support::DataPath("tools/photo.jpg"));
  const int code = scenario.Run({photo}, [](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TImageForm")), nullptr);
    pixmora::TMainForm* main = pixmora::MainForm;
    ASSERT_NE(main, nullptr);
    Scenario::Pump(300);

    // The Image menu: the fixed items, the separator N3, then the
    // components of Comps in table order, then the folders.
    platform::TMenuItem* image = main->Image1;
    const int n3 = image->IndexOf(main->N3);
    EXPECT_EQ(Captions(image, n3 + 1), (QStringList{"&iconbright", "&iconic", "&invert", "&BLUR", "&SOFT"}));
    EXPECT_EQ(filters::CompCount, 6);
    QMenu* menu = image->SubMenu();
    ASSERT_NE(menu, nullptr);
    menu->popup(main->mapToGlobal(QPoint(120, 24)));
    ASSERT_TRUE(Scenario::WaitUntil([menu] { return menu->isVisible(); }));
    Scenario::Pump(200);
    s.Shoot(QStringLiteral("image-menu"));

    // The BLUR submenu: "Browse", a separator, its two components.
    platform::TMenuItem* blur = image->Items(n3 + 4);
    EXPECT_EQ(Captions(blur, 0), (QStringList{"Browse", "-", "&gaussian", "&motion"}));
    EXPECT_TRUE(blur->Items(0)->Enabled());
    menu->setActiveAction(blur->Action());
    QTest::keyClick(menu, Qt::Key_Right);
    QMenu* blurMenu = blur->SubMenu();
    ASSERT_NE(blurMenu, nullptr);
    ASSERT_TRUE(Scenario::WaitUntil([blurMenu] { return blurMenu->isVisible(); }));
    Scenario::Pump(200);
    s.Shoot(QStringLiteral("blur-submenu"));
    blurMenu->hide();
    menu->hide();
    Scenario::Pump(100);

    // The image window tall enough for the whole Tools bar docked in it.
    pixmora::TImageForm* window = pixmora::ImageForm;
    ASSERT_NE(window, nullptr);
    window->SetBounds(window->Left(), window->Top(), 420, 600);
    Scenario::Pump(300);

    // The Tools bar: one button more, holding both icon components, with
    // the corner mark of a button with variants.
    ASSERT_NE(main->Palette, nullptr);
    pixmora::TToolPalette& palette = *main->Palette;
    ASSERT_EQ(palette.LastToolGroup, 17);
    const pixmora::TToolGroup& g = palette.ToolGroups[17];
    EXPECT_EQ(g.count, 2);
    EXPECT_EQ(palette.ToolVariants[std::size_t(g.first)].tool, &filters::component_brush_tool);
    docking::TToolbarButtonEx* button = g.button;
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->Glyph()->Image().pixelColor(24, 24), platform::ColorToQColor(platform::cl3DDkShadow));
    EXPECT_EQ(button->Hint(), QStringLiteral("iconbright (I)"));
    s.ShootWindow(main->Toolbar, QStringLiteral("tools-bar"));

    // Its hint, as the pointer over it shows it.
    const QPoint at(14, 14);
    QHelpEvent help(QEvent::ToolTip, at, button->mapToGlobal(at));
    QApplication::sendEvent(button, &help);
    ASSERT_TRUE(Scenario::WaitUntil([] { return QToolTip::isVisible(); }));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("iconbright (I)"));
    Scenario::Pump(200);
    s.Shoot(QStringLiteral("component-hint"));
    QToolTip::hideText();
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
}

}  // namespace

}  // namespace components_scenario_test
