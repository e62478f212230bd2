// The Edit menu and scanning in pixmora itself: a PNG named on the command
// line, Invert selection (everything selected), Copy, Paste as new, Delete
// in the new window, and Acquire from SANE's test device.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QWidget>

#include "app/document/udbuffer.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "imaging/gfxfile.h"
#include "tests/scenario/scenario.h"
#include "tests/support/temp_dir.h"

namespace edit_scenario_test {

using scenario::Scenario;

namespace {

const QString ImageWindow = QStringLiteral("TImageForm");

// The colour index is (x / 10 + y / 10) % 4, so the picture is made of 10-pixel squares whose
// colours step along both axes. Pixel (5, 5) gets index 0, 0x2060C0, and (15, 5) gets index 1,
// 0xE0A020; the test reads those two back from the pasted copy, so the square size and colour
// order must stay in step with it.
void WriteBands(const std::string& path, int w, int h) {
  rasteron::Buffer b;
  b.Alloc({w, h});
  static const unsigned colours[] = {0x2060C0, 0xE0A020, 0x20A060, 0xC03030};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) *b.PixelAt(x, y) = colours[(x / 10 + y / 10) % 4];
  rasteron::GFXSaveParams p;
  ASSERT_TRUE(rasteron::GFXFile::Save(b, path, nullptr, &p));
}

// SANE's test device in a configuration folder of the test's own.
void WriteSaneConfig(const QString& dir) {
  QDir().mkpath(dir);
  QFile dll(dir + QStringLiteral("/dll.conf"));
  ASSERT_TRUE(dll.open(QIODevice::WriteOnly));
  // dll.conf lists the backends SANE loads. Naming only "test" keeps the scan independent of any
  // scanner attached to the machine.
  dll.write("test\n");
  QFile test(dir + QStringLiteral("/test.conf"));
  ASSERT_TRUE(test.open(QIODevice::WriteOnly));
  // The scan's expected size follows from these values: the corner is in millimetres, so 80 / 25.4
  // * 50 = 157.5 and 60 / 25.4 * 50 = 118.1, which the test checks as 157 x 118.
  test.write(
      "number_of_devices 1\nmode Color\ndepth 8\nresolution 50.0\ntest-picture \"Color pattern\"\n"
      "br_x 80.0\nbr_y 60.0\n");
}

TEST(EditScenario, InvertCopyPasteAsNewDeleteAndAcquire) {
  test_support::TempDir dir;
  const std::string png = dir / "bands.png";
  WriteBands(png, 160, 100);
  const QString sane = QString::fromStdString(dir / "sane");
  WriteSaneConfig(sane);
  const QByteArray oldSane = qgetenv("SANE_CONFIG_DIR");
  // Set before Run, since the program runs inside this process and takes its SANE settings from
  // this environment.
  qputenv("SANE_CONFIG_DIR", sane.toUtf8());
  Scenario scenario;
  scenario.Run({QString::fromStdString(png)}, [&](Scenario& s) {
    QWidget* first = s.WaitForWindow(ImageWindow);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(pixmora::ImgFormCount, 1);
    ASSERT_TRUE(s.Trigger(QStringLiteral("InvertSel1")));
    pixmora::UDBuffer& doc = pixmora::ImgForms[0]->Doc;
    EXPECT_TRUE(bool(doc.Outline));
    // The selection's right and bottom are inclusive, so a full selection of 160 x 100 ends at 159
    // and 99.
    EXPECT_EQ(doc.SelRight, 159);
    EXPECT_EQ(doc.SelBottom, 99);
    Scenario::Pump(400);
    s.Shoot(QStringLiteral("selected"));

    ASSERT_TRUE(s.Trigger(QStringLiteral("Copy1")));
    ASSERT_TRUE(s.Trigger(QStringLiteral("PasteAsNew1")));
    ASSERT_TRUE(Scenario::WaitUntil([] { return pixmora::ImgFormCount == 2; }));
    pixmora::UDBuffer& copy = pixmora::ImgForms[1]->Doc;
    EXPECT_EQ(copy.Width(), 160);
    EXPECT_EQ(copy.Height(), 100);
    // The mask drops the top byte, leaving only the colour to compare.
    EXPECT_EQ(*copy.PixelAt(5, 5) & 0xFFFFFF, 0x2060C0u);
    EXPECT_EQ(*copy.PixelAt(15, 5) & 0xFFFFFF, 0xE0A020u);
    // Side by side, so both show.
    pixmora::ImgForms[0]->move(20, 120);
    pixmora::ImgForms[1]->move(560, 120);
    Scenario::Pump(400);
    s.Shoot(QStringLiteral("two-windows"));

    ASSERT_TRUE(s.Trigger(QStringLiteral("Delete1")));
    const unsigned back = *copy.PixelAt(0, 0);
    // The colour left by Delete is not fixed here: pixel (0, 0) serves as the reference. A step of
    // 7 is smaller than the 10-pixel squares, so every square is sampled at least once.
    for (int y = 0; y < copy.Height(); y += 7)
      for (int x = 0; x < copy.Width(); x += 7) ASSERT_EQ(*copy.PixelAt(x, y), back) << x << "," << y;
    EXPECT_EQ(*doc.PixelAt(5, 5) & 0xFFFFFF, 0x2060C0u);  // the original keeps its picture
    Scenario::Pump(300);
    s.Shoot(QStringLiteral("deleted"));
    s.ShootWindow(pixmora::ImgForms[1], QStringLiteral("deleted-window"));

    ASSERT_TRUE(s.Trigger(QStringLiteral("Acquire1")));
    ASSERT_TRUE(Scenario::WaitUntil([] { return pixmora::ImgFormCount == 3; }));
    pixmora::UDBuffer& scan = pixmora::ImgForms[2]->Doc;
    EXPECT_EQ(scan.Width(), 157);
    EXPECT_EQ(scan.Height(), 118);
    EXPECT_EQ(scan.NeedsSaveAs, 1);
    pixmora::ImgForms[2]->move(300, 420);
    Scenario::Pump(400);
    s.Shoot(QStringLiteral("scanned"));
    s.ShootWindow(pixmora::ImgForms[2], QStringLiteral("scanned-window"));
  });
  // A failed ASSERT in the script leaves only the lambda, so the old value is still put back for
  // tests that run later in this process.
  qputenv("SANE_CONFIG_DIR", oldSane);
  EXPECT_TRUE(scenario.ScriptRan());
}

}  // namespace

}  // namespace edit_scenario_test
