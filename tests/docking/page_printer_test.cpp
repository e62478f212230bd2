// The page printer's geometry, its refusals while printing, printing with
// copies and cancelling, and the preview.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "components/docking/page_printer.h"
#include "components/docking/print_progress.h"
#include "platform/forms.h"
#include "platform/properties.h"
#include "tests/docking/page_fakes.h"

namespace page_printer_test {

using namespace platform;
using namespace docking;
using pagetest::FakePrinter;
using pagetest::ScopedPrinter;

namespace {

// Runs a real TPagePrinter inside a shown form against a FakePrinter, so the tests need no
// printer. Use puts the fake in place as the platform's printer, then builds the form and the page
// printer. Record fills a document with numbered pages. Print replays them to the fake, whose log
// the tests compare, while PaintPreview draws them on a QImage whose pixels are probed. With its
// defaults the fake has 300 pixels per inch, so its page of 2550 x 3300 is 8.5 x 11 inches with
// gutters of 0.25.
class PagePrinterTest : public testing::Test {
protected:
  // Call this once per test, as SetUp does. On a second call the old ScopedPrinter would be
  // destroyed after the new one took over, and would delete the printer just installed.
  void Use(FakePrinter* p) {
    fake = p;
    // ScopedPrinter deletes the printer when it goes, so `fake` is a borrowed pointer and ends
    // with `scoped`. The swap comes before the form so that the page printer meets the fake from
    // its construction on.
    scoped = std::make_unique<ScopedPrinter>(p);
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 500, 500);
    pp = new TPagePrinter(form.get(), form.get());
    pp->SetBounds(0, 0, 400, 400);
    // The default is true. Tests that look at the progress dialog switch it back on.
    pp->SetShowProgress(false);
    form->Show();
    QApplication::processEvents();
  }
  void SetUp() override { Use(new FakePrinter); }
  void TearDown() override {
    // The form goes first, while the fake is still installed. Resetting `scoped` first would
    // delete the fake under a living page printer.
    form.reset();
    scoped.reset();
  }
  // n pages, each with its number as text.
  void Record(int n) {
    // BeginDoc already opens page 1, so NewPage is called from the second page on: three pages
    // take two calls. The number drawn on each page later shows up in the fake's log as "page:1",
    // "page:2" and so on.
    pp->BeginDoc();
    for (int i = 1; i <= n; ++i) {
      if (i > 1) pp->NewPage();
      pp->GetCanvas()->TextOut(100, 100, QString::number(i));
    }
    pp->EndDoc();
  }

