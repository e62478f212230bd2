#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "platform/colors.h"
#include "platform/dialog_place.h"

namespace dialog_place_test {

using namespace platform;

TEST(DialogPlace, TheFrameGoesOverTheWindowItConcernsAndStaysInTheWorkArea) {
  // A work area of 1600 x 974 below no panel, above a taskbar.
  const QRect area(0, 0, 1600, 974);
  const struct {
    const char* what;
    QSize frame;
    QRect over;
    QRect place;
  } cases[] = {
      {"centred over a window in the middle", {400, 100}, {600, 400, 400, 300}, {600, 500, 400, 100}},
      {"over a bar along the top: the caption stays on the screen", {480, 114}, {0, 0, 1600, 67}, {560, 0, 480, 114}},
      {"over a window at the left edge", {490, 114}, {0, 560, 338, 318}, {0, 662, 490, 114}},
      {"over a window reaching past the bottom", {400, 200}, {1100, 900, 300, 300}, {1050, 774, 400, 200}},
      {"over a window past the right edge", {400, 200}, {1500, 300, 400, 200}, {1200, 300, 400, 200}},
      {"without a window: centred on the work area", {400, 200}, {}, {600, 387, 400, 200}},
      {"larger than the work area: its top-left corner in it", {1700, 1000}, {100, 100, 200, 200}, {0, 0, 1700, 1000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DialogFramePlace(c.frame, c.over, area), c.place);
  }
  // A work area that does not start at the screen's corner (a panel at the
  // top and at the left).
  EXPECT_EQ(DialogFramePlace({300, 100}, {0, 0, 800, 40}, {50, 30, 1000, 700}), QRect(250, 30, 300, 100));
}

// A box lays itself out as it shows, after Qt placed it over its parent's
// client area: it is placed at its final size, over its parent, inside the
// work area (no window manager here: no frame).
TEST(DialogPlace, AMessageBoxOpensOverItsParentAtItsFinalSize) {
  const QRect area = DesktopWorkArea();
  QWidget bar;
  bar.setWindowFlag(Qt::FramelessWindowHint);
  bar.setGeometry(area.left(), area.top(), area.width(), 40);
  bar.show();
  QWidget low;
  low.setWindowFlag(Qt::FramelessWindowHint);
  low.setGeometry(area.left() + area.width() - 320, area.top() + area.height() - 200, 300, 180);
  low.show();
  for (QWidget* parent : {&bar, &low}) {
    SCOPED_TRACE(parent == &bar ? "over the bar" : "over the window at the bottom right");
    QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Warning"),
                                                QStringLiteral("A long text that makes the box wider than its parent "
                                                               "would have it, and that is laid out as it shows."),
                                                QMessageBox::Yes | QMessageBox::No, parent);
    box->show();
    const QRect placed = box->frameGeometry();
    EXPECT_TRUE(area.contains(placed)) << "at " << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                       << placed.height() << " in " << area.width() << "x" << area.height();
    EXPECT_TRUE(placed.contains(parent->geometry().center()));
    if (parent == &bar) {
      EXPECT_EQ(placed.top(), area.top());
      EXPECT_LE(std::abs(placed.center().x() - bar.geometry().center().x()), 1);
    }
    delete box;
  }
}

}  // namespace dialog_place_test
