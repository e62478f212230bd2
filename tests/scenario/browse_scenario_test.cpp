// The browser in pixmora itself: File > Browse on a folder of eight small
// images in five formats shows the tree and eight captioned thumbnails,
// and with "CacheThumbs" on a second visit takes them all from
// "browser.px"; a component folder's "Browse" on the photograph shows each
// component's effect, and a double-click opens that component's dialog over
// the image; a maximised browser over 150 pictures fills every cell it
// shows, down to the last picture.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <cstdio>
#include <filesystem>

#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/view.h"
#include "app/services/preference_values.h"
#include "filters/browser/browse_form.h"
#include "filters/components/component_dialog.h"
#include "filters/components/component_state.h"
#include "filters/components/component_tools.h"
#include "imaging/buffer.h"
#include "imaging/gfxfile.h"
#include "platform/extctrls.h"
#include "platform/menus.h"
#include "platform/stdctrls.h"
#include "platform/treeview.h"
#include "tests/scenario/comps_beside_program.h"
#include "tests/scenario/scenario.h"
#include "tests/support/data.h"
#include "tests/support/temp_dir.h"
#include "tools/core/tool_context.h"

namespace browse_scenario_test {

using scenario::Scenario;
namespace fs = std::filesystem;

namespace {

int Shown(const filters::TBrowseForm* form) {
  int n = 0;
  for (const auto& slot : form->Slots) n += slot.View->Tag() >= 0 && slot.View->isVisible();
  return n;
}

// The photograph at the size, in the format of the name's extension.
void Write(const std::string& path, int width, int height) {
  rasteron::Buffer photo, image;
  ASSERT_TRUE(rasteron::GFXFile::Load(photo, test_support::DataPath("tools/photo.jpg"), nullptr, 0, nullptr));
  image.Alloc({width, height});
  image.Scale(photo, {width, height}, {0, 0}, 0xFFFFFFFF, 1);
  rasteron::GFXSaveParams params;
  ASSERT_TRUE(rasteron::GFXFile::Save(image, path, nullptr, &params)) << path;
}

// Opens File > Browse, waits for every thumbnail, shoots it and closes it
// with Close; returns how many thumbnails came from the image files.
int Visit(Scenario& s, const QString& shot) {
  int loaded = -1;
  s.WhileModal([&] { ASSERT_TRUE(s.Trigger(QStringLiteral("Browse1"))); },
               [&](QWidget* dialog) {
                 auto* form = qobject_cast<filters::TBrowseForm*>(dialog);
                 ASSERT_NE(form, nullptr);
                 EXPECT_EQ(form->HelpContext(), filters::TBrowseForm::ImageHelpContext);
                 EXPECT_TRUE(Scenario::WaitUntil([form] { return Shown(form) == 8; }));
                 Scenario::Pump(300);
                 for (const auto& slot : form->Slots)
                   if (slot.View->Tag() >= 0) {
                     EXPECT_FALSE(slot.Label->Caption().isEmpty());
                   }
                 EXPECT_TRUE(s.ShootWindow(form, shot));
                 EXPECT_EQ(form->Columns(), 3);
                 EXPECT_EQ(form->ScrollBox->verticalScrollBar()->maximum(), 0) << "three rows fit";
                 loaded = form->ImagesLoaded;
                 s.Click(form->CloseBtn, QPoint(10, 10));
               });
  return loaded;
}

// Whether every cell that the view shows, or partly shows, holds its
// thumbnail; fills with how many cells that is.
bool EveryVisibleCellShown(const filters::TBrowseForm* form, int* cells = nullptr) {
  const int cols = form->Columns(), position = form->ScrollBox->VertPosition();
  const int first = position / 118 * cols;
  const int last =
      std::min(form->BrowserItemCount() - 1, (position + form->ScrollBox->ClientHeight() - 1) / 118 * cols + cols - 1);
  if (cells) *cells = last - first + 1;
  for (int k = first; k <= last; ++k) {
    bool shown = false;
    for (const auto& slot : form->Slots) shown = shown || (slot.View->Tag() == k && slot.View->isVisible());
    if (!shown) return false;
  }
  return true;
}

TEST(BrowseScenario, EightThumbnailsThenTheSameFromTheCache) {
  test_support::TempDir dir;
  const char* names[] = {"harbour.bmp", "hills.png", "field.pcx", "coast.tga",
                         "street.gif",  "tower.bmp", "river.png", "boats.pcx"};
  const int sizes[][2] = {{64, 42}, {42, 64}, {80, 20}, {30, 30}, {50, 33}, {120, 90}, {16, 12}, {90, 60}};
  for (int i = 0; i < 8; ++i) Write(dir / names[i], sizes[i][0], sizes[i][1]);
  Scenario scenario;
  const int code = scenario.Run({}, [&](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TImageForm")), nullptr);
    ASSERT_TRUE(pixmora::MainForm->Browse1->Enabled());
    pixmora::CacheThumbs = true;
    pixmora::ImageDir = dir.path() + "/";
    filters::BrowsePath.clear();
    EXPECT_EQ(Visit(s, QStringLiteral("browser")), 8);
    EXPECT_TRUE(fs::exists(dir / "browser.px"));
    EXPECT_EQ(Visit(s, QStringLiteral("browser-cached")), 0) << "all from browser.px";
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
}

TEST(BrowseScenario, TheEffectBrowserShowsTheEffectsAndStartsOne) {
  scenario::CompsBesideProgram comps({{"Effects/invert.pxc", "pxc_invert.pxc"},
                                      {"Effects/select.pxc", "pxc_select.pxc"},
                                      {"Effects/alltypes.pxc", "pxc_dialog.pxc"},
                                      {"Effects/plain.pxc", "pxc_types.pxc"}});
  Scenario scenario;
  const QString photo = QString::fromStdString(test_support::DataPath("tools/photo.jpg"));
  const int code = scenario.Run({photo}, [&](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TImageForm")), nullptr);
    pixmora::TMainForm* main = pixmora::MainForm;
    platform::TMenuItem* folder = main->Image1->Find(QStringLiteral("EFFECTS"));
    ASSERT_NE(folder, nullptr);
    platform::TMenuItem* browse = folder->Items(0);
    ASSERT_TRUE(browse->Enabled());
    s.WhileModal([&] { main->BrowseEffectsClick(browse); },
                 [&](QWidget* dialog) {
                   auto* form = qobject_cast<filters::TBrowseForm*>(dialog);
                   ASSERT_NE(form, nullptr);
                   EXPECT_EQ(form->HelpContext(), filters::TBrowseForm::EffectHelpContext);
                   EXPECT_TRUE(Scenario::WaitUntil([form] { return Shown(form) == 4; }));
                   Scenario::Pump(300);
                   EXPECT_TRUE(s.ShootWindow(form, QStringLiteral("effects")));
                   // The dialog component's thumbnail: the photograph inverted.
                   filters::TBrowseForm::TThumbSlot* slot = form->SlotOf(0);
                   ASSERT_NE(slot, nullptr);
                   EXPECT_EQ(slot->Label->Caption(), QStringLiteral("All Types"));
                   s.DoubleClick(slot->View, QPoint(20, 20));
                 });
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TCompForm")), nullptr);
    EXPECT_EQ(tools::Context().CurrentTool, &filters::component_tool);
    EXPECT_EQ(filters::component_tool.SavedImage.Width(), pixmora::ImageForm->Doc.Width());
    EXPECT_EQ(filters::component_tool.SavedImage.Height(), pixmora::ImageForm->Doc.Height());
    Scenario::Pump(300);
    EXPECT_TRUE(s.Shoot(QStringLiteral("component-dialog")));
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
}

}  // namespace

// A maximised browser over 150 pictures fills every cell it shows, at the
// top and scrolled to the end, where the last pictures are. On a 1600 x 1000
// screen (the run that sets PIXMORA_SCENARIO_SCREEN) that is more cells than
// the browser's 60 slots of old.
TEST(BrowseScenario, AMaximisedBrowserFillsEveryVisibleCellDownToTheLastPicture) {
  test_support::TempDir dir;
  for (int i = 0; i < 150; ++i) Write(dir / ("pic" + std::to_string(100 + i) + ".png"), 24 + i % 5 * 8, 18);
  Scenario scenario;
  scenario.WindowManager = true;  // it maximises the window
  const int code = scenario.Run({}, [&](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TImageForm")), nullptr);
    pixmora::CacheThumbs = false;
    pixmora::ImageDir = dir.path() + "/";
    filters::BrowsePath.clear();
    s.WhileModal(
        [&] { ASSERT_TRUE(s.Trigger(QStringLiteral("Browse1"))); },
        [&](QWidget* dialog) {
          auto* form = qobject_cast<filters::TBrowseForm*>(dialog);
          ASSERT_NE(form, nullptr);
          form->showMaximized();
          EXPECT_TRUE(Scenario::WaitUntil([form] { return form->isMaximized(); }));
          ASSERT_EQ(form->BrowserItemCount(), 150);
          int cells = 0;
          EXPECT_TRUE(Scenario::WaitUntil([form, &cells] { return EveryVisibleCellShown(form, &cells); }, 20000));
          Scenario::Pump(200);
          EXPECT_TRUE(s.Shoot(QStringLiteral("maximised-top")));
          std::printf("browser: %d columns, %d cells in view, %zu slots\n", form->Columns(), cells, form->Slots.size());
          form->ScrollBox->SetVertPosition(form->ScrollBox->verticalScrollBar()->maximum());
          EXPECT_TRUE(Scenario::WaitUntil([form] { return EveryVisibleCellShown(form); }, 20000));
          bool last = false;
          for (const auto& slot : form->Slots)
            last = last || (slot.View->Tag() == 149 && slot.View->isVisible() &&
                            slot.Label->Caption() == QStringLiteral("pic249.png"));
          EXPECT_TRUE(last) << "the last picture shows at the end";
          Scenario::Pump(200);
          EXPECT_TRUE(s.Shoot(QStringLiteral("maximised-end")));
          s.Click(form->CloseBtn, QPoint(10, 10));
        });
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
}

}  // namespace browse_scenario_test
