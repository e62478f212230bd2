// The selection tools: rectangles, the fixed size, the modifier keys, the
// freehand outline, the wand, the least-used colour, the instant brush's
// copy and cut, the proportional hot keys, and what happens when memory or
// the region runs out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/document/selection_outline.h"
#include "app/services/preference_values.h"
#include "tests/tools/selection_fixture.h"
#include "tools/core/brush.h"
#include "tools/core/option_bar_model.h"
#include "tools/cut.h"
#include "tools/cut_region.h"

namespace tools::testing::cut_test {
namespace {

using Rows = std::vector<std::string>;

// Plays mouse gestures to the selection tools on small images and reads back the selection box,
// the selected pixels, the undo steps and the user brush. In the plain mode a gesture changes the
// selection bits and leaves the colours alone. Under InstantBrushMode it fills the user brush
// instead, and may cut the pixels out of the image. The failure tests take a copy of the pixels
// first, make memory or the region run out, and expect that copy back with no step left over.
constexpr int Ctrl = platform::ssCtrl, Alt = platform::ssAlt;

// A block of near colours at (4, 4) .. (9, 7) on white: no two equal, and
// none of them the drawing or the background colour.
unsigned BlockColour(int x, int y) { return 0x400040u + unsigned(x) * 0x10000u + unsigned(y) * 0x100u; }

class CutTest : public SelectionTest {
protected:
  // Both loops include their end, so the block is 6 x 4 = 24 pixels, the number the cut tests
  // count.
  void Block() {
    NewImage(16, 12);
    for (int y = 4; y <= 7; ++y)
      for (int x = 4; x <= 9; ++x) *image.PixelAt(x, y) = BlockColour(x, y);
  }
  // The brush holds exactly the block's colours.
  void ExpectBlockBrush() {
    // The sizes are asserted before the loop so that a brush of the wrong size ends the helper
    // instead of being read outside its pixels.
    const pixmora::UDBuffer& brush = *context.UserBrush;
    ASSERT_EQ(brush.Width(), 6);
    ASSERT_EQ(brush.Height(), 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) EXPECT_EQ(*brush.PixelAt(x, y), BlockColour(4 + x, 4 + y)) << x << "," << y;
  }
};

TEST_F(CutTest, RectangleCornersInAnyOrder) {
  NewImage(16, 24);
  const std::vector<unsigned> colours = Colours();
  Select(&cut_box_tool);
  DragWith({{10, 10}, {7, 15}, {5, 20}}, 0);
  // The box reads left, top, right, bottom with both ends included, hence 6 columns by 11 rows in
  // the count below.
  EXPECT_EQ(Box(), "5,10,10,20");
  EXPECT_EQ(SelectedCount(), 6 * 11);
  EXPECT_TRUE(*image.PixelAt(5, 10) & pixmora::SelectionBit);
  EXPECT_FALSE(*image.PixelAt(4, 10) & pixmora::SelectionBit);
  EXPECT_TRUE(image.Outline);
  // The selection is a bit inside the pixel value itself, as the two checks above show, so equal
  // colours here mean that only this bit has changed.
  EXPECT_EQ(Colours(), colours);
  EXPECT_EQ(StepCount(), 1);
  EXPECT_EQ(NewestStepName(), "CutRectIcon");
  EXPECT_EQ(NewestStepRect(), "5,10,10,20");
}

TEST_F(CutTest, RectangleDraggedPastTheEdgeEndsAtTheLastColumn) {
  NewImage(100, 20);
  Select(&cut_box_tool);
  DragWith({{90, 5}, {120, 8}, {150, 9}}, 0);
  EXPECT_EQ(Box(), "90,5,99,9");
}

TEST_F(CutTest, FixedSizeFromTheClickCutAtTheImage) {
  NewImage(100, 100);
  cut_resize_tool.SavedW = 50;
  cut_resize_tool.SavedH = 40;
  Select(&cut_resize_tool);
  ClickAt(80, 90);
  // The full 50 x 40 would reach (129, 129); cut at column 99 and row 99, 20 x 10 pixels remain.
  EXPECT_EQ(Box(), "80,90,99,99");
  EXPECT_EQ(SelectedCount(), 20 * 10);
}

struct ModifierCase {
  const char* name;
  int keys;
  int l, t, r, b;  // the second rectangle
  const char* box;
  int count;
  bool outline;
};

TEST_F(CutTest, ModifierKeysReplaceAddAndRemove) {
  // The first rectangle, 2 .. 9 both ways, has 64 pixels, and one over 6 .. 14 has 81; they share
  // 6 .. 9, which is 16. Ctrl thus gives 129. Alt over the full width takes rows 6 .. 9 and leaves
  // 8 x 4 = 32 in a smaller box. Alt at the corner leaves 48, whose top rows and left columns
  // still reach all four sides, so the box stays.
  const ModifierCase cases[] = {
      {"none replaces", 0, 6, 6, 14, 14, "6,6,14,14", 81, true},
      {"Ctrl adds", Ctrl, 6, 6, 14, 14, "2,2,14,14", 64 + 81 - 16, true},
      {"Alt shrinks the box", Alt, 2, 6, 14, 14, "2,2,9,5", 32, true},
      {"Alt keeps an L", Alt, 6, 6, 14, 14, "2,2,9,9", 64 - 16, true},
      {"Alt empties", Alt, 0, 0, 19, 19, "empty", 0, false},
  };
  for (const ModifierCase& k : cases) {
    SCOPED_TRACE(k.name);
    NewImage(20, 20);
    Select(&cut_box_tool);
    DragWith({{2, 2}, {9, 9}}, 0);
    // Taken between the two drags: undoing a single step must bring back exactly this state.
    const Rows first = Selected();
    DragWith({{k.l, k.t}, {k.r, k.b}}, k.keys);
    EXPECT_EQ(Box(), k.box);
    EXPECT_EQ(SelectedCount(), k.count);
    EXPECT_EQ(bool(image.Outline), k.outline);
    // The step holds everything the rectangle changed.
    pixmora::UndoStep(&image, true);
    EXPECT_EQ(Selected(), first);
  }
}

TEST_F(CutTest, FreehandWithAltRemovesButKeepsTheUnionBox) {
  NewImage(20, 20);
  const std::vector<unsigned> colours = Colours();
  Select(&cut_box_tool);
  DragWith({{2, 2}, {9, 9}}, 0);
  Select(&cut_draw_tool);
  DragWith({{5, 5}, {12, 5}, {12, 12}, {5, 12}, {5, 5}}, Alt);
  // The outline spans 5 .. 12 and the old selection 2 .. 9, so their union is 2 .. 12, even though
  // nothing beyond 9 is selected. The rectangle tool, by contrast, shrinks its box under Alt. The
  // pixels lost are the shared 5 .. 9, 5 x 5 = 25.
  EXPECT_EQ(Box(), "2,2,12,12");
  EXPECT_TRUE(*image.PixelAt(3, 3) & pixmora::SelectionBit);
  EXPECT_FALSE(*image.PixelAt(5, 5) & pixmora::SelectionBit);
  EXPECT_FALSE(*image.PixelAt(9, 9) & pixmora::SelectionBit);
  EXPECT_EQ(SelectedCount(), 64 - 25);
  // Neither the outline drawing nor the marks stay.
  Leave();
  EXPECT_EQ(Colours(), colours);
  EXPECT_FALSE(AnyRegionBit());
}

TEST_F(CutTest, WandTakesEdgeNeighboursOnly) {
  NewImage(10, 10);
  for (int y = 2; y <= 4; ++y)
    for (int x = 2; x <= 4; ++x) *image.PixelAt(x, y) = Ink;
  *image.PixelAt(5, 5) = Ink;  // touches the block at a corner
  // With no tolerance only pixels equal to the clicked one are taken, so the corner pixel is left
  // out by its position and not by its colour.
  cut_wand_tool.Tolerance = 0;
  Select(&cut_wand_tool);
  ClickAt(3, 3);
  EXPECT_EQ(SelectedCount(), 9);
  EXPECT_EQ(Box(), "2,2,4,4");
  EXPECT_FALSE(*image.PixelAt(5, 5) & pixmora::SelectionBit);
}

TEST_F(CutTest, WandAtFullToleranceTakesTheVisiblePartOrTheImage) {
  // Clipping is a global; with false last, the loop ends with it off.
  for (const bool clipping : {true, false}) {
    SCOPED_TRACE(clipping ? "clipping" : "whole image");
    NewImage(20, 20);
    // A black row just above the click. If it stopped the fill, the rows beyond it would be
    // missing from the counts too.
    for (int x = 0; x < 20; ++x) *image.PixelAt(x, 7) = 0x000000;
    pixmora::Clipping = clipping;
    context.View = ViewGeometry{1, 5, 5, 10, 10};  // image pixels 5 .. 14 in sight
    cut_wand_tool.Tolerance = 765;
    Select(&cut_wand_tool);
    ClickAt(8, 8);
    EXPECT_EQ(SelectedCount(), clipping ? 100 : 400);
    EXPECT_EQ(Box(), clipping ? "5,5,14,14" : "0,0,19,19");
  }
}

TEST_F(CutTest, WandMeasuresEveryPixelAgainstTheClickedOne) {
  NewImage(8, 3);
  // The reds run from 10 to 17, each one apart from the next. Measured against the clicked 10, a
  // tolerance of 2 ends at 12, three pixels; measured from neighbour to neighbour, the whole row
  // would be taken.
  for (int x = 0; x < 8; ++x) *image.PixelAt(x, 1) = unsigned(10 + x) << 16;
  cut_wand_tool.Tolerance = 2;
  Select(&cut_wand_tool);
  ClickAt(0, 1);
  EXPECT_EQ(Selected()[1], "###.....");
  EXPECT_EQ(SelectedCount(), 3);
}

TEST_F(CutTest, LeastUsedColorOneByteAtATime) {
  pixmora::UDBuffer& paint = *context.PaintBrush;
  // Every red but 7.
  paint.Alloc({255, 1});
  // At i = 7 the inner ++r turns 7 into 8 and the loop goes on with 9, so 255 pixels hold the reds
  // 0 .. 255 without 7.
  for (int i = 0, r = 0; i < 255; ++i, ++r) *paint.PixelAt(i, 0) = unsigned(r == 7 ? ++r : r) << 16;
  EXPECT_EQ(LeastUsedColor(255), 0x070000u);
  // Every red twice, but red 5 once (with green 0): green 1 is the first
  // green that red 5 does not use.
  paint.Alloc({511, 1});
  int i = 0;
  for (int r = 0; r < 256; ++r)
    for (int n = r == 5 ? 1 : 2; n > 0; --n) *paint.PixelAt(i++, 0) = unsigned(r) << 16 | unsigned(n) << 8;
  ASSERT_EQ(i, 511);
  *paint.PixelAt(10, 0) = 0x050000;  // the one red 5, green 0
  EXPECT_EQ(LeastUsedColor(511), 0x050100u);
  // See-through pixels count as black.
  paint.Alloc({3, 1});
  for (int k = 0; k < 3; ++k) *paint.PixelAt(k, 0) = TransparentPixel;
  // Red 0 is used three times, so red 1 is the first unused one, and green and blue stay 0.
  EXPECT_EQ(LeastUsedColor(3), 0x010000u);
}

// The three ways to outline the block, each leaving the region (4, 4) .. (9, 7).
struct Gesture {
  const char* name;
  P_icon* tool;
  std::vector<QPoint> points;  // one point: a click
};

// The wand entry gives the whole block only if the caller has set a suitable tolerance.
std::vector<Gesture> BlockGestures() {
  return {
      {"rectangle", &cut_box_tool, {{4, 4}, {9, 7}}},
      {"freehand", &cut_draw_tool, {{4, 4}, {9, 4}, {9, 7}, {4, 7}, {4, 4}}},
      {"wand", &cut_wand_tool, {{6, 5}}},
  };
}

TEST_F(CutTest, InstantCopyLeavesImageAndSelectionAlone) {
  for (const Gesture& g : BlockGestures()) {
    SCOPED_TRACE(g.name);
    Block();
    SelectBox(5, 5, 12, 9);
    InstantBrushMode mode(true);
    // Within the block, red differs from the clicked pixel by at most 3 and green by at most 2, so
    // 60 takes all of it; white is 185 away in red alone and stays out.
    cut_wand_tool.Tolerance = 60;
    const std::vector<unsigned> before = Settled();
    Select(g.tool);
    if (g.points.size() == 1) ClickWith(g.points[0].x(), g.points[0].y(), 0);
    else DragWith(g.points, 0);
    Leave();
    EXPECT_EQ(Settled(), before);
    EXPECT_EQ(StepCount(), 0);
    EXPECT_TRUE(image.Outline);
    EXPECT_EQ(Box(), "5,5,12,9");
    ExpectBlockBrush();
    // No Select() was called for this tool: finishing the gesture itself switched from g.tool to
    // the pen.
    EXPECT_EQ(context.CurrentTool, &pen_disc_tool);
    EXPECT_EQ(context.Brush.Multicolor, 1);
  }
}

TEST_F(CutTest, InstantCutLeavesTheBackgroundAndOneTrimmedStep) {
  for (const Gesture& g : BlockGestures()) {
    SCOPED_TRACE(g.name);
    Block();
    InstantBrushMode mode(true);
    cut_wand_tool.Tolerance = 60;
    const std::vector<unsigned> before = Settled();
    Select(g.tool);
    // The extra true is what makes this a cut; the copy test plays the same gestures without it.
    if (g.points.size() == 1) ClickWith(g.points[0].x(), g.points[0].y(), 0, true);
    else DragWith(g.points, 0, true);
    Leave();  // the dotted pen's preview lies on the cut
    EXPECT_EQ(Count(Paper), 24);
    EXPECT_EQ(Count(White), 16 * 12 - 24);
    EXPECT_EQ(StepCount(), 1);
    EXPECT_EQ(NewestStepName(), g.tool->IconName);
    // The step covers just the block and not the 16 x 12 image, yet undoing it has to restore
    // every pixel.
    EXPECT_EQ(NewestStepRect(), "4,4,9,7");
    ExpectBlockBrush();
    pixmora::UndoStep(&image, true);
    EXPECT_EQ(Settled(), before);
  }
}

TEST_F(CutTest, RightCutBrushLeavesItsBackgroundOut) {
  // A freehand triangle: the pixels outside it are see-through in the brush.
  Block();
  InstantBrushMode mode(true);
  Select(&cut_draw_tool);
  DragWith({{4, 4}, {9, 4}, {4, 7}, {4, 4}}, 0, true);
  const pixmora::UDBuffer& brush = *context.UserBrush;
  ASSERT_EQ(brush.Width(), 6);
  EXPECT_EQ(*brush.PixelAt(0, 0), BlockColour(4, 4));
  // Brush pixel (5, 3) is image pixel (9, 7), on the far side of the slanted edge. It is
  // see-through in the brush and keeps its colour in the image, while the corner (4, 4) is cut.
  EXPECT_EQ(*brush.PixelAt(5, 3), TransparentPixel);
  Leave();
  EXPECT_EQ(*image.PixelAt(9, 7), BlockColour(9, 7));
  EXPECT_EQ(*image.PixelAt(4, 4), Paper);
  EXPECT_FALSE(AnyRegionBit());
}

TEST_F(CutTest, ProportionalKeysKeepTheRatio) {
  context.Options.Build("Size,B,R,h,F,W:,1,1,16384,100,h,F,H:,1,1,16384,50,h,B,D,h,B,H,h");
  NewImage(400, 300);
  cut_resize_tool.SavedW = 100;
  cut_resize_tool.SavedH = 50;
  Select(&cut_resize_tool);
  EXPECT_DOUBLE_EQ(cut_resize_tool.Ratio, 0.5);
  CutResizeSmaller();
  EXPECT_EQ(GetToolOption(1), 99);
  EXPECT_EQ(GetToolOption(2), 50);  // 49.5 + 0.5
  // The height was rounded, and 50 / 99 is no longer 0.5. The ratio is kept from before the key,
  // so that repeated presses do not drift.
  EXPECT_DOUBLE_EQ(cut_resize_tool.Ratio, 0.5);

  SetToolOption(1, 40);
  SetToolOption(2, 40);
  EXPECT_DOUBLE_EQ(cut_resize_tool.Ratio, 1);
  CutResizeSmaller();
  EXPECT_EQ(GetToolOption(2), 39);
  // With equal sides the height steps to 39 and the width follows as 39 / 1 + 0.5.
  EXPECT_EQ(double(GetToolOption(1)), 39.5);
  CutResizeLarger();
  // Whole sides equal: the height moves and the width follows, 40 / 1 + 0.5.
  EXPECT_EQ(GetToolOption(2), 40);
  EXPECT_EQ(double(GetToolOption(1)), 40.5);
  CutResizeNarrower();
  CutResizeTaller();
  EXPECT_EQ(double(GetToolOption(1)), 39.5);
  // These two keys move one side each, so the ratio is taken anew from 41 and 39.5.
  EXPECT_NEAR(cut_resize_tool.Ratio, 41 / 39.5, 1e-12);

  // Only while the fixed size is current.
  Select(&cut_box_tool);
  CutResizeSmaller();
  EXPECT_EQ(double(GetToolOption(1)), 39.5);
}

TEST_F(CutTest, ABrushTooBigLeavesImageAndBrushAsTheyWere) {
  NewImage(40, 30);
  InstantBrushMode mode(true);
  const std::vector<unsigned> before = Settled();
  const unsigned oldBrush = *context.UserBrush->pixels;
  Select(&cut_box_tool);
  // The brush would need 29 x 19 pixels of four bytes, 2204 bytes, which is over the limit. The
  // old limit is put back straight after the drag, so that the checks run with normal memory.
  const std::uint64_t limit = rasteron::Buffer::SetAllocLimit(1000);
  DragWith({{2, 2}, {30, 20}}, 0, true);
  rasteron::Buffer::SetAllocLimit(limit);
  EXPECT_EQ(Calls("MessageBox"), Log{"MessageBox(BrTooBig,Err,48)"});
  EXPECT_EQ(Settled(), before);
  EXPECT_EQ(StepCount(), 0);
  ASSERT_EQ(context.UserBrush->Width(), 1);
  EXPECT_EQ(*context.UserBrush->pixels, oldBrush);
  // A failed brush must not leave a step in the brush's own history either.
  EXPECT_EQ(context.UserBrush->UndoSteps, nullptr);
  EXPECT_EQ(context.UserBrush->RedoSteps, nullptr);
}

// Held outside the function because the allocator is handed nothing but the byte count. Failing
// one exact size lets all other requests through, and malloc matches the std::free it is paired
// with.
std::size_t failSize = 0;
void* FailOfSize(std::size_t bytes) { return bytes == failSize ? nullptr : std::malloc(bytes); }

TEST_F(CutTest, ARegionBrushTooBigLeavesImageAndBrushAsTheyWere) {
  Block();
  InstantBrushMode mode(true);
  cut_wand_tool.Tolerance = 60;
  const std::vector<unsigned> before = Settled();
  Select(&cut_wand_tool);
  // This comes to 112 bytes. A step for the whole image is far larger and still gets its memory,
  // so unlike in the test above the trouble starts only at a buffer of the block's size.
  failSize = 6 * 4 * 4 + 16;  // the block's pixels and the alignment room
  const rasteron::BufferAllocator old = rasteron::Buffer::SetAllocator({FailOfSize, std::free});
  ClickWith(6, 5, 0, true);
  rasteron::Buffer::SetAllocator(old);
  EXPECT_EQ(Calls("MessageBox"), Log{"MessageBox(BrTooBig,Err,48)"});
  EXPECT_EQ(Settled(), before);
  EXPECT_EQ(StepCount(), 0);
  EXPECT_EQ(context.UserBrush->Width(), 1);
  EXPECT_EQ(context.UserBrush->UndoSteps, nullptr);
  EXPECT_EQ(context.UserBrush->RedoSteps, nullptr);
}

TEST_F(CutTest, AnInstantOutlineWithoutItsStepChangesNothing) {
  for (P_icon* tool : std::initializer_list<P_icon*>{&cut_draw_tool, &cut_poly_tool, &cut_wand_tool}) {
    SCOPED_TRACE(tool->IconName);
    Block();
    InstantBrushMode mode(true);
    const std::vector<unsigned> before = Settled();
    Select(tool);
    // A whole-image step does not fit; the block would.
    const std::uint64_t limit = rasteron::Buffer::SetAllocLimit(200);
    // Every tool gets clicks as well as a drag, whichever of them it works with. The image needs
    // 16 * 12 * 4 = 768 bytes against the limit of 200, the block only 96.
    ClickWith(4, 4, 0, true);
    DragWith({{4, 4}, {9, 4}, {9, 7}, {4, 4}}, 0, true);
    ClickWith(4, 4, 0, true);
    rasteron::Buffer::SetAllocLimit(limit);
    EXPECT_EQ(Settled(), before);
    EXPECT_EQ(StepCount(), 0);
    EXPECT_FALSE(messages.empty());  // the engine said why
    EXPECT_EQ(context.UserBrush->Width(), 1);
    EXPECT_EQ(context.UserBrush->UndoSteps, nullptr);
  }
}

TEST_F(CutTest, ARegionWithoutMarksChangesNothing) {
  for (const bool instant : {false, true}) {
    SCOPED_TRACE(instant ? "instant brush" : "selection");
    NewImage(20, 20);
    SelectBox(2, 2, 4, 4);
    // Read after SelectBox, so that only the empty gestures below could change it.
    const int modified = image.Modified;
    InstantBrushMode mode(instant);
    const std::vector<unsigned> before = Settled();
    // A polygon closed on its first pixel.
    Select(&cut_poly_tool);
    ClickAt(8, 8);
    ClickAt(8, 8);
    // A wand click outside the visible part.
    Leave();  // the view changes under no feedback
    pixmora::Clipping = true;
    context.View = ViewGeometry{1, 10, 10, 10, 10};
    Select(&cut_wand_tool);
    ClickAt(3, 3);
    pixmora::Clipping = false;
    EXPECT_EQ(Settled(), before);
    EXPECT_EQ(StepCount(), 0);
    EXPECT_EQ(image.Modified, modified);
    EXPECT_TRUE(image.Outline);
    EXPECT_EQ(context.UserBrush->Width(), 1);
    EXPECT_EQ(context.UserBrush->UndoSteps, nullptr);
  }
}

TEST_F(CutTest, SuspendedMidOutlineLeavesNothingBehind) {
  for (const bool instant : {false, true})
    for (P_icon* tool : std::initializer_list<P_icon*>{&cut_draw_tool, &cut_poly_tool}) {
      SCOPED_TRACE(tool->IconName + (instant ? " instant" : " selection"));
      Block();
      InstantBrushMode mode(instant);
      const std::vector<unsigned> before = Settled();
      Select(tool);
      if (tool == &cut_draw_tool) {
        Press(2, 2);
        window.dragTimer = false;
        for (const QPoint& p : {QPoint(12, 2), QPoint(12, 10)})
          driver.StoreMouseCoords(window, platform::ssLeft, p.x(), p.y());
      } else {
        ClickAt(2, 2);
        ClickAt(12, 2);
        ClickAt(12, 10);
        Move(2, 10);
      }
      tools::SuspendTool();
      // Compared before the tool resumes: suspending alone must already have taken the unfinished
      // outline off the image.
      EXPECT_EQ(AllPixels(), before);
      EXPECT_EQ(StepCount(), 0);
      tools::ResumeTool();
      // The button comes up only after the resume, and this late release must not complete the
      // outline that was dropped.
      Release();
      EXPECT_EQ(Settled(), before);
    }
}

TEST_F(CutTest, TheModeSwitchesTheToolsAndTheirSteps) {
  InstantBrushMode mode(true);
  EXPECT_EQ(cut_wand_tool.Flags, tfTemporary);
  EXPECT_FALSE(cut_box_tool.TakesUndo);
  // Switches back while the mode object is still alive. In each state one tool is sampled for
  // Flags and another for TakesUndo.
  InstantBrushMode::Set(false);
  EXPECT_EQ(cut_poly_tool.Flags, 0);
  EXPECT_TRUE(cut_resize_tool.TakesUndo);
}

}  // namespace
}  // namespace tools::testing::cut_test
