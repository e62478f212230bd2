// A real mouse drag under an X server (Xvfb): the pointer is moved and
// pressed through the X server's test extension, so the events come the way
// a user's do. A floating toolbar is dragged into an image-window mock's
// left dock and out again; screenshots of the outline mid-drag and of the
// docked bar are written to the folder in PIXMORA_SHOT_DIR (else the
// current one).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "components/docking/docktlbr.h"
#include "components/docking/drag_outline.h"
#include "components/docking/toolbar_button.h"
#include "components/docking/toolwin_drag.h"
#include "platform/application.h"
#include "platform/extctrls.h"
#include "platform/forms.h"
#include "platform/graphics.h"
#include "tests/support/marked_glyph.h"
#include "tests/support/x_input.h"

namespace drag_xvfb_test {

using namespace platform;
using namespace docking;

namespace {

// Steps run one after another from a timer, so they go on inside the loops
// the drag runs.
class Script {
public:
  void Add(std::function<void()> step) { steps_.push_back(std::move(step)); }
  // Runs the steps 40 ms apart and waits for the last one.
  void Run() {
    std::size_t next = 0;
    QTimer timer;
    timer.setInterval(40);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (next < steps_.size()) steps_[next++]();
    });
    timer.start();
    for (int i = 0; i < 500 && next < steps_.size(); ++i) Pump(20);
    timer.stop();
    Pump(150);
  }
  static void Pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  }

private:
  std::vector<std::function<void()>> steps_;
};

QString ShotDir() {
  const QString d = qEnvironmentVariable("PIXMORA_SHOT_DIR");
  return d.isEmpty() ? QDir::currentPath() : d;
}

QRect ScreenRect(QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

bool SaveScreenPart(const QRect& part, const QString& name) {
  const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage().copy(part);
  return !shot.isNull() && shot.save(QDir(ShotDir()).filePath(name));
}

// The X server and its test extension, and the program's main window.
class DockingXvfb : public ::testing::Test {
protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server";
    if (!input.Ready()) GTEST_SKIP() << "no X test extension";
    main.SetCaption("Pixmora");
    main.SetBounds(20, 20, 260, 120);
  }
  test_support::XInput input;
  TForm main{nullptr};
};

