// What the shell marks and lists, seen in pixmora itself: the Options menu's
// mode tick after F3, two recent files whose names differ only in letter
// case, the image window's two status-bar toggles in both states, and the
// open panel's detail columns beside a file that gives no preview.
#include <gtest/gtest.h>

#include <fstream>

#include <QAbstractItemView>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMenu>
#include <QTimer>
#include <QTreeView>

#include "app/commands/file_io.h"
#include "app/forms/file_dialog_plus.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/open_plus.h"
#include "app/forms/view.h"
#include "app/services/preferences.h"
#include "components/docking/mru_list.h"
#include "components/docking/toolbar_button.h"
#include "imaging/buffer.h"
#include "imaging/gfxfile.h"
#include "platform/menus.h"
#include "platform/stringlist.h"
#include "tests/scenario/scenario.h"
#include "tests/support/temp_dir.h"

namespace shell_marks_scenario_test {

using scenario::Scenario;
using namespace pixmora;

namespace {

void WritePicture(const std::string& path, int w, int h, std::uint32_t colour) {
  rasteron::Buffer b;
  b.Alloc({w, h});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) *b.PixelAt(x, y) = (x + y) % 16 < 8 ? colour : 0xF0F0F0u;
  ASSERT_TRUE(rasteron::GFXFile::Save(b, path, nullptr, nullptr)) << path;
}

// Pops the menu up under the main window's bar and shoots the screen.
void ShootMenu(Scenario& s, platform::TMenuItem* item, int x, const QString& name) {
  QMenu* menu = item->SubMenu();
  ASSERT_NE(menu, nullptr);
  menu->popup(MainForm->mapToGlobal(QPoint(x, 24)));
  ASSERT_TRUE(Scenario::WaitUntil([menu] { return menu->isVisible(); }));
  Scenario::Pump(200);
  s.Shoot(name);
  menu->hide();
  Scenario::Pump(100);
}

TEST(ShellMarksScenario, ModeTickRecentCaseTogglesAndTheOpenPanelsColumns) {
  test_support::TempDir dir;
  const std::string upper = dir / "A.png", lower = dir / "a.png";
  WritePicture(upper, 120, 80, 0xC03020u);
  WritePicture(lower, 90, 120, 0x2040C0u);
  Scenario scenario;
  scenario.Run({}, [&](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TImageForm")), nullptr);
    Scenario::Pump(200);

    // F3 ticks "Color" in the Options menu.
    s.Press(ImageForm, Qt::Key_F3);
    Scenario::Pump(100);
    EXPECT_TRUE(MainForm->Color1->Checked());
    EXPECT_FALSE(MainForm->Paint1->Checked());
    ShootMenu(s, MainForm->Options1, 160, QStringLiteral("options-color-ticked"));

    // A.png and a.png: two entries, each opening its own file.
    ASSERT_EQ(LoadImageFile(nullptr, upper, 0, false), lrLoaded);
    ASSERT_EQ(LoadImageFile(nullptr, lower, 0, false), lrLoaded);
    const QStringList listed = MainForm->MRUFileList1->Items()->ToStringList();
    ASSERT_GE(listed.size(), 2);
    EXPECT_EQ(listed.mid(0, 2), QStringList({QString::fromStdString(lower), QString::fromStdString(upper)}));
    ShootMenu(s, MainForm->File1, 10, QStringLiteral("recent-A-and-a"));
    for (const auto& [path, width] : {std::pair{upper, 120}, std::pair{lower, 90}}) {
      MainForm->MRUFileList1MRUItemClick(nullptr, QString::fromStdString(path));
      Scenario::Pump(100);
      EXPECT_EQ(ImageForm->Doc.FileName, path);
      EXPECT_EQ(ImageForm->Doc.Width(), width);
    }

    // The two toggles, off and then on: the status bar shows them at the
    // expert level.
    TImageForm* w = ImageForm;
    w->ApplyLevel(1);
    w->SetBounds(w->Left(), w->Top(), 360, 260);
    Scenario::Pump(200);
    EXPECT_FALSE(w->AntiAliasBtn->Down());
    s.ShootWindow(w, QStringLiteral("toggles-off"));
    w->AntiAliasBtn->Click();
    w->InstBrushBtn->Click();
    Scenario::Pump(200);
    EXPECT_TRUE(w->AntiAliasBtn->Down());
    EXPECT_TRUE(w->InstBrushBtn->Down());
    s.ShootWindow(w, QStringLiteral("toggles-on"));
    w->AntiAliasBtn->Click();
    w->InstBrushBtn->Click();

    // The open panel in detail view: a picture, then a recognised file
    // that gives no pixels, whose preview must be empty.
    const std::string bad = dir / "no pixels.bmp";
    WritePicture(bad, 20, 10, 0);
    {
      // Recognised, but 60000 x 60000 pixels: no memory for them.
      std::fstream f(bad, std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(18);
      const char size[8] = {char(0x60), char(0xEA), 0, 0, char(0x60), char(0xEA), 0, 0};
      f.write(size, 8);
    }
    TOpenPlus& open = *OpenPlus;
    QTimer::singleShot(0, [&] {
      ASSERT_TRUE(Scenario::WaitUntil(
          [&] { return open.CustomOpenDialog1->ShownDialog() && open.CustomOpenDialog1->ShownDialog()->isVisible(); }));
      QFileDialog* d = open.CustomOpenDialog1->ShownDialog();
      d->setDirectory(QString::fromStdString(dir.path()));
      d->setViewMode(QFileDialog::Detail);
      auto* model = d->findChild<QFileSystemModel*>();
      auto* details = d->findChild<QTreeView*>(QStringLiteral("treeView"));
      ASSERT_TRUE(model && details);
      const QString good = QString::fromStdString(upper), none = QString::fromStdString(bad);
      ASSERT_TRUE(Scenario::WaitUntil([&] { return model->index(none).isValid(); }));
      details->setCurrentIndex(model->index(good));
      ASSERT_TRUE(Scenario::WaitUntil([] { return OpenPreviewValid == 1; }));
      Scenario::Pump(200);
      s.ShootWindow(d, QStringLiteral("open-panel-preview"));
      details->setCurrentIndex(model->index(none));
      Scenario::Pump(300);
      EXPECT_EQ(OpenPreviewValid, 0);
      EXPECT_EQ(open.PreviewBuf->Width(), 0);
      for (int column = 1; column < details->header()->count(); ++column)
        EXPECT_GE(details->columnWidth(column), static_cast<QAbstractItemView*>(details)->sizeHintForColumn(column))
            << column;
      s.ShootWindow(d, QStringLiteral("open-panel-no-pixels"));
      open.CustomOpenDialog1->Cancel();
    });
    ASSERT_TRUE(s.Trigger(QStringLiteral("OpenImage")));
    Scenario::Pump(200);
  });
  EXPECT_TRUE(scenario.ScriptRan());
}

}  // namespace

}  // namespace shell_marks_scenario_test
