// pixmora started as a user starts it: on an image, on nothing, on a file it
// cannot read.
#include <gtest/gtest.h>

#include <QWidget>

#include "tests/scenario/scenario.h"
#include "tests/support/data.h"

using scenario::Scenario;

namespace {

const QString ImageWindow = QStringLiteral("TImageForm");

QString Fixture(const char* relative) { return QString::fromStdString(test_support::DataPath(relative)); }

TEST(StartupScenario, OnAPngShowsItsWindowFittedToTheImage) {
  Scenario s;
  const int code = s.Run({Fixture("png/good/rgb8.png")}, [](Scenario& s) {
    QWidget* window = s.WaitForWindow(ImageWindow);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(s.Windows(ImageWindow).size(), 1u) << "a file given: no blank beside it";
    // A 19 x 13 image gets the smallest window, enlarged by a whole factor;
    // the view inside shows it whole.
    QWidget* view = Scenario::Child(window, QStringLiteral("TBuffer"));
    ASSERT_NE(view, nullptr);
    const int zoom = view->width() / 19;
    EXPECT_GT(zoom, 1);
    EXPECT_EQ(view->size(), QSize(19 * zoom, 13 * zoom));
    EXPECT_TRUE(view->isVisible());
    EXPECT_NE(s.WindowTitled(Fixture("png/good/rgb8.png") + QStringLiteral(" [%1%]").arg(zoom * 100)), nullptr);
    s.Shoot(QStringLiteral("screen"));
    s.ShootWindow(window, QStringLiteral("image-window"));
  });
  EXPECT_TRUE(s.ScriptRan());
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(s.Boxes().empty());
}

TEST(StartupScenario, OnNothingShowsOneUntouchedBlank) {
  Scenario s;
  const int code = s.Run({}, [](Scenario& s) {
    QWidget* window = s.WaitForWindow(ImageWindow);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(s.Windows(ImageWindow).size(), 1u);
    EXPECT_NE(s.WindowTitled(QStringLiteral("Untitled 1 [100%]")), nullptr);
    QWidget* view = Scenario::Child(window, QStringLiteral("TBuffer"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->size(), QSize(384, 288));
    // Blank is the background colour throughout, as the screen shows it.
    const QImage shot = view->grab().toImage();
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 2), shot.pixelColor(0, 0));
    EXPECT_EQ(shot.pixelColor(shot.width() - 1, shot.height() - 1), shot.pixelColor(0, 0));
    s.Shoot(QStringLiteral("screen"));
  });
  EXPECT_TRUE(s.ScriptRan());
  EXPECT_EQ(code, 0);
}

TEST(StartupScenario, OnAnUnreadableFileSaysWhyAndLeavesABlank) {
  Scenario s;
  const int code = s.Run({Fixture("png/bad/crc_ihdr.png")}, [](Scenario& s) {
    QWidget* window = s.WaitForWindow(ImageWindow);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(s.Windows(ImageWindow).size(), 1u);
    s.Shoot(QStringLiteral("screen"));
    EXPECT_NE(s.WindowTitled(QStringLiteral("Untitled 1 [100%]")), nullptr);
  });
  EXPECT_TRUE(s.ScriptRan());
  EXPECT_EQ(code, 0);
  ASSERT_EQ(s.Boxes().size(), 1u);
  EXPECT_TRUE(s.Boxes()[0].text.startsWith(Fixture("png/bad/crc_ihdr.png") + QStringLiteral("\n\n")));
  EXPECT_EQ(s.Boxes()[0].caption, QStringLiteral("Error"));
}

}  // namespace
