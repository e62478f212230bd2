// The arithmetic of dragging and sizing: dock tolerances, placement under
// the cursor, the reachability clamp, the drop row, sizing and hit tests.
#include <gtest/gtest.h>

#include "components/docking/drag_geometry.h"
#include "platform/forms.h"
#include "platform/frame_geometry.h"
#include "tests/docking/fixed_bar.h"

namespace drag_geometry_test {

using namespace platform;
using namespace docking;
using namespace docking::DragGeometry;

namespace {

// A 101 x 21 bar (reference size 100 x 20).
TGrip Grip(int gx, int gy) { return TGrip{QPoint(gx, gy), QSize(100, 20)}; }

TEST(DragGeometry, PlacementKeepsTheGrabPointsProportionalPlace) {
  // Held at the middle of a 101 x 21 bar; a 41 x 11 rectangle centres too.
  EXPECT_EQ(PlaceUnderCursor(QPoint(500, 300), QSize(41, 11), Grip(50, 10)), QRect(480, 295, 41, 11));
  EXPECT_EQ(PlaceUnderCursor(QPoint(500, 300), QSize(101, 21), Grip(0, 0)), QRect(500, 300, 101, 21));
  EXPECT_EQ(PlaceUnderCursor(QPoint(500, 300), QSize(101, 21), Grip(100, 20)), QRect(400, 280, 101, 21));
}

struct QualifyCase {
  const char* name;
  QRect dock;
  TDockPosition pos;
  QPoint grab;
  QPoint cursor;
  bool expected;
};

TEST(DragGeometry, DockQualifiesTable) {
  const QRect top(100, 100, 400, 30);  // x 100..499, y 100..129
  const QSize entry(101, 21);
  const QualifyCase cases[] = {
      // Held at the left edge: all 32 pixels lie before the dock's left edge.
      {"left grip, 32 before", top, dpTop, {0, 10}, {68, 110}, true},
      {"left grip, 33 before", top, dpTop, {0, 10}, {67, 110}, false},
      {"left grip, last inside", top, dpTop, {0, 10}, {499, 110}, true},
      {"left grip, one after", top, dpTop, {0, 10}, {500, 110}, false},
      // Held at the right edge: all 32 pixels lie after the right edge.
      {"right grip, at left edge", top, dpTop, {100, 10}, {100, 110}, true},
      {"right grip, one before", top, dpTop, {100, 10}, {99, 110}, false},
      {"right grip, 32 after", top, dpTop, {100, 10}, {531, 110}, true},
      {"right grip, 33 after", top, dpTop, {100, 10}, {532, 110}, false},
      // Held in the middle: 16 each side; 20 pixels vertically split likewise.
      {"middle, 16 before", top, dpTop, {50, 10}, {84, 110}, true},
      {"middle, 17 before", top, dpTop, {50, 10}, {83, 110}, false},
      {"middle, 10 above", top, dpTop, {50, 10}, {300, 90}, true},
      {"middle, 11 above", top, dpTop, {50, 10}, {300, 89}, false},
      {"middle, 10 below", top, dpTop, {50, 10}, {300, 139}, true},
      {"middle, 11 below", top, dpTop, {50, 10}, {300, 140}, false},
      {"top grip, 20 above", top, dpTop, {50, 0}, {300, 80}, true},
      {"top grip, below", top, dpTop, {50, 0}, {300, 130}, false},
      // A left or right dock wants the cursor within its own height.
      {"left dock, inside", QRect(0, 100, 30, 300), dpLeft, {50, 10}, {20, 200}, true},
      {"left dock, above", QRect(0, 100, 30, 300), dpLeft, {50, 10}, {20, 99}, false},
      // An empty dock counts as 2 pixels thick, across the dock.
      {"empty top dock, on it", QRect(100, 100, 400, 0), dpTop, {50, 10}, {300, 100}, true},
      {"empty top dock, 11 below", QRect(100, 100, 400, 0), dpTop, {50, 10}, {300, 111}, false},
      {"empty left dock, beside", QRect(100, 100, 0, 300), dpLeft, {50, 10}, {101, 200}, true},
  };
  for (const QualifyCase& c : cases)
    EXPECT_EQ(DockQualifies(c.dock, c.pos, entry, c.cursor, TGrip{c.grab, QSize(100, 20)}), c.expected) << c.name;
}

TEST(DragGeometry, FloatingDropStaysReachable) {
  const QRect area(0, 0, 1000, 800);
  const int border = 3, ncTop = 3 + 15;
  // A' is (7, 7) to (993, 793), half-open.
  struct Case {
    QRect in;
    QRect out;
  } cases[] = {
      {QRect(100, 100, 50, 30), QRect(100, 100, 50, 30)},   // inside: unchanged
      {QRect(-100, 100, 50, 30), QRect(-43, 100, 50, 30)},  // left: right edge at A'.Left
      {QRect(1200, 100, 50, 30), QRect(993, 100, 50, 30)},  // right: left edge at A'.Right
      {QRect(100, 900, 50, 30), QRect(100, 793, 50, 30)},   // below: top at A'.Bottom
      {QRect(100, -100, 50, 30), QRect(100, -14, 50, 30)},  // above: caption's lowest 4 pixels inside
      {QRect(100, -10, 50, 30), QRect(100, -10, 50, 30)},   // caption partly above: allowed
      {QRect(100, -15, 50, 30), QRect(100, -14, 50, 30)},   // one pixel too high
  };
  for (const Case& c : cases) EXPECT_EQ(KeepReachable(c.in, area, border, ncTop), c.out) << c.in.x() << "," << c.in.y();
  // The caption's lowest 4 pixels (rows ncTop-4 .. ncTop-1) lie inside.
  const QRect r = KeepReachable(QRect(100, -100, 50, 30), area, border, ncTop);
  EXPECT_EQ(r.top() + ncTop - 4, area.top());
  EXPECT_EQ(ClampToArea(QPoint(-5, 2000), area), QPoint(0, 799));
}

TEST(DragGeometry, SizingMovesTheHandlesEdgesAndKeepsTheMinimum) {
  const QRect start(100, 100, 200, 100);
  const QSize minimum(50, 40);
  struct Case {
    TToolWindowSizeHandle handle;
    QPoint travel;
    QRect expected;
  } cases[] = {
      {twshLeft, {10, 10}, QRect(110, 100, 190, 100)},
      {twshRight, {10, 10}, QRect(100, 100, 210, 100)},
      {twshTop, {10, 10}, QRect(100, 110, 200, 90)},
      {twshBottom, {10, 10}, QRect(100, 100, 200, 110)},
      {twshTopLeft, {-10, -10}, QRect(90, 90, 210, 110)},
      {twshTopRight, {10, -10}, QRect(100, 90, 210, 110)},
      {twshBottomLeft, {-10, 10}, QRect(90, 100, 210, 110)},
      {twshBottomRight, {10, 10}, QRect(100, 100, 210, 110)},
      // Never below the minimum: the moving edge stops.
      {twshLeft, {500, 0}, QRect(250, 100, 50, 100)},
      {twshRight, {-500, 0}, QRect(100, 100, 50, 100)},
      {twshTop, {0, 500}, QRect(100, 160, 200, 40)},
      {twshBottomRight, {-500, -500}, QRect(100, 100, 50, 40)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TrackSizeRect(start, c.travel, EdgesOfHandle(c.handle), minimum), c.expected) << int(c.handle);
}

TEST(DragGeometry, DockedHitTest) {
  const QRect close(3, 2, 11, 11);
  EXPECT_EQ(DockedHitTest(HTCLIENT, QPoint(5, 5), true, true, close), HTCLIENT);
  EXPECT_EQ(DockedHitTest(HTNOWHERE, QPoint(5, 5), true, true, close), HTCLOSE);
  EXPECT_EQ(DockedHitTest(HTNOWHERE, QPoint(5, 5), false, true, close), HTCLIENT);
  EXPECT_EQ(DockedHitTest(HTNOWHERE, QPoint(5, 5), true, false, close), HTCLIENT);
  EXPECT_EQ(DockedHitTest(HTNOWHERE, QPoint(30, 5), true, true, close), HTCLIENT);
}

TEST(DragGeometry, FloatingHitTestTable) {
  // 100 x 80, border 3, caption 15 (rows 3..17), close button 80..93 x 3..16.
  TFloatingFrame f;
  f.Size = QSize(100, 80);
  f.BorderX = f.BorderY = 3;
  f.CaptionHeight = 15;
  f.CloseArea = QRect(80, 3, 14, 14);
  struct Case {
    const char* name;
    bool eight;
    int def;
    QPoint p;
    int expected;
  } cases[] = {
      {"client stays", false, HTCLIENT, {50, 40}, HTCLIENT},
      {"caption moves", false, HTNOWHERE, {20, 10}, HTCLIENT},
      {"caption at the left border", false, HTNOWHERE, {1, 10}, HTCLIENT},
      {"close button", false, HTNOWHERE, {85, 10}, HTCLOSE},
      {"4: top", false, HTNOWHERE, {1, 1}, HTTOP},
      {"4: bottom", false, HTNOWHERE, {1, 76}, HTBOTTOM},
      {"4: left", false, HTNOWHERE, {2, 40}, HTLEFT},
      {"4: right", false, HTNOWHERE, {96, 40}, HTRIGHT},
      {"4: inside the border", false, HTNOWHERE, {10, 40}, HTNOWHERE},
      {"4: a default sizing answer goes", false, HTLEFT, {10, 40}, HTNOWHERE},
      {"8: top left corner", true, HTNOWHERE, {1, 1}, HTTOPLEFT},
      {"8: left, near the top", true, HTNOWHERE, {1, 20}, HTLEFT},
      {"8: bottom left", true, HTNOWHERE, {1, 63}, HTBOTTOMLEFT},
      {"8: left middle", true, HTNOWHERE, {1, 62}, HTLEFT},
      {"8: right middle", true, HTNOWHERE, {98, 40}, HTRIGHT},
      {"8: top right", true, HTNOWHERE, {90, 1}, HTTOPRIGHT},
      {"8: top middle", true, HTNOWHERE, {50, 1}, HTTOP},
      {"8: bottom middle", true, HTNOWHERE, {50, 78}, HTBOTTOM},
      {"8: bottom right", true, HTNOWHERE, {90, 78}, HTBOTTOMRIGHT},
  };
  for (const Case& c : cases) {
    f.EightWaySizing = c.eight;
    EXPECT_EQ(FloatingHitTest(c.def, c.p, f), c.expected) << c.name;
  }
  f.Resizable = false;
  EXPECT_EQ(FloatingHitTest(HTNOWHERE, QPoint(1, 40), f), HTNOWHERE);
  f.ShowCaption = false;
  f.Resizable = true;
  EXPECT_EQ(FloatingHitTest(HTNOWHERE, QPoint(20, 10), f), HTNOWHERE);
}

// The drop row, through a real dock: rows are 20 thick plus 4, the
// boundary zones 5 pixels.
class DropRowTest : public ::testing::Test {
protected:
  DropRowTest() {
    form_ = new TForm(nullptr);
    form_->SetBounds(0, 0, 600, 400);
    dock_ = new TDockEx(form_, form_);
    a_ = new FixedBar(form_, 100, 20);
    a_->SetDockedTo(dock_);
    b_ = new FixedBar(form_, 100, 20);
    b_->SetDockRow(1);
    b_->SetDockedTo(dock_);
    moving_ = new FixedBar(form_, 100, 20);
  }
  ~DropRowTest() override { delete form_; }
  TForm* form_;
  TDockEx* dock_;
  FixedBar *a_, *b_, *moving_;
};

TEST_F(DropRowTest, BoundaryZoneMakesANewRowAndFullSizeGetsTheRowAfter) {
  // Row 0 spans 0..23, row 1 24..47. A centre at 13 is inside row 0.
  TDropPlace p = ChooseDropPlace(dock_, QRect(150, 2, 104, 24), false, moving_);
  EXPECT_EQ(p.Row, 0);
  EXPECT_EQ(p.Pos, 150);
  EXPECT_EQ(b_->DockRow(), 1);
  // A centre at 26 lies in the first 5 pixels of row 1: a new row 1.
  p = ChooseDropPlace(dock_, QRect(10, 14, 104, 24), false, moving_);
  EXPECT_EQ(p.Row, 1);
  EXPECT_EQ(b_->DockRow(), 2);
  // A full-size bar on the occupied row 0 gets a new row after it.
  p = ChooseDropPlace(dock_, QRect(10, 0, 104, 24), true, moving_);
  EXPECT_EQ(p.Row, 1);
  EXPECT_EQ(a_->DockRow(), 0);
  EXPECT_EQ(b_->DockRow(), 3);
}

}  // namespace

}  // namespace drag_geometry_test
