// The brush and spray resizers and the launcher that leads to them, through
// the image window's mouse sequencing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/document/undo_hooks.h"
#include "app/services/preferences.h"
#include "program/tool_wiring.h"
#include "tests/tools/stroke_fixture.h"
#include "tools/brush_resize.h"

namespace tools::testing::brush_resize_test {
namespace {

// Starts each test with the dotted pen current and the pointer away from the image. A resize begun
// from the launcher is expected to return to that pen, and a white image afterwards shows that the
// preview left nothing behind.
class ResizeTest : public StrokeTest {
protected:
  void SetUp() override {
    StrokeTest::SetUp();
    // The tests undo resizes on the brush's own undo list, and expect the handle to come back with
    // the pixels.
    pixmora::InstallBrushUndoHooks(pixmora::CurrentUndoHooks());
    savedOptim_ = pixmora::OptimBrush;
    // Trimming of transparent borders is turned off, so the shapes read back are those the resizer
    // made.
    pixmora::OptimBrush = false;
    Select(&pen_disc_tool);
    Leave();
  }
  void TearDown() override {
    // The tools are global objects. Their target, radius and hints are put back by hand, or the
    // next test would start with what this one left.
    brush_resize_tool.Target = &resize_crc_brush_tool;
    resize_spray_tool.SprayRadius = 20;
    pixmora::OptimBrush = savedOptim_;
    // The casts give the list one element type; without them the braces would hold pointers to
    // different classes and not compile.
    for (P_icon* t : {static_cast<P_icon*>(&resize_crc_brush_tool), static_cast<P_icon*>(&resize_box_brush_tool),
                      static_cast<P_icon*>(&resize_spray_tool)})
      t->StatusHint.clear();
    StrokeTest::TearDown();
  }

  // A one-colour 3 x 2 brush with a transparent corner.
  void SmallBrush() {
    context.UserBrush->Alloc({3, 2});
    // Fills the whole brush first, then clears the bottom-right pixel, which gives the rows "###"
    // and "##." that later checks use to recognise the untouched brush.
    context.UserBrush->Box(context.UserBrush->clip, Ink);
    *context.UserBrush->PixelAt(2, 1) = TransparentPixel;
    context.Brush.Multicolor = 0;
    context.Brush.ColorMode = bmColor;
    UpdatePaintBrush(false);
  }
  // The message boxes shown.
  Log Calls(const std::string& prefix) const {
    Log out;
    // A search from position 0 that finds the prefix at 0 means that the line starts with it.
    for (const std::string& line : log)
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }
  std::vector<unsigned> BrushPixels(const rasteron::Buffer& b) const {
    std::vector<unsigned> v;
    // The clip bounds are inclusive, so both loops run up to and including bottom and right.
    for (int y = b.clip.top; y <= b.clip.bottom; ++y)
      for (int x = b.clip.left; x <= b.clip.right; ++x) v.push_back(*b.PixelAt(x, y));
    return v;
  }
  // Rows of the user brush: '#' opaque, '.' transparent.
  std::vector<std::string> Shape() const {
    std::vector<std::string> rows;
    const rasteron::Buffer& b = *context.UserBrush;
    for (int y = 0; y < b.Height(); ++y) {
      std::string row;
      for (int x = 0; x < b.Width(); ++x) row += *b.PixelAt(x, y) == TransparentPixel ? '.' : '#';
      rows.push_back(row);
    }
    return rows;
  }
  // Counts the steps by walking the brush's undo list through its next pointers.
  int BrushSteps() const {
    int n = 0;
    for (const pixmora::UndoEntry* e = context.UserBrush->UndoSteps; e; e = e->next) ++n;
    return n;
  }
  // From the launcher: pressed at (20, 15), released at `to`.
  void Resize(QPoint to) {
    Select(&brush_resize_tool);
    Press(20, 15);
    // With dragTimer cleared before the move, the release completes the resize as a drag. A quick
    // click instead leaves the resizer waiting for a second click, as the preview tests use it.
    window.dragTimer = false;
    Move(to.x(), to.y());
    Release();
  }

