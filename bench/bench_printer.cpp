// The page printer's preview of a page that holds a 5000 x 5000 image, at
// ZoomPercent 28 in the print dialog's 352 x 352 box: the first paint (the
// page rendered) and a repaint (from the cache), each beside
// QPainter::drawImage of the same image into the same rectangle of an image
// of the same size, in the same run.
#include <cstdio>

#include <QImage>
#include <QPainter>

#include "bench/bench_util.h"
#include "components/docking/page_printer.h"
#include "platform/application.h"
#include "platform/forms.h"
#include "platform/printers.h"

using namespace platform;

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication app(argc, argv);
  TPrinter* printer = Printer();
  printer->SetPrinterIndex(int(printer->Printers().size()) - 1);  // the PDF printer: the same page everywhere
  printer->SetResolution(300);

  constexpr int N = 5000;
  QImage image(N, N, QImage::Format_RGB32);
  for (int y = 0; y < N; ++y) {
    auto* row = reinterpret_cast<unsigned*>(image.scanLine(y));
    for (int x = 0; x < N; ++x) row[x] = 0xFF000000u | ((unsigned(x * 7 + y * 3) & 0xFFFFFF) ^ unsigned(y << 8));
  }

  TForm form(nullptr);
  auto* pp = new docking::TPagePrinter(&form, &form);
  pp->SetBounds(0, 0, 352, 352);
  pp->SetShowMargins(false);
  pp->SetShowProgress(false);
  pp->SetZoomLocation(docking::zlCenter);
  pp->SetZoomPercent(28);
  pp->SetMarginTop(0);
  pp->SetMarginLeft(0);
  // The image stretched to the printable width, as the print dialog fits it.
  const int side = pp->PixelPrintWidth();
  const QRect target(pp->StartingLeft(), pp->StartingTop(), side, side);
  form.SetBounds(0, 0, 400, 400);
  form.Show();
  app.processEvents();
  pp->UpdatePagePreviewSize();
  pp->BeginDoc();
  pp->GetCanvas()->Paint([&](QPainter& p) { p.drawImage(target, image); });
  pp->EndDoc();

  const QSize box = pp->PreviewBox()->size();
  const int pw = pp->GetPreviewPagePixelsH(), ph = pp->GetPreviewPagePixelsV();
  const double scale = double(pw) / printer->GetDeviceCaps(PHYSICALWIDTH);
  const QPointF page((box.width() - pw) / 2, (box.height() - ph) / 2);
  const QRectF onScreen(page + QPointF(target.left() * scale, target.top() * scale),
                        QSizeF(target.width() * scale, target.height() * scale));

  QImage ours(box, QImage::Format_RGB32), theirs(box, QImage::Format_RGB32);
  TCanvas canvas;  // the paint box's own
  auto paint = [&] {
    QPainter p(&ours);
    canvas.SetPainter(&p);
    pp->PaintPreview(canvas);
    p.end();
    bench::Consume(ours.constBits());
  };
  auto reference = [&] {
    QPainter p(&theirs);
    p.drawImage(onScreen, image);
    p.end();
    bench::Consume(theirs.constBits());
  };

  std::printf("Preview of a page holding a %d x %d image at 28%%: a %d x %d box, the image %.0f x %.0f\n", N, N,
              box.width(), box.height(), onScreen.width(), onScreen.height());
  bench::Header("drawImage (ms)");
  const double first = bench::BestSeconds(
      [&] {
        pp->ClearPreviewCache();
        paint();
      },
      51);
  const double drawImage = bench::BestSeconds(reference, 51);
  bench::Row("first paint (target 1.5)", first, drawImage);
  paint();
  const double repaint = bench::BestSeconds(paint, 51);
  bench::Row("repaint (target 0.2)", repaint, bench::BestSeconds(reference, 51));
  return 0;
}
