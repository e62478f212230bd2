// The File menu in pixmora itself: a truncated file named on the command
// line, Open, Save As and Open again through scripted dialogs, and Save
// keeping the old file as its backup.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "app/commands/file_io.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/view.h"
#include "app/services/lang.h"
#include "imaging/gfxfile.h"
#include "tests/app/file_dialog_fakes.h"
#include "tests/scenario/scenario.h"
#include "tests/support/data.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace file_scenario_test {

using scenario::Scenario;

namespace {

const QString ImageWindow = QStringLiteral("TImageForm");

std::string Bytes(const std::string& path) { return test_support::ReadFile(path); }

// A picture of coloured bands, written as another program would.
void WriteBands(const std::string& path, int w, int h) {
  rasteron::Buffer b;
  b.Alloc({w, h});
  static const unsigned colours[] = {0x2060C0, 0xE0A020, 0x20A060, 0xC03030};
  // Squares of 8 pixels, with the index stepping by one at each square to the right or down: (0,
  // 0) is index 0, (8, 0) and (0, 8) are index 1, and (32, 0) is back at 0.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) *b.PixelAt(x, y) = colours[(x / 8 + y / 8) % 4];
  rasteron::GFXSaveParams p;
  ASSERT_TRUE(rasteron::GFXFile::Save(b, path, nullptr, &p));
}

// What a user's stroke leaves: a white bar across the image.
void Paint(pixmora::TImageForm* window) {
  pixmora::UDBuffer& doc = window->Doc;
  // For the 96 x 64 picture the corners are (4, 30) and (91, 34). White is not one of the band
  // colours, so the bar does change the pixels it covers.
  doc.Box(rasteron::Rect(4, doc.Height() / 2 - 2, doc.Width() - 5, doc.Height() / 2 + 2), 0xFFFFFF);
  // Box is called on the document directly, outside any tool, so the script counts the change and
  // asks for the repaint itself. The later checks that Modified is 0 show that saving reset it.
  ++doc.Modified;
  window->ShowBuf->Invalidate();
}

// Sizes are compared first, which also keeps the reads from b within its bounds. The top byte is
// ignored, so pictures that differ only there count as equal.
bool SamePixels(const rasteron::Buffer& a, const rasteron::Buffer& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if ((*a.PixelAt(x, y) & 0xFFFFFF) != (*b.PixelAt(x, y) & 0xFFFFFF)) return false;
  return true;
}

TEST(FileScenario, ATruncatedPngAsksAndYesShowsTheRowsThatWereRead) {
  const std::string png = test_support::DataPath("png/bad/truncated_362.png");
  Scenario scenario;
  scenario.ShowBoxes = true;
  // Both box settings come before Run because the file is loaded from the command line, and the
  // question may appear before the script gets control.
  scenario.BoxAnswer = platform::IDYES;
  QString question;
  const int code = scenario.Run({QString::fromStdString(png)}, [&](Scenario& s) {
    // Fetched while the program is running and kept outside the lambda, because the box texts are
    // compared after Run has returned.
    question = QString::fromStdString(pixmora::LangText("ErrLoadImg"));
    QWidget* window = s.WaitForWindow(ImageWindow);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(pixmora::ImgFormCount, 1);
    rasteron::GFXFileDesc desc;
    ASSERT_TRUE(rasteron::GFXFile::Test(png, &desc));
    // The window has the full width declared in the file, even though the data stops early.
    EXPECT_EQ(pixmora::CurImage->Width(), desc.width);
    EXPECT_EQ(pixmora::CurImage->FileName, png);
    Scenario::Pump(200);
    s.Shoot(QStringLiteral("rows-read"));
    s.ShootWindow(window, QStringLiteral("rows-read-window"));
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
  // ASSERT rather than EXPECT, since the lines below index the first box. Its text starts with the
  // file's path and ends with the question.
  ASSERT_FALSE(scenario.Boxes().empty());
  EXPECT_TRUE(scenario.Boxes()[0].text.startsWith(QString::fromStdString(png)));
  EXPECT_TRUE(scenario.Boxes()[0].text.endsWith(question));
}

TEST(FileScenario, OpenPaintSaveAsAndOpenAgain) {
  test_support::TempDir dir;
  const std::string original = dir / "bands.png", painted = dir / "painted.png";
  WriteBands(original, 96, 64);
  Scenario scenario;
  const int code = scenario.Run({}, [&](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(ImageWindow), nullptr);
    shell_test::ScriptedOpenDialog open;
    shell_test::ScriptedSaveDialog save;
    // The scripted dialogs take their answers from these lists, so each answer must be set before
    // the command that asks for it is triggered.
    open.answers = {original};
    ASSERT_TRUE(s.Trigger(QStringLiteral("OpenImage")));
    // The untouched blank made way for the file.
    ASSERT_TRUE(Scenario::WaitUntil([] { return pixmora::ImgFormCount == 1; }));
    pixmora::TImageForm* window = pixmora::ImageForm;
    ASSERT_EQ(window->Doc.FileName, original);
    Scenario::Pump(200);
    s.Shoot(QStringLiteral("opened"));

    Paint(window);
    Scenario::Pump(200);
    s.ShootWindow(window, QStringLiteral("painted"));
    // The painted pixels are copied now because closing the window takes its document with it, and
    // the reopened file has to be compared with something that is still there.
    rasteron::Buffer seen;
    seen.Alloc({window->Doc.Width(), window->Doc.Height()});
    seen.Copy(window->Doc, {0, 0}, 0xFFFFFFFFu);

    save.answers = {{painted, false}};
    ASSERT_TRUE(s.Trigger(QStringLiteral("SaveAs1")));
    EXPECT_EQ(save.runs, 1);
    EXPECT_EQ(window->Doc.FileName, painted);
    // With the counter back at 0 the document counts as saved, which is why Close1 below raises no
    // question.
    EXPECT_EQ(window->Doc.Modified, 0);
    Scenario::Pump(200);
    EXPECT_TRUE(window->Caption().startsWith(QString::fromStdString(painted)));
    s.ShootWindow(window, QStringLiteral("saved-as"));

    ASSERT_TRUE(s.Trigger(QStringLiteral("Close1")));  // saved: no question
    // The script runs inside one event of the program's loop: windows closed
    // from it go once their deferred deletion is run here.
    ASSERT_TRUE(Scenario::WaitUntil([] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      // The count alone proves nothing here, as it is 1 before the close as well. The empty file
      // name shows that the painted window has gone and a blank one has taken its place.
      return pixmora::ImgFormCount == 1 && pixmora::ImageForm && pixmora::ImageForm->Doc.FileName.empty();
    }));
    open.answers = {painted};
    ASSERT_TRUE(s.Trigger(QStringLiteral("OpenImage")));
    ASSERT_TRUE(Scenario::WaitUntil([] { return pixmora::ImgFormCount == 1; }));
    ASSERT_EQ(pixmora::ImageForm->Doc.FileName, painted);
    // PNG is lossless, so every colour must come back exactly as it was painted.
    EXPECT_TRUE(SamePixels(pixmora::ImageForm->Doc, seen));
    EXPECT_EQ(open.runs.back().filterIndex, 13) << "the type stays all images";
    Scenario::Pump(200);
    s.Shoot(QStringLiteral("reopened"));
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
  // No box at all was raised, neither by the save nor by closing the saved window.
  EXPECT_TRUE(scenario.Boxes().empty());
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"bands.png", "painted.png"})) << "a new name has no backup";
}

