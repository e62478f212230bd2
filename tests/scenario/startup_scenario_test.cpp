// pixmora started as a user starts it: on an image, on nothing, on a file it
// cannot read.
#include <gtest/gtest.h>

#include <QPointer>
#include <QWidget>

#include "tests/scenario/scenario.h"
#include "tests/support/data.h"

namespace startup_scenario_test {

using scenario::Scenario;

namespace {

const QString ImageWindow = QStringLiteral("TImageForm");

QString Fixture(const char* relative) { return QString::fromStdString(test_support::DataPath(relative)); }

TEST(StartupScenario, OnAPngShowsItsWindowFittedToTheImage) {
  Scenario scenario;
  const int code = scenario.Run({Fixture("png/good/rgb8.png")}, [](Scenario& s) {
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
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(scenario.Boxes().empty());
}

TEST(StartupScenario, OnNothingShowsOneUntouchedBlank) {
  Scenario scenario;
  const int code = scenario.Run({}, [](Scenario& s) {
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
    // The main window along the top, with its menu and the Standard bar's
    // zoom control; the blank just below its bottom-left corner.
    QWidget* main = s.WaitForWindow(QStringLiteral("TMainForm"));
    ASSERT_NE(main, nullptr);
    EXPECT_LE(main->frameGeometry().top(), 3);
    EXPECT_NE(Scenario::Child(main, QStringLiteral("QMenuBar")), nullptr);
    QWidget* zoom = Scenario::Child(main, QStringLiteral("Zoom"));
    ASSERT_NE(zoom, nullptr);
    EXPECT_TRUE(zoom->isVisible());
    EXPECT_NEAR(window->frameGeometry().left(), main->frameGeometry().left(), 8);
    EXPECT_NEAR(window->frameGeometry().top(), main->frameGeometry().bottom(), 8);
    s.Shoot(QStringLiteral("screen"));

    // Closing the blank opens a new untouched one.
    QPointer<QWidget> first = window;
    if (!s.Trigger(QStringLiteral("Close1"))) window->close();
    ASSERT_TRUE(Scenario::WaitUntil([&] {
      // The script runs inside the event loop, which does not delete for it.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      const auto windows = s.Windows(ImageWindow);
      return !first && windows.size() == 1u;
    }));
    EXPECT_NE(s.WindowTitled(QStringLiteral("Untitled 2 [100%]")), nullptr);
    s.Shoot(QStringLiteral("after-close"));
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
}

TEST(StartupScenario, OnAnUnreadableFileSaysWhyAndLeavesABlank) {
  Scenario scenario;
  const int code = scenario.Run({Fixture("png/bad/crc_ihdr.png")}, [](Scenario& s) {
    QWidget* window = s.WaitForWindow(ImageWindow);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(s.Windows(ImageWindow).size(), 1u);
    s.Shoot(QStringLiteral("screen"));
    EXPECT_NE(s.WindowTitled(QStringLiteral("Untitled 1 [100%]")), nullptr);
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
  ASSERT_EQ(scenario.Boxes().size(), 1u);
  EXPECT_TRUE(scenario.Boxes()[0].text.startsWith(Fixture("png/bad/crc_ihdr.png") + QStringLiteral("\n\n")));
  EXPECT_EQ(scenario.Boxes()[0].caption, QStringLiteral("Error"));
}

}  // namespace

}  // namespace startup_scenario_test
