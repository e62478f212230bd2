// The bend and shear tools: the shape of the result for pointer positions
// around the brush, one brush undo step, the return to the previous tool,
// the live preview taken away exactly, and a brush one pixel wide.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/services/preference_values.h"
#include "tests/tools/stroke_fixture.h"
#include "tools/bend.h"

namespace tools::testing::bend_test {
namespace {

using Brush = std::vector<std::string>;  // rows; '.' see-through, a letter a colour

unsigned Colour(char ch) { return 0x010203u * unsigned(ch - 'a' + 1); }

class BendTest : public StrokeTest {
protected:
  void SetUp() override {
    StrokeTest::SetUp();
    savedOptim_ = pixmora::OptimBrush;
    pixmora::OptimBrush = false;
    // The bends return to the dotted pen.
    Select(&pen_disc_tool);
  }
  void TearDown() override {
    pixmora::OptimBrush = savedOptim_;
    context.UserBrush->FreeUndoLists();
    for (P_icon* t :
         std::vector<P_icon*>{&bend_brush_UnD_tool, &bend_brush_LnR_tool, &shear_brush_UnD_tool, &shear_brush_LnR_tool})
      t->StatusHint.clear();
    StrokeTest::TearDown();
  }

  // A multicolour brush, handle at the centre.
  void SetBrush(const Brush& rows) {
    pixmora::UDBuffer& b = *context.UserBrush;
    b.Alloc({int(rows[0].size()), int(rows.size())});
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) {
        const char ch = rows[std::size_t(y)][std::size_t(x)];
        *b.PixelAt(x, y) = ch == '.' ? TransparentPixel : Colour(ch);
      }
    context.Brush.ColorMode = bmPaint;
    context.Brush.Multicolor = 1;
    context.Brush.Handle = bhCentre;
    UpdatePaintBrush(false);
  }
  // A w x h brush, each column (or row) of its own colour, no see-through pixel.
  void SolidBrush(int w, int h) {
    Brush rows(std::size_t(h), std::string(std::size_t(w), 'a'));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) rows[std::size_t(y)][std::size_t(x)] = char('a' + (x + y) % 20);
    SetBrush(rows);
  }
  Brush BrushRows() const {
    const pixmora::UDBuffer& b = *context.UserBrush;
    Brush rows;
    for (int y = 0; y < b.Height(); ++y) {
      std::string row;
      for (int x = 0; x < b.Width(); ++x) {
        const unsigned p = *b.PixelAt(x, y);
        row += p == TransparentPixel ? '.' : char('a' + int(p / 0x010203u) - 1);
      }
      rows.push_back(row);
    }
    return rows;
  }
  std::string Size() const {
    return std::to_string(context.UserBrush->Width()) + "x" + std::to_string(context.UserBrush->Height());
  }
  // The first opaque row of each column (first opaque column of each row
  // when !columns), -1 for none.
  std::vector<int> Starts(bool columns) const {
    const pixmora::UDBuffer& b = *context.UserBrush;
    const int n = columns ? b.Width() : b.Height(), m = columns ? b.Height() : b.Width();
    std::vector<int> out;
    for (int i = 0; i < n; ++i) {
      int first = -1;
      for (int j = 0; j < m && first < 0; ++j)
        if (*(columns ? b.PixelAt(i, j) : b.PixelAt(j, i)) != TransparentPixel) first = j;
      out.push_back(first);
    }
    return out;
  }
  int BrushSteps() const {
    int n = 0;
    for (const pixmora::UndoEntry* e = context.UserBrush->UndoSteps; e; e = e->next) ++n;
    return n;
  }

  // Press at (20, 15), the pointer jumps to the tool's grip; held, it moves
  // by delta from there and is released.
  void GrabAndDrag(P_icon* tool, QPoint delta, bool release = true) {
    Select(tool);
    Press(20, 15);
    window.dragTimer = false;
    grip = context.ImageCursor;
    const QPoint to = grip + delta;
    driver.StoreMouseCoords(window, platform::ssLeft, to.x(), to.y());
    if (release) Release();
  }