TEST(FileScenario, SaveOfALoadedBmpKeepsTheOldFileAsItsBackup) {
  test_support::TempDir dir;
  const std::string bmp = dir / "scene.bmp";
  WriteBands(bmp, 64, 48);
  // Read before the program starts, since Save writes over this file and the backup has to be
  // compared with the original bytes.
  const std::string old = Bytes(bmp);
  Scenario scenario;
  const int code = scenario.Run({QString::fromStdString(bmp)}, [&](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(ImageWindow), nullptr);
    pixmora::TImageForm* window = pixmora::ImageForm;
    Paint(window);
    // The document already has a file name from the command line, so Save is expected to write to
    // it without a dialog; none is scripted here.
    ASSERT_TRUE(s.Trigger(QStringLiteral("Save1")));
    EXPECT_EQ(window->Doc.Modified, 0);
    Scenario::Pump(200);
    s.ShootWindow(window, QStringLiteral("saved"));
    rasteron::Buffer back;
    // Reloaded from disk, so the check covers what was written and not just what the window holds.
    ASSERT_TRUE(rasteron::GFXFile::Load(back, bmp, nullptr, 0, nullptr));
    EXPECT_TRUE(SamePixels(back, window->Doc));
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
  // The backup's extension is an underscore followed by the first two letters of the old one, so
  // bmp becomes _bm. Comparing bytes shows that the old file itself was kept, not a newly encoded
  // copy of the picture.
  EXPECT_EQ(Bytes(dir / "scene._bm"), old);
  EXPECT_NE(Bytes(bmp), old);
  // The whole folder is compared, so a leftover temporary file would fail the test too.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"scene._bm", "scene.bmp"}));
}

TEST(FileScenario, ThePlainOpenDialogOffersAllImagesAndOpensTheFileTyped) {
  test_support::TempDir dir;
  // The capital extension makes the test also show that a file is opened whatever the case of its
  // suffix.
  const std::string pic = dir / "Upper.PNG";
  WriteBands(pic, 40, 24);
  Scenario scenario;
  const int code = scenario.Run({}, [&](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(ImageWindow), nullptr);
    const QString all = QString::fromStdString(pixmora::LangText("All"));
    // The command blocks until the dialog closes, so the dialog is worked from the second callback
    // while the first is still waiting inside Trigger.
    s.WhileModal([&] { ASSERT_TRUE(s.Trigger(QStringLiteral("OpenImage"))); },
                 [&](QWidget* dialog) {
                   auto* files = qobject_cast<QFileDialog*>(dialog);
                   ASSERT_NE(files, nullptr);
                   // The label comes from the program's own language text, so the check does not
                   // rely on English wording. The bracket after it makes sure the label matches in
                   // full and is not just the start of a longer one.
                   EXPECT_TRUE(files->selectedNameFilter().startsWith(all + QStringLiteral(" (")));
                   EXPECT_EQ(files->nameFilters().size(), 13);
                   // The dialog is moved to the test's folder first, because the name typed below
                   // has no path and is resolved against the current folder.
                   files->setDirectory(QString::fromStdString(dir.path()));
                   Scenario::Pump(300);
                   s.ShootWindow(dialog, QStringLiteral("open-dialog"));
                   // Typed, then Enter, as a user opens it.
                   auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                   ASSERT_NE(name, nullptr);
                   name->setText(QStringLiteral("Upper.PNG"));
                   QTest::keyClick(name, Qt::Key_Return);
                   Scenario::Pump(100);
                   if (dialog->isVisible()) files->reject();  // never left open
                 });
    // A blank window is open from the start, so a count of 1 is not enough: the file name tells
    // whether the window left is the opened picture. The posted deletions are run on each pass so
    // that the closed blank one can go.
    ASSERT_TRUE(Scenario::WaitUntil([&] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return pixmora::ImgFormCount == 1 && pixmora::ImageForm && pixmora::ImageForm->Doc.FileName == pic;
    }));
    EXPECT_EQ(pixmora::ImageForm->Doc.Width(), 40);
    Scenario::Pump(200);
    s.Shoot(QStringLiteral("opened"));
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
}

}  // namespace

}  // namespace file_scenario_test
