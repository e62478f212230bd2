// The user brush: its record, the handle rule, the colour modes that make the
// printed brush, the reset, the trim of the transparent border and the
// handle command.
#include "tools/core/brush.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/document/undo.h"
#include "app/document/undo_entry.h"
#include "app/services/preference_values.h"
#include "tests/tools/ascii_buffer.h"
#include "tests/tools/fake_tool_host.h"
#include "tools/core/feedback_shapes.h"
#include "tools/tool_table.h"

namespace tools::brush_test {
namespace {

using rasteron::Pair;
using testing::Log;
using testing::RecordingTool;
using testing::ToolTestContext;
using Rows = std::vector<std::string>;

constexpr unsigned T = TransparentPixel;

// Sets the trimming preference for one scope and restores the old value in the destructor, so it
// also returns when a failed ASSERT leaves the test early.
class ScopedOptimBrush {
public:
  explicit ScopedOptimBrush(bool on) : old_(pixmora::OptimBrush) { pixmora::OptimBrush = on; }
  ~ScopedOptimBrush() { pixmora::OptimBrush = old_; }

private:
  bool old_;
};

class BrushTest : public ::testing::Test {
protected:
  // The drawing and background colours differ from each other and from both colours SetBrush uses,
  // so a printed pixel shows which of them it came from.
  BrushTest() {
    c.DrawColor = 0x112233;
    c.BackColor = 0x445566;
    c.View.ClientWidth = 400;
    c.View.ClientHeight = 300;
  }
  // The brushes are reached through the context but outlive the test, so undo steps, pixels and
  // the brush record are cleared for the next one.
  ~BrushTest() override {
    pixmora::UserBrush.FreeUndoLists();
    c.UserBrush->Free();
    c.PaintBrush->Free();
    c.Brush = BrushInfo{};
  }
  // rows: '#' colour a, '+' colour b, '.' transparent.
  void SetBrush(const Rows& rows, std::uint8_t multicolor = 1) {
    // The width comes from the first row, so there must be at least one row and all must be
    // equally long.
    const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
    c.UserBrush->Alloc(Pair<int>(w, h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const char ch = rows[y][x];
        *c.UserBrush->PixelAt(x, y) = ch == '#' ? 0xA00000u : ch == '+' ? 0x00B000u : T;
      }
    // The printed brush only gets the matching size here. Its pixels are set when
    // UpdatePaintBrush, or a function that leads to it, runs.
    c.PaintBrush->Alloc(Pair<int>(w, h));
    c.Brush.Multicolor = multicolor;
  }
  std::vector<unsigned> Pixels(const Buffer& b) const {
    return std::vector<unsigned>(b.pixels, b.pixels + b.Width() * b.Height());
  }
  // Both brush colours come out as '#': a row set as "#+#" reads back as "###".
  Rows Shape(const Buffer& b) const {
    Rows rows;
    for (int y = 0; y < b.Height(); ++y) {
      std::string row;
      for (int x = 0; x < b.Width(); ++x) row += *b.PixelAt(x, y) == T ? '.' : '#';
      rows.push_back(row);
    }
    return rows;
  }
  Log Calls(const std::string& prefix) const { return t.Calls(prefix); }

  ToolTestContext t;
  // A reference into t, which therefore has to be declared first.
  ToolContext& c = t.context;
};

// The centre is half the size rounded down: 4 and 5 both give 2, and 7 x 3 gives (3, 1). The right
// and bottom handles lie on the last pixel, size less one, so 7 x 3 gives (6, 2) for the
// bottom-right corner.
TEST(BrushHandle, PutsTheChosenPixelUnderTheCursor) {
  struct Case {
    int w, h, handle;
    Pair<int> offset;
  };
  const Case cases[] = {
      {4, 4, bhCentre, {2, 2}},     {5, 5, bhCentre, {2, 2}},   {7, 3, bhCentre, {3, 1}},
      {7, 3, bhLeftTop, {0, 0}},    {7, 3, bhRightTop, {6, 0}}, {7, 3, bhRightBottom, {6, 2}},
      {7, 3, bhLeftBottom, {0, 2}},
  };
  for (const Case& k : cases)
    EXPECT_EQ(BrushHandleOffset(k.w, k.h, k.handle), k.offset) << k.w << "x" << k.h << " handle " << k.handle;
  // In a 1 x 1 brush every handle must fall on its only pixel, since 1 / 2 and 1 - 1 are both 0.
  for (int handle = 0; handle < BrushHandleCount; ++handle)
    EXPECT_EQ(BrushHandleOffset(1, 1, handle), Pair<int>(0, 0)) << handle;
}

// Starts at the last handle, so the first step has to wrap round to the centre. The tool's
// feedback is hidden before the handle changes and shown after it, or it would be removed at a
// place where it was not drawn.
TEST_F(BrushTest, CyclingTheHandleHidesAndShowsAroundEachStepAndWrapsAfterTheLast) {
  RecordingTool tool(t.log, ToolFields{.IconName = "T"});
  c.CurrentTool = &tool;
  c.ImageCursor = QPoint(3, 3);
  c.FeedbackOutside = false;
  c.Brush.Handle = bhLeftBottom;
  t.log.clear();
  CycleBrushHandle();
  EXPECT_EQ(c.Brush.Handle, bhCentre);
  EXPECT_EQ(t.log, (Log{"T.HideFeedback", "T.ShowFeedback"}));
  CycleBrushHandle();
  EXPECT_EQ(c.Brush.Handle, bhLeftTop);
}

// The printed brush for each mode and mouse button: a = 0xA00000, b = 0x00B000.
TEST_F(BrushTest, ThePrintedBrushFollowsTheColourModeAndTheButton) {
  // The five colours are all different, so each printed pixel names its source: the brush itself,
  // the drawing colour, the background colour or the brush's own back_color.
  const unsigned a = 0xA00000, b = 0x00B000, draw = 0x112233, back = 0x445566, key = 0x00FF00;
  struct Case {
    std::uint8_t mode;
    bool right;
    std::vector<unsigned> printed;
  };
  // With the left button, Paint keeps the brush's colours, Color prints opaque pixels in the
  // drawing colour, and Replace also fills transparent pixels with key. With the right button the
  // background colour is printed instead, and only Replace covers the transparent pixel too.
  const Case cases[] = {
      {bmPaint, false, {a, T, b}},      {bmColor, false, {draw, T, draw}}, {bmReplace, false, {a, key, b}},
      {bmPaint, true, {back, T, back}}, {bmColor, true, {back, T, back}},  {bmReplace, true, {back, back, back}},
  };
  for (const Case& k : cases) {
    SetBrush({"#.+"});
    c.Brush.ColorMode = k.mode;
    c.Brush.Extra.back_color = key;
    UpdatePaintBrush(k.right);
    EXPECT_EQ(Pixels(*c.PaintBrush), k.printed) << int(k.mode) << (k.right ? " right" : " left");
    // The user brush is only the source. It must keep its pixels, or the next change of mode would
    // start from already recoloured ones.
    EXPECT_EQ(Pixels(*c.UserBrush), (std::vector<unsigned>{a, T, b}));
  }
  // A brush from a file without a background colour: Replace prints like Paint.
  c.Brush.ColorMode = bmReplace;
  c.Brush.Extra.back_color = T;
  UpdatePaintBrush(false);
  EXPECT_EQ(Pixels(*c.PaintBrush), (std::vector<unsigned>{a, T, b}));
  // Colours are read afresh on every call.
  c.Brush.ColorMode = bmColor;
  c.DrawColor = 0x010203;
  UpdatePaintBrush(false);
  EXPECT_EQ(Pixels(*c.PaintBrush), (std::vector<unsigned>{0x010203, T, 0x010203}));
}

TEST_F(BrushTest, PaintAndReplaceNeedAMulticolourBrush) {
  SetBrush({"#+"}, 0);
  c.Brush.ColorMode = bmColor;
  t.log.clear();
  // With Multicolor 0 both calls are refused outright: the mode stays, and neither the status text
  // nor the menu is touched.
  SetBrushModePaint();
  SetBrushModeReplace();
  EXPECT_EQ(c.Brush.ColorMode, bmColor);
  EXPECT_TRUE(t.log.empty());
  // Color mode is open to a one-colour brush as well. The call also reprints the brush, so both
  // pixels take the drawing colour.
  SetBrushModeColor();
  EXPECT_EQ(t.log, (Log{"StatusText(0,C)", "CheckMenuItem(&Color,on)"}));
  EXPECT_EQ(Pixels(*c.PaintBrush), (std::vector<unsigned>{0x112233, 0x112233}));

  // The flag alone decides. The pixels are the same as before, yet both modes are now accepted,
  // and the last one called stays.
  c.Brush.Multicolor = 1;
  t.log.clear();
  SetBrushModeReplace();
  SetBrushModePaint();
  EXPECT_EQ(c.Brush.ColorMode, bmPaint);
  EXPECT_EQ(t.log,
            (Log{"StatusText(0,R)", "CheckMenuItem(&Replace,on)", "StatusText(0,P)", "CheckMenuItem(&Paint,on)"}));
  EXPECT_EQ(Pixels(*c.PaintBrush), (std::vector<unsigned>{0xA00000, 0x00B000}));
}

TEST_F(BrushTest, ResetMakesOnePixelOfTheDrawingColourInColorModeWithAnUndoStep) {
  SetBrush({"#+#+#+#"}, 0);  // one-colour, 7 x 1: not one pixel wide
  c.Brush.Handle = bhRightBottom;
  // Handle and mode start away from the values a reset gives, so the checks below can see them
  // change.
  c.Brush.ColorMode = bmPaint;
  RecordingTool tool(t.log, ToolFields{.IconName = "T"});
  c.CurrentTool = &tool;
  c.ImageCursor = QPoint(3, 3);
  c.FeedbackOutside = false;
  t.log.clear();
  ResetBrush();
  EXPECT_EQ(c.UserBrush->Width(), 1);
  EXPECT_EQ(c.UserBrush->Height(), 1);
  EXPECT_EQ(*c.UserBrush->pixels, 0x112233u);
  EXPECT_EQ(Pixels(*c.PaintBrush), std::vector<unsigned>{0x112233});
  EXPECT_EQ(c.Brush.Handle, bhCentre);
  EXPECT_EQ(c.Brush.Multicolor, 0);
  EXPECT_EQ(c.Brush.ColorMode, bmColor);
  // Feedback is hidden before the brush is replaced and shown when the new one is ready. The mode
  // is set in between through the usual command, with its status text and menu mark.
  EXPECT_EQ(t.log, (Log{"T.HideFeedback", "StatusText(0,C)", "CheckMenuItem(&Color,on)", "T.ShowFeedback"}));
  ASSERT_NE(pixmora::UserBrush.UndoSteps, nullptr);
  EXPECT_EQ(pixmora::UserBrush.UndoSteps->name, "ResetBr");
}

// With no pixels there is nothing to bring back, so the reset makes the 1 x 1 brush without
// recording a step.
TEST_F(BrushTest, TheFirstResetOfAnEmptyBrushOpensNoUndoStep) {
  c.UserBrush->Free();
  ResetBrush();
  EXPECT_EQ(c.UserBrush->Width(), 1);
  EXPECT_EQ(pixmora::UserBrush.UndoSteps, nullptr);
}

// A one-colour brush one pixel wide brings back the preset its resizer names.
TEST_F(BrushTest, ResettingAOnePixelWideOneColourBrushSelectsThePreset) {
  ToolButton crcButton{1}, boxButton{2};
  brush_crc_tool.Button = &crcButton;
  brush_box_tool.Button = &boxButton;
  // The launcher's target is global and decides which preset is chosen, so it is kept here and
  // restored after the loop.
  P_icon* const resizer = brush_resize_tool.Target;
  struct Case {
    P_icon* resizer;
    const char* preset;
  };
  for (const Case k : {Case{&resize_crc_brush_tool, "button1"}, Case{&resize_box_brush_tool, "button2"}}) {
    SetBrush({"#", "#", "#", "#", "#", "#", "#"}, 0);  // 1 x 7
    brush_resize_tool.Target = k.resizer;
    // Size 3 stands for a radius: 2 x 3 + 1 = 7, the side of the preset expected below.
    c.Brush.PresetSize = 3;
    t.log.clear();
    ResetBrush();
    EXPECT_EQ(Calls("ButtonHint"), Log{std::string("ButtonHint(") + k.preset + "," +
                                       (k.preset == std::string("button1") ? "<CircBrushIcon>)" : "<RectBrushIcon>)")});
    EXPECT_EQ(c.UserBrush->Height(), 7);  // the preset of the current size, 7 x 7
    EXPECT_EQ(c.UserBrush->Width(), 7);
  }
  brush_resize_tool.Target = resizer;
  // The buttons are locals of this test, so the global tools must let go of them before it ends.
  brush_crc_tool.Button = nullptr;
  brush_box_tool.Button = nullptr;
  // A multicolour brush one pixel wide is reset as any other.
  SetBrush({"#", "#"}, 1);
  ResetBrush();
  EXPECT_EQ(c.UserBrush->Height(), 1);
}

// The brush is multicolour, so the ordinary reset runs and not the choice of a preset. Whichever
// of the two pens was current, the continuous one takes over.
TEST_F(BrushTest, ResetLeavesTheSingleAndDottedPensForTheContinuousOne) {
  for (P_icon* pen : {static_cast<P_icon*>(&pen_one_tool), static_cast<P_icon*>(&pen_disc_tool)}) {
    c.CurrentTool = pen;
    SetBrush({"##"}, 1);
    ResetBrush();
    EXPECT_EQ(c.CurrentTool, &pen_cont_tool);
  }
}

TEST_F(BrushTest, TrimmingABorderKeepsTheRestOnTheSameImagePixels) {
  ScopedOptimBrush on(true);
  SetBrush({
      ".....",
      ".#+#.",
      ".+#..",
      ".....",
  });
  c.Brush.Handle = bhCentre;  // (2, 2) of the 5 x 4 brush
  c.ImageCursor = QPoint(50, 40);
  UpdatePaintBrush(false);
  t.log.clear();
  OptimizeBrush();
  EXPECT_EQ(Shape(*c.UserBrush), (Rows{"###", "##."}));
  // Both brushes must be cut by the same box, or the print would no longer match the brush.
  EXPECT_EQ(Pixels(*c.PaintBrush), Pixels(*c.UserBrush));
  // The brush's top-left was (48, 38); the kept box starts at (1, 1) of it, and
  // the new centre (1, 1) lies one pixel further: the cursor moves to (50, 40).
  EXPECT_EQ(c.ImageCursor, QPoint(50, 40));

  SetBrush({
      "......",
      ".#....",
      "......",
  });
  c.Brush.Handle = bhRightBottom;
  c.ImageCursor = QPoint(50, 40);  // top-left (45, 38); the pixel left lies at (46, 39)
  t.log.clear();
  OptimizeBrush();
  EXPECT_EQ(Shape(*c.UserBrush), Rows{"#"});
  // Here the cursor really has to move. The one pixel left is its own handle, so the cursor goes
  // to where that pixel already lay, and the pointer is warped along with it.
  EXPECT_EQ(c.ImageCursor, QPoint(46, 39));
  EXPECT_EQ(Calls("WarpPointer"), Log{"WarpPointer(46,39)"});
}

// There is no opaque pixel to stop the trim, yet the brush must not become empty. The pixel kept
// is (3, 2) of the 4 x 3 brush; with its top-left at (10, 10) the cursor goes to (13, 12).
TEST_F(BrushTest, AnAllTransparentBrushIsCutToItsBottomRightPixel) {
  ScopedOptimBrush on(true);
  SetBrush({"....", "....", "...."});
  c.Brush.Handle = bhLeftTop;
  c.ImageCursor = QPoint(10, 10);
  OptimizeBrush();
  EXPECT_EQ(c.UserBrush->Width(), 1);
  EXPECT_EQ(c.UserBrush->Height(), 1);
  EXPECT_EQ(c.PaintBrush->Width(), 1);
  EXPECT_EQ(c.ImageCursor, QPoint(13, 12));
}

TEST_F(BrushTest, TrimmingChangesNothingWhenOffOrWithoutABorderOrWithoutMemory) {
  const Rows bordered{"...", ".#.", "..."};
  {
    ScopedOptimBrush off(false);
    SetBrush(bordered);
    c.ImageCursor = QPoint(7, 7);
    t.log.clear();
    OptimizeBrush();
    EXPECT_EQ(Shape(*c.UserBrush), bordered);
    EXPECT_TRUE(t.log.empty());
  }
  ScopedOptimBrush on(true);
  // This brush has transparent pixels, but each edge row and column also holds an opaque one, so
  // there is no border to cut.
  SetBrush({"#.", ".#"});
  t.log.clear();
  OptimizeBrush();
  EXPECT_EQ(Shape(*c.UserBrush), (Rows{"#.", ".#"}));
  EXPECT_TRUE(t.log.empty());

  SetBrush(bordered);
  {
    // The trim needs memory for the smaller brush. When it gets none, brush, printed brush and
    // cursor must all stay as they were; the cursor is still the (7, 7) set above.
    tools_test::ScopedNoMemory none;
    OptimizeBrush();
  }
  EXPECT_EQ(Shape(*c.UserBrush), bordered);
  EXPECT_EQ(c.PaintBrush->Width(), 3);
  EXPECT_EQ(c.ImageCursor, QPoint(7, 7));
}

// The engine's follow-up after a brush step: the brush restored with its
// record is trimmed and printed in its mode, or, without memory for the
// printed brush, reset through the engine.
TEST_F(BrushTest, UndoingABrushStepRebuildsThePrintedBrush) {
  ScopedOptimBrush on(true);
  SetBrush({"..", ".#"}, 0);
  c.Brush.ColorMode = bmColor;
  c.ImageCursor = QPoint(5, 5);
  // The printed brush is thrown away first, so the pixel checked below can only come from
  // BrushRestored. The 2 x 2 brush is trimmed to its one opaque pixel and printed in the drawing
  // colour.
  c.PaintBrush->Free();
  EXPECT_TRUE(BrushRestored());
  EXPECT_EQ(Pixels(*c.PaintBrush), std::vector<unsigned>{0x112233});

  SetBrush({"#+"});
  c.Brush.ColorMode = bmPaint;
  // Memory is cut off only after SetBrush has made its own allocations. The false result tells the
  // caller that the printed brush could not be made.
  tools_test::ScopedNoMemory none;
  EXPECT_FALSE(BrushRestored());
}

}  // namespace
}  // namespace tools::brush_test
