// The print dialog on a recording printer: the page it records, the room it
// makes for the header and footer, its handlers, its ways out, and the
// document, which it only reads, whatever fails.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "app/document/udbuffer.h"
#include "app/forms/image_forms.h"
#include "components/docking/page_printer.h"
#include "components/kit/spin_edit.h"
#include "filters/print/print_form.h"
#include "platform/printers.h"
#include "platform/radio_group.h"
#include "platform/stdctrls.h"
#include "tests/docking/page_fakes.h"
#include "tests/support/message_boxes.h"
#include "tools/core/tool_context.h"

namespace print_form_test {

using namespace filters;
using namespace platform;

namespace {

// A canvas that refuses the bitmap or throws while drawing it.
class FailingCanvas : public TCanvas {
public:
  // Chooses the failure: true throws from the draw call, false returns GDI_ERROR as a canvas that
  // refuses the bitmap would.
  bool raise = false;
  int calls = 0;
  int StretchDIBits(int, int, int, int, int, int, int, int, const void*, const TBitmapV4Header&, unsigned,
                    unsigned) override {
    // Counted before the throw, so a test can tell that drawing was reached even when it failed.
    ++calls;
    if (raise) throw std::runtime_error("canvas failed");
    return GDI_ERROR;
  }
};

// The dialog, drawing on the failing canvas while one is set.
class TestPrintForm : public TPrintForm {
public:
  using TPrintForm::TPrintForm;
  // A pointer to a canvas the test owns; null gives the form its real page canvas back.
  FailingCanvas* failing = nullptr;

protected:
  TCanvas* PageCanvas() const override { return failing ? failing : TPrintForm::PageCanvas(); }
};

// The images drawn on a recorded page, in page pixels.
std::vector<QRectF> PageImages(const TMetafile* page) {
  // Replays the recorded page on a device that logs each drawing. An entry without text is taken
  // for an image, so the result is empty when the page holds only text.
  pagetest::RecordingDevice device;
  QPainter painter(&device);
  page->Play(painter);
  painter.end();
  std::vector<QRectF> images;
  for (const pagetest::Drawn& d : device.drawn)
    if (d.text.isEmpty()) images.push_back(d.rect);
  return images;
}

std::vector<QString> PageTextsOf(const TMetafile* page) {
  std::vector<QString> texts;
  for (const pagetest::Drawn& d : pagetest::PageTexts(page)) texts.push_back(d.text);
  return texts;
}

class PrintFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The dialog's place outlives the form, so it is cleared here to keep one test from moving the
    // dialog of the next.
    TPrintForm::ForgetPlace();
    // Letter paper at 300 pixels per inch with unequal borders.
    printer->offsetX = 60, printer->offsetY = 90;
    doc.Alloc({30, 20});
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 30; ++x) {
        // Red grows with x up to 232 and green with y up to 228, both within a byte, so a moved or
        // swapped pixel changes the values compared later.
        unsigned p = unsigned(x * 8) << 16 | unsigned(y * 12) << 8 | unsigned(x + y);
        // Selected and transparent pixels keep their flags.
        if (x < 10) p |= 0x4000000;
        // Pixels with x below 10 in row 3 carry both flags, 0x5000000 together.
        if (y == 3) p |= 0x1000000;
        *doc.PixelAt(x, y) = p;
      }
    doc.FileName = "/pictures/doc.png";
    // Taken once the document is complete; the tests compare against it to show that the dialog
    // changed nothing, flags included.
    before = Pixels();
    oldImage = tools::Context().CurImage;
    tools::Context().CurImage = &doc;
  }
  // The document is a member of the fixture, so the global pointer must let go of it before it is
  // destroyed.
  void TearDown() override { tools::Context().CurImage = oldImage; }

  std::vector<unsigned> Pixels() const {
    std::vector<unsigned> v;
    for (int y = 0; y < doc.Height(); ++y)
      for (int x = 0; x < doc.Width(); ++x) v.push_back(*doc.PixelAt(x, y));
    return v;
  }
  const TMetafile* Page(TPrintForm& f) const { return f.PagePrinter1->GetPages(1); }

  // Must stay declared before scoped: members are initialised in order of declaration, and scoped
  // is built from this pointer.
  pagetest::FakePrinter* printer = new pagetest::FakePrinter;
  pagetest::ScopedPrinter scoped{printer};
  test_support::RecordingBoxes boxes;
  pixmora::UDBuffer doc;
  pixmora::UDBuffer* oldImage = nullptr;
  std::vector<unsigned> before;
};