  bool savedOptim_ = false;
};

// The radius is the length of the drag: (3, 4) gives the square root of 9 + 16, which is 5. The
// brush is then 2 x 5 + 1 = 11 pixels across.
TEST_F(ResizeTest, TheRoundResizerDraggedThreeAcrossAndFourDownMakesAnElevenPixelDisc) {
  SmallBrush();
  Resize({23, 19});
  EXPECT_EQ(context.CurrentTool, &pen_disc_tool);
  EXPECT_EQ(context.Brush.PresetSize, 5);
  EXPECT_EQ(Shape(), (std::vector<std::string>{
                         "....###....",
                         "...#####...",
                         "..#######..",
                         ".#########.",
                         "###########",
                         "###########",
                         "###########",
                         ".#########.",
                         "..#######..",
                         "...#####...",
                         "....###....",
                     }));
  EXPECT_EQ(*context.UserBrush->PixelAt(5, 5), Ink);
  EXPECT_EQ(context.Brush.ColorMode, bmColor);
  // Stops here if there is no step, since the next line reads the newest one through its pointer.
  ASSERT_EQ(BrushSteps(), 1);
  EXPECT_EQ(std::string(context.UserBrush->UndoSteps->name), "ResizeBr");
  Leave();
  // The whole 40 x 30 image is white once the pointer has left: resizing changes the brush and
  // paints nothing.
  EXPECT_EQ(Count(White), 40 * 30);
  pixmora::UndoStep(context.UserBrush, true);
  EXPECT_EQ(Shape(), (std::vector<std::string>{"###", "##."}));
}

// The same drag of (3, 4) gives 4 here, the larger of the two distances, not the length 5. The
// side is 2 x 4 + 1 = 9.
TEST_F(ResizeTest, TheSquareResizerTakesTheLongerAxis) {
  SmallBrush();
  brush_resize_tool.Target = &resize_box_brush_tool;
  Resize({23, 19});
  EXPECT_EQ(context.Brush.PresetSize, 4);
  EXPECT_EQ(Shape(), std::vector<std::string>(9, "#########"));
  EXPECT_EQ(context.CurrentTool, &pen_disc_tool);
}

TEST_F(ResizeTest, ThePreviewFollowsTheDragAndShowsIt) {
  SmallBrush();
  Select(&brush_resize_tool);
  // Selecting the launcher makes its Target the current tool, so the launcher itself is not
  // current afterwards.
  EXPECT_EQ(context.CurrentTool, &resize_crc_brush_tool);
  EXPECT_EQ(resize_crc_brush_tool.StatusHint, "<ResizeBrush>");
  // The first click fixes the centre, and the changed hint asks for the second step. From here
  // moves change the radius without a button held.
  ClickAt(20, 15);
  EXPECT_EQ(resize_crc_brush_tool.StatusHint, "<ResizeBrush2>");
  Move(22, 15);  // radius 2: a 5 x 5 disc about (20, 15)
  EXPECT_EQ(host.panel2.back(), "[2,0]");
  EXPECT_EQ(At(20, 13), Ink);
  EXPECT_EQ(At(18, 15), Ink);
  EXPECT_EQ(At(18, 13), White);
  // A 5 x 5 square less its four corners: rows of 3, 5, 5, 5 and 3 pixels make 21.
  EXPECT_EQ(Count(Ink), 21);
  Move(20, 18);
  EXPECT_EQ(host.panel2.back(), "[0,3]");
  // Radius 3 now reaches from y = 15 up to y = 12, so the preview grows the same way on the side
  // away from the pointer.
  EXPECT_EQ(At(20, 12), Ink);
  // Switching to another tool must take the preview off the image.
  Select(&idle_tool);
  EXPECT_EQ(Count(White), 40 * 30);
}

TEST_F(ResizeTest, LeftBetweenTheClicksTheBrushAndItsHandleComeBack) {
  SmallBrush();
  context.Brush.Handle = bhRightBottom;
  // A copy of the printed brush before the resizer starts, to compare with after it is abandoned.
  const std::vector<unsigned> paint = BrushPixels(*context.PaintBrush);
  Select(&brush_resize_tool);
  // The resizer works with the handle in the centre, so the user's own handle has to be remembered
  // and put back when the tool is left.
  EXPECT_EQ(context.Brush.Handle, bhCentre);
  ClickAt(20, 15);
  Move(30, 15);  // a 21 x 21 preview
  // Choosing another tool before the second click cancels: pixels, printed brush and handle
  // return, and no undo step is made.
  Select(&pen_cont_tool);
  EXPECT_EQ(context.Brush.Handle, bhRightBottom);
  EXPECT_EQ(Shape(), (std::vector<std::string>{"###", "##."}));
  EXPECT_EQ(BrushPixels(*context.PaintBrush), paint);
  EXPECT_EQ(BrushSteps(), 0);
  Leave();
  EXPECT_EQ(Count(White), 40 * 30);
}

TEST_F(ResizeTest, TheUsersHandleComesBackAfterAResizeFromTheLauncher) {
  SmallBrush();
  context.Brush.Handle = bhLeftTop;
  Select(&brush_resize_tool);
  EXPECT_EQ(context.Brush.Handle, bhCentre);
  Press(20, 15);
  window.dragTimer = false;
  // A drag of 2 pixels gives radius 2, hence the width of 5 below.
  Move(22, 15);
  Release();
  EXPECT_EQ(context.Brush.Handle, bhLeftTop);
  EXPECT_EQ(context.UserBrush->Width(), 5);
  // Undo brings the brush back with the handle it had.
  pixmora::UndoStep(context.UserBrush, true);
  EXPECT_EQ(context.Brush.Handle, bhLeftTop);
  EXPECT_EQ(context.UserBrush->Width(), 3);
}

// A drag of length 0 is raised to radius 1, so the brush is 3 x 3 without its corners and never
// vanishes. The spray radius has the same lower limit, reached here with two clicks on one point.
TEST_F(ResizeTest, ADragOfNothingGivesTheSmallestRadius) {
  SmallBrush();
  Resize({20, 15});
  EXPECT_EQ(context.Brush.PresetSize, 1);
  EXPECT_EQ(Shape(), (std::vector<std::string>{".#.", "###", ".#."}));

  Select(&resize_spray_tool);
  ClickAt(20, 15);
  ClickAt(20, 15);
  EXPECT_EQ(resize_spray_tool.SprayRadius, 1);
}

TEST_F(ResizeTest, AFarDragStopsAtTheLargestRadiusAndABrushTooBigKeepsTheOldOne) {
  NewImage(20000, 10);
  SmallBrush();
  // The limit is set after the image and the small brush have their memory, so it bears on the
  // resize. SetAllocLimit returns the old limit, which is put back straight after the release.
  const std::uint64_t limit = rasteron::Buffer::SetAllocLimit(1 << 20);
  Select(&brush_resize_tool);
  Press(10, 5);
  window.dragTimer = false;
  Move(19999, 5);
  Release();
  rasteron::Buffer::SetAllocLimit(limit);
  // The drag is 19989 pixels long, but the radius is held at MaxResizeRadius. The brush of that
  // size then fails to get memory, which leads to the one message box.
  EXPECT_EQ(resize_crc_brush_tool.Radius, MaxResizeRadius);
  EXPECT_EQ(Calls("MessageBox"), Log{"MessageBox(BrTooBig,Err,48)"});
  EXPECT_EQ(Shape(), (std::vector<std::string>{"###", "##."}));
  EXPECT_EQ(context.PaintBrush->Width(), 3);
  // A failed resize must leave no trace: no undo step, no redo step, and a preset size that does
  // not take the new radius.
  EXPECT_EQ(BrushSteps(), 0);
  EXPECT_EQ(context.UserBrush->RedoSteps, nullptr);
  EXPECT_EQ(context.Brush.PresetSize, 0);
  EXPECT_EQ(context.CurrentTool, &pen_disc_tool);
}

TEST_F(ResizeTest, APressWithNoMoveBeforeItCentresOnThePress) {
  SmallBrush();
  Select(&brush_resize_tool);  // the pointer is away: nothing shown
  // The press goes to the driver directly, with no move ahead of it. The tool must take its centre
  // from the press, as there is no earlier pointer position to rely on.
  driver.ShowBufMouseDown(window, platform::mbLeft, platform::ssLeft, 20, 15);
  window.dragTimer = false;
  Move(22, 15);
  Release();
  EXPECT_EQ(resize_crc_brush_tool.CentreX, 20);
  EXPECT_EQ(resize_crc_brush_tool.CentreY, 15);
  EXPECT_EQ(context.UserBrush->Width(), 5);
}

TEST_F(ResizeTest, TheSprayResizerSetsTheSprayRadiusAndLeavesTheBrush) {
  SmallBrush();
  context.Brush.Handle = bhRightTop;
  Select(&resize_spray_tool);
  EXPECT_EQ(resize_spray_tool.StatusHint, "<ResizeSpray>");
  Press(20, 15);
  EXPECT_EQ(resize_spray_tool.StatusHint, "<ResizeSpray2>");
  window.dragTimer = false;
  Move(38, 29);               // a drag of (18, 14): radius 23
  EXPECT_EQ(At(20, 0), Ink);  // the preview is up, clipped by the image
  EXPECT_EQ(At(0, 15), Ink);
  Release();
  // The square root of 18 x 18 + 14 x 14 = 520 is about 22.8, which is rounded to 23.
  EXPECT_EQ(resize_spray_tool.SprayRadius, 23);
  EXPECT_EQ(context.CurrentTool, &pen_disc_tool);
  // The spray resizer shares the drag and preview with the brush resizers, but its result goes to
  // SprayRadius alone: brush, printed brush, handle and undo list are as before.
  EXPECT_EQ(Shape(), (std::vector<std::string>{"###", "##."}));
  EXPECT_EQ(context.PaintBrush->Width(), 3);
  EXPECT_EQ(context.Brush.Handle, bhRightTop);
  EXPECT_EQ(BrushSteps(), 0);
  Leave();
  EXPECT_EQ(Count(White), 40 * 30);
}

}  // namespace
}  // namespace tools::testing::brush_resize_test
