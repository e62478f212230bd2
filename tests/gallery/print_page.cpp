// The "print" page: File > Print's dialog over the test photograph on the
// PDF printer at 300 dpi, with the file name as header and a footer; its
// shot also turns the page (print_landscape.png) and prints the image at
// 9999 % (print_9999.png).
#include <QImage>

#include "app/document/udbuffer.h"
#include "app/forms/image_forms.h"
#include "components/docking/caption_painter.h"
#include "components/kit/spin_edit.h"
#include "filters/print/print_form.h"
#include "platform/application.h"
#include "platform/printers.h"
#include "platform/radio_group.h"
#include "platform/stdctrls.h"
#include "tests/gallery/pages.h"
#include "tests/support/data.h"
#include "tests/support/gallery_shot.h"
#include "tools/core/tool_context.h"

namespace print_page {

using namespace platform;

namespace {

// The document the dialog prints, for the gallery's run.
pixmora::UDBuffer& Document() {
  static pixmora::UDBuffer doc;
  if (doc.pixels) return doc;
  const QImage photo =
      QImage(QString::fromStdString(test_support::DataPath("tools/photo.jpg"))).convertToFormat(QImage::Format_RGB32);
  doc.Alloc({photo.width(), photo.height()});
  for (int y = 0; y < photo.height(); ++y)
    for (int x = 0; x < photo.width(); ++x) *doc.PixelAt(x, y) = photo.pixel(x, y) & 0xFFFFFF;
  doc.FileName = "/home/user/Pictures/photo.jpg";
  return doc;
}

TCustomForm* PrintPage() {
  TPrinter* printer = Printer();
  printer->SetPrinterIndex(int(printer->Printers().size()) - 1);
  printer->SetResolution(300);
  printer->SetOrientation(poPortrait);
  tools::Context().CurImage = &Document();
  filters::TPrintForm::ForgetPlace();
  auto* form = new filters::TPrintForm(Application());
  form->Cap->SetApplicationName("Print Image on " + printer->Printers().last());
  form->Header->setText("&f");
  form->Footer->setText("&cPrinted with Pixmora");
  return form;
}

bool ShootPrint(TCustomForm* form, const QString& dir, const QString& name) {
  auto* f = static_cast<filters::TPrintForm*>(form);
  gallery::WaitFor([] { return false; });
  bool ok = gallery::SaveShot(form, dir, name);
  f->Orientation->SetItemIndex(1);
  gallery::WaitFor([] { return false; });
  ok = gallery::SaveShot(form, dir, name + QStringLiteral("_landscape")) && ok;
  // The image at 9999 %: cut at the paper, the shadow and background clear.
  f->Stretch2Fit->SetChecked(false);
  f->ImgZoom->SetValue(9999);
  f->ParamsChanged(f);
  gallery::WaitFor([] { return false; });
  ok = gallery::SaveShot(form, dir, name + QStringLiteral("_9999")) && ok;
  return ok;
}

const gallery::PageRegistrar registered("print", PrintPage, ShootPrint);

}  // namespace

}  // namespace print_page