TEST_F(PrintFormTest, ShowsThePageWithTheImageCentredAtItsPlacement) {
  TestPrintForm f(nullptr);
  EXPECT_EQ(f.PagePrinter1->Width(), 352);
  EXPECT_EQ(f.PagePrinter1->Height(), 352);
  EXPECT_EQ(f.PagePrinter1->MeasureUnit(), docking::muMillimeters);
  EXPECT_FALSE(f.PagePrinter1->ShowMargins());
  EXPECT_FALSE(f.PagePrinter1->ShowProgress());
  EXPECT_EQ(f.PagePrinter1->ZoomLocation(), docking::zlCenter);
  // Set before FormShow, because the dialog takes its first number of copies from the printer.
  printer->SetCopies(4);
  f.FormShow(&f);
  EXPECT_EQ(f.Zoom->GetAsInteger(), 28);
  EXPECT_EQ(f.Copies->GetAsInteger(), 4);
  EXPECT_EQ(f.PagePrinter1->Copies(), 4u);
  EXPECT_EQ(f.Orientation->ItemIndex(), 0);
  EXPECT_EQ(f.PagePrinter1->FileName(), "/pictures/doc.png");
  // 30 x 20 at three printer pixels each, one short; the printable area is
  // 2550 - 120 by 3300 - 180.
  EXPECT_EQ(f.PrintPlacement, (TPrintPlacement{(2430 - 89) / 2, (3120 - 59) / 2, 89, 59}));
  ASSERT_EQ(f.PagePrinter1->GetPageCount(), 1);
  const std::vector<QRectF> images = PageImages(Page(f));
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].size(), QSizeF(89, 59));
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(Pixels(), before);
}

TEST_F(PrintFormTest, MakesRoomForTheHeaderAndFooterBelowTheBorders) {
  TestPrintForm f(nullptr);
  f.FormShow(&f);
  docking::TPagePrinter& pp = *f.PagePrinter1;
  // The gutters are the page's unprintable borders, the base that the margins are measured from.
  const double top = pp.GetGutterTop(), bottom = pp.GetGutterBottom();
  TFont font;
  font.SetHeight(-30);
  // The automatic fonts are turned off so that the height of 30 set here decides the room: 15 more
  // at the top, half the height, and 20 more at the bottom, two thirds of it.
  pp.SetAutoHeaderFont(false);
  pp.SetAutoFooterFont(false);
  pp.SetHeaderFont(&font);
  pp.SetFooterFont(&font);
  f.RenderPage();
  EXPECT_DOUBLE_EQ(pp.MarginTop(), top + 15);
  EXPECT_DOUBLE_EQ(pp.MarginBottom(), bottom + 20);
  // Rendering again starts from the borders, not from the last margins.
  f.RenderPage();
  // Had the second rendering started from the last margins, the top would now be 30 above the
  // border value instead of 15.
  EXPECT_DOUBLE_EQ(pp.MarginTop(), top + 15);
  EXPECT_DOUBLE_EQ(pp.MarginBottom(), bottom + 20);
}

