// Filled shapes: the even-odd marking by outline segments and row toggles,
// the closing rule, the polygon's closing distance, random polygons against
// their geometry, and shapes left unfinished.
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/services/preference_values.h"
#include "tests/tools/fake_tool_host.h"
#include "tools/core/feedback_view.h"
#include "tools/core/tool_manager.h"
#include "tools/fill.h"
#include "tools/filled.h"
#include "tools/tool_table.h"

namespace tools::filled_test {
namespace {

using testing::Log;
using testing::ToolTestContext;
using Rows = std::vector<std::string>;

constexpr std::uint32_t Ink = 0xFF0000;

class FilledTest : public ::testing::Test {
protected:
  FilledTest() {
    c.View.ClientWidth = 1000;
    c.View.ClientHeight = 1000;
    c.DrawColor = Ink;
    c.MouseShift = 0x08;
    Image(40, 40);
  }
  ~FilledTest() override {
    pixmora::Clipping = clipping_;
    c.ClipView->Free();
    fill_poly_tool.FirstX = fill_draw_tool.FirstX = -1;
  }
  void Image(int w, int h) {
    t.image.Alloc({w, h});
    t.image.Box(t.image.clip, 0);
  }
  // The polygon's clicks as the image window makes them; the last click lands
  // on the first vertex and closes.
  void Polygon(const std::vector<QPoint>& vertices) {
    c.ClickStage = 0;
    for (const QPoint& v : vertices) {
      c.ShownCursor = v;
      c.ViewMouse = v * int(c.View.Factor());
      fill_poly_tool.Click();
      c.ClickStage = 1;
    }
    c.ShownCursor = vertices.front();
    c.ViewMouse = vertices.front() * int(c.View.Factor());
    fill_poly_tool.Click();
    c.ClickStage = 0;
  }
  Rows Picture(int x1, int y1, int x2, int y2) const {
    Rows rows;
    for (int y = y1; y <= y2; ++y) {
      std::string row;
      for (int x = x1; x <= x2; ++x) row += *t.image.PixelAt(x, y) == Ink ? '#' : '.';
      rows.push_back(row);
    }
    return rows;
  }
  bool NoFlags() const {
    for (int y = 0; y < t.image.Height(); ++y)
      for (int x = 0; x < t.image.Width(); ++x)
        if (*t.image.PixelAt(x, y) & 0xFF000000) return false;
    return true;
  }

