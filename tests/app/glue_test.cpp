// The magnetic image windows: where a moved window snaps, which windows are
// glued, how a resize carries the glued neighbours; then the same rules
// through the image windows' move and size hooks and the floating bars.
#include <gtest/gtest.h>

#include "app/forms/glue.h"
#include "app/forms/image_glue.h"
#include "app/forms/timed_events.h"
#include "components/docking/docktlbr.h"
#include "platform/frame_geometry.h"
#include "tests/app/shell_fixture.h"

namespace glue_test {

using namespace pixmora;

namespace {

// The reach is three pixels around the line compared. For another window's right side that line is
// its last column, 1199, so lefts from 1196 to 1202 snap and land on 1200. Its left side is
// compared at 800 itself, so a right edge from 797 to 803 snaps. The main window differs: its last
// row, 61, is also the landing place, so the two overlap by one row.
TEST(Glue, AMovedWindowSnapsToTheWorkAreaTheMainWindowAndTheOthers) {
  const QRect area(0, 0, 1920, 1040), main(0, 0, 600, 62);
  // L = 800, L + W = 1200; T = 300, T + H = 600.
  const QRect other(800, 300, 400, 300);
  // In the last case 1201 is in reach of both right edges, 1200 and 900 + 302 = 1202. The second
  // window in the list decides, so the order of others matters.
  struct Case {
    const char* name;
    QPoint at;  // the proposed place of a 300 x 200 window
    std::vector<QRect> others;
    QPoint to;
  } cases[] = {
      {"free", {100, 700}, {other}, {100, 700}},
      {"left at L + W + 2", {1202, 700}, {other}, {1200, 700}},
      {"left at L + W + 3", {1203, 700}, {other}, {1203, 700}},
      {"left at L + W - 4", {1196, 700}, {other}, {1200, 700}},
      {"left at L + W - 5", {1195, 700}, {other}, {1195, 700}},
      {"right 3 right of L", {503, 700}, {other}, {500, 700}},
      {"right 3 left of L", {497, 700}, {other}, {500, 700}},
      {"right 4 right of L", {504, 700}, {other}, {504, 700}},
      {"top 2 below the other's last row", {100, 601}, {other}, {100, 600}},
      {"bottom 2 above the other's top", {100, 98}, {other}, {100, 100}},
      {"the other's other axis plays no part", {1202, 900}, {other}, {1200, 900}},
      {"top 3 below the main window's last row", {100, 64}, {}, {100, 61}},
      {"top 4 below it", {100, 65}, {}, {100, 65}},
      {"top 3 above it", {100, 58}, {}, {100, 61}},
      {"near the work area's left", {-3, 400}, {}, {0, 400}},
      {"right near the work area's right", {1618, 400}, {}, {1620, 400}},
      {"near the work area's top, over the main window's row", {100, 2}, {}, {100, 0}},
      {"bottom near the work area's bottom", {100, 837}, {}, {100, 840}},
      {"a later window overrides an earlier one", {1201, 700}, {other, QRect(900, 100, 302, 50)}, {1202, 700}},
  };
  for (const Case& c : cases) {
    const QRect r = SnapMovedWindow(QRect(c.at, QSize(300, 200)), area, main, c.others);
    EXPECT_EQ(r.topLeft(), c.to) << c.name;
    // Snapping shifts the window and must leave its size alone.
    EXPECT_EQ(r.size(), QSize(300, 200)) << c.name;
  }
}

// A window's place in the list is the index that the glue nodes of the others refer to.
std::vector<TGlueWindow> Windows(std::initializer_list<QRect> rects) {
  std::vector<TGlueWindow> windows;
  for (const QRect& r : rects) windows.push_back({r, false, {}, 0});
  return windows;
}

// A node pairs the window's own edge with the index of the neighbour, and each contact is entered
// in both lists with opposite edges. The relations are tried in the order right of, below, left
// of, above, and one pair gets one relation at most. Only the touching coordinate counts: the
// window at (400, 500) is glued to j although j ends at row 300.
TEST(Glue, WindowsThatTouchExactlyAreGluedByTheFirstRelationThatHolds) {
  const QRect j(100, 100, 300, 200);  // right 400, bottom 300
  struct Case {
    const char* name;
    QRect i;
    std::vector<NDesc> iList, jList;
  } cases[] = {
      {"i right of j", {400, 500, 200, 100}, {{geLeft, 0}}, {{geRight, 1}}},
      {"i below j", {700, 300, 200, 100}, {{geTop, 0}}, {{geBottom, 1}}},
      {"i left of j", {-100, 500, 200, 100}, {{geRight, 0}}, {{geLeft, 1}}},
      {"i above j", {700, 0, 200, 100}, {{geBottom, 0}}, {{geTop, 1}}},
      {"right of and below j: the first relation only", {400, 300, 200, 100}, {{geLeft, 0}}, {{geRight, 1}}},
      {"below and left of j: the second only", {-100, 300, 200, 100}, {{geTop, 0}}, {{geBottom, 1}}},
      {"a gap of one", {401, 100, 200, 100}, {}, {}},
      {"an overlap of one", {399, 100, 200, 100}, {}, {}},
  };
  for (const Case& c : cases) {
    // j is placed first, so it has index 0 and the window under test has index 1.
    std::vector<TGlueWindow> w = Windows({j, c.i});
    w[0].GlueList = {{geTop, 7}};  // a stale node goes
    RebuildGlue(w);
    EXPECT_EQ(w[1].GlueList, c.iList) << c.name;
    EXPECT_EQ(w[0].GlueList, c.jList) << c.name;
  }
}

TEST(Glue, MinimisedWindowsAreNeverGluedAndNodesAreAppendedInOrder) {
  std::vector<TGlueWindow> w = Windows({{0, 0, 100, 100}, {100, 0, 100, 100}, {0, 100, 100, 100}});
  RebuildGlue(w);
  EXPECT_EQ(w[0].GlueList, (std::vector<NDesc>{{geRight, 1}, {geBottom, 2}}));
  // A minimised window keeps its place in the list, so the lower window is still index 2
  // afterwards.
  w[1].Minimized = true;
  RebuildGlue(w);
  EXPECT_EQ(w[0].GlueList, (std::vector<NDesc>{{geBottom, 2}}));
  EXPECT_TRUE(w[1].GlueList.empty());
}

// Nodes that name the leaving index go and higher indexes drop by one: 3 becomes 2 while 1 stays.
TEST(Glue, AWindowThatLeavesIsDroppedAndTheLaterPlacesMoveUp) {
  std::vector<NDesc> list = {{geRight, 1}, {geBottom, 2}, {geLeft, 3}};
  DropFromGlue(list, 2);
  EXPECT_EQ(list, (std::vector<NDesc>{{geRight, 1}, {geLeft, 2}}));
}

// One drag with the expected outcome: the neighbours' new rectangles in the order they are issued,
// and the dragged window's rectangle after any limit.
struct ResizeCase {
  const char* name;
  std::vector<QRect> windows;  // the dragged one first
  int edge;
  QRect proposed;
  std::vector<TGlueMove> moves;
  QRect stops;  // the dragged window's rectangle as passed on
};

// The least width is 192, so a 210-wide neighbour gives way by 18 of the 50 asked and the dragged
// window stops there too. A neighbour that is already narrower, such as 150, blocks a drag towards
// it but follows one away from it.
TEST(Glue, AResizeCarriesTheGluedNeighboursAlongWithinTheirLeastSize) {
  const QRect a(0, 100, 300, 200);
  // Which windows follow depends on the relation that glued them. In the bottom-right case the
  // right and lower neighbours meet at a corner and are glued as above and below, so the bottom
  // line moves both while the right line leaves the lower one's width alone. Window 1 is listed
  // twice, and its second rectangle builds on the first. In the case with the 400-high neighbour,
  // the lower window is glued to that neighbour's left edge instead, so it widens with the right
  // line.
  const ResizeCase cases[] = {
      {"a 210-wide neighbour stops both after 18",
       {a, {300, 100, 210, 200}},
       platform::WMSZ_RIGHT,
       {0, 100, 350, 200},
       {{1, {318, 100, 192, 200}}},
       {0, 100, 318, 200}},
      {"a 400-wide neighbour follows all 50",
       {a, {300, 100, 400, 200}},
       platform::WMSZ_RIGHT,
       {0, 100, 350, 200},
       {{1, {350, 100, 350, 200}}},
       {0, 100, 350, 200}},
      // The right neighbour's bottom lies on the lower one's top: that line
      // moves for both.
      {"a bottom-right drag moves the right and the lower neighbour",
       {a, {300, 100, 300, 200}, {0, 300, 300, 200}},
       platform::WMSZ_BOTTOMRIGHT,
       {0, 100, 350, 240},
       {{1, {350, 100, 250, 200}}, {2, {0, 340, 300, 160}}, {1, {350, 100, 250, 240}}},
       {0, 100, 350, 240}},
      {"the left edge moves the left neighbour's right edge",
       {{300, 100, 300, 200}, {0, 100, 300, 200}},
       platform::WMSZ_LEFT,
       {250, 100, 350, 200},
       {{1, {0, 100, 250, 200}}},
       {250, 100, 350, 200}},
      {"the top edge moves the upper neighbour's bottom edge",
       {{0, 300, 300, 200}, {0, 100, 300, 200}},
       platform::WMSZ_TOP,
       {0, 280, 300, 220},
       {{1, {0, 100, 300, 180}}},
       {0, 280, 300, 220}},
      {"every window on the moving line follows",
       {a, {300, 100, 400, 400}, {0, 300, 300, 200}},
       platform::WMSZ_RIGHT,
       {0, 100, 350, 200},
       {{1, {350, 100, 350, 400}}, {2, {0, 300, 350, 200}}},
       {0, 100, 350, 200}},
      {"a neighbour below the least width is not narrowed further",
       {a, {300, 100, 150, 200}},
       platform::WMSZ_RIGHT,
       {0, 100, 310, 200},
       {},
       {0, 100, 300, 200}},
      {"but it may grow",
       {a, {300, 100, 150, 200}},
       platform::WMSZ_RIGHT,
       {0, 100, 290, 200},
       {{1, {290, 100, 160, 200}}},
       {0, 100, 290, 200}},
      {"nothing glued at the dragged edge",
       {a, {300, 100, 300, 200}},
       platform::WMSZ_LEFT,
       {-20, 100, 320, 200},
       {},
       {-20, 100, 320, 200}},
  };
  for (const ResizeCase& c : cases) {
    std::vector<TGlueWindow> w;
    for (const QRect& r : c.windows) w.push_back({r, false, {}, 0});
    // The lists must be built before the resize, which finds the neighbours through them.
    RebuildGlue(w);
    QRect proposed = c.proposed;
    // The rectangle goes in as the proposal and comes back limited, so it is compared only after
    // the call.
    EXPECT_EQ(GluedResize(w, 0, c.edge, proposed), c.moves) << c.name;
    EXPECT_EQ(proposed, c.stops) << c.name;
  }
}

// The same rules on real image windows.
class GlueWindows : public shell_test::ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    resizeNeigh_ = ResizeNeigh;
    left = Open({300, 200});
    right = Open({300, 200});
    // The first window ends at 100 + 300 = 400, exactly where the second begins; one pixel more or
    // less and they would not be glued.
    left->SetBounds(100, 300, 300, 200);
    right->SetBounds(400, 300, 400, 200);
  }
  void TearDown() override {
    ResizeNeigh = resizeNeigh_;
    ShellTest::TearDown();
  }
  TImageForm *left = nullptr, *right = nullptr;

private:
  bool resizeNeigh_ = true;
};

