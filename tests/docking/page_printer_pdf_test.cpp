// Two pages printed to the PDF printer and rendered back with pdftoppm: the
// header, the footer and a filled rectangle land where their millimetres say.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QImage>
#include <QStandardPaths>

#include "components/docking/page_printer.h"
#include "platform/forms.h"
#include "tests/docking/page_fakes.h"
#include "tests/support/temp_dir.h"

namespace page_printer_pdf_test {

using namespace platform;
using namespace docking;

namespace {

constexpr int Dpi = 300;
int Px(double mm) { return int(mm / 25.4 * Dpi + 0.5); }

// Dark pixels in a rectangle of the rendered page.
int DarkPixels(const QImage& page, const QRect& r) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += qGray(page.pixel(x, y)) < 128;
  return n;
}

TEST(PagePrinterPdf, HeaderFooterAndRectangleLandWhereTheirMillimetresSay) {
  const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
  ASSERT_FALSE(pdftoppm.isEmpty()) << "pdftoppm (poppler-utils) is needed: scripts/deps.sh installs it";
  test_support::TempDir dir;
  auto* printer = new TPrinter;
  pagetest::ScopedPrinter scoped(printer);
  printer->SetPrinterIndex(int(printer->Printers().size()) - 1);
  ASSERT_TRUE(printer->IsPdfPrinter());
  printer->SetResolution(Dpi);
  printer->SetOutputFileName(QString::fromStdString(dir / "out.pdf"));

  TForm form(nullptr);
  auto* pp = new TPagePrinter(&form, &form);
  pp->SetShowProgress(false);
  pp->SetMeasureUnit(muMillimeters);
  EXPECT_DOUBLE_EQ(pp->GetGutterTop(), 0);  // a file has no unprintable border
  pp->SetMarginTop(25);
  pp->SetMarginBottom(25);
  pp->SetMarginLeft(20);
  pp->SetMarginRight(20);
  pp->SetHeader("HEADER");
  pp->SetHeaderFormat("<80");
  pp->SetFooter("FOOTER {$PAGE}");
  pp->SetFooterFormat(">" + QString::number(pp->GetPrintableWidth()));
  pp->BeginDoc();
  TCanvas* canvas = pp->GetCanvas();
  canvas->Brush()->SetColor(clBlack);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->FillRect(QRect(QPoint(Px(50), Px(60)), QPoint(Px(100) - 1, Px(120) - 1)));
  pp->NewPage();
  pp->WriteLine("second page");
  ASSERT_TRUE(pp->Print());

  const QString prefix = QString::fromStdString(dir / "page");
  const std::string command =
      "'" + pdftoppm.toStdString() + "' -r 300 -png '" + dir / "out.pdf" + "' '" + prefix.toStdString() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  ASSERT_EQ(dir.List(), (std::vector<std::string>{"out.pdf", "page-1.png", "page-2.png"}));
  const QImage first(prefix + "-1.png"), second(prefix + "-2.png");
  ASSERT_FALSE(first.isNull());
  EXPECT_NEAR(first.width(), printer->GetDeviceCaps(PHYSICALWIDTH), 1);

  const int top = Px(25), left = Px(20), bottom = first.height() - Px(25);
  // The header is in the top margin, from the left margin on.
  EXPECT_GT(DarkPixels(first, QRect(left, 0, Px(80), top)), 100);
  EXPECT_EQ(DarkPixels(first, QRect(0, 0, left, top)), 0);
  // The footer is in the bottom margin, towards the right.
  EXPECT_GT(DarkPixels(first, QRect(first.width() / 2, bottom, first.width() / 2, Px(25))), 100);
  EXPECT_GT(DarkPixels(second, QRect(first.width() / 2, bottom, first.width() / 2, Px(25))), 100);
  EXPECT_GT(DarkPixels(second, QRect(left, top, Px(60), Px(10))), 50);  // the line of text
  // The rectangle fills 50 to 100 mm across and 60 to 120 mm down, and
  // nothing lies around it.
  const QRect rect(QPoint(Px(50), Px(60)), QPoint(Px(100) - 1, Px(120) - 1));
  EXPECT_EQ(DarkPixels(first, rect.adjusted(2, 2, -2, -2)), (rect.width() - 4) * (rect.height() - 4));
  EXPECT_EQ(DarkPixels(first, QRect(rect.left() - 8, rect.top(), 6, rect.height())), 0);
  EXPECT_EQ(DarkPixels(first, QRect(rect.right() + 3, rect.top(), 6, rect.height())), 0);
  EXPECT_EQ(DarkPixels(first, QRect(rect.left(), rect.bottom() + 3, rect.width(), 6)), 0);
  EXPECT_EQ(DarkPixels(second, rect), 0);
}

}  // namespace

}  // namespace page_printer_pdf_test