  ToolTestContext t;
  ToolContext& c = t.context;

private:
  bool clipping_ = pixmora::Clipping;
};

TEST_F(FilledTest, AVPolygonFillsTheTriangleWithoutALeakRightOfTheApex) {
  Polygon({{10, 10}, {20, 30}, {30, 10}});
  const Rows p = Picture(0, 0, 39, 39);
  for (int y = 0; y < 40; ++y) {
    // Row y of the triangle: between the two sides.
    const int first = p[y].find('#'), last = p[y].rfind('#');
    if (y < 10 || y > 30) {
      EXPECT_EQ(first, -1) << y;
      continue;
    }
    const double half = (30 - y) / 2.0;
    EXPECT_NEAR(first, 20 - half, 1) << y;
    EXPECT_NEAR(last, 20 + half, 1) << y;
    EXPECT_EQ(p[y].substr(first, last - first + 1), std::string(last - first + 1, '#')) << y;
  }
  EXPECT_EQ(p[30], std::string(20, '.') + "#" + std::string(19, '.'));
  EXPECT_TRUE(NoFlags());
  EXPECT_EQ(t.Calls("TrimUndo"), Log{"TrimUndo(10,10,30,30)"});
  EXPECT_EQ(t.image.Modified, 1);
}

TEST_F(FilledTest, AHorizontalTopEdgeFillsWithoutAStrayLine) {
  Polygon({{5, 5}, {25, 5}, {25, 20}, {5, 20}});
  Rows expected(40, std::string(40, '.'));
  for (int y = 5; y <= 20; ++y) expected[y] = std::string(5, '.').append(21, '#').append(14, '.');
  EXPECT_EQ(Picture(0, 0, 39, 39), expected);
  // Started in the middle of a side, with a notch from the top whose bottom is
  // a horizontal run where the outline turns back.
  Image(40, 40);
  Polygon({{5, 18}, {5, 30}, {35, 30}, {35, 5}, {25, 5}, {25, 20}, {18, 20}, {18, 5}, {5, 5}});
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool box = x >= 5 && x <= 35 && y >= 5 && y <= 30, notch = x > 18 && x < 25 && y < 20;
      expected[y][x] = box && !notch ? '#' : '.';
    }
  EXPECT_EQ(Picture(0, 0, 39, 39), expected);
  EXPECT_TRUE(NoFlags());
}

TEST_F(FilledTest, APolygonClosesWithinTenViewPixelsOfItsStart) {
  struct Case {
    std::uint32_t zoom;
    int distance;
    bool closes;
  };
  for (const Case k : {Case{1, 9, true}, Case{1, 11, false}, Case{4, 9, true}, Case{4, 11, false}}) {
    c.View.Zoom = k.zoom;
    const int z = int(k.zoom);
    fill_poly_tool.FirstX = 10;
    fill_poly_tool.FirstY = 10;
    // The middle of the first vertex's view square, then straight down.
    c.ViewMouse = QPoint(10 * z + z / 2, 10 * z + z / 2 + k.distance);
    EXPECT_EQ(NearPolygonStart(fill_poly_tool), k.closes) << k.zoom << " " << k.distance;
  }
  // The mouse left the view: far away, and no overflow squaring the distance.
  c.View.Zoom = 4;
  fill_poly_tool.FirstX = fill_poly_tool.FirstY = 16000;
  c.ViewMouse = QPoint(-32768, -32768);
  EXPECT_FALSE(NearPolygonStart(fill_poly_tool));
  fill_poly_tool.FirstX = -1;
  c.ViewMouse = QPoint(10, 10);
  EXPECT_FALSE(NearPolygonStart(fill_poly_tool));
  c.View.Zoom = 1;
}

TEST_F(FilledTest, TheActivityTickShowsTheClosingCursorNearTheStart) {
  c.CurrentTool = &fill_poly_tool;
  c.FeedbackOutside = false;
  fill_poly_tool.FirstX = fill_poly_tool.FirstY = 10;
  c.ViewMouse = QPoint(12, 12);
  t.log.clear();
  PolygonCursorTick();
  c.ViewMouse = QPoint(30, 30);
  PolygonCursorTick();
  c.CurrentTool = &fill_draw_tool;
  PolygonCursorTick();
  EXPECT_EQ(t.Calls("ActiveViewCursor"), (Log{"ActiveViewCursor(" + std::to_string(crCrossOk) + ")",
                                              "ActiveViewCursor(" + std::to_string(fill_poly_tool.Cursor) + ")"}));
  c.CurrentTool = &idle_tool;
}

// Random star-shaped polygons: simple, with sharp and shallow corners.
TEST_F(FilledTest, RandomPolygonsFillTheirInsideAndNothingOutsideTheOutlinesBox) {
  std::mt19937 random(2024);
  const auto pick = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  int drawn = 0;
  for (int round = 0; round < 600; ++round) {
    Image(60, 60);
    const int n = 3 + round % 9;
    std::vector<double> angles;
    for (int i = 0; i < n; ++i) angles.push_back(pick(0, 2 * M_PI));
    std::sort(angles.begin(), angles.end());
    std::vector<QPoint> vertices;
    for (const double a : angles) {
      const double r = pick(4, 28);
      const QPoint v(int(std::lround(30 + r * std::cos(a))), int(std::lround(30 + r * std::sin(a))));
      if (vertices.empty() || v != vertices.back()) vertices.push_back(v);
    }
    if (vertices.size() < 3 || vertices.front() == vertices.back()) continue;
    // Keep the other vertices out of the closing distance.
    bool tooClose = false;
    for (std::size_t i = 1; i < vertices.size(); ++i) {
      const QPoint d = vertices[i] - vertices[0];
      tooClose = tooClose || d.x() * d.x() + d.y() * d.y() < 144;
    }
    if (tooClose) continue;
    Polygon(vertices);
    ++drawn;
    int left = 60, top = 60, right = -1, bottom = -1;
    for (const QPoint& v : vertices) {
      left = std::min(left, v.x());
      right = std::max(right, v.x());
      top = std::min(top, v.y());
      bottom = std::max(bottom, v.y());
    }
    const std::string where = "round " + std::to_string(round);
    ASSERT_TRUE(NoFlags()) << where;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x) {
        const bool filled = *t.image.PixelAt(x, y) == Ink;
        if (x < left || x > right || y < top || y > bottom) {
          ASSERT_FALSE(filled) << where << " at " << x << "," << y;
          continue;
        }
        // Inside by the even-odd rule, and more than a pixel from every edge.
        bool inside = false;
        double nearest = 1e9;
        for (std::size_t i = 0, j = vertices.size() - 1; i < vertices.size(); j = i++) {
          const double xi = vertices[i].x(), yi = vertices[i].y(), xj = vertices[j].x(), yj = vertices[j].y();
          if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
          const double ex = xj - xi, ey = yj - yi, len2 = ex * ex + ey * ey;
          const double u = std::clamp(((x - xi) * ex + (y - yi) * ey) / len2, 0.0, 1.0);
          nearest = std::min(nearest, std::hypot(x - (xi + u * ex), y - (yi + u * ey)));
        }
        if (nearest > 1.5) {
          ASSERT_EQ(filled, inside) << where << " at " << x << "," << y;
        }
      }
  }
  EXPECT_GT(drawn, 250);  // the shapes were not all skipped
}