  FakePrinter* fake = nullptr;
  std::unique_ptr<ScopedPrinter> scoped;
  std::unique_ptr<TForm> form;
  TPagePrinter* pp = nullptr;
};

class NoPrinterTest : public PagePrinterTest {
protected:
  // A fake that is not present throws EPrinter from GetDeviceCaps, Title, Orientation and Copies,
  // so the values these tests expect must come from the page printer's own fallbacks.
  void SetUp() override { Use(new FakePrinter(false)); }
};

TEST_F(PagePrinterTest, PublishedDefaults) {
  // Use has changed ShowProgress and the bounds of the first page printer, so the defaults are
  // read from a second, untouched one on the same form.
  pp = new TPagePrinter(form.get(), form.get());
  const std::pair<const char*, QVariant> defaults[] = {
      {"AbortOnCancel", false},
      {"AutoHeaderFont", true},
      {"Collate", true},
      {"Copies", 1u},
      {"DefaultColWidth", 0.0},
      {"FileName", QString()},
      {"GradientBackground", true},
      {"MarginTop", 0.25},
      {"MarginLeft", 0.25},
      {"PrintToFile", false},
      {"ShadowOffset", 5u},
      {"ShowCancel", true},
      {"ShowMargins", true},
      {"ShowProgress", true},
      {"TabSize", 8u},
      {"TokenSeparator", QChar('|')},
      {"WordWrap", true},
      {"ZoomPercent", 25u},
      {"TableGrid", false},
      {"Lines", QStringList()},
  };
  for (const auto& [name, value] : defaults) EXPECT_EQ(GetPropertyByName(pp, name), value) << name;
  const std::pair<const char*, const char*> enums[] = {{"Alignment", "taLeftJustify"},
                                                       {"LineSpacing", "lsSingleSpace"},
                                                       {"MeasureUnit", "muInches"},
                                                       {"Orientation", "poPortrait"},
                                                       {"ZoomLocation", "zlTopLeft"}};
  // Enum properties are compared by the name of their value, which keeps the table independent of
  // the enum's numbers.
  for (const auto& [name, value] : enums) {
    const QMetaProperty prop = FindPublishedProperty(pp, name);
    EXPECT_EQ(EnumValueName(prop, prop.read(pp).toInt()), value) << name;
  }
  EXPECT_EQ(pp->ShadowColor(), clBtnShadow);
  EXPECT_EQ(pp->Font()->Name(), "Courier New");
  EXPECT_EQ(pp->Font()->Size(), 10);
  EXPECT_TRUE(pp->HeaderFont()->Equals(*pp->Font()));
  // 10 x 300 / 72 is 41.67, rounded to 42.
  EXPECT_EQ(pp->LineHeight(), 42);  // 10 points at 300 pixels per inch
}

// --- geometry

TEST_F(NoPrinterTest, FallsBackTo300PixelsPerInchAndLetterOrA4) {
  EXPECT_EQ(pp->MeasureUnitsToPixelsH(1), 300);
  EXPECT_EQ(pp->MeasureUnitsToPixelsV(1), 300);
  EXPECT_DOUBLE_EQ(pp->GetPhysicalPageWidth(), 8.5);
  EXPECT_DOUBLE_EQ(pp->GetPhysicalPageHeight(), 11);
  EXPECT_DOUBLE_EQ(pp->GetGutterTop(), 0.25);
  // 8.5 inches less a gutter of 0.25 on either side.
  EXPECT_DOUBLE_EQ(pp->GetAvailablePageWidth(), 8);
  EXPECT_EQ(pp->Title(), "<Unknown>");
  pp->SetMarginLeft(1);
  // The margin counts from the paper's edge but the printable area starts at the gutter: (1 -
  // 0.25) x 300 = 225.
  EXPECT_EQ(pp->StartingLeft(), 225);  // from the quarter-inch border
  pp->SetMeasureUnit(muMillimeters);
  // The fallback paper depends on the unit: Letter in inches, A4 in millimetres.
  EXPECT_DOUBLE_EQ(pp->GetPhysicalPageWidth(), 210);
  EXPECT_DOUBLE_EQ(pp->GetPhysicalPageHeight(), 297);
  EXPECT_DOUBLE_EQ(pp->GetGutterLeft(), 6);
  EXPECT_EQ(pp->MeasureUnitsToPixelsH(25.4), 300);
}

TEST_F(PagePrinterTest, AMarginOfZeroReadsBackAsTheGutterAndOneBeyondThePageStops) {
  pp->SetMarginTop(0);
  EXPECT_DOUBLE_EQ(pp->MarginTop(), 0.25);
  pp->SetMarginLeft(-3);
  EXPECT_DOUBLE_EQ(pp->MarginLeft(), 0.25);
  pp->SetMarginRight(20);
  // The limit is the page width less the gutter: 8.5 - 0.25 = 8.25.
  EXPECT_DOUBLE_EQ(pp->MarginRight(), 8.25);
  pp->SetMarginTop(1);
  pp->SetMarginBottom(1);
  EXPECT_EQ(pp->StartingTop(), 225);
  // 3150 is the page height of 3300 less two gutters of 75. Each one-inch margin then takes
  // another 225, which leaves 2700.
  EXPECT_EQ(pp->PixelPrintHeight(), 3150 - 2 * 225);
}

TEST_F(PagePrinterTest, LandscapeReadsTheGuttersOfThePortraitPage) {
  // The offsets differ so that swapped axes would show: 60 / 300 is 0.2 and 90 / 300 is 0.3. The
  // default of 75 for both would give 0.25 either way.
  fake->offsetX = 60;
  fake->offsetY = 90;
  pp->SetOrientation(poLandscape);
  EXPECT_EQ(fake->Orientation(), poLandscape);
  EXPECT_DOUBLE_EQ(pp->GetGutterTop(), 0.2);   // portrait's X offset
  EXPECT_DOUBLE_EQ(pp->GetGutterLeft(), 0.3);  // portrait's Y offset
  // Reading the gutters must leave the printer in the orientation it had.
  EXPECT_EQ(fake->Orientation(), poLandscape);
  EXPECT_DOUBLE_EQ(pp->GetPhysicalPageWidth(), 11);
}

TEST_F(PagePrinterTest, SettersThatChangeTheLayoutRefuseWhilePrintingAndChangeNothing) {
  // The name is set before BeginDoc, because afterwards the setter refuses. It is the value that
  // must survive the refused change below.
  pp->SetFileName("doc.txt");
  pp->BeginDoc();
  const struct {
    const char* text;
    std::function<void()> change;
  } cases[] = {
      {"Unable to change top margin while printing", [&] { pp->SetMarginTop(2); }},
      {"Unable to change bottom margin while printing", [&] { pp->SetMarginBottom(2); }},
      {"Unable to change left margin while printing", [&] { pp->SetMarginLeft(2); }},
      {"Unable to change right margin while printing", [&] { pp->SetMarginRight(2); }},
      {"Unable to change orientation while printing", [&] { pp->SetOrientation(poLandscape); }},
      {"Can't change PrintToFile while printing", [&] { pp->SetPrintToFile(true); }},
      {"Can't change FileName while printing", [&] { pp->SetFileName("other.txt"); }},
      {"Can't clear contents while printing", [&] { pp->Clear(); }},
  };
  for (const auto& c : cases) {
    try {
      c.change();
      // ADD_FAILURE records the miss and goes on, so one setter that fails to refuse does not hide
      // the others.
      ADD_FAILURE() << "no refusal: " << c.text;
    } catch (const EPagePrinter& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
  }
  EXPECT_DOUBLE_EQ(pp->MarginTop(), 0.25);
  EXPECT_DOUBLE_EQ(pp->MarginRight(), 0.25);
  EXPECT_EQ(pp->Orientation(), poPortrait);
  EXPECT_EQ(fake->Orientation(), poPortrait);
  EXPECT_FALSE(pp->PrintToFile());
  EXPECT_EQ(pp->FileName(), "doc.txt");
  // The page opened by BeginDoc is still there, so the refused Clear removed nothing.
  EXPECT_EQ(pp->GetPageCount(), 1);
  EXPECT_TRUE(pp->Printing());
  pp->EndDoc();
  EXPECT_FALSE(pp->Printing());
}

TEST_F(PagePrinterTest, CopiesZeroReadsOneAndTheFileNameIsTrimmed) {
  pp->SetCopies(0);
  EXPECT_EQ(pp->Copies(), 1u);
  pp->SetFileName("  /tmp/a b.txt \t");
  EXPECT_EQ(pp->FileName(), "/tmp/a b.txt");
}

TEST_F(PagePrinterTest, MeasureUnitConvertsMarginsAndFormatsBy25_4) {
  pp->SetMarginLeft(1);
  pp->SetMarginTop(2);
  pp->SetPageBorderOffset(0.5);
  pp->SetDefaultColWidth(2);
  pp->SetTableFormat("<1|>2.5|^");
  pp->SetHeaderFormat("<1");
  pp->SetMeasureUnit(muMillimeters);
  EXPECT_DOUBLE_EQ(pp->MarginLeft(), 25.4);
  EXPECT_DOUBLE_EQ(pp->MarginTop(), 50.8);
  EXPECT_DOUBLE_EQ(pp->PageBorderOffset(), 12.7);
  EXPECT_DOUBLE_EQ(pp->DefaultColWidth(), 50.8);
  // The third column has no width of its own and takes the default of 2 inches. The conversion
  // writes it out as 50.8, so converting back gives "^2" and not the bare "^".
  EXPECT_EQ(pp->TableFormat(), "<25.4|>63.5|^50.8");
  EXPECT_EQ(pp->HeaderFormat(), "<25.4");
  // In millimetres the gutter is 6.35, and (25.4 - 6.35) / 25.4 x 300 is 225 again.
  EXPECT_EQ(pp->StartingLeft(), 225);  // the same place on paper
  pp->SetMeasureUnit(muInches);
  EXPECT_DOUBLE_EQ(pp->MarginLeft(), 1);
  EXPECT_EQ(pp->TableFormat(), "<1|>2.5|^2");
}

TEST_F(PagePrinterTest, PageNumberOutsideTheDocumentIsRefused) {
  Record(3);
  EXPECT_EQ(pp->GetPageCount(), 3);
  EXPECT_EQ(pp->PageNumber(), 1);
  try {
    pp->SetPageNumber(5);
    FAIL();
  } catch (const EPagePrinter& e) {
    EXPECT_STREQ(e.what(), "PageNumber must be between 1 and 3");
  }
  EXPECT_EQ(pp->PageNumber(), 1);
  pp->SetPageNumber(3);
  EXPECT_EQ(pp->PageNumber(), 3);
  pp->Clear();
  // With no pages there is no range to check against: the call does not throw and the number reads
  // 0.
  pp->SetPageNumber(5);
  EXPECT_EQ(pp->PageNumber(), 0);
}

// --- printing

TEST_F(PagePrinterTest, CopiesPrintInSetsWhenCollatedAndPageByPageOtherwise) {
  Record(3);
  // The printer's count of 4 differs from the page printer's 2, so the six texts below show which
  // one decides how many copies are sent.
  fake->SetCopies(4);
  pp->SetCopies(2);
  ASSERT_TRUE(pp->Print());
  EXPECT_EQ(fake->Pages(), (std::vector<std::string>{"1", "2", "3", "1", "2", "3"}));
  // Six sheets need five page breaks, since BeginDoc opens the first sheet.
  EXPECT_EQ(fake->Count("new"), 5);
  EXPECT_EQ(fake->log.front(), "begin");
  EXPECT_EQ(fake->log.back(), "end");
  EXPECT_EQ(fake->Copies(), 4);  // the printer's own count comes back

  // The log keeps growing from job to job, so it is emptied before the second one is counted.
  fake->log.clear();
  pp->SetCollate(false);
  ASSERT_TRUE(pp->Print());
  EXPECT_EQ(fake->Pages(), (std::vector<std::string>{"1", "1", "2", "2", "3", "3"}));
  EXPECT_EQ(fake->Count("new"), 5);
}

TEST_F(PagePrinterTest, PrintFromBeyondTheLastPagePrintsTheLastPage) {
  Record(3);
  pp->SetPrintFromPage(5);
  EXPECT_EQ(pp->PrintToPage(), 0u);  // still the last page
  ASSERT_TRUE(pp->Print());
  EXPECT_EQ(fake->Pages(), std::vector<std::string>{"3"});
  EXPECT_EQ(fake->Count("new"), 0);
  // An end before the current start pulls the start back to it, which keeps the range from running
  // backwards.
  pp->SetPrintToPage(2);
  EXPECT_EQ(pp->PrintFromPage(), 2u);
}

TEST_F(PagePrinterTest, PrintingWhileRecordingEndsTheDocumentFirst) {
  pp->BeginDoc();
  pp->GetCanvas()->TextOut(0, 0, "only");
  ASSERT_TRUE(pp->Print());
  EXPECT_FALSE(pp->Printing());
  EXPECT_EQ(fake->Pages(), std::vector<std::string>{"only"});
}

TEST_F(PagePrinterTest, TheProgressLabelCountsPagesAndCopies) {
  Record(3);
  pp->SetShowProgress(true);
  pp->SetCopies(2);
  pp->SetTitle("Job");
  std::vector<QString> labels;
  // The fake calls this from within Print, for each text drawn on it, which is when the dialog
  // exists. It is gone again once Print returns.
  fake->onPage = [&](const pagetest::Drawn&) {
    auto* dlg = pp->ProgressDialog();
    ASSERT_NE(dlg, nullptr);
    labels.push_back(dlg->lblPageNumber->Caption());
    EXPECT_EQ(dlg->Caption(), "Job");
    EXPECT_EQ(dlg->lblStatus->Caption(), "Sending Pages To Printer");
  };
  ASSERT_TRUE(pp->Print());
  ASSERT_EQ(labels.size(), 6u);
  // Copies are collated by default, so the second label belongs to page 2 of the first set.
  EXPECT_EQ(labels[1], "Page 2 of 3 x 2 Copies");
  EXPECT_EQ(pp->ProgressDialog(), nullptr);
}

TEST_F(PagePrinterTest, CancelEndsOrAbortsTheJobAndPrintReturnsFalse) {
  for (bool abort : {false, true}) {
    Record(3);
    fake->log.clear();
    pp->SetShowProgress(true);
    pp->SetAbortOnCancel(abort);
    // The click arrives while page 1 is being drawn. That page is already in the log, and pages 2
    // and 3 must not follow.
    fake->onPage = [&](const pagetest::Drawn&) { pp->ProgressDialog()->btnCancel->Click(); };
    EXPECT_FALSE(pp->Print());
    EXPECT_EQ(fake->Pages(), std::vector<std::string>{"1"});
    EXPECT_EQ(fake->log.back(), abort ? "abort" : "end");
    EXPECT_FALSE(fake->Printing());
    EXPECT_EQ(pp->ProgressDialog(), nullptr);
  }
}

// --- preview

TEST(FillGradient, FirstAndLastRowsExactAndChannelsRounded) {
  QImage image(3, 4, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  TCanvas canvas;
  canvas.SetPainter(&painter);
  FillGradient(canvas, image.rect(), clBlack, TColor(0x649600), true);  // to R 0, G 150, B 100
  painter.end();
  // Four rows make three steps: green rises by 150 / 3 = 50, and blue by 33.33, which gives 33, 67
  // and 100 after rounding.
  const QRgb rows[] = {qRgb(0, 0, 0), qRgb(0, 50, 33), qRgb(0, 100, 67), qRgb(0, 150, 100)};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(image.pixel(x, y) & 0xFFFFFF, rows[y] & 0xFFFFFF) << x << "," << y;
}

TEST_F(PagePrinterTest, PreviewPageSizeFollowsZoomAndResolution) {
  fake->dpi = 600;
  fake->width = 5100;
  fake->height = 6600;
  pp->SetZoomPercent(25);
  // 600 / 96 is 6.25 printer pixels per screen pixel at full zoom. At 25 % the width is 5100 /
  // 6.25 / 4 = 204, and one inch is 24.
  EXPECT_DOUBLE_EQ(pp->GetScaleFactor(), 6.25);
  EXPECT_EQ(pp->GetPreviewPagePixelsH(), 204);
  EXPECT_EQ(pp->GetPreviewPagePixelsV(), 264);
  EXPECT_EQ(pp->ScaleValue(true, 1), 24);
}

TEST_F(NoPrinterTest, PreviewPageSizeWithoutAPrinterIsTheLetterPageAt300PixelsPerInch) {
  pp->SetZoomPercent(100);
  EXPECT_EQ(pp->GetPreviewPagePixelsH(), 816);
  EXPECT_EQ(pp->GetPreviewPagePixelsV(), 1056);
}

TEST_F(PagePrinterTest, ZoomToWidthFitsThePageAndItsShadow) {
  pp->ZoomToWidth();
  const int room = pp->ClientWidth() - 16 - 12;
  // The zoom is cut to a whole percent, so the page never exceeds the room. With a room of 372 the
  // quotient is 45.59, so the zoom is 45 and the page about 367 wide.
  EXPECT_EQ(pp->ZoomPercent(), unsigned(100 * room * 3.125 / 2550));
  EXPECT_LE(pp->GetPreviewPagePixelsH() + 12, pp->ClientWidth() - 16);
}

TEST_F(PagePrinterTest, ScrollRangesCoverPageAndShadowAndCenterScrollsToTheMiddle) {
  form->Show();
  pp->SetZoomLocation(zlCenter);
  pp->SetZoomPercent(100);  // 816 x 1056, more than the box both ways
  QApplication::processEvents();
  pp->UpdatePagePreviewSize();
  EXPECT_EQ(pp->HorzRange(), 816 + 12);
  EXPECT_EQ(pp->VertRange(), 1056 + 12);
  // Half of what does not fit lies to either side: with a client width of 400 the position would
  // be (828 - 400) / 2 = 214.
  EXPECT_EQ(pp->HorzPosition(), (828 - pp->ClientWidth()) / 2);
  EXPECT_EQ(pp->VertPosition(), (1068 - pp->ClientHeight()) / 2);
  // The paint box spans the range and moves with the scrolling.
  EXPECT_EQ(pp->PreviewBox()->Width(), 828);
  EXPECT_EQ(pp->PreviewBox()->Left(), -pp->HorzPosition());
  pp->SetZoomLocation(zlTopLeft);
  pp->UpdatePagePreviewSize();
  EXPECT_EQ(pp->HorzPosition(), 0);
  EXPECT_EQ(pp->PreviewBox()->Top(), 0);
}

// The page at zoom 25 (204 x 264) with one red rectangle recorded, and the
// preview painted in a box of 300 x 400.
QImage PreviewOfRedRectangle(TPagePrinter& pp, const QRect& rectangle) {
  pp.SetZoomPercent(25);
  pp.BeginDoc();
  pp.GetCanvas()->Brush()->SetColor(clRed);
  pp.GetCanvas()->Brush()->SetStyle(bsSolid);
  pp.GetCanvas()->FillRect(rectangle);
  pp.EndDoc();
  // The fixed box puts the page's corner at (300 - 204) / 2 = 48 and (400 - 264) / 2 = 68,
  // whatever the size of the control.
  pp.PreviewBox()->SetBounds(0, 0, 300, 400);
  QImage image(300, 400, QImage::Format_RGB32);
  QPainter painter(&image);
  TCanvas canvas;
  canvas.SetPainter(&painter);
  pp.PaintPreview(canvas);
  painter.end();
  return image;
}

TEST_F(PagePrinterTest, PreviewShowsThePageCentredWithShadowMarginsAndContent) {
  pp->SetMarginLeft(1);
  // 2 to 4 inches from the page's corner.
  const QImage image = PreviewOfRedRectangle(*pp, QRect(600, 600, 600, 600));
  const int left = (300 - 204) / 2, top = (400 - 264) / 2;
  EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0u);                              // the gradient starts black
  EXPECT_EQ(image.pixel(left, top + 30) & 0xFFFFFF, 0u);                    // the page's frame
  EXPECT_EQ(image.pixel(left + 10, top + 10) & 0xFFFFFF, 0xFFFFFFu);        // paper
  EXPECT_EQ(image.pixel(left + 204 + 2, top + 100) & 0xFFFFFF, 0x808080u);  // shadow
  int silver = 0;                                                           // the left margin, dotted
  // One inch is 24 pixels at this zoom. Six rows are sampled because the line is dotted and a
  // single pixel could fall in a gap.
  for (int y = top + 100; y < top + 106; ++y) silver += (image.pixel(left + 24, y) & 0xFFFFFF) == 0xC0C0C0u;
  EXPECT_GE(silver, 2);
  // The rectangle: 6 pixels of gutter and 48 more, at 0.08 screen pixels per printer pixel.
  EXPECT_EQ(image.pixel(left + 60, top + 60) & 0xFFFFFF, 0xFF0000u);
  // The rectangle starts at 6 + 48 = 54, so 50 is still paper. If the gutter were left out it
  // would start at 48 and this pixel would be red.
  EXPECT_EQ(image.pixel(left + 50, top + 60) & 0xFFFFFF, 0xFFFFFFu);

  // A repaint comes from the cache: the same picture.
  QImage again(300, 400, QImage::Format_RGB32);
  QPainter p2(&again);
  TCanvas c2;
  c2.SetPainter(&p2);
  pp->PaintPreview(c2);
  p2.end();
  // Neither image is filled beforehand, so equality also requires PaintPreview to paint the whole
  // box.
  EXPECT_EQ(again, image);
}

// A drawing larger than the page (an image printed at 9999 %) shows on the
// page alone, as the printed page holds it: the shadow and the background
// around it stay.
TEST_F(PagePrinterTest, PreviewShowsNothingBeyondThePage) {
  // At 0.08 the rectangle runs from 400 pixels before the printable corner to 3600 after it.
  // Unclipped, it would turn every pixel probed below red.
  const QImage image = PreviewOfRedRectangle(*pp, QRect(-5000, -5000, 50000, 50000));
  const int left = (300 - 204) / 2, top = (400 - 264) / 2;
  EXPECT_EQ(image.pixel(left + 100, top + 100) & 0xFFFFFF, 0xFF0000u);       // on the page
  EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0u);                               // the background
  // The gradient's colour differs from row to row, so here it is enough that the pixel is not red.
  EXPECT_NE(image.pixel(left - 3, top + 100) & 0xFFFFFF, 0xFF0000u);         // left of the page
  EXPECT_EQ(image.pixel(left + 204 + 2, top + 100) & 0xFFFFFF, 0x808080u);   // the shadow
  EXPECT_EQ(image.pixel(left + 100, top + 264 + 2) & 0xFFFFFF, 0x808080u);   // the shadow below
  EXPECT_NE(image.pixel(left + 100, top + 264 + 20) & 0xFFFFFF, 0xFF0000u);  // below it
}

}  // namespace

}  // namespace page_printer_test
