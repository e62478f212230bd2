// Feedback on the view canvas: outside the view's paint only the figure's
// rectangles are invalidated; inside it the figure is drawn with XOR lines
// that surround the image pixels at any zoom, each view pixel once.
#include "tools/core/feedback_canvas.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell.h"
#include "tests/tools/fake_tool_host.h"

namespace tools::feedback_canvas_test {
namespace {

using testing::Log;
using testing::ToolTestContext;
using Rows = std::vector<std::string>;

// A tool that draws on the canvas in RepaintFeedback.
class CanvasTool : public P_icon {
public:
  std::function<void()> draw;
  void RepaintFeedback() override { draw(); }
};

// The view pixels the log's XOR lines cover, each flipped once per line
// through it: '#' odd, '.' even.
Rows XorPicture(const Log& log, int w, int h) {
  Rows rows(h, std::string(w, '.'));
  for (const std::string& line : log) {
    int x1, y1, x2, y2;
    if (std::sscanf(line.c_str(), "OverlayXorLine(%d,%d,%d,%d)", &x1, &y1, &x2, &y2) != 4) continue;
    EXPECT_TRUE(x1 == x2 || y1 == y2) << line;
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
      for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
        if (x >= 0 && x < w && y >= 0 && y < h) rows[y][x] = rows[y][x] == '#' ? '.' : '#';
  }
  return rows;
}

class CanvasFeedback : public ::testing::Test {
protected:
  CanvasFeedback() { c.CurrentTool = &tool; }
  void Paint(std::function<void()> draw) {
    tool.draw = std::move(draw);
    t.log.clear();
    RepaintCanvasFeedback();
  }
  ToolTestContext t;  // a 20 x 10 image
  ToolContext& c = t.context;
  CanvasTool tool;
};

TEST_F(CanvasFeedback, OutsideThePaintARectangleOnlyInvalidatesItsFourEdges) {
  c.View.Zoom = 3;
  t.log.clear();
  CanvasRectangle(2, 1, 1, 2);  // corners in any order: pixels 1 .. 2, 1 .. 2
  EXPECT_FALSE(PaintingCanvasFeedback());
  EXPECT_EQ(t.log, (Log{"InvalidateView(2,2,9,4)", "InvalidateView(2,2,4,9)", "InvalidateView(2,8,9,9)",
                        "InvalidateView(8,2,9,9)"}));
}

TEST_F(CanvasFeedback, InsideThePaintARectangleSurroundsItsPixelsAtAnyZoom) {
  struct Case {
    std::uint32_t zoom;
    int x1, y1, x2, y2;
    Rows picture;
  };
  const Case cases[] = {
      {1, 1, 1, 4, 3, {"......", ".####.", ".#..#.", ".####.", "......"}},
      {1, 2, 1, 2, 1, {"......", "..#...", "......"}},
      {1, 1, 1, 4, 1, {"......", ".####.", "......"}},
      {3,
       1,
       1,
       2,
       1,
       {"..........", "..........", "..........", "...######.", "...#....#.", "...######.", ".........."}},
      {pixmora::MakeZoom(1, 2), 2, 2, 9, 5, {"......", ".####.", ".####.", "......"}},
  };
  for (const Case& k : cases) {
    c.View.Zoom = k.zoom;
    Paint([&] { CanvasRectangle(k.x1, k.y1, k.x2, k.y2); });
    EXPECT_EQ(XorPicture(t.log, static_cast<int>(k.picture[0].size()), static_cast<int>(k.picture.size())), k.picture)
        << k.zoom << ": " << k.x1 << "," << k.y1 << " .. " << k.x2 << "," << k.y2;
  }
  EXPECT_FALSE(PaintingCanvasFeedback());
}

TEST_F(CanvasFeedback, TheCrossHairRunsThroughThePixelsMiddleAcrossTheImage) {
  c.View.Zoom = 2;  // the 20 x 10 image is 40 x 20 view pixels
  t.log.clear();
  CanvasCrossHair(3, 4);
  EXPECT_EQ(t.log, (Log{"InvalidateView(6,-1,8,20)", "InvalidateView(-1,8,40,10)"}));
  Paint([] { CanvasCrossHair(3, 4); });
  EXPECT_EQ(t.log, (Log{"OverlayXorLine(7,0,7,19)", "OverlayXorLine(0,9,39,9)"}));
}

TEST_F(CanvasFeedback, ThePaintEndsAlsoWhenTheToolThrows) {
  tool.draw = [] { throw std::runtime_error("tool failed"); };
  EXPECT_THROW(RepaintCanvasFeedback(), std::runtime_error);
  EXPECT_FALSE(PaintingCanvasFeedback());
}

}  // namespace
}  // namespace tools::feedback_canvas_test
