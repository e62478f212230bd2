// The colours and the tool variants as a user meets them in pixmora: a long
// press on a tool group opens its variants beside it, a variant chosen takes
// the group's button; the palette bar gives the swatches their colours; the
// colour dialog edits a swatch live and Cancel gives the old colour back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/palette_build.h"
#include "app/forms/palette_tools.h"
#include "app/forms/tool_palette.h"
#include "app/forms/view.h"
#include "app/services/preferences.h"
#include "app/services/tool_link.h"
#include "components/docking/dockcmn.h"
#include "components/docking/docktlbr.h"
#include "components/docking/friendly_status_bar.h"
#include "components/docking/toolbar_button.h"
#include "components/kit/timerlist.h"
#include "platform/bitmaps.h"
#include "platform/comctrls.h"
#include "platform/extctrls.h"
#include "platform/resources.h"
#include "platform/stdctrls.h"
#include "tests/scenario/scenario.h"
#include "tools/colour/color_sel.h"
#include "tools/colour/colour_hooks.h"
#include "tools/colour/icon_panel.h"
#include "tools/colour/palette_bar.h"
#include "tools/core/tool_context.h"
#include "tools/tool_table.h"

namespace colour_scenario_test {

using scenario::Scenario;
using namespace pixmora;

namespace {

// The rectangle group is the fifth: left column, third row.
constexpr QPoint RectangleGroup(0, 2 * ToolButtonSize);

docking::TToolbarButtonEx* PaletteButtonAt(QPoint at) {
  for (auto* b : MainForm->ToolPanel->ClientWidget()->findChildren<docking::TToolbarButtonEx*>())
    if (b->Left() == at.x() && b->Top() == at.y()) return b;
  return nullptr;
}

QImage Glyph(const QString& resource) {
  platform::TBitmap bitmap;
  bitmap.LoadFromResourceName(platform::HInstance, resource);
  return bitmap.Image().convertToFormat(QImage::Format_RGB32);
}

// The glyph without its lower right corner, where a group's mark goes.
QImage Unmarked(const QImage& glyph) { return glyph.convertToFormat(QImage::Format_RGB32).copy(0, 0, 20, 20); }

TEST(ColourScenario, VariantsPaletteAndColourDialog) {
  Scenario scenario;
  const int code = scenario.Run({}, [](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TImageForm")), nullptr);
    docking::TToolbarButtonEx* group = PaletteButtonAt(RectangleGroup);
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(Scenario::WaitUntil([&] { return group->isVisible(); }));

    // A press held past the icon timer opens the four rectangles beside the button.
    const QPoint middle(ToolButtonSize / 2, ToolButtonSize / 2);
    std::vector<std::function<void()>> hold{[&] { QTest::mousePress(group, Qt::LeftButton, {}, middle); }};
    for (int i = 0; i < 20; ++i) hold.push_back([] {});
    hold.push_back([&] { s.Shoot(QStringLiteral("variants")); });
    hold.push_back([&] { QTest::mouseRelease(group, Qt::LeftButton, {}, middle); });
    Scenario::RunSteps(hold);
    ASSERT_TRUE(Scenario::WaitUntil([] { return tools::IconPanel && tools::IconPanel->isVisible(); }));
    tools::TIconPanel* panel = tools::IconPanel;
    const QRect button(group->mapToGlobal(QPoint(0, 0)), group->size());
    const QRect bounds = panel->geometry();
    EXPECT_TRUE(bounds.left() >= button.right() || bounds.right() <= button.left()) << "beside the button";
    EXPECT_TRUE(bounds.top() <= button.bottom() && bounds.bottom() >= button.top());
    int shown = 0;
    for (auto* b : panel->IconPanelButtons) shown += b->isVisible();
    EXPECT_EQ(shown, 4);
    s.ShootWindow(panel, QStringLiteral("variant-panel"));

    // The filled square, the third variant, takes the group's button.
    s.Click(panel->IconPanelButtons[2], QPoint(16, 16));
    ASSERT_TRUE(Scenario::WaitUntil([] { return tools::IconPanel == nullptr; }));
    EXPECT_EQ(Unmarked(group->Glyph()->Image()), Unmarked(Glyph(QStringLiteral("RECT3"))));
    EXPECT_EQ(Tools().CurrentTool(), &tools::box_sqrf_tool);
    s.Shoot(QStringLiteral("variant-chosen"));

    // A right click on a palette cell gives the background swatch its colour.
    auto* holder = MainForm->PalettePanel->ClientWidget()->findChild<TBuffer*>(QStringLiteral("PaletteHolder"));
    ASSERT_NE(holder, nullptr);
    const rasteron::Rect cell = tools::PaletteLayout(Palette).Cell(2);
    const QPoint cellMiddle(cell.left + cell.right + 1, cell.top + cell.bottom + 1);  // zoom 2
    ASSERT_NE(tools::SwatchPixel(MainForm->BackCol), tools::PaletteColors[2]);
    const std::uint32_t drawBefore = tools::SwatchPixel(MainForm->DrawCol);
    // Over the cell, the active window's status panel 2 reads its colour.
    QTest::mouseMove(holder, cellMiddle);
    Scenario::Pump(100);
    EXPECT_EQ(ImageForm->StatusBar->Panels()->Items(2)->Text(), tools::PaletteReadout(tools::PaletteColors[2], false));
    s.Click(holder, cellMiddle, Qt::RightButton);
    EXPECT_EQ(tools::SwatchPixel(MainForm->BackCol), tools::PaletteColors[2]);
    EXPECT_EQ(tools::SwatchPixel(MainForm->DrawCol), drawBefore);
    s.Shoot(QStringLiteral("background-from-palette"));

    // The drawing swatch pressed: the dialog edits it live; Cancel restores it.
    // The press itself runs the dialog, so it is sent straight, not from a step.
    s.WhileModal([&] { QTest::mousePress(MainForm->DrawCol, Qt::LeftButton, {}, QPoint(14, 14)); },
                 [&](QWidget* dialog) {
                   EXPECT_EQ(dialog, tools::ColorSel);
                   tools::ColorSel->Red->SetPosition(255 - 0x20);  // the top of a bar is full intensity
                   EXPECT_EQ(tools::SwatchPixel(MainForm->DrawCol) >> 16, 0x20u);
                   EXPECT_EQ(tools::Context().DrawColor >> 16, 0x20u) << "the tools draw with it at once";
                   s.ShootWindow(dialog, QStringLiteral("colour-dialog"));
                   s.Click(tools::ColorSel->CancelBtn, QPoint(10, 10));
                 });
    QTest::mouseRelease(MainForm->DrawCol, Qt::LeftButton, {}, QPoint(14, 14));
    EXPECT_EQ(tools::SwatchPixel(MainForm->DrawCol), drawBefore);
    EXPECT_EQ(tools::Context().DrawColor, drawBefore);
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
}

// The window manager's close message (WM_DELETE_WINDOW, as its close button
// or Alt+F4 sends it) to the floating palette bar hides that bar, as the
// bar's own close button does; the program goes on, asking nothing.
TEST(ColourScenario, TheWindowManagersCloseHidesThePaletteBar) {
  Scenario scenario;
  const int code = scenario.Run({}, [](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TImageForm")), nullptr);
    pixmora::TMainForm* main = pixmora::MainForm;
    docking::TToolbarEx* bar = main->Palettebar;
    // Floating, as a user drags it off the image window: the program is
    // the active one then (without a window manager the test activates it).
    pixmora::ImageForm->activateWindow();
    ASSERT_TRUE(Scenario::WaitUntil([] { return docking::ApplicationIsActive(); }));
    main->UndockBars();
    ASSERT_TRUE(Scenario::WaitUntil([bar] { return bar->isVisible() && !bar->Docked(); }));
    ASSERT_TRUE(bar->isWindow());
    // The bar's form, which the close must not reach.
    const QPointer<QWidget> window(docking::GetToolWindowParentForm(bar));
    ASSERT_NE(window, nullptr);
    const int windows = pixmora::ImgFormCount;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    xcb_connection_t* c = x11->connection();
    auto atom = [c](const char* name) {
      xcb_intern_atom_reply_t* reply =
          xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
      xcb_atom_t a = XCB_ATOM_NONE;
      if (reply) a = reply->atom;
      std::free(reply);
      return a;
    };
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(bar->winId());
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, message.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    EXPECT_TRUE(Scenario::WaitUntil([bar] { return !bar->isVisible(); }));
    Scenario::Pump(300);
    EXPECT_FALSE(bar->Visible()) << "hidden as its close button hides it";
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(window && window->isVisible()) << "the bar's window stays open";
    EXPECT_EQ(pixmora::ImgFormCount, windows);
    EXPECT_TRUE(s.Boxes().empty()) << "asked: " << s.Boxes().front().text.toStdString();
    s.Shoot(QStringLiteral("palette-closed"));
    // Options > Palette Visible brings it back.
    main->Palettebar->SetVisible(true);
    EXPECT_TRUE(Scenario::WaitUntil([bar] { return bar->isVisible(); }));
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
}

}  // namespace

}  // namespace colour_scenario_test
