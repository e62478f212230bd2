// Printing in pixmora itself: the photograph opened, File > Print with the
// PDF printer writing into the test's folder, Stretch to Fit, a header and a
// footer, Print; the page rendered back into the shots folder shows the
// photograph across the printable width with both lines, and the document
// is as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <QImage>
#include <QStandardPaths>

#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "components/kit/spin_edit.h"
#include "filters/print/print_form.h"
#include "platform/stdctrls.h"
#include "tests/scenario/scenario.h"
#include "tests/support/data.h"
#include "tests/support/temp_dir.h"

namespace print_scenario_test {

using scenario::Pixels;
using scenario::Scenario;

namespace {

int DarkPixels(const QImage& page, const QRect& r) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += qGray(page.pixel(x, y)) < 128;
  return n;
}

TEST(PrintScenario, ThePhotographStretchedAcrossThePageWithHeaderAndFooter) {
  const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
  ASSERT_FALSE(pdftoppm.isEmpty()) << "pdftoppm (poppler-utils) is needed: scripts/deps.sh installs it";
  test_support::TempDir dir;
  const QString pdf = QString::fromStdString(dir / "photo.pdf");
  Scenario scenario;
  const QString photo = QString::fromStdString(test_support::DataPath("tools/photo.jpg"));
  filters::TPrintPlacement placement;
  const int code = scenario.Run({photo}, [&](Scenario& s) {
    ASSERT_NE(s.WaitForWindow(QStringLiteral("TImageForm")), nullptr);
    const pixmora::UDBuffer& doc = pixmora::ImageForm->Doc;
    const std::vector<unsigned> before = Pixels(doc);
    ASSERT_TRUE(scenario::UsePdfPrinter(150, pdf));
    s.WhileModal([&] { ASSERT_TRUE(s.Trigger(QStringLiteral("Print1"))); },
                 [&](QWidget* dialog) {
                   auto* f = qobject_cast<filters::TPrintForm*>(dialog);
                   ASSERT_NE(f, nullptr);
                   s.Click(f->Stretch2Fit, QPoint(6, f->Stretch2Fit->height() / 2));
                   ASSERT_TRUE(f->Stretch2Fit->Checked());
                   f->Header->setFocus();
                   s.Type(f->Header, QStringLiteral("&f"));
                   f->Footer->setFocus();
                   s.Type(f->Footer, QStringLiteral("&cPrinted by the print scenario"));
                   f->Zoom->setFocus();
                   Scenario::Pump(200);
                   EXPECT_TRUE(s.ShootWindow(dialog, QStringLiteral("print-dialog")));
                   placement = f->PrintPlacement;
                   s.Click(f->PrintBtn, QPoint(10, 10));
                 });
    EXPECT_TRUE(scenario.Boxes().empty());
    EXPECT_EQ(Pixels(doc), before);
  });
  EXPECT_EQ(code, 0);
  ASSERT_TRUE(scenario.ScriptRan());

  const QString png = scenario.ShotDir() + QStringLiteral("/page");
  const std::string command =
      "'" + pdftoppm.toStdString() + "' -r 50 -png -singlefile '" + pdf.toStdString() + "' '" + png.toStdString() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const QImage page(png + QStringLiteral(".png"));
  ASSERT_FALSE(page.isNull());
  // 150 dpi printed, 50 rendered: a third. The photograph is as wide as the
  // page (the PDF printer has no border), in the middle of it.
  EXPECT_LE(placement.Left, 1);
  EXPECT_NEAR(placement.Width, page.width() * 3, 4);
  const int middle = (placement.Top + placement.Height / 2) / 3;
  int coloured = 0;
  for (int x = 0; x < page.width(); ++x) {
    const QRgb p = page.pixel(x, middle);
    coloured += !(qRed(p) > 245 && qGreen(p) > 245 && qBlue(p) > 245);
  }
  EXPECT_GT(coloured, page.width() * 9 / 10);
  // The header's file name at the top, the footer at the bottom.
  EXPECT_GT(DarkPixels(page, QRect(0, 0, page.width() / 2, placement.Top / 3)), 20);
  const int below = (placement.Top + placement.Height) / 3 + 2;
  EXPECT_GT(DarkPixels(page, QRect(page.width() / 4, below, page.width() / 2, page.height() - below)), 20);
}

}  // namespace

}  // namespace print_scenario_test
