// What every pen, line, curve and rectangle tool keeps to: a finished figure
// leaves only paint (no XOR dots, no marks), its steps are trimmed and undo
// brings the image back; a figure broken off leaves nothing.
#include <functional>

#include <gtest/gtest.h>

#include "tests/tools/stroke_fixture.h"

namespace tools::testing::figure_invariants_test {
namespace {

// One tool with the mouse input that completes its figure and the input that stops short of it.
// The flag right chooses the mouse button.
struct Gesture {
  P_icon* tool;
  // The whole figure, and the same figure broken off before its end.
  std::function<void(StrokeTest&, bool right)> whole, partial;
};

// The test parameter is an index into Gestures().
class FigureInvariants : public StrokeTest, public ::testing::WithParamInterface<int> {
public:
  // Tests reach the fixture's mouse through these.
  void DoClick(int x, int y, bool right) { ClickAt(x, y, right); }
  void DoDrag(const std::vector<QPoint>& points, bool right) { Drag(points, right); }
  void DoPress(int x, int y, bool right) { Press(x, y, right); }
  void DoMove(int x, int y) { Move(x, y); }
  // Moves with the left button held whatever button was pressed before, so it suits only
  // left-button gestures; the broken-off test passes right as false.
  void HeldMove(int x, int y) {
    window.dragTimer = false;
    driver.StoreMouseCoords(window, platform::ssLeft, x, y);
  }

  // Static, because the name generator at the end needs the list without a fixture object.
  static std::vector<Gesture> Gestures();

  // Every pixel is white or the one paint colour, with no flag bits.
  void ExpectOnlyPaint(unsigned paint) {
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x) {
        const unsigned p = At(x, y);
        // A failed ASSERT returns from this helper only, at the first bad pixel; the calling test
        // goes on.
        ASSERT_TRUE(p == White || p == paint) << x << "," << y << " holds " << std::hex << p;
      }
  }
};

std::vector<Gesture> FigureInvariants::Gestures() {
  using T = StrokeTest;
  // The gestures take a StrokeTest but need the public wrappers of the derived class. The casts
  // hold because the tests pass their own fixture object.
  const auto drag = [](T& t, bool right) {
    static_cast<FigureInvariants&>(t).DoDrag({{5, 5}, {20, 12}, {30, 8}, {33, 25}}, right);
  };
  // The button is never released, so the tool is changed in the middle of a stroke.
  const auto heldPress = [](T& t, bool right) {
    auto& s = static_cast<FigureInvariants&>(t);
    s.DoPress(5, 5, right);
    s.HeldMove(20, 12);
  };
  const auto click = [](T& t, bool right) { static_cast<FigureInvariants&>(t).DoClick(12, 9, right); };
  // A single click already completes this tool's figure, so its broken-off form is just hovering
  // over the image.
  const auto none = [](T& t, bool) { static_cast<FigureInvariants&>(t).DoMove(12, 9); };
  const auto twoClicks = [](T& t, bool right) {
    auto& s = static_cast<FigureInvariants&>(t);
    s.DoClick(5, 5, right);
    s.DoClick(30, 20, right);
  };
  const auto chain = [](T& t, bool right) {
    auto& s = static_cast<FigureInvariants&>(t);
    s.DoClick(5, 5, right);
    s.DoClick(30, 20, right);
    s.DoClick(8, 25, right);
  };
  // The closing move leaves the pointer away from the first click, so feedback for the unfinished
  // figure has to be cleared, not just the stage.
  const auto oneClick = [](T& t, bool right) {
    auto& s = static_cast<FigureInvariants&>(t);
    s.DoClick(5, 5, right);
    s.DoMove(30, 20);
  };
  const auto curve = [](T& t, bool right) {
    auto& s = static_cast<FigureInvariants&>(t);
    s.DoClick(5, 5, right);
    s.DoClick(35, 8, right);
    s.DoClick(18, 26, right);
  };
  // Three clicks as in the single curve, then two more that continue the chain.
  const auto curveChain = [](T& t, bool right) {
    auto& s = static_cast<FigureInvariants&>(t);
    s.DoClick(5, 5, right);
    s.DoClick(35, 8, right);
    s.DoClick(18, 26, right);
    s.DoClick(4, 20, right);
    s.DoClick(10, 12, right);
  };
  const auto twoCurveClicks = [](T& t, bool right) {
    auto& s = static_cast<FigureInvariants&>(t);
    s.DoClick(5, 5, right);
    s.DoClick(35, 8, right);
    s.DoMove(18, 26);
  };
  const auto boxDrag = [](T& t, bool right) { static_cast<FigureInvariants&>(t).DoDrag({{4, 6}, {31, 22}}, right); };
  // The order matters, since tests find their entry by position. The box tools are finished by a
  // drag in two cases and by two clicks in the others.
  return {
      {&pen_cont_tool, drag, heldPress},
      {&pen_disc_tool, drag, heldPress},
      {&pen_one_tool, click, none},
      {&line_tool, twoClicks, oneClick},
      {&line_cont_tool, chain, oneClick},
      {&spline_tool, curve, twoCurveClicks},
      {&spline_cont_tool, curveChain, twoCurveClicks},
      {&box_rect_tool, twoClicks, oneClick},
      {&box_sqr_tool, boxDrag, oneClick},
      {&box_rectf_tool, boxDrag, oneClick},
      {&box_sqrf_tool, twoClicks, oneClick},
  };
}

TEST_P(FigureInvariants, AFinishedFigureLeavesPaintAndUndoesToTheBlankImage) {
  const Gesture g = Gestures().at(GetParam());
  for (const bool right : {false, true}) {
    SCOPED_TRACE(g.tool->IconName + (right ? " right" : " left"));
    NewImage(40, 30);
    SquareBrush(3);
    Select(g.tool);
    g.whole(*this, right);
    // The continuing tools have no closing click in their gestures, so changing the tool is what
    // ends their chain.
    Select(&idle_tool);
    EXPECT_EQ(context.ClickStage, 0);
    ExpectOnlyPaint(right ? Paper : Ink);
    // An untouched white image would pass the check above, so some paint must be there.
    EXPECT_GT(Count(right ? Paper : Ink), 0);
    ASSERT_GE(StepCount(), 1);
    for (const pixmora::UndoEntry* e = image.UndoSteps; e; e = e->next) {
      EXPECT_EQ(e->name, g.tool->IconName);
      // The step must hold only the trimmed part, not the whole image.
      EXPECT_FALSE(e->whole);
    }
    UndoAll();
    EXPECT_EQ(Count(White), 40 * 30);
    ExpectConsistent({&image});
  }
}

TEST_P(FigureInvariants, AFigureBrokenOffLeavesNothing) {
  const Gesture g = Gestures().at(GetParam());
  SCOPED_TRACE(g.tool->IconName);
  SquareBrush(3);
  Select(g.tool);
  g.partial(*this, false);
  Select(&idle_tool);
  Leave();
  EXPECT_EQ(context.ClickStage, 0);
  // No image is made in this test, so the count relies on the fixture's own image being 40 x 30.
  EXPECT_EQ(Count(White), 40 * 30);
  EXPECT_EQ(StepCount(), 0);
}

// The upper bound must equal the length of the list: a larger one makes at() throw, a smaller one
// silently leaves tools untested. IconName becomes part of the test name, so it must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(EveryTool, FigureInvariants, ::testing::Range(0, 11),
                         [](const ::testing::TestParamInfo<int>& param_info) {
                           return FigureInvariants::Gestures().at(param_info.param).tool->IconName;
                         });

}  // namespace
}  // namespace tools::testing::figure_invariants_test
