// The printer stand-in without a printer and with the PDF printer; the
// metafile that pages are recorded in; the progress bar's steps.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <QImage>
#include <QPainter>

#include "platform/comctrls.h"
#include "platform/metafile.h"
#include "platform/printers.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace printers_test {

using namespace platform;

namespace {

TEST(Printer, WithoutAPrinterEveryCallRaises) {
  TPrinter printer;
  EXPECT_EQ(printer.Printers().back(), "PDF");
  printer.SetPrinterIndex(-1);
  EXPECT_EQ(printer.Device(), nullptr);
  const std::function<void()> calls[] = {
      [&] { printer.GetDeviceCaps(LOGPIXELSX); },
      [&] { printer.Orientation(); },
      [&] { printer.SetOrientation(poLandscape); },
      [&] { printer.Copies(); },
      [&] { printer.SetCopies(2); },
      [&] { printer.Title(); },
      [&] { printer.SetTitle("t"); },
      [&] { printer.BeginDoc(); },
      [&] { printer.Resolution(); },
  };
  for (const auto& call : calls) EXPECT_THROW(call(), EPrinter);
  EXPECT_THROW(printer.SetPrinterIndex(int(printer.Printers().size())), EPrinter);
  EXPECT_FALSE(printer.Printing());
}

class PdfPrinter : public testing::Test {
protected:
  void SetUp() override {
    printer.SetPrinterIndex(int(printer.Printers().size()) - 1);
    printer.SetResolution(300);
    printer.SetOutputFileName(QString::fromStdString(path));
    test_support::WriteFile(path, "old");
  }
  test_support::TempDir dir;
  const std::string path = dir / "out.pdf";
  TPrinter printer;
};

TEST_F(PdfPrinter, CapabilitiesComeFromThePageLayout) {
  EXPECT_EQ(printer.GetDeviceCaps(LOGPIXELSY), 300);
  EXPECT_EQ(printer.GetDeviceCaps(PHYSICALOFFSETX), 0);
  const int w = printer.GetDeviceCaps(PHYSICALWIDTH), h = printer.GetDeviceCaps(PHYSICALHEIGHT);
  const double wmm = w * 25.4 / 300, hmm = h * 25.4 / 300;  // letter or A4 by the locale
  EXPECT_TRUE((std::abs(wmm - 215.9) < 0.5 && std::abs(hmm - 279.4) < 0.5) ||
              (std::abs(wmm - 210) < 0.5 && std::abs(hmm - 297) < 0.5))
      << w << " x " << h;
  EXPECT_EQ(printer.PageWidth(), w);
  printer.SetOrientation(poLandscape);
  EXPECT_EQ(printer.GetDeviceCaps(PHYSICALWIDTH), h);
}

TEST_F(PdfPrinter, TheFileAppearsWholeAtEndDocAndAnAbortLeavesTheOldOne) {
  printer.BeginDoc();
  printer.Canvas()->TextOut(100, 100, "one");
  printer.NewPage();
  EXPECT_EQ(printer.PageNumber(), 2);
  printer.Abort();
  EXPECT_TRUE(printer.Aborted());
  EXPECT_EQ(test_support::ReadFile(path), "old");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"out.pdf"});

  printer.BeginDoc();
  printer.Canvas()->TextOut(100, 100, "two");
  EXPECT_EQ(test_support::ReadFile(path), "old");
  printer.EndDoc();
  EXPECT_FALSE(printer.Printing());
  EXPECT_EQ(test_support::ReadFile(path).substr(0, 5), "%PDF-");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"out.pdf"});
}

TEST_F(PdfPrinter, AFolderThatCannotBeWrittenIsRefusedBeforePrinting) {
  printer.SetOutputFileName(QString::fromStdString(dir / "missing/out.pdf"));
  EXPECT_THROW(printer.BeginDoc(), EPrinter);
  EXPECT_FALSE(printer.Printing());
}

TEST(Metafile, PlaysWhatWasDrawnUnderThePaintersTransformation) {
  TMetafile page(200, 100, 300, 300);
  QImage source(4, 4, QImage::Format_RGB32);
  source.fill(Qt::red);
  {
    TMetafileCanvas canvas(&page);
    canvas.Brush()->SetColor(clBlue);
    canvas.FillRect(QRect(0, 0, 100, 100));
    canvas.Paint([&](QPainter& p) { p.drawImage(QRect(100, 0, 100, 100), source); });
  }
  source.fill(Qt::green);  // the page keeps the pixels it was given
  EXPECT_EQ(page.RecordCount(), 2);
  EXPECT_EQ(page.logicalDpiX(), 300);

  QImage out(100, 50, QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  p.scale(0.5, 0.5);
  page.Play(p);
  p.end();
  EXPECT_EQ(out.pixel(10, 10), qRgb(0, 0, 255));
  EXPECT_EQ(out.pixel(90, 40), qRgb(255, 0, 0));
}

TEST(ProgressBar, StepsWithinItsRangeAndStartsAgainPastTheEnd) {
  TProgressBar bar(nullptr);
  bar.SetMax(3);
  bar.SetStep(1);
  bar.StepIt();
  bar.StepIt();
  bar.StepIt();
  EXPECT_EQ(bar.Position(), 3);
  bar.StepIt();
  EXPECT_EQ(bar.Position(), 1);
  bar.SetPosition(10);
  EXPECT_EQ(bar.Position(), 3);
}

}  // namespace

}  // namespace printers_test