TEST_F(GlueWindows, TheSizeHookMovesTheGluedNeighbourOnlyWithResizeNeigh) {
  RebuildGlue();
  ASSERT_EQ(left->GlueList, (std::vector<NDesc>{{geRight, 1}}));
  // The pass with the setting off comes first because it leaves the neighbour in place. The other
  // way round, the second pass would start with it already at 450.
  for (bool on : {false, true}) {
    ResizeNeigh = on;
    GlueRebuildPending = false;
    QRect proposed(100, 300, 350, 200);
    // The hook gets the rectangle's address as its last argument and may change it in place. Here
    // 400 - 50 = 350 is above the least width, so the proposal stays whole.
    left->Perform(platform::WM_SIZING, platform::WMSZ_RIGHT, reinterpret_cast<std::intptr_t>(&proposed));
    EXPECT_EQ(proposed, QRect(100, 300, 350, 200)) << on;
    EXPECT_EQ(right->WindowRect(), on ? QRect(450, 300, 350, 200) : QRect(400, 300, 400, 200)) << on;
    // A rebuild is asked for whether or not the neighbour was carried.
    EXPECT_TRUE(GlueRebuildPending);
  }
}

TEST_F(GlueWindows, TheMoveHookSnapsToTheOtherWindowsAndAClosedOneLeavesTheLists) {
  // The second window's right edge is 400 + 400 = 800, and 802 is in reach of it.
  QRect proposed(802, 700, 300, 200);
  GlueRebuildPending = false;
  left->Perform(platform::WM_MOVING, 0, reinterpret_cast<std::intptr_t>(&proposed));
  EXPECT_EQ(proposed.topLeft(), QPoint(800, 700));
  EXPECT_TRUE(GlueRebuildPending);

  TImageForm* third = Open({300, 200});
  third->SetBounds(800, 300, 300, 200);
  RebuildGlue();
  ASSERT_EQ(third->GlueList, (std::vector<NDesc>{{geLeft, 1}}));
  // No rebuild is called after this: the closing window itself must take its nodes out of the
  // others' lists. The pointer is not used again.
  delete right;  // the middle one
  EXPECT_TRUE(third->GlueList.empty());
  EXPECT_TRUE(left->GlueList.empty());
  // The sizing hook now finds nothing to carry.
  QRect grown(100, 300, 350, 200);
  left->Perform(platform::WM_SIZING, platform::WMSZ_RIGHT, reinterpret_cast<std::intptr_t>(&grown));
  EXPECT_EQ(third->WindowRect(), QRect(800, 300, 300, 200));
}

