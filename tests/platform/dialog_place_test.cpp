#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>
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

TEST(DialogPlace, AFrameLargerThanTheWorkAreaIsMadeToFitItDownToItsLeastSize) {
  // An 800 x 600 screen without panels, the main window along its top.
  const QRect area(0, 0, 800, 600), main(-4, -3, 810, 70);
  const struct {
    const char* what;
    QSize frame, least;
    QRect place;
  } cases[] = {
      {"Open, taller than the screen: as high as the work area", {640, 682}, {560, 470}, {81, 0, 640, 600}},
      {"Save As, wider and taller: both cut to the work area", {860, 645}, {600, 442}, {0, 0, 800, 600}},
      {"its least height taller still: kept, its caption on the screen", {640, 682}, {560, 620}, {81, 0, 640, 620}},
      {"no least size: the frame as it is", {640, 682}, {}, {81, 0, 640, 682}},
      {"smaller than the work area: never made larger", {400, 300}, {500, 400}, {201, 0, 400, 300}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DialogFramePlace(c.frame, main, area, c.least), c.place);
  }
  // Below a panel at the top and above a taskbar: the work area's height.
  EXPECT_EQ(DialogFramePlace({640, 682}, {}, {0, 24, 800, 548}, {560, 470}), QRect(80, 24, 640, 548));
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

// A dialog whose layout would let it be lower than the work area, sized
// taller than it, opens as high as the work area; one whose layout needs
// more keeps the height its layout needs.
TEST(DialogPlace, ADialogTallerThanTheWorkAreaShrinksAsFarAsItsLayoutLets) {
  const QRect area = DesktopWorkArea();
  for (const int needed : {area.height() / 2, area.height() + 40}) {
    SCOPED_TRACE(needed);
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* list = new QWidget(&dialog);
    list->setMinimumSize(200, needed);
    layout->addWidget(list);
    dialog.resize(300, area.height() + 120);
    dialog.show();
    const QRect placed = dialog.frameGeometry();
    const QSize frame = placed.size() - dialog.size();
    EXPECT_EQ(placed.height(), std::max(needed + frame.height(), area.height()));
    EXPECT_EQ(placed.top(), area.top());
    EXPECT_EQ(placed.width(), 300 + frame.width());
  }
}

}  // namespace dialog_place_test
