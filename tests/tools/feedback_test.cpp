// Tool feedback in the image: the drawing view, view rectangles at several
// zooms, XOR figures and brush previews that leave the image exactly as it
// was, and brush prints along lines and curves.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/services/preference_values.h"
#include "app/shell.h"
#include "tests/tools/ascii_buffer.h"
#include "tests/tools/fake_tool_host.h"
#include "tools/core/brush.h"
#include "tools/core/feedback_brush.h"
#include "tools/core/feedback_view.h"
#include "tools/core/feedback_xor.h"

namespace tools::feedback_test {
namespace {

using testing::Log;
using testing::ToolTestContext;
using tools_test::Blank;
using tools_test::Picture;
using Rows = std::vector<std::string>;

// Sets a preference for one test.
class ScopedClipping {
public:
  // The preference is a global, so the old value is kept and put back on destruction, also when an
  // ASSERT leaves the test early. Nested instances unwind in reverse order.
  explicit ScopedClipping(bool on) : old_(pixmora::Clipping) { pixmora::Clipping = on; }
  ~ScopedClipping() { pixmora::Clipping = old_; }

private:
  bool old_;
};

// A brush of the given rows: '#' the colour, '.' transparent.
void MakeBrush(ToolContext& c, const Rows& rows, unsigned colour = 0xAA0000) {
  // The width comes from the first row, so there must be at least one row and the others must be
  // as long.
  const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
  c.UserBrush->Alloc(Point(w, h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) *c.UserBrush->PixelAt(x, y) = rows[y][x] == '#' ? colour : TransparentPixel;
  c.Brush.ColorMode = bmPaint;
  c.Brush.Multicolor = 1;
  // This has to come after the pixels and colour settings, since it carries them over into
  // PaintBrush. MakeNumberedBrush relies on that buffer being ready when this helper returns.
  UpdatePaintBrush(false);
}

// Gives each test a blank 20 x 10 image in a 200 x 100 client area, large enough to show the whole
// image at the zooms up to 3 used here. Tests that need a partly visible image replace the whole
// View.
class FeedbackTest : public ::testing::Test {
protected:
  FeedbackTest() {
    c.View.ClientWidth = 200;
    c.View.ClientHeight = 100;
    Blank(t.image, 20, 10);
  }
  // These buffers are released by hand while the context is still alive: members are destroyed
  // only after this body has run.
  ~FeedbackTest() override {
    c.UserBrush->Free();
    c.PaintBrush->Free();
    c.ClipView->Free();
  }
  Log Calls(const std::string& prefix) const { return t.Calls(prefix); }

  ToolTestContext t;
  ToolContext& c = t.context;
  // Clipping is off unless a test nests its own ScopedClipping, which falls back to this false at
  // the end of its scope.
  ScopedClipping clipping{false};
};

TEST_F(FeedbackTest, ViewRectanglesFollowTheZoomWithAPixelOfMargin) {
  struct Case {
    std::uint32_t zoom;
    ViewRect expected;
  };
  // Image pixels (3, 2) .. (6, 4), both corners inclusive.
  for (const Case k : {Case{1, {2, 1, 8, 6}}, Case{pixmora::MakeZoom(1, 2), {0, 0, 4, 3}}, Case{3, {8, 5, 22, 16}}}) {
    // At zoom 3 the left edge is 3 * 3 - 1 = 8 and the right edge (6 + 1) * 3 + 1 = 22, one past
    // the last pixel plus the margin. At zoom 1/2 fractions are dropped: 7 / 2 gives 3, and the
    // margin makes it 4.
    c.View.Zoom = k.zoom;
    EXPECT_EQ(ImageRectToView(3, 2, 6, 4), k.expected) << k.zoom;
    EXPECT_EQ(ImageRectToView(6, 4, 3, 2), k.expected) << k.zoom;  // corners in any order
  }
  c.View.Zoom = 3;
  t.log.clear();
  InvalidateImageRect(3, 2, 6, 4);
  EXPECT_EQ(t.log, Log{"InvalidateView(8,5,22,16)"});
}

TEST_F(FeedbackTest, WithClippingTheDrawingViewIsTheVisiblePartOfTheImage) {
  c.View = ViewGeometry{.Zoom = 2, .ScrollX = 10, .ScrollY = 4, .ClientWidth = 16, .ClientHeight = 9};
  {
    ScopedClipping on(true);
    SetupClipView();
    // View columns 10 .. 25 show image columns 5 .. 12; rows 4 .. 12 show 2 .. 6.
    EXPECT_EQ(c.ClipView->clip, rasteron::Rect(5, 2, 12, 6));
    // The pointers are compared, not the colours: the drawing view shares the image's memory and
    // keeps the image's coordinates, so drawing through it changes the image itself.
    EXPECT_EQ(c.ClipView->PixelAt(5, 2), t.image.PixelAt(5, 2));
  }
  // The inner scope has ended and clipping is off again, so the same scrolled view now gives the
  // whole image, with inclusive corners.
  SetupClipView();
  EXPECT_EQ(c.ClipView->clip, rasteron::Rect(0, 0, 19, 9));
  // Without an image the view must be emptied, or it would keep pointing at the pixels of the
  // previous one.
  c.CurImage = nullptr;
  SetupClipView();
  EXPECT_EQ(c.ClipView->pixels, nullptr);
}

TEST_F(FeedbackTest, WithClippingABrushStraddlingTheVisibleEdgeChangesOnlyVisiblePixels) {
  c.View = ViewGeometry{.Zoom = 1, .ScrollX = 4, .ScrollY = 0, .ClientWidth = 8, .ClientHeight = 5};
  ScopedClipping on(true);
  MakeBrush(c, {"###", "###", "###"});
  PrintBrush(4, 4);  // covers (3, 3) .. (5, 5); columns 4 .. 11 and rows 0 .. 4 are visible
  // Column 3 and row 5 are inside the image but scrolled out of sight, so four of the nine brush
  // pixels remain.
  EXPECT_EQ(Picture(t.image), (Rows{
                                  "....................",
                                  "....................",
                                  "....................",
                                  "....##..............",
                                  "....##..............",
                                  "....................",
                                  "....................",
                                  "....................",
                                  "....................",
                                  "....................",
                              }));
}

// Each figure drawn twice, over random pixels with flag bits set.
TEST_F(FeedbackTest, EveryXorFigureAndBrushPreviewDrawnTwiceLeavesTheImageAsItWas) {
  MakeBrush(c, {".#.", "###", ".#."});
  const std::pair<const char*, std::function<void()>> figures[] = {
      {"FeedbackPixel", [] { FeedbackPixel(3, 4); }},
      {"FeedbackPixel outside", [] { FeedbackPixel(-1, 40); }},
      {"ImageCrossHair", [] { ImageCrossHair(5, 7); }},
      {"FeedbackRectangle", [] { FeedbackRectangle(15, 8, 2, 1); }},
      {"FeedbackRectangle 1x1", [] { FeedbackRectangle(4, 4, 4, 4); }},
      {"DashedLine", [this] { DashedLine(t.image, -3, -3, 25, 12, 2.5f, 1); }},
      {"CurvePreview", [this] { CurvePreview(t.image, Point(1, 1), Point(30, 2), Point(10, 9), 2, 4); }},
      {"FilledEllipse", [this] { FilledEllipse(t.image, 9, 5, 7, 4, FeedbackColor); }},
      {"FilledEllipse cut", [this] { FilledEllipse(t.image, 18, 1, 9, 6, FeedbackColor); }},
      {"brush preview",
       [] {
         // Printing at the top right corner makes the brush hang over two edges, so saving and
         // restoring must both cope with a footprint that is partly outside.
         PrintBrush(19, 0);
         EraseBrushPreview(19, 0);
       }},
  };
  for (const auto& [name, draw] : figures) {
    tools_test::FillRandom(t.image, 0x9E3779B9);
    Buffer before;
    tools_test::CopyOf(before, t.image);
    draw();
    // A figure that drew nothing would pass the comparison below, so the first draw has to change
    // something. Two entries are exempt: the preview already erases itself within one call, and
    // the outside pixel touches nothing.
    if (std::string(name) != "brush preview" && std::string(name) != "FeedbackPixel outside") {
      EXPECT_FALSE(tools_test::SamePixels(t.image, before)) << name;
    }
    // For the XOR figures the second draw flips the same bits back.
    draw();
    EXPECT_TRUE(tools_test::SamePixels(t.image, before)) << name;
  }
}

TEST_F(FeedbackTest, TheBrushPreviewSavesWhatItCoversAndRepaintsItAtOnce) {
  MakeBrush(c, {"##", "#.", "##"});  // centre handle (1, 1)
  c.View.Zoom = 2;
  t.log.clear();
  PrintBrush(3, 3);
  // The 2 x 3 brush with its handle at (1, 1) covers columns 2 .. 3 and rows 2 .. 4. At zoom 2
  // that gives 2 * 2 - 1 = 3 for left and top, (3 + 1) * 2 + 1 = 9 and (4 + 1) * 2 + 1 = 11.
  EXPECT_EQ(Calls("RepaintViewNow"), Log{"RepaintViewNow(3,3,9,11)"});
  EXPECT_EQ(Picture(t.image)[2], "..##................");
  EXPECT_EQ(Picture(t.image)[3], "..#.................");
  // The saved area is the brush's full rectangle, its transparent pixel included.
  EXPECT_EQ(c.SaveUnder.Width(), 2);
  EXPECT_EQ(c.SaveUnder.Height(), 3);
  t.log.clear();
  EraseBrushPreview(3, 3);
  // Erasing only invalidates the same rectangle; unlike the print it does not repaint at once.
  EXPECT_EQ(t.log, Log{"InvalidateView(3,3,9,11)"});
  EXPECT_EQ(Picture(t.image), Rows(10, std::string(20, '.')));
}

TEST_F(FeedbackTest, WithoutMemoryForSaveUnderNoPreviewIsDrawn) {
  MakeBrush(c, {"###"});
  // Dropping the old buffer first means the save has to allocate, which is what fails in the scope
  // below.
  c.SaveUnder.Free();
  {
    tools_test::ScopedNoMemory none;
    EXPECT_FALSE(SaveBrushUnder(0, 0, 2, 0));
    // A preview whose background cannot be saved could not be erased again, so it is not drawn at
    // all.
    PrintBrush(5, 5);
  }
  EXPECT_EQ(c.SaveUnder.pixels, nullptr);
  EXPECT_EQ(Picture(t.image), Rows(10, std::string(20, '.')));
  t.log.clear();
  // With nothing saved, the restore reports failure and invalidates nothing.
  EXPECT_FALSE(RestoreSaveUnder(4, 5, 6, 5));
  EXPECT_TRUE(t.log.empty());
}

TEST_F(FeedbackTest, BrushLinesContinueTheirSpacingAcrossSegmentsAndInvalidateTheFootprints) {
  MakeBrush(c, {"#"});
  float phase = BrushLine(0, 0, 4, 0, 3, 1);
  // Prints fall on 0 and 3, the next is due at 6, and from the end point 4 that is 2 steps. The
  // next call starts on 4 again, so it passes phase + 1 = 3 and prints on its third point, 6.
  EXPECT_FLOAT_EQ(phase, 2);
  t.log.clear();
  phase = BrushLine(4, 0, 19, 0, 3, phase + 1);
  EXPECT_EQ(Picture(t.image)[0], "#..#..#..#..#..#..#.");
  // The rectangle covers the whole segment, columns 4 .. 19 with margin, though the prints in it
  // run only from 6 to 18.
  EXPECT_EQ(t.log, Log{"InvalidateView(3,-1,21,2)"});

  MakeBrush(c, {"###", "###"});  // handle (1, 1)
  t.log.clear();
  BrushLine(10, 8, 5, 2, 1, 1);
  EXPECT_EQ(t.log, Log{"InvalidateView(3,0,13,10)"});  // (4, 1) .. (11, 8) with a pixel of margin
}

std::vector<unsigned> Pixels(const rasteron::Buffer& image) {
  std::vector<unsigned> pixels;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) pixels.push_back(*image.PixelAt(x, y));
  return pixels;
}

// Every pixel of the brush its own colour, so that which print shows at a
// pixel is seen.
void MakeNumberedBrush(ToolContext& c, const Rows& rows) {
  MakeBrush(c, rows);
  // Each pixel gets a value made from its own row and column, (2, 1) becoming 0x112, which stays
  // unique for brushes up to 16 wide. Transparent pixels are left alone.
  for (int y = 0; y < c.PaintBrush->Height(); ++y)
    for (int x = 0; x < c.PaintBrush->Width(); ++x)
      if (*c.PaintBrush->PixelAt(x, y) != TransparentPixel) *c.PaintBrush->PixelAt(x, y) = 0x100 + y * 16 + x;
}

// Each print drawn whole, in order, along the pieces of a path with the phase
// carried from piece to piece: what the prints must leave.
std::vector<unsigned> PrintedOneByOne(ToolContext& c, const std::vector<rasteron::Pair<int>>& path, float spacing,
                                      float gap) {
  // PrintBrushAt is called here without BrushLine or BrushPath around it, so the drawing view is
  // set up by hand first.
  SetupClipView();
  // The gap is added to the phase between pieces: 1 when each piece starts on the end of the last.
  // For a single line it has no effect on the prints.
  float phase = 1;
  for (std::size_t i = 1; i < path.size(); ++i)
    phase = SpacedLine(path[i - 1].x, path[i - 1].y, path[i].x, path[i].y, spacing, phase, PrintBrushAt) + gap;
  return Pixels(*c.CurImage);
}

// The second brush has a transparent pixel.
const Rows NumberedBrushes[] = {Rows{"####", "####", "####"}, Rows{"###", "#.#", "###"}};

// Where prints overlap the later one wins, except under the transparent pixel, where earlier
// prints show through. With numbered pixels, a result that has the right outline but the wrong
// order still differs.
TEST_F(FeedbackTest, ALineOfPrintsLeavesWhatEachPrintDrawnWholeInOrderLeaves) {
  for (const Rows& rows : NumberedBrushes) {
    MakeNumberedBrush(c, rows);
    struct Case {
      int x1, y1, x2, y2;
      float spacing;
    };
    // Every direction, steps smaller and larger than the brush, runs leaving the image.
    for (const Case& k : {Case{2, 2, 17, 2, 1}, Case{17, 7, 2, 2, 1}, Case{2, 8, 15, 1, 1}, Case{15, 1, 2, 8, 1},
                          Case{9, 0, 9, 9, 1}, Case{9, 9, 9, 0, 2}, Case{1, 1, 18, 8, 2.5f}, Case{18, 1, 1, 8, 3},
                          Case{0, 5, 19, 5, 5}, Case{-3, -2, 24, 12, 1}, Case{22, 4, -4, 6, 1.5f}}) {
      SCOPED_TRACE(::testing::Message() << rows[1] << " " << k.x1 << "," << k.y1 << " to " << k.x2 << "," << k.y2
                                        << " spacing " << k.spacing);
      Blank(t.image, 20, 10);
      const std::vector<unsigned> wanted = PrintedOneByOne(c, {{k.x1, k.y1}, {k.x2, k.y2}}, k.spacing, 0);
      // The image is blanked again so that pixels left by the reference run cannot stand in for
      // ones BrushLine fails to paint.
      Blank(t.image, 20, 10);
      BrushLine(k.x1, k.y1, k.x2, k.y2, k.spacing, 1);
      EXPECT_EQ(Pixels(t.image), wanted);
    }
  }
}

TEST_F(FeedbackTest, APathOfShortPiecesLeavesWhatEachPrintDrawnWholeInOrderLeaves) {
  using Path = std::vector<rasteron::Pair<int>>;
  for (const Rows& rows : NumberedBrushes) {
    MakeNumberedBrush(c, rows);
    // A closed loop that turns at every corner, a staircase of one-pixel
    // pieces that turns back, pieces that stand still, and a loop past the edges.
    for (const Path& path :
         {Path{{3, 5}, {7, 1}, {11, 5}, {7, 9}, {3, 5}},
          Path{{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 4}, {5, 5}, {4, 6}, {3, 6}, {2, 7}},
          Path{{4, 4}, {4, 4}, {8, 4}, {8, 4}, {8, 7}, {2, 7}}, Path{{-3, 4}, {10, -2}, {23, 4}, {10, 12}, {-3, 4}}}) {
      // With 2.5 the phase carried over a corner is not whole, and a one-pixel piece can pass
      // without any print.
      for (const float spacing : {1.0f, 2.5f}) {
        SCOPED_TRACE(::testing::Message() << rows[1] << " path from " << path[0].x << "," << path[0].y << " of "
                                          << path.size() << " points, spacing " << spacing);
        Blank(t.image, 20, 10);
        const std::vector<unsigned> wanted = PrintedOneByOne(c, path, spacing, 1);
        Blank(t.image, 20, 10);
        // Both trailing arguments are 1, matching the starting phase and the gap of the reference
        // run.
        BrushPath(path, spacing, 1, 1);
        EXPECT_EQ(Pixels(t.image), wanted);
      }
    }
  }
}

TEST_F(FeedbackTest, ACurveInPrintsTrimsTheUndoStepToItsPrintsAndArrowWings) {
  MakeBrush(c, {"#"});
  BrushCurve(2, 8, 10, -8, 18, 8, 1, 0);
  // The trimmed area follows the prints and not the control point: the control lies at y -8, but
  // half-way the curve is at 8 / 4 - 8 / 2 + 8 / 4 = 0.
  EXPECT_EQ(Calls("TrimUndo"), Log{"TrimUndo(2,0,18,8)"});
  EXPECT_EQ(Picture(t.image)[0], "........#####.......");  // t = 6/16 .. 10/16 lie on row 0
  EXPECT_EQ(Picture(t.image)[8], "..#...............#.");
  t.log.clear();

  Blank(t.image, 20, 10);
  MakeBrush(c, {"###", "###", "###"});
  // The 3 x 3 brush adds a pixel on each side: columns 2 .. 16 become 1 .. 17, and the wing ends
  // on rows 3 and 7 stretch the area to rows 2 .. 8.
  BrushCurve(2, 5, 9, 5, 16, 5, 1, 1);                      // a straight curve with a 6-pixel arrow at (16, 5)
  EXPECT_EQ(Calls("TrimUndo"), Log{"TrimUndo(1,2,17,8)"});  // wings reach (11, 3) and (11, 7)
}

}  // namespace
}  // namespace tools::feedback_test
