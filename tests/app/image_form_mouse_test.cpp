// The image window's mouse through the real form: Qt's events on the view and
// the scroll box beside it reach the stroke driver, which reads the main
// window's timed events and writes the window's status bar.
#include <QTest>

#include <functional>

#include "app/document/stroke_driver.h"
#include "app/forms/image_form_mouse.h"
#include "app/forms/view.h"
#include "app/forms/zoom.h"
#include "components/docking/event_scroll_box.h"
#include "components/docking/friendly_status_bar.h"
#include "components/kit/timerlist.h"
#include "platform/comctrls.h"
#include "tests/app/shell_fixture.h"

namespace image_form_mouse_test {

using namespace pixmora;

namespace {

// The tool's clicks, each with the image point it got.
class ClickingTools : public TToolLink {
public:
  TToolAttributes attrs;
  std::vector<QPoint> clicks;
  std::function<void()> onClick;
  void Click() override {
    clicks.push_back(ToolContext().ImageCursor);
    if (onClick) onClick();
  }
  TToolAttributes CurrentToolAttributes() const override { return attrs; }
};

class ImageFormMouse : public shell_test::ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    previous_ = SetToolLink(&clicking);
    clicking.attrs.Clicks = 1;
    clicking.attrs.ClearsSelection = false;
    ToolContext() = TToolContext{};
    window = Open({40, 30});
    view = window->ShowBuf;
  }
  void TearDown() override {
    ToolContext() = TToolContext{};
    AppInactive = false;
    TImageStrokeWindow::ScreenCursorPos = savedCursorPos_;
    SetToolLink(previous_);
    ShellTest::TearDown();
  }
  void Zoom(int position) {
    main->SetZoomPosition(position);
    ApplyZoom();
  }
  QString Panel(int i) const { return window->StatusBar->Panels()->Items(i)->Text(); }
  QWidget* Box() const { return window->MaxSize->ClientWidget(); }

  ClickingTools clicking;
  TImageForm* window = nullptr;
  TBuffer* view = nullptr;

private:
  TToolLink* previous_ = nullptr;
  QPoint (*savedCursorPos_)() = TImageStrokeWindow::ScreenCursorPos;
};

TEST_F(ImageFormMouse, APressOnTheViewReachesTheToolInImagePixels) {
  Zoom(2);
  ASSERT_EQ(view->size(), QSize(80, 60));
  QTest::mousePress(view, Qt::LeftButton, {}, QPoint(11, 7));
  ASSERT_EQ(clicking.clicks.size(), 1u);
  EXPECT_EQ(clicking.clicks[0], QPoint(5, 3));
  EXPECT_TRUE(ToolContext().MouseButtonDown);
  QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(11, 7));
  EXPECT_FALSE(ToolContext().MouseButtonDown);
  // A one-click tool's press starts the drag timer of the main window.
  EXPECT_TRUE(main->DragTimer->Enabled());
  EXPECT_EQ(main->DragTimer->Interval(), StrokeDriver::DragInterval);
}

TEST_F(ImageFormMouse, AMoveShowsTheImagePixelInPanelOne) {
  Zoom(2);
  QTest::mouseMove(view, QPoint(21, 9));
  EXPECT_EQ(ToolContext().ImageCursor, QPoint(10, 4));
  EXPECT_EQ(Panel(1), "10,4");
}

TEST_F(ImageFormMouse, PressesAreDroppedWhileTheWindowWasJustActivatedOrTheProgramIsInactive) {
  const struct {
    const char* name;
    bool imageChange, inactive;
  } cases[] = {{"image change timer runs", true, false}, {"application inactive", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    main->ImageChangeTimer->SetEnabled(c.imageChange);
    AppInactive = c.inactive;
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(clicking.clicks.empty());
    EXPECT_FALSE(ToolContext().MouseButtonDown);
    EXPECT_FALSE(main->DragTimer->Enabled());
  }
  // Once the timer ran out, the next press counts.
  main->ImageChangeTimer->SetEnabled(false);
  AppInactive = false;
  QTest::mousePress(view, Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_EQ(clicking.clicks.size(), 1u);
}

TEST_F(ImageFormMouse, ActivatingAnotherWindowStartsTheImageChangeTimer) {
  TImageForm* other = Open({40, 30});
  ASSERT_EQ(ImageForm, other);
  main->ImageChangeTimer->SetEnabled(false);
  window->FormActivate(window);
  EXPECT_TRUE(main->ImageChangeTimer->Enabled());
  QTest::mousePress(view, Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_TRUE(clicking.clicks.empty());
}

TEST_F(ImageFormMouse, APressBesideTheImageCountsOnlyWhileTheSequenceClampsToTheEdge) {
  // The view is centred in the larger scroll box, with margin on each side.
  Zoom(1);
  const QPoint viewAt = view->pos();
  ASSERT_GT(viewAt.x(), 5);
  const QPoint leftOfRow5 = viewAt + QPoint(-5, 5);
  QTest::mousePress(Box(), Qt::LeftButton, {}, leftOfRow5);
  QTest::mouseRelease(Box(), Qt::LeftButton, {}, leftOfRow5);
  EXPECT_TRUE(clicking.clicks.empty());

  // A two-click tool of EdgeMode 2 waiting for its second click.
  clicking.attrs.Clicks = 2;
  clicking.attrs.EdgeMode = 2;
  ToolContext().ClickStage = 1;
  QTest::mousePress(Box(), Qt::LeftButton, {}, leftOfRow5);
  ASSERT_EQ(clicking.clicks.size(), 1u);
  EXPECT_EQ(clicking.clicks[0], QPoint(0, 5));
  QTest::mouseRelease(Box(), Qt::LeftButton, {}, leftOfRow5);
  EXPECT_FALSE(ToolContext().MouseButtonDown);
  EXPECT_EQ(ToolContext().ClickStage, 0);
}

TEST_F(ImageFormMouse, TheMouseBesideTheImageFollowsTheCursorOnlyWhileTheSequenceClamps) {
  Zoom(1);
  clicking.attrs.EdgeMode = 2;
  clicking.attrs.Clicks = 2;
  // The cursor right of the view, level with its row 6.
  const QPoint screenRight = view->mapToGlobal(QPoint(view->width() + 7, 6));
  static QPoint cursor;
  cursor = screenRight;
  TImageStrokeWindow::ScreenCursorPos = [] { return cursor; };
  ToolContext().FeedbackOutside = false;
  ToolContext().ClickStage = 1;
  QTest::mouseMove(Box(), view->pos() + QPoint(view->width() + 7, 6));
  EXPECT_EQ(ToolContext().ImageCursor, QPoint(39, 6));
  EXPECT_EQ(Panel(1), "39,6");

  // Without a sequence the mouse has left the image.
  ToolContext().ClickStage = 0;
  QTest::mouseMove(Box(), view->pos() + QPoint(view->width() + 8, 6));
  EXPECT_EQ(ToolContext().ImageCursor, QPoint(-32768, -32768));
  EXPECT_EQ(Panel(1), "");
  EXPECT_TRUE(ToolContext().FeedbackOutside);
}

}  // namespace

}  // namespace image_form_mouse_test