TEST_F(GlueWindows, AFloatingBarDroppedNearAnImageWindowsRightEdgeSitsAgainstIt) {
  docking::TToolbarEx* bar = main->Toolbar;
  bar->SetVisible(true);
  // Snapping on a drop is for a floating bar, so a docked one would make the rest meaningless.
  ASSERT_EQ(bar->DockedTo(), nullptr);
  int moves = 0;
  const auto snap = bar->OnMove;
  // The wrapper counts and then calls the handler it replaced. Because that handler moves the bar,
  // the wrapper is entered again for the adjustment, which gives two calls for each of the two
  // drops.
  bar->OnMove = [&](platform::TComponent* s) {
    ++moves;
    snap(s);
  };
  bar->SetBounds(805, 600, bar->Width(), bar->Height());  // 5 right of the window's right edge
  EXPECT_EQ(bar->BoundsRect().topLeft(), QPoint(800, 600));
  bar->SetBounds(-20, 600, bar->Width(), bar->Height());
  EXPECT_EQ(bar->BoundsRect().topLeft(), QPoint(0, 600));
  EXPECT_EQ(moves, 4);  // each drop and each adjustment
  // The wrapper refers to local variables, so it must be off the bar before they go.
  bar->OnMove = snap;
}

}  // namespace

}  // namespace glue_test
