// The main window's own commands on the screen: ten images in the Window
// menu, Cascade stepping down from the main window, Crop of a selection into
// a window of its own; and PNG associated through the Preferences command,
// as the desktop's own query answers it.
#include <gtest/gtest.h>

#include <fstream>

#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>

#include "app/document/selection_outline.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_dialogs.h"
#include "app/forms/main_form.h"
#include "imaging/buffer.h"
#include "imaging/gfxfile.h"
#include "platform/menus.h"
#include "tests/scenario/scenario.h"
#include "tests/support/env.h"
#include "tests/support/temp_dir.h"

namespace main_commands_scenario_test {

using scenario::Scenario;
using namespace pixmora;

namespace {

// Each seed gives a flat red of its own, while green rises to the right and blue falls downwards.
// Seeds 0 to 9 give reds 60 to 222, so no channel spills into its neighbour and the top byte stays
// zero. The ASSERT leaves only this helper: after a failed save the calling test runs on.
void WritePicture(const std::string& path, int w, int h, int seed) {
  rasteron::Buffer b;
  b.Alloc({w, h});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      *b.PixelAt(x, y) =
          std::uint32_t(60 + seed * 18) << 16 | std::uint32_t(40 + 180 * x / w) << 8 | std::uint32_t(200 - 150 * y / h);
  ASSERT_TRUE(rasteron::GFXFile::Save(b, path, nullptr, nullptr)) << path;
}

TEST(MainCommandsScenario, TenImagesInTheWindowMenuCascadedAndACropOfTheSelection) {
  test_support::TempDir dir;
  QStringList files;
  for (int i = 0; i < 10; ++i) {
    const std::string path = dir / ("picture" + std::to_string(i + 1) + ".png");
    // The widths differ too: 120 for the first picture, 128 for the second, up to 192 for the
    // tenth.
    WritePicture(path, 120 + 8 * i, 90, i);
    files << QString::fromStdString(path);
  }
  Scenario scenario;
  scenario.Run(files, [&](Scenario& s) {
    ASSERT_TRUE(Scenario::WaitUntil([] { return ImgFormCount == 10 && ImgForms[9]->isVisible(); }));
    // The index counts from zero, so this is the seventh picture, 168 x 90, which the menu lists
    // as "[ 7]".
    ActivateImageForm(6);
    Scenario::Pump(300);

    // The Window menu open: "[ 1]" to "[10]", the active one checked.
    QMenu* menu = MainForm->Window1->SubMenu();
    ASSERT_NE(menu, nullptr);
    // popup() returns at once, where exec() would block the script until the menu closed.
    menu->popup(MainForm->mapToGlobal(QPoint(200, 24)));
    ASSERT_TRUE(Scenario::WaitUntil([menu] { return menu->isVisible(); }));
    Scenario::Pump(200);
    for (int n = 0; n < 10; ++n) {
      platform::TMenuItem* item = MainForm->Window1->Items(n);
      // One-digit numbers are padded with a space, so n = 8 expects "[ 9] " and n = 9 expects
      // "[10] ".
      EXPECT_TRUE(item->Caption().startsWith(n < 9 ? QStringLiteral("[ %1] ").arg(n + 1) : QStringLiteral("[10] ")));
      EXPECT_EQ(item->Checked(), n == 6) << n;
    }
    s.Shoot(QStringLiteral("window-menu"));
    menu->hide();
    Scenario::Pump(100);

    // Cascade: from the main window's bottom-left, the active one on top.
    ASSERT_TRUE(s.Trigger(QStringLiteral("Cascade1")));
    Scenario::Pump(400);
    const QRect main = MainForm->WindowRect();
    EXPECT_EQ(ImgForms[0]->WindowRect().topLeft(), QPoint(main.left(), main.bottom()));
    EXPECT_EQ(ImgForms[1]->WindowRect().topLeft(),
              QPoint(main.left(), main.bottom()) + QPoint(CascadeStep(), CascadeStep()));
    EXPECT_EQ(ImageForm, ImgForms[6]);
    // Form 6 is nine steps down, not six: the active form takes the last of the ten places,
    // whatever its index.
    EXPECT_EQ(ImgForms[6]->WindowRect().topLeft(),
              QPoint(main.left(), main.bottom()) + 9 * QPoint(CascadeStep(), CascadeStep()));
    s.Shoot(QStringLiteral("cascaded"));

    // Crop: a frame of 20 pixels selected in the active image, then Edit >
    // Invert Selection leaves everything inside it selected.
    UDBuffer& doc = *CurImage;
    // In the 168 x 90 image this marks x below 20 or from 148, and y below 20 or from 70. The bit
    // is ORed in, so the colours stay as they were.
    for (int y = 0; y < doc.Height(); ++y)
      for (int x = 0; x < doc.Width(); ++x)
        if (x < 20 || x >= doc.Width() - 20 || y < 20 || y >= doc.Height() - 20) *doc.PixelAt(x, y) |= SelectionBit;
    // The bits were written straight into the pixels, so the box and the outline are brought up to
    // date by hand before a command uses them.
    UpdateSelectionBox(doc);
    TraceSelection(doc, false);
    ZoomSelectionOutline(doc);
    ASSERT_TRUE(s.Trigger(QStringLiteral("InvertSel1")));
    EXPECT_EQ(doc.SelLeft, 20);
    EXPECT_EQ(doc.SelTop, 20);
    ImageForm->update();
    Scenario::Pump(200);
    s.Shoot(QStringLiteral("selection"));
    // Kept now because Crop makes the new window the current one, and the sizes below are compared
    // with the old.
    TImageForm* source = ImageForm;
    ASSERT_TRUE(s.Trigger(QStringLiteral("Crop2")));
    ASSERT_TRUE(Scenario::WaitUntil([] { return ImgFormCount == 11 && ImgForms[10]->isVisible(); }));
    Scenario::Pump(300);
    // 20 pixels go from each side, so 168 x 90 becomes 128 x 50.
    EXPECT_EQ(ImageForm->Doc.Width(), source->Doc.Width() - 40);
    EXPECT_EQ(ImageForm->Doc.Height(), source->Doc.Height() - 40);
    s.Shoot(QStringLiteral("cropped"));
    s.ShootWindow(ImageForm, QStringLiteral("cropped-window"));
  });
  // Had the script never started, none of the checks inside it would have run, and the test would
  // pass without this line.
  EXPECT_TRUE(scenario.ScriptRan());
}

// xdg-mime's answer for a type, with our data and config folders and no
// desktop of its own to ask.
QString DefaultFor(const QString& type) {
  QProcess query;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
    env.remove(QString::fromLatin1(name));
  query.setProcessEnvironment(env);
  query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type});
  // A failed start ends here as well as a timeout. The text can't equal a desktop file name, so
  // the comparisons fail visibly.
  if (!query.waitForFinished(20000)) return QStringLiteral("<no answer>");
  return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

TEST(MainCommandsScenario, AssociatingPngMakesTheProgramTheDesktopsDefaultAndGivesItBack) {
  if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty()) GTEST_SKIP() << "no xdg-mime";
  test_support::TempDir home;
  // XDG_DATA_DIRS names a folder that this test never creates, which keeps the machine's own
  // associations out of the answer.
  test_support::ScopedEnv data("XDG_DATA_HOME", home / "data"), config("XDG_CONFIG_HOME", home / "config"),
      dataDirs("XDG_DATA_DIRS", home / "system");
  // The folders must come first, since std::ofstream creates none and fails silently without them.
  QDir().mkpath(QString::fromStdString(home / "data/applications"));
  QDir().mkpath(QString::fromStdString(home / "config"));
  // The stream is a temporary, so the file is written and closed by the end of the statement,
  // before xdg-mime reads it.
  std::ofstream(home / "data/applications/viewer.desktop")
      << "[Desktop Entry]\nType=Application\nName=Viewer\nExec=/bin/true %f\nMimeType=image/png;\n";
  std::ofstream(home / "config/mimeapps.list") << "[Default Applications]\nimage/png=viewer.desktop;\n";
  // The starting point must hold, or getting viewer.desktop back at the end would prove nothing.
  ASSERT_EQ(DefaultFor(QStringLiteral("image/png")), QStringLiteral("viewer.desktop"));

