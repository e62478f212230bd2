// pixmora on a picture larger than the screen and one smaller than the least
// window: each window fitted, cascaded, captioned; the zoom control, the
// Window menu, Cascade and the taskbar entries of the image windows.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QProcess>
#include <QWidget>

#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/view.h"
#include "app/services/preferences.h"
#include "components/docking/friendly_status_bar.h"
#include "components/kit/form_utils.h"
#include "imaging/buffer.h"
#include "imaging/gfxfile.h"
#include "platform/colors.h"
#include "platform/comctrls.h"
#include "platform/menus.h"
#include "platform/screen.h"
#include "platform/stdctrls.h"
#include "platform/taskbar.h"
#include "tests/scenario/scenario.h"
#include "tests/support/temp_dir.h"

namespace windows_scenario_test {

using scenario::Scenario;
using namespace pixmora;

namespace {

// A picture of size w x h: a colour ramp across, darker bands down.
void WritePicture(const std::string& path, int w, int h) {
  rasteron::Buffer b;
  b.Alloc({w, h});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t r = 40 + 200 * x / w, g = 90 + 120 * y / h, band = (y * 8 / h) % 2 ? 40 : 0;
      *b.PixelAt(x, y) = (r - band) << 16 | (g - band) << 8 | 0xC0;
    }
  ASSERT_TRUE(rasteron::GFXFile::Save(b, path, nullptr, nullptr)) << path;
}

// The zoom in a caption "<path> [n%]"; -1 without one.
int CaptionPercent(TImageForm* w) {
  const QString c = w->Caption();
  const int open = c.lastIndexOf(QLatin1Char('[')), close = c.lastIndexOf(QStringLiteral("%]"));
  return open < 0 || close < open ? -1 : c.mid(open + 1, close - open - 1).toInt();
}

TEST(WindowsScenario, ALargeAndASmallPictureAreFittedCascadedAndZoomed) {
  test_support::TempDir dir;
  const std::string big = dir / "large.png", small = dir / "small.jpg";
  WritePicture(big, 3000, 2000);
  WritePicture(small, 40, 30);

  Scenario scenario;
  const int code = scenario.Run({QString::fromStdString(big), QString::fromStdString(small)}, [&](Scenario& s) {
    ASSERT_TRUE(Scenario::WaitUntil([] { return ImgFormCount == 2 && ImgForms[1]->isVisible(); }));
    TImageForm* large = ImgForms[0];
    TImageForm* little = ImgForms[1];
    Scenario::Pump(300);
    const QSize screen(platform::Screen()->Width(), platform::Screen()->Height());

    // The main window along the top; the large picture below it, reduced,
    // its window ending one pixel before the screen's right and bottom.
    EXPECT_EQ(MainForm->WindowRect().top(), platform::DesktopWorkArea().top());
    const QRect main = MainForm->WindowRect();
    EXPECT_EQ(large->WindowRect().topLeft(), QPoint(std::max(0, main.left()), main.bottom()));
    EXPECT_EQ(large->WindowRect().right(), screen.width() - 2);
    EXPECT_EQ(large->WindowRect().bottom(), screen.height() - 2);
    EXPECT_LT(CaptionPercent(large), 100);
    EXPECT_LT(large->ShowBuf->Width(), 3000);

    // The small one cascaded from it, and enlarged by a whole factor.
    EXPECT_EQ(little->WindowRect().topLeft(), large->WindowRect().topLeft() + QPoint(CascadeStep(), CascadeStep()));
    const int percent = CaptionPercent(little);
    EXPECT_GE(percent, 200);
    EXPECT_EQ(little->ShowBuf->size(), QSize(40 * percent / 100, 30 * percent / 100));

    // Only the active window's caption in the active colours; four panels each.
    EXPECT_EQ(ImageForm, little);
    EXPECT_EQ(little->GradientInactiveStartColor(), platform::clActiveCaption);
    EXPECT_EQ(large->GradientStartColor(), platform::clInactiveCaption);
    for (TImageForm* w : {large, little}) EXPECT_EQ(w->StatusBar->Panels()->Count(), 4);
    s.Shoot(QStringLiteral("opened"));

    // Two clicks on the zoom control's up half: the caption and the view grow.
    const QSize view = little->ShowBuf->size();
    QWidget* zoom = MainForm->Zoom->Widget();
    for (int i = 0; i < 2; ++i) {
      s.Click(zoom, QPoint(zoom->width() * 3 / 4, zoom->height() / 2));
      Scenario::Pump(100);
    }
    EXPECT_EQ(CaptionPercent(little), percent + 200);
    EXPECT_EQ(little->ShowBuf->size(), QSize(40 * (percent + 200) / 100, 30 * (percent + 200) / 100));
    EXPECT_GT(little->ShowBuf->width(), view.width());
    EXPECT_EQ(MainForm->ZoomLabel->Caption(), QString::number(percent / 100 + 2));
    s.Shoot(QStringLiteral("zoomed"));

    // The Window menu's item of the large picture makes it the active one.
    platform::TMenuItem* first = MainForm->Window1->Items(0);
    ASSERT_TRUE(s.Trigger(QString(first->Caption()).remove(QLatin1Char('&'))));
    ASSERT_TRUE(Scenario::WaitUntil([&] { return ImageForm == large; }));
    EXPECT_EQ(large->GradientStartColor(), platform::clActiveCaption);
    EXPECT_EQ(little->GradientStartColor(), platform::clInactiveCaption);

    // Cascade: the other window from just below the main window, the active
    // one a step further, on top.
    little->SetBounds(300, 400, little->Width(), little->Height());
    ASSERT_TRUE(s.Trigger(QStringLiteral("Cascade1")));
    Scenario::Pump(300);
    EXPECT_EQ(little->WindowRect().topLeft(), QPoint(main.left(), main.bottom()));
    EXPECT_EQ(large->WindowRect().topLeft(), QPoint(main.left(), main.bottom()) + QPoint(CascadeStep(), CascadeStep()));
    EXPECT_EQ(ImageForm, large);
    s.Shoot(QStringLiteral("cascaded"));

    // Without "MinToTaskbar" the image windows keep out of the taskbar.
    EXPECT_EQ(platform::TaskbarEntry(large), std::optional<bool>(false));
    EXPECT_EQ(platform::TaskbarEntry(MainForm), std::optional<bool>(true));
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(scenario.Boxes().empty());
}

TEST(WindowsScenario, WithMinToTaskbarEachImageWindowHasAnEntry) {
  Scenario scenario;
  scenario.Run({}, [&](Scenario& s) {
    QWidget* blank = s.WaitForWindow(QStringLiteral("TImageForm"));
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(platform::TaskbarEntry(blank), std::optional<bool>(false));
    // The setting as read at start-up for this run.
    MinToTaskbar = true;
    ImageForm->Doc.Modified = 1;  // so the new window does not replace the blank
    TImageForm* w = NewImageForm({64, 48}, {});
    Scenario::Pump(100);
    MinToTaskbar = false;
    EXPECT_EQ(platform::TaskbarEntry(w), std::optional<bool>(true));
    EXPECT_EQ(platform::TaskbarEntry(blank), std::optional<bool>(false));
    ImgForms[0]->Doc.Modified = 0;
  });
  EXPECT_TRUE(scenario.ScriptRan());
}

// Whether the desktop lists the window in its taskbar, as xprop reads the
// window's state: listed unless the state holds _NET_WM_STATE_SKIP_TASKBAR.
std::optional<bool> ListedByXprop(QWidget* w) {
  QProcess xprop;
  xprop.start(QStringLiteral("xprop"),
              {QStringLiteral("-id"), QString::number(w->winId()), QStringLiteral("_NET_WM_STATE")});
  if (!xprop.waitForFinished(5000) || xprop.exitCode() != 0) return std::nullopt;
  return !QString::fromLocal8Bit(xprop.readAllStandardOutput()).contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"));
}

// Waits until xprop shows each window listed or not as wanted; what it saw
// last, window by window ("1" listed, "0" not, "?" no answer).
std::string Listed(const std::vector<std::pair<QWidget*, bool>>& wanted) {
  std::string want, seen;
  for (const auto& [w, listed] : wanted) want += listed ? '1' : '0';
  Scenario::WaitUntil(
      [&] {
        seen.clear();
        for (const auto& [w, listed] : wanted) {
          const std::optional<bool> state = ListedByXprop(w);
          seen += state ? (*state ? '1' : '0') : '?';
        }
        if (seen == want) return true;
        Scenario::Pump(100);
        return false;
      },
      10000);
  return seen;
}

// Under a window manager, which keeps the states of the windows it shows:
// with taskbar icons for every window, the main window and each image window
// are listed; with the program's one entry, only the main window, also after
// a real click on the main window's minimise button hid the image windows
// and a restore showed them again.
TEST(WindowsScenario, UnderAWindowManagerTaskbarIconsListEveryWindowOrOnlyTheMainOne) {
  test_support::TempDir dir;
  const std::string first = dir / "first.png", second = dir / "second.png";
  WritePicture(first, 160, 120);
  WritePicture(second, 120, 160);
  Scenario scenario;
  scenario.WindowManager = true;
  const int code = scenario.Run({QString::fromStdString(first), QString::fromStdString(second)}, [&](Scenario& s) {
    ASSERT_TRUE(Scenario::WaitUntil([] { return ImgFormCount == 2 && ImgForms[1]->isVisible(); }));
    QWidget* main = MainForm;
    QWidget *a = ImgForms[0], *b = ImgForms[1];
    Scenario::Pump(300);
    EXPECT_EQ(Listed({{main, true}, {a, false}, {b, false}}), "100") << "the start: one entry";

    kit::AppTaskbarIcons(false);
    EXPECT_EQ(Listed({{main, true}, {a, true}, {b, true}}), "111") << "an entry for every window";
    s.Shoot(QStringLiteral("every-window"));
    kit::AppTaskbarIcons(true);
    EXPECT_EQ(Listed({{main, true}, {a, false}, {b, false}}), "100") << "the program's one entry";
    EXPECT_TRUE(Scenario::WaitUntil([&] { return main->isActiveWindow(); })) << "the main window comes to the front";
    s.Shoot(QStringLiteral("main-only"));

    // The own caption's minimise button, left of the maximise and close ones.
    s.RealClick(main, QPoint(main->width() - 49, 11));
    EXPECT_TRUE(Scenario::WaitUntil([&] { return main->isMinimized() && !a->isVisible() && !b->isVisible(); }));
    s.Shoot(QStringLiteral("minimised"));
    main->showNormal();
    EXPECT_TRUE(Scenario::WaitUntil([&] { return !main->isMinimized() && a->isVisible() && b->isVisible(); }));
    Scenario::Pump(300);
    EXPECT_EQ(Listed({{main, true}, {a, false}, {b, false}}), "100") << "after the restore";
    s.Shoot(QStringLiteral("restored"));

    // And every window listed again, through a second minimise and restore.
    kit::AppTaskbarIcons(false);
    EXPECT_EQ(Listed({{main, true}, {a, true}, {b, true}}), "111");
    s.RealClick(main, QPoint(main->width() - 49, 11));
    EXPECT_TRUE(Scenario::WaitUntil([&] { return main->isMinimized() && !a->isVisible(); }));
    main->showNormal();
    EXPECT_TRUE(Scenario::WaitUntil([&] { return a->isVisible() && b->isVisible(); }));
    Scenario::Pump(300);
    EXPECT_EQ(Listed({{main, true}, {a, true}, {b, true}}), "111") << "after the second restore";
  });
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
}

}  // namespace

}  // namespace windows_scenario_test