TEST_F(PrintFormTest, HandlersReachThePagePrinterAndRenderAgain) {
  TestPrintForm f(nullptr);
  f.FormShow(&f);
  const TPrintPlacement portrait = f.PrintPlacement;

  // Setting the index runs the handler, which passes the orientation on to both the page printer
  // and the printer and places the image anew.
  f.Orientation->SetItemIndex(1);
  EXPECT_EQ(f.PagePrinter1->Orientation(), poLandscape);
  EXPECT_EQ(printer->Orientation(), poLandscape);
  // Across the landscape page: 3300 less twice the portrait Y border.
  EXPECT_EQ(f.PrintPlacement.Left, (3300 - 180 - 89) / 2);
  // Left goes from (2430 - 89) / 2 = 1170 in portrait to (3300 - 180 - 89) / 2 = 1515 in
  // landscape.
  EXPECT_NE(f.PrintPlacement, portrait);
  EXPECT_EQ(PageImages(Page(f)).size(), 1u);

  // Stretching takes the smaller of 3120 / 30 = 104 and 2430 / 20 = 121.5. The image becomes 30 *
  // 104 - 1 = 3119 by 20 * 104 - 1 = 2079, and the zoom fields are disabled while the fit decides
  // the size.
  f.Stretch2Fit->SetChecked(true);
  EXPECT_FALSE(f.ImgZoom->Enabled());
  EXPECT_FALSE(f.ImgZoomLabel->Enabled());
  // The landscape area is 3120 x 2430: the width limits the scale to 104.
  EXPECT_EQ(f.PrintPlacement, (TPrintPlacement{0, (2430 - 2079) / 2, 3119, 2079}));
  f.Stretch2Fit->SetChecked(false);
  EXPECT_TRUE(f.ImgZoom->Enabled());
  EXPECT_TRUE(f.ImgZoomLabel->Enabled());

  // At 200% a picture pixel takes six printer pixels, so the size is 30 * 6 - 1 = 179 by 20 * 6 -
  // 1 = 119.
  f.ImgZoom->SetAsInteger(200);
  EXPECT_EQ(f.PrintPlacement.Width, 179);
  f.HorizPos->SetItemIndex(paStart);
  f.VertPos->SetItemIndex(paEnd);
  EXPECT_EQ(f.PrintPlacement.Left, 0);
  // At the end position the image touches the bottom of the 2430 high area, which puts its top at
  // 2311.
  EXPECT_EQ(f.PrintPlacement.Top, 2430 - 119);

  f.Copies->SetAsInteger(3);
  EXPECT_EQ(f.PagePrinter1->Copies(), 3u);
  // Zoom scales the preview in the page printer, while ImgZoom above changes the printed size.
  f.Zoom->SetAsInteger(50);
  EXPECT_EQ(f.PagePrinter1->ZoomPercent(), 50u);
  EXPECT_EQ(Pixels(), before);
}

TEST_F(PrintFormTest, TheHeaderAppliesWhenItsEditIsLeft) {
  TestPrintForm f(nullptr);
  f.FormShow(&f);
  f.Header->setText("Top &f");
  f.Footer->setText("Bottom line");
  EXPECT_EQ(f.PagePrinter1->FriendlyHeader(), "Top &f");
  EXPECT_EQ(f.PagePrinter1->FriendlyFooter(), "Bottom line");
  // Typing hands the texts to the page printer but does not render, so the recorded page still has
  // none.
  EXPECT_TRUE(PageTextsOf(Page(f)).empty());
  // Leaving the header renders the whole page, so the footer typed earlier appears with it; &f
  // becomes the document's file name without its folder.
  f.Header->OnExit(f.Header);
  const std::vector<QString> texts = PageTextsOf(Page(f));
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Top doc.png"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Bottom line"), texts.end());
}

TEST_F(PrintFormTest, TheDocumentStaysAsItWasThroughEveryRenderAndWayOut) {
  {
    TestPrintForm f(nullptr);
    f.FormShow(&f);
    f.OrientationClick(&f);
    f.ParamsChanged(&f);
    EXPECT_EQ(Pixels(), before);
    f.PrintBtnClick(&f);
    EXPECT_EQ(f.ModalResult(), mrOk);
    // One job in all: the renderings before the click recorded pages without starting the printer.
    EXPECT_EQ(printer->Count("begin"), 1);
    EXPECT_EQ(printer->Count("end"), 1);
    EXPECT_EQ(f.PagePrinter1->GetPageCount(), 0);
    EXPECT_EQ(Pixels(), before);
    // After the run nothing renders from the freed copy.
    f.ParamsChanged(&f);
    EXPECT_EQ(f.PagePrinter1->GetPageCount(), 0);
  }
  TestPrintForm f(nullptr);
  f.FormShow(&f);
  f.CancelBtnClick(&f);
  EXPECT_EQ(f.ModalResult(), mrCancel);
  // Still the job of the first form, so cancelling started none.
  EXPECT_EQ(printer->Count("begin"), 1);
  EXPECT_EQ(Pixels(), before);
}