  QPoint grip;
  bool savedOptim_ = false;
};

struct ShapeCase {
  const char* name;
  P_icon* tool;
  int w, h;
  QPoint delta;  // from the grip
  std::string size;
  bool columns;
  std::vector<int> starts;
};

const ShapeCase ShapeCases[] = {
    // 7 above the centre row, level with column 5.
    {"BendUpAtColumn5", &bend_brush_UnD_tool, 10, 4, {0, -7}, "10x11", true, {7, 5, 3, 2, 0, 0, 0, 0, 2, 3}},
    // Right of the brush the peak is column 8, left of it column 1.
    {"BendUpRightOfBrush", &bend_brush_UnD_tool, 10, 4, {6, -7}, "10x11", true, {7, 5, 4, 3, 2, 1, 0, 0, 0, 0}},
    {"BendUpLeftOfBrush", &bend_brush_UnD_tool, 10, 4, {-6, -7}, "10x11", true, {7, 0, 0, 0, 0, 1, 2, 2, 3, 4}},
    // Down: the peak goes lowest, the first column stays at the top.
    {"BendDown", &bend_brush_UnD_tool, 10, 4, {0, 5}, "10x9", true, {0, 1, 2, 3, 4, 5, 4, 4, 3, 2}},
    {"BendLeftAtRow5", &bend_brush_LnR_tool, 4, 10, {-7, 0}, "11x10", false, {7, 5, 3, 2, 0, 0, 0, 0, 2, 3}},
    // Two up: column 0 at rows 2..4, column 4 at rows 0..2.
    {"ShearTwoUp", &shear_brush_UnD_tool, 5, 3, {0, -2}, "5x5", true, {2, 1, 1, 0, 0}},
    // Eight up: steeper than the brush is wide, columns drawn along the line.
    {"ShearEightUp", &shear_brush_UnD_tool, 5, 3, {0, -8}, "5x11", true, {8, 6, 4, 2, 0}},
    {"ShearTwoDown", &shear_brush_UnD_tool, 5, 3, {0, 2}, "5x5", true, {0, 1, 1, 2, 2}},
    {"ShearTwoLeft", &shear_brush_LnR_tool, 3, 5, {-2, 0}, "5x5", false, {2, 1, 1, 0, 0}},
};

