// The shared figures: spaced lines, arrow wings, curve points, filled circles
// and ellipses, and the sine table behind the ellipses.
#include "tools/core/feedback_shapes.h"

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/tools/ascii_buffer.h"
#include "tools/core/trig_tables.h"

namespace tools::feedback_shapes_test {
namespace {

using tools_test::Blank;
using tools_test::Picture;
using Rows = std::vector<std::string>;

// Collects the points in the order SpacedLine hands them out, so tests can check direction as well
// as coverage. The returned phase is written to next only when a caller asks for it.
std::vector<Point> Drawn(int x1, int y1, int x2, int y2, float spacing, float phase, float* next = nullptr) {
  std::vector<Point> points;
  const float p = SpacedLine(x1, y1, x2, y2, spacing, phase, [&](int x, int y) { points.emplace_back(x, y); });
  if (next) *next = p;
  return points;
}

TEST(DashedLine, SpacingPicksThePointsAndReturnsTheNextPhase) {
  struct Case {
    float spacing;
    const char* row;
    float next;
  };
  // A phase of 1 prints at the first point. The returned phase is the distance from the last point
  // to the next print: spacing 4 prints at 0, 4 and 8, the next would fall on 12, and from 9 that
  // is 3 steps.
  for (const Case& c : {Case{1, "##########", 1}, Case{3, "#..#..#..#", 3}, Case{4, "#...#...#.", 3}}) {
    Buffer b;
    Blank(b, 10, 1);
    EXPECT_FLOAT_EQ(DashedLine(b, 0, 0, 9, 0, c.spacing, 1), c.next) << c.spacing;
    EXPECT_EQ(Picture(b), Rows{c.row}) << c.spacing;
  }
  // An endless spacing (n prints spread over n - 1 gaps, with n = 1) prints once.
  for (const float spacing : {INFINITY, -INFINITY, NAN}) {
    // Infinity leaves the next print out of reach after the first one, while minus infinity and
    // NaN print at all ten points.
    std::vector<Point> points;
    SpacedLine(0, 0, 9, 0, spacing, 1, [&](int x, int y) { points.emplace_back(x, y); });
    EXPECT_EQ(points.front(), Point(0, 0)) << spacing;
    EXPECT_EQ(points.size(), spacing == INFINITY ? 1u : 10u) << spacing;
  }
}

TEST(DashedLine, WalksBresenhamFromTheFirstPointAlongTheLongerAxis) {
  // Error term 2 minor - major; ties go to the x axis.
  EXPECT_EQ(Drawn(0, 0, 4, 1, 1, 1), (std::vector<Point>{{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}));
  // The same line walked from its other end takes the tie at column 2 from row 1, giving (2, 1)
  // where the forward walk gives (2, 0). A line and its reverse therefore need not cover the same
  // pixels.
  EXPECT_EQ(Drawn(4, 1, 0, 0, 1, 1), (std::vector<Point>{{4, 1}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}));
  EXPECT_EQ(Drawn(0, 0, 1, 3, 1, 1), (std::vector<Point>{{0, 0}, {0, 1}, {1, 2}, {1, 3}}));
  EXPECT_EQ(Drawn(2, 2, 0, 0, 1, 1), (std::vector<Point>{{2, 2}, {1, 1}, {0, 0}}));
  // A line without length still has one point.
  EXPECT_EQ(Drawn(5, 5, 5, 5, 1, 1), (std::vector<Point>{{5, 5}}));
}

TEST(DashedLine, APathContinuedWithTheReturnedPhasePlusOneDrawsEveryPointOnce) {
  for (const float spacing : {1.0f, 3.0f, 2.5f}) {
    std::map<std::pair<int, int>, int> times;
    const Point path[] = {{0, 0}, {7, 2}, {7, 9}, {-3, 4}, {-3, 4}, {-3, -5}};
    float phase = 1;
    for (int i = 1; i < 6; ++i) {
      std::vector<Point> points = Drawn(path[i - 1].x, path[i - 1].y, path[i].x, path[i].y, spacing, phase, &phase);
      // Each piece starts on the point where the last one ended, and that point counts as step 1.
      // With spacing 1 the returned phase 1 becomes 2, so the shared corner is skipped instead of
      // being printed twice.
      phase += 1;
      for (const Point p : points) ++times[{p.x, p.y}];
    }
    for (const auto& [p, n] : times) EXPECT_EQ(n, 1) << spacing << " at " << p.first << "," << p.second;
    if (spacing == 1) {
      // The first piece counts both its ends, 8 points; the others leave out their start, so they
      // add their longer extent: 7, 10, 0 for the piece that stands still, and 9.
      EXPECT_EQ(times.size(), 8u + 7 + 10 + 0 + 9);  // every pixel of the path
    }
  }
}

TEST(DashedLine, DrawnTwiceLeavesTheImageAndItsFlagBitsAsTheyWere) {
  Buffer image, before;
  image.Alloc(Point(16, 12));
  tools_test::FillRandom(image, 0xC0FFEE);
  tools_test::CopyOf(before, image);
  for (int pass = 0; pass < 2; ++pass) {
    // Both ends lie outside the 16 x 12 image, so the cancelling is also checked where the line is
    // cut off at the edges.
    DashedLine(image, -4, -2, 20, 15, 2, 1);
    DashedLine(image, 3, 11, 3, 0, 1, 1);
  }
  EXPECT_TRUE(tools_test::SamePixels(image, before));
  // Two passes would also cancel if nothing were drawn, so a single pass over a fresh copy shows
  // that every pixel of the row is flipped by the same mask, with the top byte untouched.
  Buffer once;
  tools_test::CopyOf(once, before);
  DashedLine(once, 0, 0, 15, 0, 1, 1);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(*once.PixelAt(x, 0) ^ *before.PixelAt(x, 0), 0x008F8F8Fu) << x;
}

TEST(ArrowPoint, WingsLieAtThirtyDegreesOnEitherSideOfTheLine) {
  // A line from (0, 10) ending at (10, 10): the wings point back to the left.
  EXPECT_EQ(ArrowPoint(Point(10, 10), Point(0, 10), -30, 15), Point(-2, 17));
  // The offsets 15 cos 30 = 12.99 and 15 sin 30 = 7.5 lose their fractions before they are applied
  // to the tip: x is 10 - 12 = -2, and y is 10 + 7 = 17 or 10 - 7 = 3.
  EXPECT_EQ(ArrowPoint(Point(10, 10), Point(0, 10), 30, 15), Point(-2, 3));
  // A zero-length line collapses the wings onto the tip.
  EXPECT_EQ(ArrowPoint(Point(4, 4), Point(4, 4), 30, 60), Point(4, 4));
  // Length 0 means no arrow, and a size past the largest one, here 5, gives it too.
  EXPECT_EQ(ArrowLength(0), 0);
  EXPECT_EQ(ArrowLength(1), 6);
  EXPECT_EQ(ArrowLength(4), 60);
  EXPECT_EQ(ArrowLength(5), 0);
}

TEST(CurvePoints, RunFromStartToEndThroughTheControlsPull) {
  // Seventeen points make sixteen equal steps, so index i stands for t = i / 16. The curve does
  // not reach its control point: with the control at y 32 it peaks at 16.
  const std::array<Point, 17> p = CurvePoints(Point(0, 0), Point(16, 32), Point(32, 0));
  EXPECT_EQ(p[0], Point(0, 0));
  EXPECT_EQ(p[8], Point(16, 16));  // half-way: a quarter start, half control, a quarter end
  EXPECT_EQ(p[16], Point(32, 0));
  // A control point on the straight line between the ends gives a straight line.
  for (const Point q : CurvePoints(Point(0, 5), Point(8, 5), Point(16, 5))) EXPECT_EQ(q.y, 5);
}

TEST(FilledCircle, SmallRadiiGiveAPixelAPlusAndARoundDisc) {
  struct Case {
    int r;
    Rows picture;
  };
  const Case cases[] = {
      {0, {".....", ".....", "..#..", ".....", "....."}},
      {1, {".....", "..#..", ".###.", "..#..", "....."}},
      {10,
       {
           ".......................", ".........#####.........", ".......#########.......", "......###########......",
           ".....#############.....", "....###############....", "...#################...", "..###################..",
           "..###################..", ".#####################.", ".#####################.", ".#####################.",
           ".#####################.", ".#####################.", "..###################..", "..###################..",
           "...#################...", "....###############....", ".....#############.....", "......###########......",
           ".......#########.......", ".........#####.........", ".......................",
       }},
  };
  for (const Case& c : cases) {
    Buffer b;
    const int size = static_cast<int>(c.picture.size());
    Blank(b, size, size);
    // Each picture has an odd side, so size / 2 is its exact middle. A disc is 2 r + 1 pixels
    // across: radius 10 fills columns 1 .. 21 of 23, and the blank border would show an overrun.
    FilledCircle(b, size / 2, size / 2, 0x123456, c.r);
    EXPECT_EQ(Picture(b), c.picture) << "r " << c.r;
  }
}

TEST(FilledEllipse, AngleStepsGrowWithTheLargerRadius) {
  // The cases fit 16 steps doubled once for each full 32 in the radius: 191 holds five, giving 16
  // * 32 = 512. The growth stops at 1024, the number of sine table entries in one turn.
  const std::pair<int, int> cases[] = {{0, 16}, {31, 16}, {32, 32}, {191, 512}, {192, 1024}, {224, 1024}, {5000, 1024}};
  for (const auto& [m, steps] : cases) EXPECT_EQ(EllipseSteps(m), steps) << m;
}

// One span per row below the top, mirrored about cx: with XOR nothing cancels,
// and drawing it again clears it.
TEST(FilledEllipse, EveryRowBelowTheTopGetsOneSpanMirroredAboutTheCentre) {
  // Radii 31 and 32 lie on either side of a change in the step count; the zeros give a single
  // column and an empty figure.
  const int radii[][2] = {{6, 4}, {4, 9}, {31, 12}, {32, 20}, {40, 40}, {0, 3}, {3, 0}};
  for (const auto& r : radii) {
    const int rx = r[0], ry = r[1], cx = rx + 2, cy = ry + 2;
    Buffer b;
    Blank(b, 2 * rx + 5, 2 * ry + 5);
    FilledEllipse(b, cx, cy, rx, ry, FeedbackColor);
    const Rows rows = Picture(b);
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
      const std::string& row = rows[y];
      const size_t first = row.find('#'), last = row.rfind('#');
      // The top row cy - ry stays empty and the bottom row cy + ry is filled, so there are 2 ry
      // rows: for ry 4 and cy 6, rows 3 .. 10. With ry 0 no row is left.
      if (y <= cy - ry || y > cy + ry) {
        EXPECT_EQ(first, std::string::npos) << rx << "x" << ry << " row " << y;
        continue;
      }
      ASSERT_NE(first, std::string::npos) << rx << "x" << ry << " row " << y;
      EXPECT_EQ(row.find('.', first), last + 1) << rx << "x" << ry << " row " << y;  // one span
      // Ends at equal distances from cx add up to 2 cx.
      EXPECT_EQ(static_cast<int>(first + last), 2 * cx) << rx << "x" << ry << " row " << y;
      EXPECT_GE(static_cast<int>(first), cx - rx);
    }
    FilledEllipse(b, cx, cy, rx, ry, FeedbackColor);
    EXPECT_EQ(Picture(b), Rows(rows.size(), std::string(rows[0].size(), '.')));
  }
}

TEST(SinTable, HoldsTheSineIn512thsOverOneAndAQuarterTurns) {
  const std::pair<int, int> spots[] = {{0, 0},   {1, 3},      {85, 255},   {86, 257}, {128, 362},  {256, 512},
                                       {512, 0}, {640, -362}, {768, -512}, {1024, 0}, {1152, 362}, {1279, 511}};
  for (const auto& [i, v] : spots) EXPECT_EQ(SinTable[i], v) << i;
  // Fractions are cut toward zero, not rounded down: just below zero, as at entry 1024 in floating
  // point, the value must be 0 and not -1.
  for (int i = 0; i < SinTableSize; ++i)
    ASSERT_EQ(SinTable[i], static_cast<int>(std::trunc(512 * std::sin(2 * M_PI * i / 1024)))) << i;
  EXPECT_EQ(CosTable[0], 512);
  EXPECT_EQ(CosTable[256], 0);
  EXPECT_EQ(CosTable[512], -512);
  // The cosine is the sine a quarter turn, 256 entries, further on: this value equals
  // SinTable[1279], which is why the sine table runs past one turn.
  EXPECT_EQ(CosTable[1023], 511);
}

}  // namespace
}  // namespace tools::feedback_shapes_test
