// The printer stand-in without a printer and with the PDF printer; the
// metafile that pages are recorded in; the progress bar's steps.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include <QApplication>
#include <QByteArray>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QTimer>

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
  // The PDF printer closes the list. The fixture below relies on this when it picks the last
  // index.
  EXPECT_EQ(printer.Printers().back(), "PDF");
  printer.SetPrinterIndex(-1);
  EXPECT_EQ(printer.Device(), nullptr);
  // Wrapped as functions so that each call is tried by itself and one exception does not hide the
  // next.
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
  // The count is the first index past the end and is refused, whereas -1 is accepted and means no
  // printer.
  EXPECT_THROW(printer.SetPrinterIndex(int(printer.Printers().size())), EPrinter);
  EXPECT_FALSE(printer.Printing());
}

// The permission bits of a file, or 0 if stat fails. The mask 07777 drops the file type that
// st_mode also carries.
unsigned ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

// An environment variable set for a scope, then put back.
class EnvironmentSwap {
public:
  // The initialisers save the old state before the body overwrites it. had_ is needed because
  // qgetenv gives an empty result both for an unset variable and for an empty one. The name is
  // kept as a pointer, so the string must outlive the object, as a literal does.
  EnvironmentSwap(const char* name, const std::string& value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
    qputenv(name, QByteArray::fromStdString(value));
  }
  ~EnvironmentSwap() {
    if (had_) qputenv(name_, old_);
    else qunsetenv(name_);
  }

private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

// Gives each test the PDF printer at 300 dots per inch and a file holding "old" at the output
// path, so that an untouched file can be told from a replaced one. dir is declared before path,
// which is built from it.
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
  // Pixels to millimetres: a page 2480 pixels wide gives 2480 * 25.4 / 300 = 209.97, within half a
  // millimetre of the 210 of A4.
  const double wmm = w * 25.4 / 300, hmm = h * 25.4 / 300;  // letter or A4 by the locale
  EXPECT_TRUE((std::abs(wmm - 215.9) < 0.5 && std::abs(hmm - 279.4) < 0.5) ||
              (std::abs(wmm - 210) < 0.5 && std::abs(hmm - 297) < 0.5))
      << w << " x " << h;
  EXPECT_EQ(printer.PageWidth(), w);
  printer.SetOrientation(poLandscape);
  // Landscape swaps the sides, so the new width is the old height.
  EXPECT_EQ(printer.GetDeviceCaps(PHYSICALWIDTH), h);
}

// Qt's page set-up dialog scales the application's default font by its point
// size for its page preview (to a quarter): the default font has one, the
// size its pixels have, and the preview draws with no size below zero.
TEST_F(PdfPrinter, PageSetUpPreviewsItsPageWithAFontOfAPositiveSize) {
  const QFont font = QApplication::font();
  EXPECT_GT(font.pointSizeF(), 0);
  EXPECT_EQ(QFontInfo(font).pixelSize(), 11);
  // Static because the message handler is a plain function pointer and its lambda can capture
  // nothing. It outlives the test, so it is cleared in case the test is repeated.
  static QStringList warnings;
  warnings.clear();
  const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
    if (m.contains(QLatin1String("Point size"))) warnings << m;
  });
  bool shown = false;
  // Queued before the dialog opens, because ExecutePageSetup does not return while it is up. The
  // timer fires in the dialog's own event loop, grab makes the preview draw, and close lets the
  // call return false.
  QTimer::singleShot(0, [&] {
    if (QWidget* dialog = QApplication::activeModalWidget()) {
      shown = true;
      dialog->grab();
      dialog->close();
    }
  });
  EXPECT_FALSE(printer.ExecutePageSetup(nullptr));
  // Put back before the checks, so that Qt's messages go their usual way again.
  qInstallMessageHandler(previous);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}

