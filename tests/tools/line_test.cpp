// Lines and curves: spacing, arrows, the dotted preview against the prints,
// the continuous chains and their undo steps.
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "app/shell.h"
#include "tests/tools/stroke_fixture.h"
#include "tools/line.h"

namespace tools::testing::line_test {
namespace {

using LineTest = StrokeTest;
using Pixels = std::set<std::pair<int, int>>;

// The positions that differ from white.
Pixels Changed(const pixmora::UDBuffer& image) {
  // The set holds positions and drops colours, so an XOR preview and the ink painted over the same
  // pixels compare equal.
  Pixels p;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x)
      if (*image.PixelAt(x, y) != White) p.insert({x, y});
  return p;
}

// Writes the fields of the tool object directly, without going through the option bar. The tests
// here call it before they select the tool.
void SetOptions(P_line& t, int mode, int value, int arrow) {
  t.SpacingMode = mode;
  t.SpacingValue = value;
  t.ArrowSize = arrow;
}
void SetOptions(P_spline& t, int mode, int value, int arrow) {
  t.SpacingMode = mode;
  t.SpacingValue = value;
  t.ArrowSize = arrow;
}

// Each test's options are put back by the fixture.
using LineOptions = LineTest;

// Mode 2 divides the length by one less than the count: 3 prints over 10 pixels lie 5 apart, at
// 10, 15 and 20. Mode 1 steps by the value itself, so a distance of 4 gives 0, 4 and 8 and the end
// at 10 gets no print. Mode 0 ignores the value.
TEST_F(LineOptions, SpacingModesPlaceThePrints) {
  struct Case {
    int mode, value;
    QPoint from, to;
    std::vector<int> xs;
  } cases[] = {
      {2, 3, {10, 10}, {20, 10}, {10, 15, 20}},
      {1, 4, {0, 10}, {10, 10}, {0, 4, 8}},
      {0, 2, {3, 10}, {6, 10}, {3, 4, 5, 6}},
      // Fewer than two prints cannot divide the line: it is drawn solid.
      {2, 1, {3, 10}, {6, 10}, {3, 4, 5, 6}},
      {2, 0, {3, 10}, {6, 10}, {3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " value " << c.value);
    // A new image for each case keeps the step count and the ink count to this one line.
    NewImage(40, 30);
    SetOptions(line_tool, c.mode, c.value, 0);
    Select(&line_tool);
    ClickAt(c.from.x(), c.from.y());
    ClickAt(c.to.x(), c.to.y());
    Leave();
    std::string row(40, '.');
    for (int x : c.xs) row[x] = '#';
    EXPECT_EQ(Marks()[10], row);
    // Row 10 proves where the prints are; the total proves that no other row got ink.
    EXPECT_EQ(Count(Ink), int(c.xs.size()));
    EXPECT_EQ(StepCount(), 1);
    EXPECT_EQ(NewestStepName(), "SingleLineIcon");
  }
}

// A count of 3 leaves two gaps, so 10 / 2 = 5; a count of 4 leaves three. A count of 1 would
// divide by zero and gives the solid spacing of 1 instead.
TEST(LineSpacing, CountModeDividesTheLengthInSinglePrecision) {
  EXPECT_FLOAT_EQ(LineSpacing(lsCount, 3, 10), 5.0f);
  EXPECT_FLOAT_EQ(LineSpacing(lsCount, 4, 10), 10.0f / 3.0f);
  EXPECT_FLOAT_EQ(LineSpacing(lsCount, 1, 10), 1.0f);
  EXPECT_FLOAT_EQ(LineSpacing(lsDistance, 7, 10), 7.0f);
  EXPECT_FLOAT_EQ(LineSpacing(lsSolid, 7, 10), 1.0f);
}

// With start and tip on one pixel there is no direction to turn the wings from. ArrowPoint then
// returns the tip itself, so even with arrows on, one pixel changes and the step's rectangle,
// written with inclusive corners, covers just that pixel.
TEST_F(LineOptions, AZeroLengthLineIsOnePrintWithCollapsedWings) {
  EXPECT_EQ(ArrowPoint(Point(10, 10), Point(10, 10), -30, 60), Point(10, 10));
  SetOptions(line_tool, 0, 2, 4);
  Select(&line_tool);
  ClickAt(10, 10);
  ClickAt(10, 10);
  Leave();
  EXPECT_EQ(Changed(image), (Pixels{{10, 10}}));
  EXPECT_EQ(NewestStepRect(), "10,10,10,10");
}

TEST_F(LineOptions, AnArrowAtTheImageEdgeIsClippedNotMoved) {
  const Point start(5, 15), tip(38, 15);
  Pixels expected;
  const auto walk = [&](Point a, Point b) {
    // The expected pixels are clipped one at a time after the whole line has been walked. Moving
    // an end point to the image edge first would change the slope, and with it the pixels inside
    // the image.
    WalkLine(a.x, a.y, b.x, b.y, [&](int x, int y, bool) {
      if (x >= 0 && x < 40 && y >= 0 && y < 30) expected.insert({x, y});
    });
  };
  walk(start, tip);
  for (double angle : {-30.0, 30.0}) {
    const Point wing = ArrowPoint(tip, start, angle, 60);
    // Guards the test itself: a wing that ended inside the image would prove nothing about
    // clipping.
    EXPECT_TRUE(wing.y < 0 || wing.y >= 30) << "the wing must reach past the image";
    walk(wing, tip);
  }
  SetOptions(line_tool, 0, 2, 4);
  Select(&line_tool);
  ClickAt(start.x, start.y);
  ClickAt(tip.x, tip.y);
  Leave();
  EXPECT_EQ(Changed(image), expected);
}

// The first two clicks give the ends and the third gives the bend. For x the control point is 2 *
// 15 - (5 + 25) / 2 = 15, and y stays 10, so the curve falls on its chord and inks columns 5 to
// 25, which are 21 pixels.
TEST_F(LineOptions, AThirdCurveClickOnTheChordDrawsStraight) {
  Select(&spline_tool);
  ClickAt(5, 10);
  ClickAt(25, 10);
  ClickAt(15, 10);
  Leave();
  std::string row(40, '.');
  for (int x = 5; x <= 25; ++x) row[x] = '#';
  EXPECT_EQ(Marks()[10], row);
  EXPECT_EQ(Count(Ink), 21);
  EXPECT_EQ(StepCount(), 1);
  EXPECT_EQ(NewestStepName(), "SingleCurveIcon");
}

// The control point is twice the clicked point minus half the sum of the ends, which makes the
// curve pass through the click half-way. In the first case the sums are -3 and -5, halved to -1
// and -2, so the result is 2 + 1 = 3 and 2 + 2 = 4.
TEST(CurveControl, HalvesTruncatingTowardZero) {
  struct Case {
    Point s, e, c, k;
  } cases[] = {
      {{-3, 0}, {0, -5}, {1, 1}, {3, 4}},  // floor would give (4, 5)
      {{0, 0}, {20, 0}, {10, 10}, {10, 20}},
      {{-7, -7}, {-8, -8}, {0, 0}, {7, 7}},
  };
  for (const Case& c : cases) EXPECT_EQ(CurveControl(c.s, c.e, c.c), c.k) << c.c.x << "," << c.c.y;
}

// The middle point attracts the curve without being reached. In the last case the curve climbs to
// y 10 and comes back, so the longer axis adds up to 10 + 10 = 20.
TEST(CurveLength, SumsTheLongerAxisOfTheSixteenSteps) {
  EXPECT_EQ(CurveLength(Point(0, 0), Point(8, 0), Point(16, 0)), 16);
  EXPECT_EQ(CurveLength(Point(0, 0), Point(0, 0), Point(0, 0)), 0);
  EXPECT_EQ(CurveLength(Point(0, 0), Point(10, 20), Point(0, 0)), 20);
}

// The XOR dots of the preview, on a blank image, are the pixels a 1 x 1 brush
// then paints.
TEST_F(LineOptions, ThePreviewDotsFallWhereThePrintsWill) {
  struct Mode {
    int mode, value;
  } modes[] = {{0, 2}, {1, 3}, {2, 4}, {2, 7}};
  for (const Mode& m : modes) {
    SCOPED_TRACE(::testing::Message() << "mode " << m.mode << " value " << m.value);
    NewImage(40, 30);
    SetOptions(line_tool, m.mode, m.value, 0);
    Select(&line_tool);
    ClickAt(3, 4);
    Move(30, 17);
    // Taken before the closing click, while the dots are still on the image. The comparison after
    // that click also fails if a preview dot is left behind beside the prints.
    const Pixels preview = Changed(image);
    ClickAt(30, 17);
    Leave();
    EXPECT_EQ(Changed(image), preview);

    NewImage(40, 30);
    SetOptions(spline_tool, m.mode, m.value, 0);
    Select(&spline_tool);
    ClickAt(2, 25);
    ClickAt(36, 20);
    Move(12, 3);
    // A curve shows its bend preview after two clicks, so the move comes between the second click
    // and the third.
    const Pixels curve = Changed(image);
    ClickAt(12, 3);
    Leave();
    EXPECT_EQ(Changed(image), curve);
  }
}

TEST_F(LineOptions, ThePreviewShowsTheOffsetFromTheStart) {
  Select(&line_tool);
  ClickAt(10, 10);
  Move(4, 13);
  // Stops the test here, because back() on an empty container is undefined.
  ASSERT_FALSE(host.panel2.empty());
  EXPECT_EQ(host.panel2.back(), "[-6,3]");
  ClickAt(4, 13);
  EXPECT_EQ(host.panel2.back(), "");
}

TEST_F(LineOptions, ThreeContinuousSegmentsLeaveThreeSteps) {
  Select(&line_cont_tool);
  ClickAt(5, 5);
  ClickAt(15, 5);
  ClickAt(15, 15);
  ClickAt(5, 15);
  Select(&idle_tool);  // takes back the step the chain opened for a fourth
  ASSERT_EQ(StepCount(), 3);
  for (const pixmora::UndoEntry* e = image.UndoSteps; e; e = e->next) {
    EXPECT_EQ(e->name, "ContLineIcon");
    EXPECT_FALSE(e->whole);
  }
  // The corners belong to two segments but are counted once: 11 pixels for the first segment, then
  // 10 new ones for each of the others.
  EXPECT_EQ(Count(Ink), 11 + 10 + 10);
  UndoAll();
  EXPECT_EQ(Count(White), 40 * 30);
}

// A drag is the first two clicks; its release cannot start the next piece
// (the next press would open a step of its own), so the chain ends there
// without leaving an empty step behind.
TEST_F(LineOptions, AContinuousLineDrawnByADragLeavesOneStep) {
  Select(&line_cont_tool);
  Drag({{5, 5}, {20, 5}});
  // Checked before another tool is selected, so it is the release that ended the chain and not the
  // change of tool.
  EXPECT_EQ(context.ClickStage, 0);
  Select(&idle_tool);
  ASSERT_EQ(StepCount(), 1);
  EXPECT_EQ(NewestStepRect(), "5,5,20,5");
  EXPECT_EQ(Count(Ink), 16);
}

TEST_F(LineOptions, AContinuousCurveGoesOnFromItsEnd) {
  Select(&spline_cont_tool);
  ClickAt(2, 2);
  ClickAt(12, 2);
  ClickAt(7, 2);
  // The end of the finished curve has become the start of the next one, which therefore needs two
  // more clicks instead of three. The bend clicks lie on the chords, so both pieces are straight
  // and share the pixel at (12, 2).
  EXPECT_EQ(spline_cont_tool.StartX, 12);
  ClickAt(12, 12);
  ClickAt(12, 7);
  Select(&idle_tool);
  EXPECT_EQ(StepCount(), 2);
  EXPECT_EQ(NewestStepName(), "ContCurveIcon");
  EXPECT_EQ(Count(Ink), 11 + 10);
}

// Each tool is left with at least one click still to come. The move puts a preview on the image,
// so leaving has to erase that as well as drop the unfinished undo step.
TEST_F(LineOptions, LeavingBetweenClicksLeavesNothing) {
  struct Case {
    P_icon* tool;
    int clicks;
  } cases[] = {{&line_tool, 1}, {&line_cont_tool, 1}, {&spline_tool, 2}, {&spline_cont_tool, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool->IconName);
    NewImage(40, 30);
    Select(c.tool);
    ClickAt(5, 5);
    if (c.clicks > 1) ClickAt(25, 5);
    Move(15, 20);
    Select(&idle_tool);
    EXPECT_EQ(Count(White), 40 * 30);
    EXPECT_EQ(StepCount(), 0);
  }
}

// Makes the whole-image blocks of a 40 x 30 image fail: the next undo step
// cannot be had, while trimmed steps still can.
class ScopedNoWholeImageSteps {
public:
  // SetAllocator returns the allocator it replaces, which is kept for the destructor to put back.
  // The limit is 40 * 30 * 4 = 4800 bytes, so smaller blocks are still served.
  ScopedNoWholeImageSteps()
      : old_(rasteron::Buffer::SetAllocator(
            {[](size_t bytes) -> void* { return bytes >= 40 * 30 * 4 ? nullptr : std::malloc(bytes); }, std::free})) {}
  ~ScopedNoWholeImageSteps() { rasteron::Buffer::SetAllocator(old_); }

private:
  rasteron::BufferAllocator old_;
};

// The second click has already opened the step for the second segment, so the third click can
// paint and close it. What fails is opening a step for a third segment: the chain ends with one
// message and both finished steps can still be undone.
TEST_F(LineOptions, AContinuousLineWhoseNextStepFailsEndsWithTheEarlierStepsIntact) {
  Select(&line_cont_tool);
  ClickAt(5, 5);
  ClickAt(15, 5);
  {
    ScopedNoWholeImageSteps noMemory;
    ClickAt(15, 15);
  }
  EXPECT_EQ(context.ClickStage, 0);
  EXPECT_EQ(messages, std::vector<std::string>{"NoMem"});
  ASSERT_EQ(StepCount(), 2);
  EXPECT_EQ(NewestStepRect(), "15,5,15,15");
  Leave();
  EXPECT_EQ(Count(Ink), 11 + 10);
  Select(&idle_tool);
  UndoAll();
  EXPECT_EQ(Count(White), 40 * 30);
}

}  // namespace
}  // namespace tools::testing::line_test
