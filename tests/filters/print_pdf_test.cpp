// The print dialog on the PDF printer: a picture of four coloured quadrants
// printed at 300 dpi, centred at 100%, rendered back with pdftoppm; each
// quadrant's colour lies where the placement says, and the header's file
// name and the footer are text of the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <QFile>
#include <QImage>
#include <QStandardPaths>

#include "app/document/udbuffer.h"
#include "app/forms/image_forms.h"
#include "app/services/progress.h"
#include "filters/print/print_form.h"
#include "platform/printers.h"
#include "platform/stdctrls.h"
#include "tests/docking/page_fakes.h"
#include "tests/support/message_boxes.h"
#include "tests/support/temp_dir.h"
#include "tools/core/tool_context.h"

namespace print_pdf_test {

using namespace filters;
using namespace platform;

namespace {

// Shrink is the number of printer pixels to one rendered pixel, here 6. It is an integer division,
// so RenderDpi must divide Dpi evenly or the expected positions would drift.
constexpr int Dpi = 300, RenderDpi = 50, Shrink = Dpi / RenderDpi;
// Any two of these differ by far more than twice Near's tolerance in at least one channel, so a
// pixel cannot match two quadrants.
constexpr unsigned Red = 0xE01010, Green = 0x10C010, Blue = 0x1010E0, Yellow = 0xF0E020;

// Runs the command through the shell and collects its standard output. If the pipe cannot be
// opened the result is empty, and the caller's search for text then fails.
std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  // Appends exactly the bytes read, so output longer than the buffer or without a closing zero is
  // kept whole.
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

bool Near(QRgb pixel, unsigned colour) {
  const int r = int(colour >> 16 & 255), g = int(colour >> 8 & 255), b = int(colour & 255);
  // Each channel may be off by up to 23, which leaves room for conversion and smoothing: a red of
  // 224 accepts 201 to 247.
  return std::abs(qRed(pixel) - r) < 24 && std::abs(qGreen(pixel) - g) < 24 && std::abs(qBlue(pixel) - b) < 24;
}

// Slightly tinted paper still counts as white; yellow does not, because its blue is only 32.
bool White(QRgb pixel) { return qRed(pixel) > 240 && qGreen(pixel) > 240 && qBlue(pixel) > 240; }

TEST(PrintPdf, TheQuadrantsLandWhereThePlacementSaysWithHeaderAndFooter) {
  const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  ASSERT_FALSE(pdftoppm.isEmpty() || pdftotext.isEmpty()) << "poppler-utils is needed: scripts/deps.sh installs it";
  test_support::TempDir dir;
  test_support::RecordingBoxes boxes;
  auto* printer = new TPrinter;
  pagetest::ScopedPrinter scoped(printer);
  printer->SetPrinterIndex(int(printer->Printers().size()) - 1);
  ASSERT_TRUE(printer->IsPdfPrinter());
  // The resolution is set before the dialog opens, since the placement is computed in printer
  // pixels.
  printer->SetResolution(Dpi);
  printer->SetOutputFileName(QString::fromStdString(dir / "page.pdf"));

  pixmora::UDBuffer doc;
  doc.Alloc({300, 200});
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x)
      // The flag byte set throughout: it must not reach the page.
      *doc.PixelAt(x, y) = 0x05000000u | (y < 100 ? (x < 150 ? Red : Green) : (x < 150 ? Blue : Yellow));
  doc.FileName = "/pictures/quadrants.png";
  pixmora::UDBuffer* previous = tools::Context().CurImage;
  tools::Context().CurImage = &doc;

  TPrintForm f(nullptr);
  f.FormShow(&f);
  f.Header->setText("&f");
  f.Footer->setText("Printed by the footer");
  // Setting the texts does not render them; this call does, and it also brings the placement up to
  // date.
  f.ParamsChanged(&f);
  const TPrintPlacement p = f.PrintPlacement;
  f.PrintBtnClick(&f);
  // Put back before the next ASSERT, which could leave the test while the global pointer still
  // names a local document.
  tools::Context().CurImage = previous;
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(f.ModalResult(), mrOk);
  ASSERT_TRUE(QFile::exists(QString::fromStdString(dir / "page.pdf")));
  // The PDF printer has no unprintable border: the printable area is the page.
  EXPECT_EQ(p.Width, 899);
  // At 100% and 300 dpi a picture pixel takes three printer pixels, and the size is one short: 200
  // * 3 - 1 = 599.
  EXPECT_EQ(p.Height, 599);
  EXPECT_EQ(p.Left, (printer->GetDeviceCaps(PHYSICALWIDTH) - 899) / 2);
  EXPECT_EQ(p.Top, (printer->GetDeviceCaps(PHYSICALHEIGHT) - 599) / 2);