TEST_F(FilledTest, ToggleRowsLastColumnRule) {
  // Rows of a 6 pixel wide view: '.' clear, 'r' marked, 'o' outline.
  const auto run = [&](const std::string& row, int x) {
    Image(int(row.size()), 1);
    for (int i = 0; i < int(row.size()); ++i)
      *t.image.PixelAt(i, 0) = row[i] == 'r' ? 0x2000000u : row[i] == 'o' ? 0x3000000u : 0u;
    SetupClipView();
    ToggleRow(x, 0);
    std::string out;
    for (int i = 0; i < int(row.size()); ++i) {
      const std::uint32_t p = *t.image.PixelAt(i, 0);
      out += (p & 0x3000000) == 0x3000000 ? 'o' : (p & 0x2000000) ? 'r' : '.';
    }
    return out;
  };
  struct Case {
    const char* row;
    int x;
    const char* expected;
  };
  for (const Case k : {
           Case{"......", 2, "..rrrr"},  // the walk ends on the last column: toggled
           Case{"..rrrr", 2, "......"},
           Case{"....r.", 1, ".rrrrr"},  // a mark after a new mark is left as it is
           Case{".....r", 0, "rrrrrr"},  // ... also in the last column, which the walk then passes
           Case{"....rr", 0, "rrrrr."},  // the walk ends on the last column: toggled
           Case{"oo.ror", 0, "oorro."},  // outline keeps its mark
           Case{"......", -5, "rrrrrr"},
           Case{"......", 6, "......"},
       })
    EXPECT_EQ(run(k.row, k.x), k.expected) << k.row << " from " << k.x;
}

TEST_F(FilledTest, WithClippingRowsAreToggledOnlyInsideTheVisiblePart) {
  pixmora::Clipping = true;
  c.View = ViewGeometry{.Zoom = 1, .ScrollX = 0, .ScrollY = 0, .ClientWidth = 20, .ClientHeight = 15};
  // The polygon reaches past the visible part's right and bottom edges.
  Polygon({{5, 5}, {30, 5}, {30, 30}, {5, 30}});
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const std::uint32_t p = *t.image.PixelAt(x, y);
      ASSERT_EQ(p & 0xFF000000, 0u) << x << "," << y;
      const bool want = x >= 5 && y >= 5 && x < 20 && y < 15;
      ASSERT_EQ(p == Ink, want) << x << "," << y;
    }
}

TEST_F(FilledTest, AFreehandShapeClosesOnRelease) {
  c.ClickStage = 0;
  c.ShownCursor = QPoint(5, 5);
  fill_draw_tool.Click();
  c.ClickStage = 3;
  for (const QPoint p : {QPoint(15, 5), QPoint(15, 5), QPoint(15, 15), QPoint(5, 15)}) {
    c.ShownCursor = p;
    fill_draw_tool.ShowFeedback();
  }
  fill_draw_tool.Click();
  c.ClickStage = 0;
  Rows expected(20, std::string(20, '.'));
  for (int y = 5; y <= 15; ++y) expected[y] = std::string(5, '.').append(11, '#').append(4, '.');
  EXPECT_EQ(Picture(0, 0, 19, 19), expected);
  EXPECT_TRUE(NoFlags());
}

// A shape closed on its start draws no closing segment; the fill must still
// work on the image's pixels as they are now, not where they were when the
// outline was drawn (sanitizer builds saw freed memory here).
TEST_F(FilledTest, AShapeClosedOnItsStartFillsThePixelsTheImageHasNow) {
  c.ClickStage = 0;
  c.ShownCursor = QPoint(5, 5);
  fill_draw_tool.Click();
  c.ClickStage = 3;
  for (const QPoint p : {QPoint(15, 5), QPoint(15, 15), QPoint(5, 15), QPoint(5, 5)}) {
    c.ShownCursor = p;
    fill_draw_tool.ShowFeedback();
  }
  Image(40, 40);  // new pixels, as a restored undo step leaves them
  fill_draw_tool.Click();
  c.ClickStage = 0;
  EXPECT_TRUE(NoFlags());
}