TEST_F(PrintFormTest, AFailingBeginDocOrCanvasLeavesTheDocumentAndThePagePrinterUsable) {
  TestPrintForm f(nullptr);
  f.FormShow(&f);
  // BeginDoc fails: the text file it would write cannot be made.
  f.PagePrinter1->SetPrintToFile(true);
  f.PagePrinter1->SetFileName("/nonexistent-folder/page.txt");
  // The exception reaches the caller; the document must be unchanged even when no page was begun.
  EXPECT_ANY_THROW(f.RenderPage());
  EXPECT_EQ(Pixels(), before);
  // Printing to a file is switched off again so that the next failure can come only from the
  // canvas.
  f.PagePrinter1->SetPrintToFile(false);

  FailingCanvas canvas;
  canvas.raise = true;
  f.failing = &canvas;
  EXPECT_THROW(f.RenderPage(), std::runtime_error);
  EXPECT_EQ(canvas.calls, 1);
  EXPECT_EQ(Pixels(), before);
  // The page printer must have left its printing state although drawing threw, or the rendering
  // below could not begin a new document.
  EXPECT_FALSE(f.PagePrinter1->Printing());
  f.failing = nullptr;
  f.RenderPage();
  EXPECT_EQ(PageImages(Page(f)).size(), 1u);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PrintFormTest, ARefusingCanvasShowsErrPrnAndThePageHasNoImage) {
  TestPrintForm f(nullptr);
  f.FormShow(&f);
  f.Header->setText("Header");
  FailingCanvas canvas;
  f.failing = &canvas;
  // Setting the header did not render, so this is the one rendering on the refusing canvas and the
  // reason for exactly one message box.
  f.ParamsChanged(&f);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "ErrPrn");
  EXPECT_EQ(boxes.shown[0].caption, "Err");
  EXPECT_EQ(boxes.shown[0].flags, unsigned(MB_ICONEXCLAMATION));
  // A refused image does not end the page: it is finished with its header and merely lacks the
  // picture.
  ASSERT_EQ(f.PagePrinter1->GetPageCount(), 1);
  EXPECT_TRUE(PageImages(Page(f)).empty());
  const std::vector<QString> texts = PageTextsOf(Page(f));
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Header"), texts.end());
  EXPECT_EQ(Pixels(), before);
}

TEST_F(PrintFormTest, WithoutMemoryForTheCopyItSaysNoMemAndClosesCancelled) {
  // The document was allocated in SetUp, before this limit, so it is the dialog's copy that fails.
  // The call returns the old limit.
  const std::uint64_t old = rasteron::Buffer::SetAllocLimit(64);
  TestPrintForm f(nullptr);
  // No timer is needed to close the dialog: it ends by itself with mrCancel when the copy fails.
  const TModalResult result = f.ShowModal();
  // Restored before the checks, since a failed ASSERT leaves the test and the limit would stay in
  // force for later ones.
  rasteron::Buffer::SetAllocLimit(old);
  EXPECT_EQ(result, mrCancel);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "NoMem");
  EXPECT_EQ(boxes.shown[0].caption, "Err");
  EXPECT_EQ(f.PagePrinter1->GetPageCount(), 0);
  EXPECT_EQ(Pixels(), before);
}

// Runs the dialog modally; once it is up, inside runs with it (and ends it).
TModalResult RunModal(TPrintForm& f, const std::function<void()>& inside) {
  // Queued before ShowModal, which blocks. The captured references stay valid because ShowModal
  // returns before this function does.
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.isVisible(); }));
    f.activateWindow();
    // Key events and focus need an active window, so being visible is not enough.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    inside();
  });
  return f.ShowModal();
}

TEST_F(PrintFormTest, EscapeCancelsWithTwoAndPrintGivesOne) {
  TestPrintForm esc(nullptr);
  EXPECT_EQ(RunModal(esc,
                     [&] {
                       // The focus is put in an edit field to show that Escape still reaches the
                       // dialog from there.
                       esc.ImgZoom->setFocus();
                       QTest::keyClick(esc.ImgZoom, Qt::Key_Escape);
                     }),
            mrCancel);
  EXPECT_EQ(printer->Count("begin"), 0);
  TestPrintForm print(nullptr);
  EXPECT_EQ(RunModal(print, [&] { QTest::mouseClick(print.PrintBtn, Qt::LeftButton); }), mrOk);
  EXPECT_EQ(printer->Count("begin"), 1);
  EXPECT_EQ(Pixels(), before);
}

TEST_F(PrintFormTest, OpensWhereItLastClosedForTheRun) {
  {
    // This form is gone before the next is built, so the position 123, 87 can only come from what
    // outlives a form.
    TestPrintForm f(nullptr);
    f.SetBounds(123, 87, f.Width(), f.Height());
  }
  TestPrintForm again(nullptr);
  EXPECT_EQ(again.Left(), 123);
  EXPECT_EQ(again.Top(), 87);
}

}  // namespace

}  // namespace print_form_test
