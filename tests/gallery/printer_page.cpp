// The "printer" page: the page printer's preview of a page with a header, a
// footer, margins and a picture; its shot also prints the page to PDF and
// renders it back with pdftoppm (page1.png).
#include <cstdio>
#include <cstdlib>

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QStandardPaths>

#include "components/docking/page_printer.h"
#include "platform/application.h"
#include "platform/forms.h"
#include "platform/printers.h"
#include "tests/gallery/pages.h"
#include "tests/support/gallery_shot.h"

namespace printer_page {

using namespace platform;
using namespace docking;

namespace {

// A picture to print: a colour wash with a few shapes.
QImage Picture() {
  QImage image(600, 400, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient sky(0, 0, 0, 400);
  sky.setColorAt(0, QColor(40, 90, 200));
  sky.setColorAt(1, QColor(250, 200, 120));
  p.fillRect(image.rect(), sky);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 240, 150));
  p.drawEllipse(QPoint(430, 120), 60, 60);
  p.setBrush(QColor(40, 110, 60));
  p.drawPolygon(QPolygon({QPoint(0, 400), QPoint(180, 170), QPoint(360, 400)}));
  p.setBrush(QColor(70, 140, 80));
  p.drawPolygon(QPolygon({QPoint(220, 400), QPoint(420, 210), QPoint(600, 400)}));
  return image;
}

TPagePrinter* PrinterOf(TCustomForm* form) {
  return dynamic_cast<TPagePrinter*>(form->FindComponent(QStringLiteral("PagePrinter1")));
}

TCustomForm* PrinterPage() {
  // The PDF printer, so that the page looks the same on every machine.
  TPrinter* printer = Printer();
  printer->SetPrinterIndex(int(printer->Printers().size()) - 1);
  printer->SetResolution(300);

  auto* form = new TForm(Application());
  form->SetBorderStyle(bsDialog);
  form->SetCaption("Page printer");
  form->SetBounds(40, 40, 420, 560);
  auto* pp = new TPagePrinter(form, form);
  pp->SetName("PagePrinter1");
  pp->SetBounds(8, 8, 396, 516);
  pp->SetMeasureUnit(muMillimeters);
  pp->SetZoomLocation(zlCenter);
  pp->SetColor(clBtnFace);
  pp->SetZoomPercent(40);
  pp->SetShowProgress(false);
  pp->SetMarginTop(25);
  pp->SetMarginBottom(25);
  pp->SetMarginLeft(20);
  pp->SetMarginRight(20);
  pp->SetFileName("/home/user/Pictures/valley.png");
  TFont font;
  font.Assign(*pp->Font());
  font.SetName("Liberation Sans");
  font.SetSize(12);
  font.SetStyle(fsBold);
  pp->SetAutoHeaderFont(false);
  pp->SetHeaderFont(&font);
  pp->SetFriendlyHeader("&f&rPage &p");
  pp->SetFriendlyFooter("&cPrinted with Pixmora");

  pp->BeginDoc();
  const int width = pp->PixelPrintWidth();
  const QRect target(pp->StartingLeft(), pp->StartingTop() + 40, width, width * 2 / 3);
  const QImage picture = Picture();
  pp->GetCanvas()->Paint([&](QPainter& p) { p.drawImage(target, picture); });
  pp->EndDoc();
  return form;
}

bool ShootPrinter(TCustomForm* form, const QString& dir, const QString&) {
  if (!gallery::SaveShot(form, dir, "preview")) return false;
  TPagePrinter* pp = PrinterOf(form);
  const QString pdf = dir + "/printer.pdf";
  Printer()->SetOutputFileName(pdf);
  pp->Print();
  const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
  if (pdftoppm.isEmpty()) {
    std::fprintf(stderr, "pdftoppm (poppler-utils) is needed for page1.png\n");
    return false;
  }
  const QString command = QStringLiteral("'%1' -r 60 -png -singlefile '%2' '%3/page1'").arg(pdftoppm, pdf, dir);
  const bool ok = std::system(command.toLocal8Bit().constData()) == 0;
  QFile::remove(pdf);
  return ok;
}

const gallery::PageRegistrar registered("printer", PrinterPage, ShootPrinter);

}  // namespace

}  // namespace printer_page
