// Docks: a background with a transparent colour and its kept copy, printing
// the dock, and its popup menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>

#include "components/docking/dockwin.h"
#include "platform/forms.h"
#include "platform/menus.h"
#include "platform/winmsg.h"
#include "tests/docking/fixed_bar.h"

namespace dock_background_test {

using namespace platform;
using namespace docking;

namespace {

constexpr QRgb kKey = 0xFFFF00FF;  // the tile's bottom-left pixel: transparent
constexpr QRgb kInk = 0xFF102030;

// Gives each test a dock on a 300-pixel form with one bar of client size 40 by 20 and a 4 by 4
// tile whose diagonal makes any shift of the tiling visible. The form owns dock and bar, so the
// raw pointers need no delete.
class DockBackgroundTest : public ::testing::Test {
protected:
  DockBackgroundTest() {
    form_.SetBounds(0, 0, 300, 200);
    dock_ = new TDockEx(&form_, &form_);
    dock_->SetAllowDrag(false);
    // Ink on the diagonal, the key colour elsewhere.
    QImage tile(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) tile.setPixel(x, y, x == y ? kInk : kKey);
    tile_ = tile;
    bar_ = new FixedBar(&form_, 40, 20);
    bar_->SetDockedTo(dock_);
  }
  // The dock as WM_PRINT draws it.
  QImage Print(unsigned flags = PRF_NONCLIENT | PRF_CLIENT) {
    // Opaque black marks the pixels that nothing has drawn on.
    QImage out(dock_->Width(), dock_->Height(), QImage::Format_RGB32);
    out.fill(0xFF000000);
    QPainter p(&out);
    // The painter's address travels in the message's first parameter, so the painter must stay
    // active until Perform returns. The answer is 1 even when a hidden dock draws nothing.
    EXPECT_EQ(dock_->Perform(WM_PRINT, reinterpret_cast<std::uintptr_t>(&p), flags), 1);
    p.end();
    return out;
  }
  TForm form_{nullptr};
  TDockEx* dock_;
  FixedBar* bar_;
  QImage tile_;
};

TEST_F(DockBackgroundTest, TransparentColourShowsTheDockColourAndFollowsIt) {
  form_.Show();
  dock_->SetBackground(tile_);
  // The dock's client spot (150, 5) lies at tile (2, 1): the key colour.
  EXPECT_EQ(Print().pixel(150, 5), kKey);
  // Tile (2, 2), since 150 % 4 and 6 % 4 are both 2: on the diagonal. The bar ends far left of x =
  // 150.
  EXPECT_EQ(Print().pixel(150, 6), kInk);
  dock_->SetBackgroundTransparent(true);
  const QRgb face = ColorToQColor(dock_->Color()).rgb();
  EXPECT_EQ(Print().pixel(150, 5), face);
  EXPECT_EQ(Print().pixel(150, 6), kInk);
  EXPECT_FALSE(dock_->TransparentCopy().isNull());  // built once, kept

  dock_->SetColor(RGB(0, 128, 0));
  EXPECT_TRUE(dock_->TransparentCopy().isNull());  // the colour change dropped it
  EXPECT_EQ(Print().pixel(150, 5), qRgb(0, 128, 0));

  // Builds the copy again, so that the null copy below is the work of the colour message and not
  // left from SetColor.
  Print();
  dock_->Perform(WM_SYSCOLORCHANGE);
  EXPECT_TRUE(dock_->TransparentCopy().isNull());
  dock_->SetBackgroundTransparent(false);
  EXPECT_EQ(Print().pixel(150, 5), kKey);
}

TEST_F(DockBackgroundTest, TransparentBackgroundRunsOnOverTheBars) {
  form_.Show();
  dock_->SetBackground(tile_);
  dock_->SetBackgroundTransparent(true);
  dock_->SetColor(RGB(0, 0, 200));
  QApplication::processEvents();
  const QImage shot = bar_->grab().toImage();
  // The tile's place is counted from the dock's corner, not the bar's, so the point is mapped into
  // the dock before the expected colour is worked out.
  const QPoint inBar = bar_->WindowClientRect().topLeft() + QPoint(3, 3);
  const QPoint inDock = bar_->mapTo(dock_, inBar);
  const QRgb want = (inDock.x() % 4 == inDock.y() % 4) ? kInk : qRgb(0, 0, 200);
  EXPECT_EQ(shot.pixel(inBar), want);
}

// A docked bar's frame is one raised ring; inside it the dock's background
// runs on, as it does over the bar's client area.
TEST_F(DockBackgroundTest, ADockedBarsFrameIsOneRaisedRingWithTheBackgroundInside) {
  form_.Show();
  dock_->SetBackground(tile_);
  QApplication::processEvents();
  const QImage shot = bar_->grab().toImage();
  const int w = shot.width(), h = shot.height(), mid = h / 2;
  // Light on top and dark at the right and bottom make the ring look raised.
  const QRgb light = ColorToQColor(clBtnHighlight).rgb(), dark = ColorToQColor(clBtnShadow).rgb();
  EXPECT_EQ(shot.pixel(w / 2, 0), light);
  EXPECT_EQ(shot.pixel(w - 1, mid), dark);
  EXPECT_EQ(shot.pixel(w / 2, h - 1), dark);
  // These points lie one pixel inside the ring, where a second ring would show. The last two are
  // neighbours in one row: the tile has one ink pixel in four there, so at least one of them must
  // show the key colour.
  for (const QPoint inner : {QPoint(w - 2, mid), QPoint(w / 2, h - 2), QPoint(w / 2 + 1, h - 2)}) {
    const QPoint inDock = bar_->mapTo(dock_, inner);
    const QRgb want = (inDock.x() % 4 == inDock.y() % 4) ? kInk : kKey;
    EXPECT_EQ(shot.pixel(inner), want) << inner.x() << "," << inner.y();
  }
}

TEST_F(DockBackgroundTest, PrintDrawsBoundLinesAndNothingWhenHiddenAndAsked) {
  form_.Show();
  // The dock's own lines run the other way from a bar's ring: shadow on top, highlight at the
  // bottom.
  dock_->SetBoundLines(blTop | blBottom);
  const QImage shot = Print();
  EXPECT_EQ(shot.pixel(150, 0), ColorToQColor(clBtnShadow).rgb());
  EXPECT_EQ(shot.pixel(150, dock_->Height() - 1), ColorToQColor(clBtnHighlight).rgb());
  EXPECT_EQ(shot.pixel(150, 5), ColorToQColor(dock_->Color()).rgb());  // the client part
  form_.Hide();
  // PRF_CHECKVISIBLE makes the hidden dock leave the image alone, so the black filling remains.
  const QImage none = Print(PRF_CHECKVISIBLE | PRF_NONCLIENT | PRF_CLIENT);
  EXPECT_EQ(none.pixel(150, 0), 0xFF000000u);
}

TEST_F(DockBackgroundTest, RightClickPopsUpTheMenu) {
  TPopupMenu menu(&form_);
  TComponent* popped = nullptr;
  // PopupComponent is read while the menu pops up, which is when it names the control that was
  // clicked.
  menu.OnPopup = [&](TComponent*) { popped = menu.PopupComponent; };
  dock_->SetPopupMenu(&menu);
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), dock_->mapToGlobal(QPoint(5, 5)));
  // Sent to the inner client widget, yet the menu must name the dock itself as its source.
  QApplication::sendEvent(dock_->ClientWidget(), &click);
  EXPECT_EQ(popped, dock_);
  popped = nullptr;
  // With automatic popup off the same click must not reach the menu. The variable was cleared
  // first, so an old value can't pass for a new one.
  menu.SetAutoPopup(false);
  QApplication::sendEvent(dock_->ClientWidget(), &click);
  EXPECT_EQ(popped, nullptr);
}

}  // namespace

}  // namespace dock_background_test