TEST_F(FilledTest, AShortPressOnOnePixelFillsThatPixel) {
  c.ClickStage = 0;
  c.ShownCursor = QPoint(7, 8);
  fill_draw_tool.Click();
  c.ClickStage = 1;
  t.log.clear();
  fill_draw_tool.ShowFeedback();
  EXPECT_EQ(*t.image.PixelAt(7, 8), Ink);
  EXPECT_EQ(t.Calls("TrimUndo"), Log{"TrimUndo(7,8,7,8)"});
  EXPECT_TRUE(NoFlags());
}

TEST_F(FilledTest, APolygonClosedOnItsFirstPixelTakesItsStepBack) {
  c.ClickStage = 0;
  c.ShownCursor = QPoint(7, 8);
  c.ViewMouse = QPoint(7, 8);
  fill_poly_tool.Click();
  c.ClickStage = 1;
  t.log.clear();
  fill_poly_tool.Click();
  EXPECT_EQ(t.Calls("Undo"), Log{"UndoStep(no redo)"});
  EXPECT_EQ(t.Calls("TrimUndo"), Log{});
  EXPECT_EQ(fill_poly_tool.FirstX, -1);
}

TEST_F(FilledTest, APolygonEndedByADragsReleaseIsClosedAtTheReleasePoint) {
  c.ClickStage = 0;
  c.ShownCursor = c.ViewMouse = QPoint(5, 5);
  fill_poly_tool.Click();
  c.ClickStage = 1;
  c.ShownCursor = c.ViewMouse = QPoint(25, 5);
  fill_poly_tool.Click();
  c.ClickStage = 3;  // pressed, dragged and released
  c.ShownCursor = c.ViewMouse = QPoint(25, 20);
  fill_poly_tool.Click();
  EXPECT_EQ(fill_poly_tool.FirstX, -1);
  EXPECT_TRUE(NoFlags());
  EXPECT_EQ(*t.image.PixelAt(20, 8), Ink);  // inside the triangle
  EXPECT_EQ(t.Calls("TrimUndo"), Log{"TrimUndo(5,5,25,20)"});
}

TEST_F(FilledTest, SuspendedMidShapeTheUnfinishedStepIsTakenBack) {
  c.ClickStage = 0;
  c.ShownCursor = QPoint(5, 5);
  c.ViewMouse = QPoint(5, 5);
  fill_poly_tool.Click();
  c.ClickStage = 1;
  c.ShownCursor = QPoint(20, 10);
  c.ViewMouse = QPoint(20, 10);
  fill_poly_tool.Click();
  c.ClickStage = 1;
  t.log.clear();
  fill_poly_tool.Deactivate(nullptr);
  EXPECT_EQ(t.Calls("UndoStep"), Log{"UndoStep(no redo)"});
  EXPECT_EQ(fill_poly_tool.FirstX, -1);
  // With a next tool the tool manager takes the step back; not twice.
  fill_poly_tool.FirstX = 5;
  t.log.clear();
  fill_poly_tool.Deactivate(&fill_draw_tool);
  EXPECT_EQ(t.Calls("UndoStep"), Log{});
  // At stage 0 there is nothing to take back.
  fill_poly_tool.FirstX = 5;
  c.ClickStage = 0;
  fill_poly_tool.Deactivate(nullptr);
  EXPECT_EQ(t.Calls("UndoStep"), Log{});
}

TEST_F(FilledTest, WithThePatternFillShownTheShapeIsTiled) {
  ToolButton button{0};
  c.ToolGroups = {ToolGroup{.Button = &button, .FirstVariant = 0, .CurrentVariant = 1, .VariantCount = 2}};
  c.ToolVariants = {ToolVariant{&fill_solid_tool}, ToolVariant{&fill_pattern_tool}};
  fill_solid_tool.Button = fill_pattern_tool.Button = &button;
  c.UserBrush->Alloc({2, 1});
  *c.UserBrush->PixelAt(0, 0) = 0x00AA00;
  *c.UserBrush->PixelAt(1, 0) = 0x0000AA;
  c.Brush.Multicolor = 1;
  Polygon({{4, 4}, {22, 4}, {22, 18}, {4, 18}});
  EXPECT_EQ(*t.image.PixelAt(6, 6), 0x00AA00u);
  EXPECT_EQ(*t.image.PixelAt(7, 6), 0x0000AAu);
  EXPECT_EQ(*t.image.PixelAt(4, 4), 0x00AA00u);  // the outline too
  fill_solid_tool.Button = fill_pattern_tool.Button = nullptr;
  c.UserBrush->Free();
  c.Brush = BrushInfo{};
}

}  // namespace
}  // namespace tools::filled_test