class BendShape : public BendTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(BendShape, ResultAndOneStep) {
  const ShapeCase& k = GetParam();
  SolidBrush(k.w, k.h);
  const Brush before = BrushRows();
  GrabAndDrag(k.tool, k.delta);
  EXPECT_EQ(Size(), k.size);
  EXPECT_EQ(Starts(k.columns), k.starts);
  EXPECT_EQ(context.PaintBrush->Width(), context.UserBrush->Width());
  EXPECT_EQ(context.PaintBrush->Height(), context.UserBrush->Height());
  ASSERT_EQ(BrushSteps(), 1);
  EXPECT_EQ(context.UserBrush->UndoSteps->name, k.tool->IconName);
  EXPECT_EQ(context.CurrentTool, &pen_disc_tool);
  EXPECT_EQ(StepCount(), 0);  // the image has no step of it
  pixmora::UndoStep(context.UserBrush, true);
  EXPECT_EQ(BrushRows(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, BendShape, ::testing::ValuesIn(ShapeCases),
                         [](const ::testing::TestParamInfo<ShapeCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

// The steep shear draws each column along its stretch of the line.
TEST_F(BendTest, ASteepShearStretchesEachColumn) {
  SolidBrush(5, 3);
  GrabAndDrag(&shear_brush_UnD_tool, {0, -8});
  std::vector<int> ends;
  for (int x = 0; x < 5; ++x) {
    int last = -1;
    for (int y = 0; y < 11; ++y)
      if (*context.UserBrush->PixelAt(x, y) != TransparentPixel) last = y;
    ends.push_back(last);
  }
  EXPECT_EQ(ends, (std::vector<int>{10, 9, 7, 5, 3}));
}

// Back at the grip: the old size and pixels, still one step, now multicolour.
TEST_F(BendTest, BackAtTheGripKeepsTheBrushAndAddsAStep) {
  for (P_icon* tool :
       std::vector<P_icon*>{&bend_brush_UnD_tool, &bend_brush_LnR_tool, &shear_brush_UnD_tool, &shear_brush_LnR_tool}) {
    SCOPED_TRACE(tool->IconName);
    SquareBrush(5);  // one colour, Color mode
    const Brush before = BrushRows();
    const int steps = BrushSteps();
    GrabAndDrag(tool, {0, 0});
    EXPECT_EQ(BrushRows(), before);
    EXPECT_EQ(BrushSteps(), steps + 1);
    EXPECT_EQ(context.Brush.Multicolor, 1);
  }
}

TEST_F(BendTest, HintsBeforeAndAfterTheFirstClick) {
  struct {
    P_icon* tool;
    const char *first, *second;
  } const cases[] = {{&bend_brush_UnD_tool, "<BendBrush>", "<BendBrush2>"},
                     {&bend_brush_LnR_tool, "<BendBrush>", "<BendBrush2>"},
                     {&shear_brush_UnD_tool, "<ShearBrush>", "<ShearBrush2>"},
                     {&shear_brush_LnR_tool, "<ShearBrush>", "<ShearBrush2>"}};
  SolidBrush(6, 4);
  for (const auto& k : cases) {
    Select(k.tool);
    EXPECT_EQ(k.tool->StatusHint, k.first);
    Press(20, 15);
    EXPECT_EQ(k.tool->StatusHint, k.second);
    Release();
    // Left between the clicks: the brush and its steps stay as they were.
    Select(&pen_disc_tool);
  }
  EXPECT_EQ(Size(), "6x4");
  EXPECT_EQ(BrushSteps(), 0);
}

// The grips: the bends take the brush's centre, the shears its bottom-right pixel.
TEST_F(BendTest, ThePointerJumpsToTheGrip) {
  SolidBrush(7, 5);
  context.Brush.Handle = bhLeftTop;
  GrabAndDrag(&bend_brush_UnD_tool, {}, false);
  EXPECT_EQ(grip, QPoint(23, 17));
  Release();
  SolidBrush(7, 5);
  context.Brush.Handle = bhLeftTop;
  GrabAndDrag(&shear_brush_LnR_tool, {}, false);
  EXPECT_EQ(grip, QPoint(26, 19));
  Release();
}

// The new brush lies where the result was drawn: its handle under the pointer.
TEST_F(BendTest, ThePointerHoldsTheNewBrushWhereTheResultLies) {
  SolidBrush(10, 4);
  GrabAndDrag(&bend_brush_UnD_tool, {0, -7});
  // Brush top-left (15, 13); the result starts 7 higher, 10 x 11, centre (5, 5).
  EXPECT_EQ(context.ImageCursor, QPoint(20, 11));
}

TEST_F(BendTest, LeftRightIsTheTransposedUpDown) {
  const Brush b{"ab.cde.", "f.ghi.j", "kl.mnop", "..qrs.t", "abcdefg"};
  Brush t(b[0].size(), std::string(b.size(), '.'));
  for (std::size_t y = 0; y < b.size(); ++y)
    for (std::size_t x = 0; x < b[0].size(); ++x) t[x][y] = b[y][x];
  for (const QPoint d : {QPoint(0, -7), QPoint(3, 5), QPoint(-9, 2), QPoint(12, -4), QPoint(-2, -12)}) {
    SCOPED_TRACE(std::to_string(d.x()) + "," + std::to_string(d.y()));
    SetBrush(t);
    GrabAndDrag(&bend_brush_UnD_tool, {d.y(), d.x()});
    const Brush upDown = BrushRows();
    SetBrush(b);
    GrabAndDrag(&bend_brush_LnR_tool, d);
    const Brush leftRight = BrushRows();
    Brush back(leftRight[0].size(), std::string(leftRight.size(), '.'));
    for (std::size_t y = 0; y < leftRight.size(); ++y)
      for (std::size_t x = 0; x < leftRight[0].size(); ++x) back[x][y] = leftRight[y][x];
    EXPECT_EQ(back, upDown);
  }
}

// A brush one pixel wide keeps its pixels: its only column is the peak,
// wherever the pointer is (as written the peak would be column -1 right of
// it, and the brush would come out empty).
TEST_F(BendTest, ABrushOnePixelWideBendsWhole) {
  for (const int dx : {-3, 0, 3}) {
    SCOPED_TRACE(dx);
    SetBrush({"a", "b", "c", "d"});
    GrabAndDrag(&bend_brush_UnD_tool, {dx, -5});
    EXPECT_EQ(BrushRows(), (Brush{"a", "b", "c", "d", ".", ".", ".", ".", "."}));
    SetBrush({"abcd"});
    GrabAndDrag(&bend_brush_LnR_tool, {4, dx});
    EXPECT_EQ(BrushRows(), (Brush{"....abcd"}));
  }
}

// The preview shows the bent brush at its image place while dragging, and
// goes without a trace.
TEST_F(BendTest, ThePreviewFollowsThePointerAndLeavesNothing) {
  SquareBrush(1);
  context.UserBrush->Alloc({10, 4});
  context.UserBrush->Box(context.UserBrush->clip, Ink);
  UpdatePaintBrush(false);
  GrabAndDrag(&bend_brush_UnD_tool, {0, -7}, false);
  const std::vector<std::string> marks = Marks();
  // Brush at (15, 13); the result from row 6, columns starting at offsets
  // 7, 5, 3, 2, 0, 0, 0, 0, 2, 3.
  EXPECT_EQ(marks[5].substr(15, 10), "..........");
  EXPECT_EQ(marks[6].substr(15, 10), "....####..");
  EXPECT_EQ(marks[12].substr(15, 10), ".##......#");
  EXPECT_EQ(marks[13].substr(15, 10), "##........");
  EXPECT_EQ(Count(Ink), 40);
  // A move shows it anew: bent down, from the brush's own top row.
  driver.StoreMouseCoords(window, platform::ssLeft, grip.x(), grip.y() + 3);
  EXPECT_EQ(Count(Ink), 40);
  EXPECT_EQ(Marks()[12].substr(15, 10), "..........");
  EXPECT_EQ(Marks()[16].substr(15, 10), "##########");
  // The release takes it away before the brush changes; the pointer
  // leaving takes the new brush's preview.
  Release();
  Leave();
  EXPECT_EQ(Count(White), 40 * 30);
}

// A bend of a brush two pixels wide previews as the plain brush; that
// preview goes again as it came, not as the bent rectangle would.
TEST_F(BendTest, ANarrowBrushPreviewsPlainAndGoesWithoutATrace) {
  SquareBrush(1);
  context.UserBrush->Alloc({2, 4});
  context.UserBrush->Box(context.UserBrush->clip, Ink);
  UpdatePaintBrush(false);
  GrabAndDrag(&bend_brush_UnD_tool, {0, -7}, false);
  // The plain brush at the pointer (20, 8): columns 19..20, rows 6..9.
  EXPECT_EQ(Count(Ink), 8);
  EXPECT_EQ(At(19, 6), Ink);
  EXPECT_EQ(At(20, 9), Ink);
  driver.StoreMouseCoords(window, platform::ssLeft, 25, 20);
  EXPECT_EQ(Count(Ink), 8);
  EXPECT_EQ(At(24, 18), Ink);
  Release();
  Leave();
  EXPECT_EQ(Count(White), 40 * 30);
}

}  // namespace
}  // namespace tools::testing::bend_test
