// The open and save dialogs with their panels in pixmora itself: File > Open
// of a five-frame GIF at image 3 opens that frame; Save As GIF with
// "256 Colors" and dither writes a file that reopens with at most 256 colours.
#include <gtest/gtest.h>

#include <set>

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QListView>
#include <QTest>
#include <QTimer>

#include "app/commands/file_io.h"
#include "app/commands/format_list.h"
#include "app/document/udbuffer.h"
#include "app/forms/file_dialog_plus.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/open_plus.h"
#include "app/forms/save_plus.h"
#include "app/forms/view.h"
#include "imaging/gfxfile.h"
#include "platform/stdctrls.h"
#include "tests/scenario/scenario.h"
#include "tests/support/data.h"
#include "tests/support/temp_dir.h"

namespace file_panels_scenario_test {

using scenario::Scenario;

namespace {

// Makes the file the list's current item once its folder is listed.
void SelectInList(QFileDialog* dialog, const QString& file) {
  // QFileSystemModel lists a folder in the background, so the index of the file is not valid
  // straight after setDirectory. Without the wait below, setCurrentIndex could be given an invalid
  // index and select nothing.
  dialog->setDirectory(QFileInfo(file).path());
  auto* model = dialog->findChild<QFileSystemModel*>();
  // "listView" is the object name Qt gives the list in its own file dialog, so this finds nothing
  // in a native one.
  auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
  ASSERT_TRUE(model && list);
  ASSERT_TRUE(Scenario::WaitUntil([&] { return model->index(file).isValid(); }));
  list->setCurrentIndex(model->index(file));
}

// Answers a dialog once it is shown; the command that shows it runs after.
void WhenShown(platform::TOpenDialog* dialog, std::function<void()> answer) {
  // The command blocks in the dialog's own event loop, and that loop is what lets this timer fire.
  // Both captures are by value because WhenShown has returned by then; whatever the answer itself
  // captures by reference must outlive the dialog.
  QTimer::singleShot(0, [dialog, answer] {
    ASSERT_TRUE(Scenario::WaitUntil([&] { return dialog->ShownDialog() && dialog->ShownDialog()->isVisible(); }));
    answer();
    // An answer that stops at a failed ASSERT leaves the dialog open. Cancelling it here lets the
    // blocked command return, so the test fails instead of hanging.
    if (dialog->ShownDialog()) dialog->Cancel();
  });
}

TEST(FilePanelsScenario, OpenTheThirdFrameThenSaveAsGifWith256ColoursAndDither) {
  const std::string gif = test_support::DataPath("gif/gs_O3.gif");
  test_support::TempDir dir;
  const std::string out = dir / "out.gif";
  Scenario scenario;
  const int code = scenario.Run({}, [&](Scenario& s) {
    ASSERT_NE(pixmora::OpenPlus, nullptr);
    ASSERT_NE(pixmora::SavePlus, nullptr);
    pixmora::TOpenPlus& open = *pixmora::OpenPlus;
    WhenShown(open.CustomOpenDialog1, [&] {
      QFileDialog* d = open.CustomOpenDialog1->ShownDialog();
      SelectInList(d, QString::fromStdString(gif));
      // The frame slider is checked and moved only after the preview is valid, since its range
      // depends on the file that was selected.
      ASSERT_TRUE(Scenario::WaitUntil([] { return pixmora::OpenPreviewValid == 1; }));
      EXPECT_TRUE(open.ImgNum->isEnabled());
      // Positions count from 0 and the caption from 1: five frames give a maximum of 4, and
      // position 2 reads as image 3.
      EXPECT_EQ(open.ImgNum->Max(), 4);
      open.ImgNum->SetPosition(2);
      EXPECT_EQ(open.ImgNumLab->Caption().right(2), " 3");
      Scenario::Pump(100);
      s.ShootWindow(d, QStringLiteral("open-gif-image-3"));
      open.CustomOpenDialog1->Confirm();
    });
    ASSERT_TRUE(s.Trigger(QStringLiteral("OpenImage")));
    ASSERT_NE(pixmora::CurImage, nullptr);
    rasteron::Buffer third;
    rasteron::GFXFileDesc desc;
    // The expected picture is loaded straight through GFXFile with the same zero-based index, 2,
    // so the window is compared with the decoder's own result for that frame.
    ASSERT_TRUE(rasteron::GFXFile::Load(third, gif, nullptr, 2, &desc));
    pixmora::UDBuffer& doc = *pixmora::CurImage;
    EXPECT_EQ(doc.ImageIndex, 2);
    ASSERT_EQ(doc.Width(), third.Width());
    ASSERT_EQ(doc.Height(), third.Height());
    // Gathered into one flag so that a wrong frame gives a single failure instead of one for each
    // pixel.
    bool same = true;
    for (int y = 0; y < doc.Height(); ++y)
      for (int x = 0; x < doc.Width(); ++x)
        same = same && (*doc.PixelAt(x, y) & 0xFFFFFF) == (*third.PixelAt(x, y) & 0xFFFFFF);
    EXPECT_TRUE(same) << "the third frame is open";
    Scenario::Pump(100);
    s.Shoot(QStringLiteral("third-frame-open"));

    // More colours than a palette holds, so the save must reduce them.
    for (int y = 0; y < doc.Height(); ++y)
      for (int x = 0; x < doc.Width(); ++x)
        *doc.PixelAt(x, y) = unsigned(x * 7) << 16 | unsigned(y * 9) << 8 | unsigned((x + y) * 3);
    // The loop above writes pixels directly, which leaves the counter alone, so the change is
    // recorded by hand.
    ++doc.Modified;
    pixmora::TSavePlus& save = *pixmora::SavePlus;
    WhenShown(save.SavePicDlg, [&] {
      int gifType = 0;
      // The GIF entry's place in the type list is looked up by file name, so the test does not
      // depend on the order of the formats.
      pixmora::FindSaveFormat("a.gif", &gifType);
      save.SavePicDlg->SetSelFilterIndex(gifType);
      QTest::mouseClick(save.Button(pixmora::B8RB), Qt::LeftButton);
      // A click toggles the box, so it is sent only when dither is off; clicking regardless would
      // turn it off if it started on.
      if (!save.Dither->Checked())
        QTest::mouseClick(save.Dither, Qt::LeftButton, {}, QPoint(6, save.Dither->height() / 2));
      EXPECT_TRUE(save.Button(pixmora::B8RB)->Checked());
      EXPECT_TRUE(save.Dither->Checked());
      save.SavePicDlg->SetSelFileName(QString::fromStdString(out));
      Scenario::Pump(100);
      s.ShootWindow(save.SavePicDlg->ShownDialog(), QStringLiteral("save-gif-256-dither"));
      // A question here (an overwrite prompt) would be a fault: shot and closed.
      QTimer::singleShot(500, [&] {
        // This fires while Confirm is still busy, if a further box holds it up. The save dialog is
        // itself modal, so it has to be told apart from such a box.
        if (QWidget* box = QApplication::activeModalWidget(); box && box != save.SavePicDlg->ShownDialog()) {
          s.ShootWindow(box, QStringLiteral("unexpected-box"));
          ADD_FAILURE() << "a question came: "
                        << qPrintable(box->findChild<QLabel*>() ? box->findChild<QLabel*>()->text() : QString());
          // Closing the box ends its loop, so Confirm can return and the failure gets reported.
          box->close();
        }
      });
      save.SavePicDlg->Confirm();
    });
    ASSERT_TRUE(s.Trigger(QStringLiteral("SaveAs1")));
    rasteron::Buffer back;
    ASSERT_TRUE(rasteron::GFXFile::Load(back, out, nullptr, 0, &desc));
    std::set<unsigned> colours;
    for (int y = 0; y < back.Height(); ++y)
      for (int x = 0; x < back.Width(); ++x) colours.insert(*back.PixelAt(x, y) & 0xFFFFFF);
    EXPECT_LE(colours.size(), 256u);
    // The lower bound rules out a picture squeezed into 16 colours, which the upper bound alone
    // would accept.
    EXPECT_GT(colours.size(), 16u);
    EXPECT_EQ(desc.bits, 8);
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
}

}  // namespace

}  // namespace file_panels_scenario_test
