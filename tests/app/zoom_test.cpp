// The zoom: positions to factors, ratios and labels, the factor-to-position
// choice, the Shift step, and the view's layout with its limits and anchor.
#include <gtest/gtest.h>

#include "app/forms/zoom.h"

namespace zoom_test {

using namespace pixmora;

TEST(Zoom, PositionsGiveFactorRatioAndLabel) {
  struct Case {
    int position;
    double factor;
    unsigned p, q;
    const char* label;
  } cases[] = {{32, 32, 32, 1, "32"},      {1, 1, 1, 1, "1"},          {0, 0.75, 3, 4, "3/4"},
               {-1, 2.0 / 3, 2, 3, "2/3"}, {-6, 1.0 / 6, 1, 6, "1/6"}, {-7, 0.125, 1, 8, "1/8"},
               {-8, 0.1, 1, 10, "1/10"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_DOUBLE_EQ(ZoomFactorAt(c.position), c.factor);
    EXPECT_EQ(ZoomRatioAt(c.position), c.p | c.q << 16);
    EXPECT_EQ(ZoomLabelAt(c.position), QString::fromLatin1(c.label));
  }
}

TEST(Zoom, SetZoomFactorChoosesPosition) {
  struct Case {
    double factor;
    int position;
    double inForce;
  } cases[] = {{0.7, -1, 2.0 / 3}, {0.748, 0, 0.75}, {0.05, -8, 0.1}, {2.9, 2, 2},      {40, 32, 32},
               {1, 1, 1},          {0.999, 0, 0.75}, {0.1, -8, 0.1},  {0.13, -7, 0.125}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    int position = 5;
    EXPECT_DOUBLE_EQ(SetZoomFactor(position, c.factor), c.inForce);
    EXPECT_EQ(position, c.position);
  }
}

TEST(Zoom, ShiftStepStopsAtTheEnds) {
  EXPECT_EQ(ZoomShiftStep(31, 0), 32);
  EXPECT_EQ(ZoomShiftStep(32, 0), 32);
  EXPECT_EQ(ZoomShiftStep(-7, 1), -8);
  EXPECT_EQ(ZoomShiftStep(-8, 1), -8);
  EXPECT_EQ(ZoomShiftStep(0, 1), -1);
}

TEST(Zoom, AnchorIsMouseOrBoxCentre) {
  EXPECT_EQ(ZoomAnchor({-1, 7}, {10, 20}, {301, 201}), QPoint(150, 100));
  EXPECT_EQ(ZoomAnchor({5, 7}, {-40, 20}, {301, 201}), QPoint(-35, 27));
}

TEST(Zoom, TinyImagesAreNeverReduced) {
  TZoomRequest r{-2, {3, 3}, {50, 50}, {0, 0}, 0.5};
  TZoomLayout l = LayoutZoom(r);
  EXPECT_EQ(l.position, 1);
  EXPECT_DOUBLE_EQ(l.factor, 1);
  EXPECT_EQ(l.viewSize, QSize(3, 3));
  EXPECT_FALSE(l.keepView);
}

TEST(Zoom, ReducedViewSizeUsesIntegerRatio) {
  TZoomLayout l = LayoutZoom({0, {101, 7}, {0, 0}, {0, 0}, 1});
  EXPECT_EQ(l.ratio, 3u | 4u << 16);
  EXPECT_EQ(l.viewSize, QSize(75, 5));
}

// 4000 wide: 8 makes exactly 32000 pixels; 9 is taken back and the view keeps
// its layout; the window's factor stays 8, so the next step down keeps the
// point under the mouse in place.
TEST(Zoom, LimitTakesStepBackAndKeepsFactorInForce) {
  const QSize image(4000, 100);
  const QPoint anchor(300, 40);
  TZoomLayout at8 = LayoutZoom({8, image, anchor, {0, 0}, 4});
  EXPECT_FALSE(at8.keepView);
  EXPECT_EQ(at8.viewSize, QSize(32000, 800));
  // Image x 75 under the anchor at zoom 4 is at 600 in the view at 8.
  EXPECT_EQ(at8.scroll.x(), 600 - 300);

  const QPoint left8(-at8.scroll.x(), 0);
  TZoomLayout at9 = LayoutZoom({9, image, anchor, left8, at8.factor});
  EXPECT_TRUE(at9.keepView);
  EXPECT_EQ(at9.position, 8);
  EXPECT_DOUBLE_EQ(at9.factor, 8);
  EXPECT_EQ(at9.ratio, 8u | 1u << 16);

  TZoomLayout at7 = LayoutZoom({7, image, anchor, left8, at9.factor});
  EXPECT_FALSE(at7.keepView);
  // Image x 75 again: 525 in the view at 7.
  EXPECT_EQ(at7.scroll.x(), 525 - 300);
}

// A two-step jump past the limit lands on the largest zoom within it and lays
// the view out there, so control, label and view agree.
TEST(Zoom, LimitLaysOutAtLargestFittingZoom) {
  TZoomLayout l = LayoutZoom({11, {3000, 10}, {0, 0}, {0, 0}, 9});
  EXPECT_FALSE(l.keepView);
  EXPECT_EQ(l.position, 10);
  EXPECT_EQ(l.viewSize, QSize(30000, 100));
}

TEST(Zoom, AnchorPointStaysPutWhenZooming) {
  // The image point under the anchor before and after, in image pixels.
  const QPoint anchor(120, 90);
  const QPoint oldLeft(-200, -100);
  const double old = 2;
  TZoomLayout l = LayoutZoom({4, {1000, 800}, anchor, oldLeft, old});
  const double before = (anchor.x() - oldLeft.x()) / old;
  const double after = (anchor.x() + l.scroll.x()) / l.factor;
  EXPECT_DOUBLE_EQ(before, after);
  EXPECT_DOUBLE_EQ((anchor.y() - oldLeft.y()) / old, (anchor.y() + l.scroll.y()) / l.factor);
  // Zooming out past the box's top-left keeps the scroll at 0.
  EXPECT_EQ(LayoutZoom({-2, {1000, 800}, anchor, {0, 0}, 1}).scroll, QPoint(0, 0));
}

}  // namespace zoom_test