TEST_F(PdfPrinter, TheFileAppearsWholeAtEndDocAndAnAbortLeavesTheOldOne) {
  printer.BeginDoc();
  printer.Canvas()->TextOut(100, 100, "one");
  printer.NewPage();
  EXPECT_EQ(printer.PageNumber(), 2);
  printer.Abort();
  EXPECT_TRUE(printer.Aborted());
  EXPECT_EQ(test_support::ReadFile(path), "old");
  // No temporary file may stay behind in the folder, neither here nor after EndDoc.
  EXPECT_EQ(dir.List(), std::vector<std::string>{"out.pdf"});

  printer.BeginDoc();
  printer.Canvas()->TextOut(100, 100, "two");
  // The page is drawn but the document is not ended, so the path must still hold the old file.
  EXPECT_EQ(test_support::ReadFile(path), "old");
  printer.EndDoc();
  EXPECT_FALSE(printer.Printing());
  EXPECT_EQ(test_support::ReadFile(path).substr(0, 5), "%PDF-");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"out.pdf"});
}

TEST_F(PdfPrinter, AFolderThatCannotBeWrittenIsRefusedBeforePrinting) {
  printer.SetOutputFileName(QString::fromStdString(dir / "missing/out.pdf"));
  // The unusable path is accepted when it is set; the refusal comes with BeginDoc.
  EXPECT_THROW(printer.BeginDoc(), EPrinter);
  EXPECT_FALSE(printer.Printing());
}

TEST_F(PdfPrinter, AReplacedFileKeepsItsPermissions) {
  // Under the common umask of 022 a new file would get 0644, so 0640 shows that the mode was
  // carried over.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  printer.BeginDoc();
  printer.EndDoc();
  EXPECT_EQ(test_support::ReadFile(path).substr(0, 5), "%PDF-");
  EXPECT_EQ(ModeOf(path), 0640u);
}

// Without a file name the page goes to the documents folder of the home; a
// fresh home has none yet.
TEST(PdfPrinterWithoutAFileName, MakesTheDocumentsFolderAndKeepsEarlierPrints) {
  test_support::TempDir home;
  // XDG_CONFIG_HOME is set as well, because the user's folder settings are read from there and
  // could send the documents folder outside the temporary home.
  const EnvironmentSwap homeVar("HOME", home.path()), config("XDG_CONFIG_HOME", home / "config");
  TPrinter printer;
  printer.SetPrinterIndex(int(printer.Printers().size()) - 1);
  printer.SetResolution(72);
  const auto print = [&printer](const char* text) {
    printer.BeginDoc();
    printer.Canvas()->TextOut(10, 10, text);
    printer.EndDoc();
  };
  print("one");
  const std::string first = home / "Documents/Untitled.pdf";
  ASSERT_TRUE(std::filesystem::exists(first));
  const std::string firstBytes = test_support::ReadFile(first);
  // umask can be read only by setting it, so it is put back at once. With a mask of 022 the
  // expected mode is 0666 & ~022 = 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(ModeOf(first), unsigned(0666 & ~mask));
  print("two");
  EXPECT_EQ(test_support::ReadFile(first), firstBytes);
  EXPECT_EQ(test_support::ReadFile(home / "Documents/Untitled 2.pdf").substr(0, 5), "%PDF-");
  // A slash in the title would name a folder, so it becomes an underscore in the file name.
  printer.SetTitle("a/b");
  print("three");
  EXPECT_TRUE(std::filesystem::exists(home / "Documents/a_b.pdf"));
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
  // Half scale maps the blue square to x 0 to 49 and the red image to 50 to 99: the pixel at 10,
  // 10 comes from about 20, 20 on the page, the one at 90, 40 from about 180, 80.
  p.scale(0.5, 0.5);
  page.Play(p);
  p.end();
  EXPECT_EQ(out.pixel(10, 10), qRgb(0, 0, 255));
  EXPECT_EQ(out.pixel(90, 40), qRgb(255, 0, 0));
}

// StepIt and SetPosition treat the end differently. With a maximum of 3 and a step of 1, the
// fourth step goes on from 3 to 1, while setting 10 stops at 3.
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