  // The Preferences dialog, scripted: the PNG line checked, then unchecked.
  // Installed once the program has installed its own.
  int wanted = 1;
  // wanted is captured by reference: the factory reads it at each call, so setting it to 0 later
  // changes the next dialog.
  const auto scripted = [&wanted](TMainForm&) -> std::unique_ptr<TPrefsDialog> {
    struct Dialog : TPrefsDialog {
      explicit Dialog(int s) : state(s) {}
      // No window opens. Lines and states are matched by index, and only the PNG state is changed;
      // the others go back as they came.
      bool Execute(TPrefsValues& v) override {
        for (std::size_t i = 0; i < v.ExtensLines.size(); ++i)
          if (v.ExtensLines[i] == "Portable Network Graphics") v.ExtensStates[i] = state;
        return true;
      }
      int state;
    };
    return std::make_unique<Dialog>(wanted);
  };
  QString during, after;
  Scenario scenario;
  scenario.Run({}, [&](Scenario& s) {
    const TPrefsDialogFactory program = SetPrefsDialogFactory(scripted);
    ASSERT_TRUE(s.Trigger(QStringLiteral("PrefsMenu")));
    // Asked inside the script, while the program is still running and between the two changes; the
    // answers are compared after the run.
    during = DefaultFor(QStringLiteral("image/png"));
    wanted = 0;
    ASSERT_TRUE(s.Trigger(QStringLiteral("PrefsMenu")));
    after = DefaultFor(QStringLiteral("image/png"));
    SetPrefsDialogFactory(program);
  });
  EXPECT_EQ(during, QStringLiteral("pixmora.desktop"));
  // Unchecking has to bring back the earlier default; an empty answer would fail here.
  EXPECT_EQ(after, QStringLiteral("viewer.desktop"));
}

}  // namespace

}  // namespace main_commands_scenario_test
