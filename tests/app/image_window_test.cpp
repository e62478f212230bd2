// The image window: sized to fit its image, with scroll bars only where the
// image does not fit, and scrolling by steps a user expects.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "app/document/undo.h"
#include "app/document/undo_hooks.h"
#include "app/forms/image_window.h"
#include "app/forms/view.h"
#include "platform/colors.h"
#include "platform/extctrls.h"

using namespace pixmora;

namespace {

// Opens real image windows on the desktop and compares their client size, scroll bars and view
// position with the image behind them. A test allocates the document first, then calls
// ShowDocument, and waits for exposure before it reads bar visibility, since a bar in an unshown
// window is not visible either. Scrolling is read twice, as the box's position and as the view's
// negative offset. The undo test also installs global hooks, which it resets at its end.
bool BarShown(const QScrollBar* bar) { return bar->isVisible(); }

}  // namespace

TEST(ImageWindow, AWindowThatFitsItsImageShowsNoScrollBars) {
  const QRect area = platform::DesktopWorkArea();
  // Each size has to fit the work area, or the client size could not equal the image's.
  for (const QSize image : {QSize(640, 400), QSize(700, 300), QSize(300, 500)}) {
    SCOPED_TRACE(testing::Message() << image.width() << "x" << image.height());
    TImageWindow window(nullptr);
    window.Doc.Alloc({image.width(), image.height()});
    window.ShowDocument(area.topLeft());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    platform::TScrollBox* box = window.MaxSize;
    EXPECT_EQ(window.ClientWidth(), image.width());
    EXPECT_EQ(window.ClientHeight(), image.height());
    EXPECT_FALSE(BarShown(box->horizontalScrollBar()));
    EXPECT_FALSE(BarShown(box->verticalScrollBar()));
    EXPECT_EQ(box->ClientWidget()->size(), image);

    // Narrower than the image: a bar below, which takes height, so one at
    // the side too; as wide again: none.
    const QRect fitted = window.BoundsRect();
    // With a bar 16 wide, the 640 image has 640 - 100 - 16 = 524 left to show in, so the
    // horizontal maximum is 640 - 524 = 116, which is 100 plus the bar.
    window.SetBounds(fitted.x(), fitted.y(), fitted.width() - 100, fitted.height());
    QCoreApplication::processEvents();
    EXPECT_TRUE(BarShown(box->horizontalScrollBar()));
    EXPECT_TRUE(BarShown(box->verticalScrollBar()));
    EXPECT_EQ(box->horizontalScrollBar()->maximum(), 100 + box->verticalScrollBar()->width());
    // Each bar takes room that makes the other necessary, so going back to the old bounds checks
    // that the pair does not keep itself up.
    window.SetBounds(fitted.x(), fitted.y(), fitted.width(), fitted.height());
    QCoreApplication::processEvents();
    EXPECT_FALSE(BarShown(box->horizontalScrollBar()));
    EXPECT_FALSE(BarShown(box->verticalScrollBar()));
  }
}

TEST(ImageWindow, ArrowsAndTheWheelScrollByLinesAndPagesByTheVisibleSize) {
  const QRect area = platform::DesktopWorkArea();
  TImageWindow window(nullptr);
  // Twice the work area both ways overflows on a screen of whatever size, so both bars must show.
  window.Doc.Alloc({area.width() * 2, area.height() * 2});
  window.ShowDocument(area.topLeft());  // as large as the work area lets it be
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  platform::TScrollBox* box = window.MaxSize;
  QScrollBar* h = box->horizontalScrollBar();
  QScrollBar* v = box->verticalScrollBar();
  ASSERT_TRUE(BarShown(h) && BarShown(v));
  const QSize visible = box->VisibleSize();
  EXPECT_EQ(visible, box->ClientWidget()->size());

  h->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // the bar's right arrow
  EXPECT_EQ(box->HorzPosition(), 20);
  // The view is moved, not redrawn at an offset: position 20 puts its left edge at -20.
  EXPECT_EQ(window.ShowBuf->Left(), -20);
  h->triggerAction(QAbstractSlider::SliderPageStepAdd);  // a click beside the thumb
  EXPECT_EQ(box->HorzPosition(), 20 + visible.width());
  v->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(box->VertPosition(), visible.height());

  // A wheel notch over the image: the view leaves it to the box around it
  // (the system passes it on), which scrolls down by the system's lines.
  box->SetVertPosition(0);
  const QPointF at(50, 50);
  // An angle delta of -120 is one notch towards the user, which scrolls down.
  QWheelEvent notch(at, window.ShowBuf->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(window.ShowBuf, &notch);
  EXPECT_FALSE(notch.isAccepted());
  QWidget* viewport = box->ClientWidget();
  // The second event keeps the global position but needs its local one in the viewport's
  // coordinates.
  const QPointF there = viewport->mapFromGlobal(notch.globalPosition());
  QWheelEvent passed(there, notch.globalPosition(), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(viewport, &passed);
  // At three lines a notch this is 20 * 3 = 60.
  EXPECT_EQ(box->VertPosition(), 20 * QApplication::wheelScrollLines());
  EXPECT_EQ(window.ShowBuf->Top(), -20 * QApplication::wheelScrollLines());
}

TEST(ImageWindow, TheWindowsAreListedInTheOrderTheyOpened) {
  auto* first = new TImageWindow(nullptr);
  auto* second = new TImageWindow(nullptr);
  auto* third = new TImageWindow(nullptr);
  // The comparison is exact, so an image window left open by an earlier test would fail it.
  EXPECT_EQ(OpenImageWindows(), (std::vector<TImageWindow*>{first, second, third}));
  delete second;
  EXPECT_EQ(OpenImageWindows(), (std::vector<TImageWindow*>{first, third}));
  delete first;
  delete third;
  EXPECT_TRUE(OpenImageWindows().empty());
}

TEST(ImageWindow, AfterAStepTheViewShowsTheRestoredImageAtItsZoom) {
  const QRect area = platform::DesktopWorkArea();
  TImageWindow window(nullptr);
  window.Doc.Alloc({40, 30});
  window.Doc.Box({0, 0, 39, 29}, 0x102030);
  window.ShowBuf->SetZoom(MakeZoom(2, 1));
  window.ShowDocument(area.topLeft());
  UndoHooks& hooks = CurrentUndoHooks();
  hooks.CurImage = [&]() -> UDBuffer* { return &window.Doc; };
  hooks.CurImageRestored = [&](UDBuffer&) { window.DocumentRestored(); };
  // The step must be pushed before Alloc, while the document still holds the 40 x 30 image.
  ASSERT_TRUE(PushUndo(&window.Doc, "Resize", nullptr, -1, 0, 0, 0));
  window.Doc.Alloc({10, 10});
  window.DocumentRestored();
  EXPECT_EQ(window.ShowBuf->Width(), 20);
  // The test does not call DocumentRestored here; the view learns of the old size through the
  // CurImageRestored hook. At zoom 2:1, 40 x 30 shows as 80 x 60.
  UndoStep(&window.Doc, true);
  EXPECT_EQ(window.ShowBuf->GetBuffer(), &window.Doc);
  EXPECT_EQ(window.ShowBuf->Width(), 80);
  EXPECT_EQ(window.ShowBuf->Height(), 60);
  window.Doc.FreeUndoLists();
  // The hooks hold references to the local window, so they must go before it does.
  ResetUndoHooks();
}
