// A region mark the figure did not make - one a picture brought in, or an
// operation left - is not the figure's to paint: filled figures and fills
// change nothing outside what they marked and record, and undoing them gives
// every pixel back, the mark included.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "tests/tools/stroke_fixture.h"
#include "tools/flood/flood.h"

namespace tools::testing::stray_marks_test {
namespace {

using StrayMarksTest = StrokeTest;

constexpr unsigned Marked = 0x0000FF | flood::RegionBit;

TEST_F(StrayMarksTest, FiguresAndFillsElsewhereLeaveAStrayMarkAndUndoKeepsIt) {
  const struct {
    const char* name;
    P_icon* tool;
    std::vector<QPoint> clicks;
    QPoint painted;
  } cases[] = {
      {"filled circle", &circlef_tool, {{8, 20}, {11, 20}}, {8, 20}},
      {"filled ellipse", &ellipsef_tool, {{8, 20}, {11, 23}}, {8, 20}},
      {"filled rectangle", &box_rectf_tool, {{3, 3}, {10, 8}}, {6, 6}},
      // The wall at column 20 keeps the fill's region left of the mark.
      {"solid fill", &fill_solid_tool, {{5, 5}}, {5, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Select(&idle_tool);
    NewImage(40, 30);
    image.Box({20, 0, 20, 29}, 0);
    image.Box({28, 2, 33, 7}, Marked);
    std::vector<std::uint32_t> before;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) before.push_back(At(x, y));
    Select(&fill_solid_tool);  // what the palette's fill button shows
    Select(c.tool);
    for (const QPoint& p : c.clicks) ClickAt(p.x(), p.y());
    Leave();
    Select(&idle_tool);
    EXPECT_EQ(At(c.painted.x(), c.painted.y()), Ink);
    int repainted = 0;
    for (int y = 2; y <= 7; ++y)
      for (int x = 28; x <= 33; ++x) repainted += At(x, y) != Marked;
    EXPECT_EQ(repainted, 0);
    EXPECT_EQ(StepCount(), 1);
    UndoAll();
    std::vector<std::uint32_t> after;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) after.push_back(At(x, y));
    EXPECT_EQ(after, before);
  }
}

}  // namespace
}  // namespace tools::testing::stray_marks_test