TEST_F(DockingXvfb, FloatingBarIntoTheImageWindowsLeftDockAndOut) {
  TForm image(nullptr);
  image.SetCaption("Image 1");
  image.SetBounds(320, 120, 560, 440);
  auto* left = new TDockEx(&image, &image);
  left->SetName("LeftDock");
  left->SetPosition(dpLeft);
  auto* right = new TDockEx(&image, &image);
  right->SetName("RightDock");
  right->SetPosition(dpRight);
  auto* canvas = new TPanel(&image, &image);
  canvas->SetAlign(alClient);
  canvas->SetColor(clWhite);

  auto* bar = new docking::TToolbarEx(&main);
  bar->SetName("Toolbar");
  bar->SetCaption("Tools");
  bar->SetHideWhenInactive(false);
  const QRgb marks[] = {0xFF0000C0, 0xFFC00000, 0xFF008000, 0xFFC0C000};
  for (int i = 0; i < 6; ++i) {
    auto* b = new docking::TToolbarButtonEx(&main);
    b->SetBounds(0, 0, 23, 22);
    b->SetGlyph(gallery::MarkedGlyph(&main, marks[i % 4]));
    b->SetParent(bar);
    if (i == 2) (new docking::TToolbarSepEx(&main))->SetParentToolbar(bar);
  }
  bar->AddDockForm(&image);
  main.show();
  image.show();
  bar->SetParentComponent(&main);
  bar->SetBounds(80, 600, bar->Width(), bar->Height());
  Script::Pump(300);
  ASSERT_TRUE(bar->isVisible());

  std::vector<TDragStep> steps;
  const auto savedStep = DragEnvironment().OnStep;
  DragEnvironment().OnStep = [&](const TDragStep& s) { steps.push_back(s); };

  // In: held on the caption, dropped over the left dock.
  const QPoint grab = bar->mapToGlobal(bar->FloatingCaptionArea().topLeft() + QPoint(12, 5));
  const QPoint over = ScreenRect(left).topLeft() + QPoint(1, 90);
  bool outlineShown = false;
  QRect outlineRect;
  Script in;
  in.Add([&] { input.MoveTo(grab); });
  in.Add([&] { input.Button(true); });
  for (int i = 1; i <= 8; ++i) in.Add([&, i] { input.MoveTo(grab + (over - grab) * i / 8); });
  in.Add([] {});
  in.Add([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* o = qobject_cast<TDragOutline*>(w); o && o->isVisible()) {
        outlineShown = true;
        outlineRect = o->FrameRect();
      }
    // The bar still waits at its place below the image window.
    EXPECT_TRUE(
        SaveScreenPart(ScreenRect(&image).united(bar->geometry()).adjusted(-20, -20, 20, 20), "drag_outline.png"));
  });
  in.Add([&] { input.Button(false); });
  in.Run();

  ASSERT_FALSE(steps.empty());
  EXPECT_TRUE(outlineShown);
  EXPECT_EQ(steps.back().Target, left);
  EXPECT_EQ(steps.back().Thickness, 1);
  EXPECT_TRUE(ScreenRect(left).adjusted(-40, -40, 40, 40).intersects(outlineRect));
  ASSERT_EQ(bar->DockedTo(), left);
  EXPECT_EQ(bar->DockRow(), 0);
  EXPECT_TRUE(ScreenRect(left).contains(ScreenRect(bar)));
  Script::Pump(200);
  EXPECT_TRUE(SaveScreenPart(ScreenRect(&image).adjusted(-30, -30, 30, 30), "drag_docked.png"));

  // Out: held on the drag handle, dropped on the empty desktop.
  steps.clear();
  const QPoint handle = bar->mapToGlobal(QPoint(bar->width() / 2, 5));
  const QPoint away(1000, 800);
  Script out;
  out.Add([&] { input.MoveTo(handle); });
  out.Add([&] { input.Button(true); });
  for (int i = 1; i <= 6; ++i) out.Add([&, i] { input.MoveTo(handle + (away - handle) * i / 6); });
  out.Add([] {});
  out.Add([&] { input.Button(false); });
  out.Run();
  DragEnvironment().OnStep = savedStep;

  EXPECT_FALSE(bar->Docked());
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.back().Target, nullptr);
  EXPECT_EQ(bar->geometry().topLeft(), steps.back().Outline.topLeft());
  EXPECT_EQ(QPoint(bar->FloatLeft(), bar->FloatTop()), bar->geometry().topLeft());
  EXPECT_TRUE(bar->geometry().adjusted(-2, -2, 2, 2).contains(away));
  EXPECT_EQ(bar->LastDock(), left);
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<TDragOutline*>(w) && w->isVisible());
}

TEST_F(DockingXvfb, ABarHiddenWhileInactiveShowsAgainWithTheApplication) {
  // Qt tells the application's new state before it names the new active
  // window: a bar that hides while the application is inactive must look
  // again once the window is known, or it stays hidden for good.
  auto* bar = new docking::TToolbarEx(&main);
  bar->SetName("Palettebar");
  bar->SetCaption("Palette");
  auto* b = new docking::TToolbarButtonEx(&main);
  b->SetBounds(0, 0, 23, 22);
  b->SetParent(bar);
  main.show();
  bar->SetParentComponent(&main);
  bar->SetBounds(80, 300, bar->Width(), bar->Height());
  bar->SetHideWhenInactive(true);
  main.activateWindow();
  Script::Pump(400);
  ASSERT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);
  ASSERT_TRUE(bar->isVisible());

  input.FocusNowhere();
  Script::Pump(1000);  // past Qt's wait for a focus that may follow
  ASSERT_NE(QGuiApplication::applicationState(), Qt::ApplicationActive);
  EXPECT_FALSE(bar->isVisible());

  // Back, as a user clicks the window: the pointer's move tells the program
  // the server's time, which its focus request must not be older than.
  input.MoveTo(main.mapToGlobal(QPoint(30, 30)));
  Script::Pump(200);
  main.activateWindow();
  Script::Pump(400);
  ASSERT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);
  EXPECT_TRUE(bar->isVisible());
}

}  // namespace

}  // namespace drag_xvfb_test