  const std::string pdf = dir / "page.pdf", png = dir / "page";
  // With -singlefile the picture is written to the given name plus .png, without a page number,
  // which is the name opened below.
  ASSERT_EQ(std::system(("'" + pdftoppm.toStdString() + "' -r " + std::to_string(RenderDpi) + " -png -singlefile '" +
                         pdf + "' '" + png + "'")
                            .c_str()),
            0);
  const QImage page(QString::fromStdString(png + ".png"));
  ASSERT_FALSE(page.isNull());
  // Kept as fractions: the width of 899 becomes 149.83 rendered pixels, and rounding here would
  // use up the tolerance of the edge checks.
  const double left = double(p.Left) / Shrink, top = double(p.Top) / Shrink;
  const double right = double(p.Left + p.Width) / Shrink, bottom = double(p.Top + p.Height) / Shrink;
  const double midX = (left + right) / 2, midY = (top + bottom) / 2;
  // The sample points are the quadrants' centres, each about 37 pixels from the sides and 25 from
  // the top and bottom, so smoothing at the edges cannot reach them.
  const struct {
    double x, y;
    unsigned colour;
  } quadrants[] = {{(left + midX) / 2, (top + midY) / 2, Red},
                   {(midX + right) / 2, (top + midY) / 2, Green},
                   {(left + midX) / 2, (midY + bottom) / 2, Blue},
                   {(midX + right) / 2, (midY + bottom) / 2, Yellow}};
  for (const auto& q : quadrants) {
    SCOPED_TRACE(q.colour);
    EXPECT_TRUE(Near(page.pixel(int(q.x), int(q.y)), q.colour));
  }
  // The picture's edges, within a pixel of the rendering.
  const int row = int((top + midY) / 2);
  // These stay -1 if the row is blank, which fails the edge checks below.
  int first = -1, last = -1;
  for (int x = 0; x < page.width(); ++x)
    if (!White(page.pixel(x, row))) {
      if (first < 0) first = x;
      last = x;
    }
  EXPECT_NEAR(first, left, 1.0);
  // The last coloured pixel belongs to the picture, so one is added to compare it with the edge
  // just past it.
  EXPECT_NEAR(last + 1, right, 1.0);
  const int column = int((left + midX) / 2);
  first = last = -1;
  // The scan reaches only 20 pixels beyond the picture, to keep the header and footer text from
  // being taken for its edge.
  for (int y = int(top) - 20; y < int(bottom) + 20; ++y)
    if (!White(page.pixel(column, y))) {
      if (first < 0) first = y;
      last = y;
    }
  EXPECT_NEAR(first, top, 1.0);
  EXPECT_NEAR(last + 1, bottom, 1.0);
  // The boundaries between the quadrants.
  EXPECT_TRUE(Near(page.pixel(int(midX) - 2, row), Red));
  // Two pixels to either side of the middle avoid the one where both colours may be blended.
  EXPECT_TRUE(Near(page.pixel(int(midX) + 2, row), Green));

  // The closing dash sends the extracted text to standard output, where Output reads it.
  const std::string text = Output("'" + pdftotext.toStdString() + "' '" + pdf + "' -");
  EXPECT_NE(text.find("quadrants.png"), std::string::npos) << text;
  EXPECT_NE(text.find("Printed by the footer"), std::string::npos) << text;
}

// The status line of the image window.
class StatusLine : public pixmora::TProgressView {
public:
  void ShowProgressBar(int) override {}
  void SetProgressPosition(int) override {}
  void HideProgressBar() override {}
  void InvalidateView() override {}
  // Keeps the last text only; the other calls do nothing, as the test looks at nothing else.
  void SetStatusText(const QString& text) override { shown = text; }
  void RepaintStatusBar() override {}
  bool CancelVisible() const override { return false; }
  void EnableMainWindow(bool) override {}
  void ProcessMessages() override {}
  QString shown;
};

// Without a file name the page goes to the documents folder under the
// picture's name, a second print beside the first, and the status line says
// where each went.
TEST(PrintPdf, APageWithoutAFileNameIsNamedAfterThePictureAndSaysWhereItWent) {
  test_support::TempDir home;
  // The environment belongs to the whole process, so the old values are kept and set again at the
  // end.
  const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("HOME", QByteArray::fromStdString(home.path()));
  // Moved along with HOME because the user's configuration can name another documents folder.
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home / "config"));
  test_support::RecordingBoxes boxes;
  auto* printer = new TPrinter;
  pagetest::ScopedPrinter scoped(printer);
  printer->SetPrinterIndex(int(printer->Printers().size()) - 1);
  printer->SetResolution(72);
  StatusLine status;
  pixmora::TProgressView* oldView = pixmora::Progress().View();
  // The view is a local object, so the old one must be set again before the test ends.
  pixmora::Progress().SetView(&status);

  pixmora::UDBuffer doc;
  doc.Alloc({30, 20});
  doc.FileName = "/pictures/garden.jpg";
  pixmora::UDBuffer* previous = tools::Context().CurImage;
  tools::Context().CurImage = &doc;
  // The same picture is printed twice. The first file is still there on the second pass, so that
  // page must take the name with the 2 instead of replacing it.
  for (const char* name : {"garden.pdf", "garden 2.pdf"}) {
    TPrintForm f(nullptr);
    f.FormShow(&f);
    f.PrintBtnClick(&f);
    const std::string path = home / ("Documents/" + std::string(name));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(path))) << name;
    // Only the end of the message is compared, a space and the full path, so its wording may
    // change.
    EXPECT_TRUE(status.shown.endsWith(QString::fromStdString(" " + path))) << status.shown.toStdString();
  }
  tools::Context().CurImage = previous;
  pixmora::Progress().SetView(oldView);
  EXPECT_TRUE(boxes.shown.empty());
  qputenv("HOME", oldHome);
  qputenv("XDG_CONFIG_HOME", oldConfig);
}

}  // namespace

}  // namespace print_pdf_test
