// The "filedialogs" page: the open dialog with its panel, a PNG selected
// (preview centred in its area, size, colour, depths, bytes and date), then a
// five-frame GIF at image 3; the save dialog with JPEG chosen (quality at 75,
// the palette depths grey).
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QTimer>

#include "app/commands/format_list.h"
#include "app/document/udbuffer.h"
#include "app/forms/file_dialog_plus.h"
#include "app/forms/open_plus.h"
#include "app/forms/save_plus.h"
#include "platform/application.h"
#include "platform/stdctrls.h"
#include "tests/gallery/pages.h"
#include "tests/support/data.h"
#include "tests/support/gallery_shot.h"

namespace filedialogs_page {

using namespace platform;
using namespace pixmora;

namespace {

// Only a small stand-by window: ShootFileDialogs does not use the form it is handed and creates
// the two dialogs itself, so the label tells a viewer what comes next.
TCustomForm* FileDialogsPage() {
  auto* form = new TForm(Application());
  form->SetCaption("File dialogs");
  form->SetBounds(40, 40, 240, 60);
  auto* label = new TLabel(form, form);
  label->SetCaption("The open and save dialogs follow.");
  label->SetBounds(8, 8, 220, 16);
  return form;
}

// Drives Qt's own file dialog through its child widgets, found by class and by the object name
// "listView"; when either is absent it returns false. Otherwise the result tells whether
// OpenPreviewValid became 1 before the wait gave up.
bool Select(QFileDialog* dialog, const QString& file) {
  dialog->setDirectory(QFileInfo(file).path());
  auto* model = dialog->findChild<QFileSystemModel*>();
  auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
  if (!model || !list) return false;
  // QFileSystemModel lists a folder in the background, so the file has no valid index at first. A
  // condition that is always false makes WaitFor run its full time, and up to 50 such waits give
  // the listing time to arrive.
  for (int i = 0; i < 50 && !model->index(file).isValid(); ++i) gallery::WaitFor([] { return false; });
  list->setCurrentIndex(model->index(file));
  return gallery::WaitFor([] { return OpenPreviewValid == 1; });
}

bool ShootFileDialogs(TCustomForm*, const QString& dir, const QString& name) {
  bool ok = true;
  auto* open = new TOpenPlus(Application());
  open->FilterIndex = BuildFormatFilter(open->TOpenImageDialog::Filter, false);
  open->Title = "Open Image";
  // Execute holds control until the dialog closes, so the steps that drive it are queued first and
  // run from the dialog's event loop. The captures by reference rely on this: the locals are still
  // alive while the steps run.
  QTimer::singleShot(0, [&] {
    QFileDialog* d = open->CustomOpenDialog1->ShownDialog();
    d->resize(760, 640);
    // Each step stands before "&& ok", so an earlier failure does not skip it: the remaining shots
    // are still written and the page still reports false.
    ok = Select(d, QString::fromStdString(test_support::DataPath("png/good/rgb8.png"))) && ok;
    gallery::WaitFor([] { return false; });
    ok = gallery::SaveShot(d, dir, name + QStringLiteral("_open_png")) && ok;
    ok = Select(d, QString::fromStdString(test_support::DataPath("gif/gs_O3.gif"))) && ok;
    // Positions count from zero, so 2 is the third image.
    open->ImgNum->SetPosition(2);
    gallery::WaitFor([] { return false; });
    ok = gallery::SaveShot(d, dir, name + QStringLiteral("_open_gif3")) && ok;
    open->CustomOpenDialog1->Cancel();
  });
  open->Execute();

  auto* save = new TSavePlus(Application());
  UDBuffer doc;
  doc.SaveParams.bits = 24;
  save->SaveDocument = &doc;
  BuildFormatFilter(save->TSaveImageDialog::Filter, true);
  int jpeg = 0;
  // jpeg receives the filter index that belongs to the .jpg extension. FilterIndex and TypeChange
  // both get this number, which keeps the chosen type and the panel's options in step.
  FindSaveFormat("a.jpg", &jpeg);
  save->FilterIndex = jpeg;
  save->TSaveImageDialog::FileName = test_support::DataPath("picture.jpg");
  save->Title = "Save Image";
  save->TypeChange(jpeg);
  QTimer::singleShot(0, [&] {
    QFileDialog* d = save->SavePicDlg->ShownDialog();
    d->resize(760, 600);
    gallery::WaitFor([] { return false; });
    ok = gallery::SaveShot(d, dir, name + QStringLiteral("_save_jpeg")) && ok;
    save->SavePicDlg->Cancel();
  });
  save->Execute();
  return ok;
}

// With its own shooter the page writes the _open_png, _open_gif3 and _save_jpeg files instead of
// the default NAME.png.
const gallery::PageRegistrar registered("filedialogs", FileDialogsPage, ShootFileDialogs);

}  // namespace

}  // namespace filedialogs_page
