// The Brush menu's work on the user brush: halving and doubling with their
// limits, the outline, mirrors and turns, taking the image or the selection
// as the brush, the brush as an image, the handle, and the brush's undo
// steps; with the faults of memory, of a used transparent colour, of a
// failed image step and of a stale right button.
#include "tools/brush_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "app/document/undo.h"
#include "app/document/undo_entry.h"
#include "app/document/undo_hooks.h"
#include "app/services/preferences.h"
#include "app/shell.h"
#include "program/tool_wiring.h"
#include "tests/tools/selection_fixture.h"
#include "tools/core/brush.h"
#include "tools/core/feedback.h"
#include "tools/core/feedback_shapes.h"
#include "tools/tool_table.h"

namespace tools::testing::brush_commands_test {
namespace {

using Command = pixmora::TToolLink::TBrushCommand;
using Rows = std::vector<std::string>;

constexpr unsigned T = TransparentPixel;

// Fixture that writes the user brush as rows of letters and reads it back the same way, so a
// command's result is compared as a small picture. The undo steps of the brush are counted apart
// from those of the image.
class BrushCommandsTest : public SelectionTest {
protected:
  void SetUp() override {
    SelectionTest::SetUp();
    // Brush steps carry the brush's record, as the program wires them.
    pixmora::InstallBrushUndoHooks(pixmora::CurrentUndoHooks());
    // A preference shared by the whole program, saved here and given back in TearDown. The
    // pictures need exact colours: a mixed one matches no letter and reads as '?'.
    antiAlias_ = pixmora::AntiAlias;
    pixmora::AntiAlias = false;
  }
  void TearDown() override {
    pixmora::AntiAlias = antiAlias_;
    context.Brush = BrushInfo{};
    SelectionTest::TearDown();
  }

  // A multicolour brush in Paint mode: each letter its own colour, '.'
  // transparent.
  static unsigned Letter(char ch) { return 0x100000u * unsigned(ch - 'a' + 1) + 0x30; }
  // The first row sets the width, so the others must be at least as long. Letters from 'a'
  // (0x100030) to 'o' (0xF00030) stay within 24 bits of colour; 'p' would not.
  void SetBrush(const Rows& rows) {
    const int w = int(rows[0].size()), h = int(rows.size());
    context.UserBrush->Alloc({w, h});
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) *context.UserBrush->PixelAt(x, y) = rows[y][x] == '.' ? T : Letter(rows[y][x]);
    context.Brush.Multicolor = 1;
    context.Brush.ColorMode = bmPaint;
    context.Brush.Handle = bhCentre;
    // No letter has this colour, since their low byte is 0x30, so a command has no clash to
    // resolve unless a test sets one up.
    context.Brush.Extra.back_color = 0x0000FE;
    // Comes last, because the paint brush is made from the pixels and the record set above.
    UpdatePaintBrush(false);
  }
  // The reverse of SetBrush. The drawing colour is tested before the letters, so a pixel that a
  // command added in that colour shows as '*'; an unexpected colour shows as '?'.
  Rows Brush() const {
    const pixmora::UDBuffer& b = *context.UserBrush;
    Rows rows;
    for (int y = 0; y < b.Height(); ++y) {
      std::string row;
      for (int x = 0; x < b.Width(); ++x) {
        const unsigned p = *b.PixelAt(x, y);
        char ch = '?';
        if (p == T) ch = '.';
        else if (p == context.DrawColor) ch = '*';
        else
          for (char l = 'a'; l <= 'z'; ++l)
            if (p == Letter(l)) ch = l;
        row += ch;
      }
      rows.push_back(row);
    }
    return rows;
  }
  // Steps hang in a list with the newest at the head, which is why NewestBrushStep reads the first
  // entry.
  int BrushSteps() const {
    int n = 0;
    for (const pixmora::UndoEntry* e = context.UserBrush->UndoSteps; e; e = e->next) ++n;
    return n;
  }
  std::string NewestBrushStep() const {
    return context.UserBrush->UndoSteps ? context.UserBrush->UndoSteps->name : "<none>";
  }
  int Boxes(const std::string& key) const { return int(Calls("MessageBox(" + key).size()); }
  QPoint Cursor() const { return context.ImageCursor; }

  bool antiAlias_ = false;
};

// Halving rounds down and is refused as a whole when a side would vanish: 1 x 5 cannot halve in
// both directions, but its height alone goes from 5 to 2.
TEST_F(BrushCommandsTest, HalveAndDoubleRefuseSizesTheyCannotTakeWithoutAStep) {
  SetBrush({"a", "b", "c", "d", "e"});  // 1 x 5
  HalveBrush(true, true);
  EXPECT_EQ(BrushSteps(), 0);
  EXPECT_EQ(context.UserBrush->Width(), 1);
  EXPECT_EQ(context.UserBrush->Height(), 5);
  HalveBrush(false, true);
  EXPECT_EQ(context.UserBrush->Width(), 1);
  EXPECT_EQ(context.UserBrush->Height(), 2);
  EXPECT_EQ(NewestBrushStep(), "HalveYBr");
  EXPECT_EQ(context.PaintBrush->Height(), 2);

  // 16384 doubles to 32768, which is still taken; 16385 would give 32770 and is refused, leaving
  // the width and the undo list alone.
  const struct {
    int width;
    int expected;
    int steps;
  } cases[] = {{16384, 32768, 1}, {16385, 16385, 0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.width);
    // Dropping the old steps makes the count below that of this case alone.
    context.UserBrush->FreeUndoLists();
    context.UserBrush->Alloc({k.width, 1});
    context.UserBrush->Box(context.UserBrush->clip, Letter('a'));
    UpdatePaintBrush(false);
    DoubleBrush(true, false);
    EXPECT_EQ(context.UserBrush->Width(), k.expected);
    EXPECT_EQ(BrushSteps(), k.steps);
  }
}

// A side of 3 halves to 1, so a single pixel must stand for all nine. If it came out transparent
// the brush would have nothing to paint with.
TEST_F(BrushCommandsTest, HalvingToOnePixelNeverLeavesItTransparent) {
  const struct {
    Rows brush;
    Rows halved;
  } cases[] = {
      {{"...", "...", "..."}, {"*"}},  // the drawing colour takes the place of nothing
      {{"aaa", "aaa", "aaa"}, {"a"}},
  };
  for (const auto& k : cases) {
    SetBrush(k.brush);
    HalveBrush(true, true);
    EXPECT_EQ(Brush(), k.halved);
    EXPECT_EQ(NewestBrushStep(), "HalveBr");
  }
}

TEST_F(BrushCommandsTest, ABlackOneColourBrushHalvesToBlackNotToNothing) {
  // The record's transparent colour starts at 0, black: the pixels of a
  // black brush must not take it for transparency.
  context.DrawColor = 0x000000;
  SquareBrush(4);
  context.Brush.Extra.back_color = 0;
  // The sides go from 4 to 2. The record's transparent colour has to move off black in the
  // process, so that a pixel of value 0 still counts as opaque.
  HalveBrush(true, true);
  ASSERT_EQ(context.UserBrush->Width(), 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(*context.UserBrush->PixelAt(x, y), 0u);
  EXPECT_NE(context.Brush.Extra.back_color, 0u);
  // Undo gives the old record back with the old pixels.
  pixmora::UndoStep(context.UserBrush, true);
  // The record returns together with the pixels through the hooks installed in SetUp.
  EXPECT_EQ(context.UserBrush->Width(), 4);
  EXPECT_EQ(context.Brush.Extra.back_color, 0u);
}

TEST_F(BrushCommandsTest, ADoubleWithoutMemoryShowsBrTooBigAndLeavesNoStep) {
  SetBrush({"ab", "c."});
  // At four bytes a pixel, 24 bytes hold a block for the old 2 x 2 brush (16) but not for the
  // doubled 4 x 4 one (64), so the doubling itself is what fails.
  const std::uint64_t limit = rasteron::Buffer::SetAllocLimit(6 * 4);
  DoubleBrush(true, true);
  // The limit holds for all buffers, so the old one goes back before anything else needs memory.
  rasteron::Buffer::SetAllocLimit(limit);
  EXPECT_EQ(Boxes("BrTooBig"), 1);
  EXPECT_EQ(Brush(), Rows({"ab", "c."}));
  EXPECT_EQ(BrushSteps(), 0);
  // A step that was opened and then taken back must not turn up as something to redo.
  EXPECT_EQ(context.UserBrush->RedoSteps, nullptr);
  EXPECT_EQ(context.PaintBrush->Width(), 2);
}

// The brush grows by one pixel on each side, and the pointer moves with the handle so that the old
// pixel stays at (10, 10). With the handle at the top left the new corner is (9, 9), at the bottom
// right (11, 11); the centre does not move.
TEST_F(BrushCommandsTest, OutlineOfOnePixelIsAPlusAndKeepsThePixelOnScreen) {
  const struct {
    int handle;
    QPoint moved;
  } cases[] = {{bhCentre, {10, 10}}, {bhLeftTop, {9, 9}}, {bhRightBottom, {11, 11}}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.handle);
    SetBrush({"a"});
    // Set after SetBrush, which puts the handle at the centre.
    context.Brush.Handle = std::uint8_t(k.handle);
    Move(10, 10);
    OutlineBrush();
    EXPECT_EQ(Brush(), Rows({".*.", "*a*", ".*."}));
    EXPECT_EQ(Cursor(), k.moved);
    EXPECT_EQ(NewestBrushStep(), "OutlineBr");
  }
}

// The 2 x 2 brush becomes 4 x 4 with 'a' at (1, 1) and 'b' at (2, 2). Pixels (2, 1) and (1, 2)
// touch both and are painted once, while (0, 0) meets 'a' at a corner only and stays transparent.
TEST_F(BrushCommandsTest, OutlinePaintsOnlyEdgeNeighboursOfTheOldPixels) {
  SetBrush({"a.", ".b"});
  OutlineBrush();
  EXPECT_EQ(Brush(), Rows({".*..", "*a*.", ".*b*", "..*."}));
}

TEST_F(BrushCommandsTest, TurnsAndMirrorsComeBackToTheBrush) {
  const Rows start{"abc", "de."};
  SetBrush(start);
  RotateBrush90();
  // The top row becomes the left column read from the bottom up.
  EXPECT_EQ(Brush(), Rows({"c.", "be", "ad"}));
  // With the turn above these make four quarter turns, a full circle, and each has left its own
  // step.
  for (int i = 0; i < 3; ++i) RotateBrush90();
  EXPECT_EQ(Brush(), start);
  EXPECT_EQ(BrushSteps(), 4);
  EXPECT_EQ(NewestBrushStep(), "Rot90Br");

  RotateBrush90();
  RotateBrush90();
  const Rows twice = Brush();
  SetBrush(start);
  RotateBrush180();
  EXPECT_EQ(Brush(), twice);
  EXPECT_EQ(Brush(), Rows({".ed", "cba"}));

  SetBrush(start);
  MirrorBrushLeftRight();
  EXPECT_EQ(Brush(), Rows({"cba", ".ed"}));
  // The second mirroring restores the start, so the top-bottom mirror below begins from the same
  // picture.
  MirrorBrushLeftRight();
  MirrorBrushTopBottom();
  EXPECT_EQ(Brush(), Rows({"de.", "abc"}));
  MirrorBrushTopBottom();
  EXPECT_EQ(Brush(), start);
  EXPECT_EQ(NewestBrushStep(), "MirTBBr");

  // A brush one pixel wide is the same mirrored, but the step is there.
  SetBrush({"a", "b"});
  context.UserBrush->FreeUndoLists();
  MirrorBrushLeftRight();
  EXPECT_EQ(Brush(), Rows({"a", "b"}));
  EXPECT_EQ(BrushSteps(), 1);

  // Every step goes back by undo, one at a time.
  SetBrush(start);
  context.UserBrush->FreeUndoLists();
  RotateBrush90();
  MirrorBrushLeftRight();
  // The newest step goes first: this takes back the mirroring and leaves the turned brush, and the
  // next undo takes back the turn.
  pixmora::UndoStep(context.UserBrush, true);
  EXPECT_EQ(Brush(), Rows({"c.", "be", "ad"}));
  pixmora::UndoStep(context.UserBrush, true);
  EXPECT_EQ(Brush(), start);
}

// The size after a turn is compared with what RotatedWidth and RotatedHeight give, and these two
// are then checked against worked numbers of their own.
TEST_F(BrushCommandsTest, RotateByAnAngleSizesByTheFormulaAndKeepsTheAngle) {
  SetBrush({"abcd", "efgh"});
  const float quarter = float(std::numbers::pi / 2);
  ASSERT_TRUE(RotateBrushBy(quarter));
  // The angle was passed as a float, so the expected value is that float widened; pi / 2 in double
  // precision would differ in the last digits.
  EXPECT_DOUBLE_EQ(rotate_brush_tool.Angle, double(quarter));
  EXPECT_EQ(context.UserBrush->Width(), RotatedWidth(quarter, 4, 2));
  EXPECT_EQ(context.UserBrush->Height(), RotatedHeight(quarter, 4, 2));
  EXPECT_EQ(context.PaintBrush->Width(), context.UserBrush->Width());
  EXPECT_EQ(RotatedWidth(0, 4, 2), 4);
  // 10 cos 45° + 10 sin 45° is 14.14, and the fraction is dropped.
  EXPECT_EQ(RotatedWidth(std::numbers::pi / 4, 10, 10), 14);
  EXPECT_EQ(RotatedHeight(std::numbers::pi / 6, 10, 4), 8);  // 5 + 3.46

  // No turn at all gives the brush back, every pixel in place.
  SetBrush({"abc", "d.e"});
  ASSERT_TRUE(RotateBrushBy(0));
  EXPECT_EQ(Brush(), Rows({"abc", "d.e"}));
  EXPECT_EQ(BrushSteps(), 0) << "the rotate tool opens the step";
}

// Background pixels turn transparent when the whole image becomes the brush, except where they are
// selected: (0, 0) goes, (2, 1) and (3, 1) stay opaque though they equal the record's transparent
// colour.
TEST_F(BrushCommandsTest, GetAllKeepsSelectedPixelsOfTheBackgroundColour) {
  NewImage(4, 2, Paper);
  *image.PixelAt(1, 0) = 0x123456;
  SelectBox(2, 1, 3, 1);  // two background pixels, selected
  const std::vector<unsigned> before = AllPixels();
  // Starting from another pen makes the change to the dotted pen, checked below, visible.
  Select(&pen_cont_tool);
  GetAllBrush();
  const pixmora::UDBuffer& b = *context.UserBrush;
  ASSERT_EQ(b.Width(), 4);
  EXPECT_EQ(*b.PixelAt(0, 0), T);
  EXPECT_EQ(*b.PixelAt(1, 0), 0x123456u);
  EXPECT_EQ(*b.PixelAt(2, 1), Paper);
  EXPECT_EQ(*b.PixelAt(3, 1), Paper);
  EXPECT_EQ(context.Brush.Extra.back_color, Paper);
  EXPECT_EQ(context.Brush.Multicolor, 1);
  EXPECT_EQ(context.Brush.ColorMode, bmPaint);
  EXPECT_EQ(context.CurrentTool, &pen_disc_tool);
  EXPECT_EQ(NewestBrushStep(), "GetAllBr");
  EXPECT_EQ(AllPixels(), before) << "the image is only read";
}

// The background border is cut off: a 7 x 6 image leaves columns 1 to 5 and rows 1 to 3. The
// centre handle moves from (3, 3) to (2, 1), so the pointer must go to (3, 2) for the brush's
// corner to lie on (1, 1), where its pixels came from.
TEST_F(BrushCommandsTest, GetAllWithTrimmingKeepsTheBrushOverTheImagePixels) {
  pixmora::OptimBrush = true;
  NewImage(7, 6, Paper);
  for (int y = 1; y <= 3; ++y)
    for (int x = 1; x <= 5; ++x) *image.PixelAt(x, y) = 0x300000u + unsigned(x);
  Move(3, 3);  // the untrimmed brush lies exactly over the image
  GetAllBrush();
  ASSERT_EQ(context.UserBrush->Width(), 5);
  ASSERT_EQ(context.UserBrush->Height(), 3);
  const rasteron::Pair<int> handle = BrushHandleOffset();
  EXPECT_EQ(Cursor() - QPoint(handle.x, handle.y), QPoint(1, 1));
  EXPECT_EQ(Cursor(), QPoint(3, 2));
  EXPECT_EQ(*context.UserBrush->PixelAt(0, 0), 0x300001u);
}

TEST_F(BrushCommandsTest, GetAllWithoutMemorySaysSoAndKeepsTheOldBrush) {
  SetBrush({"ab"});
  NewImage(30, 20);
  // One pixel less than the 30 x 20 image needs. The image is made before the limit is set, as it
  // takes a block of that size itself.
  const std::uint64_t limit = rasteron::Buffer::SetAllocLimit(30 * 20 * 4 - 4);
  GetAllBrush();
  rasteron::Buffer::SetAllocLimit(limit);
  EXPECT_EQ(Boxes("BrTooBig"), 1);
  EXPECT_EQ(Brush(), Rows({"ab"}));
  EXPECT_EQ(BrushSteps(), 0);
  EXPECT_EQ(context.UserBrush->RedoSteps, nullptr);
}

// Pixel (3, 2) of the selected box is left in the background colour, and it is where the two
// commands differ: one keeps it as an opaque pixel, the other makes it transparent.
TEST_F(BrushCommandsTest, SelectionBecomesTheBrushAndTheImageStaysAsItWas) {
  const struct {
    bool transparentBackground;
    const char* step;
    Rows brush;
  } cases[] = {
      {false, "GetCompSelBr", {"##", "#P"}},
      {true, "GetSelNoBackBr", {"##", "#."}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.step);
    NewImage(6, 5, Paper);
    for (int y = 1; y <= 2; ++y)
      for (int x = 2; x <= 3; ++x)
        if (x != 3 || y != 2) *image.PixelAt(x, y) = 0x400000u + unsigned(x * 16 + y);
    // The region starts at (2, 1) and is 2 x 2, so a centre handle of (1, 1) puts the pointer on
    // (3, 2).
    SelectBox(2, 1, 3, 2);
    const std::vector<unsigned> before = AllPixels();
    const int imageSteps = StepCount();
    // The last mouse event in the view was a right press: a menu command
    // still copies.
    context.MouseShift = 0x10;
    GetSelectionBrush(k.transparentBackground);
    EXPECT_EQ(context.MouseShift, 0x10);
    // The pointer went where the region was; the dotted pen's preview stands
    // there.
    EXPECT_EQ(Cursor(), QPoint(3, 2));
    // The preview is drawn into the image's own pixels, so it has to go before they are compared
    // with the earlier ones.
    HideToolFeedback();
    EXPECT_EQ(AllPixels(), before);
    // The command works through a step of the image, which must be gone again when it ends.
    EXPECT_EQ(StepCount(), imageSteps);
    EXPECT_TRUE(image.Outline);
    EXPECT_FALSE(pixmora::InstBrush);
    EXPECT_EQ(NewestBrushStep(), k.step);
    EXPECT_EQ(context.CurrentTool, &pen_disc_tool);
    Rows shape;
    const pixmora::UDBuffer& b = *context.UserBrush;
    ASSERT_EQ(b.Width(), 2);
    ASSERT_EQ(b.Height(), 2);
    for (int y = 0; y < 2; ++y) {
      std::string row;
      for (int x = 0; x < 2; ++x) {
        const unsigned p = *b.PixelAt(x, y);
        // Brush pixel (x, y) came from image pixel (x + 2, y + 1), whose colour holds its place:
        // (1, 0) was (3, 1) and is 0x400031. A shifted or swapped copy reads as '?'.
        row += p == T ? '.' : p == Paper ? 'P' : p == 0x400000u + unsigned((x + 2) * 16 + y + 1) ? '#' : '?';
      }
      shape.push_back(row);
    }
    EXPECT_EQ(shape, k.brush);
    context.MouseShift = 0;
    // Leaves the dotted pen, so the next case has to select it anew.
    Select(&pen_cont_tool);
  }
}

TEST_F(BrushCommandsTest, GetSelectionDoesNothingWithoutASelectedPixelOrAnImageStep) {
  SetBrush({"ab"});
  NewImage(6, 5, Paper);
  GetSelectionBrush(false);
  EXPECT_EQ(Brush(), Rows({"ab"}));
  EXPECT_EQ(StepCount(), 0);

  // An image step that cannot be opened: an older step must stay untouched.
  SelectBox(1, 1, 2, 2);
  ASSERT_TRUE(pixmora::PushUndo(&image, "Older", nullptr, -1, 0, 0, 0));
  const std::vector<unsigned> before = AllPixels();
  {
    // New steps are refused until the end of this block. Taking back the newest step without
    // knowing that none was opened would undo "Older" and change the image.
    testing::RefusedUndoSteps refused;
    GetSelectionBrush(false);
  }
  EXPECT_EQ(Brush(), Rows({"ab"}));
  EXPECT_EQ(StepCount(), 1);
  EXPECT_EQ(NewestStepName(), "Older");
  EXPECT_EQ(AllPixels(), before);
}

// An image has no transparent pixels, so the brush's holes are filled with the transparent colour
// from its record.
TEST_F(BrushCommandsTest, TheBrushAsAnImageShowsItsTransparentColour) {
  SetBrush({"a.", ".b"});
  context.Brush.Extra.back_color = 0x0A0B0C;
  NewImage(2, 2, Paper);
  RunBrushCommand(Command::ToImage);
  EXPECT_EQ(AllPixels(), std::vector<unsigned>({Letter('a'), 0x0A0B0C, 0x0A0B0C, Letter('b')}));
  EXPECT_EQ(image.Modified, 1);
}

TEST_F(BrushCommandsTest, HandleCommandsSetTheHandleAroundTheFeedback) {
  SetBrush({"ab"});
  for (int h : {bhLeftBottom, bhRightTop, bhCentre}) {
    SetBrushHandle(h);
    EXPECT_EQ(context.Brush.Handle, h);
  }
  // 5 is not one of the handles and changes nothing: the last one set in the loop, the centre,
  // remains.
  SetBrushHandle(5);
  EXPECT_EQ(context.Brush.Handle, bhCentre);
}

TEST_F(BrushCommandsTest, TheLaunchersSelectTheTransformTools) {
  const struct {
    Command command;
    P_icon* tool;
  } cases[] = {
      {Command::StretchBoth, &stretch_brush_tool},     {Command::StretchWidth, &stretch_brush_X_tool},
      {Command::StretchHeight, &stretch_brush_Y_tool}, {Command::AnyAngle, &rotate_brush_tool},
      {Command::BendUpDown, &bend_brush_UnD_tool},     {Command::BendLeftRight, &bend_brush_LnR_tool},
      {Command::ShearUpDown, &shear_brush_UnD_tool},   {Command::ShearLeftRight, &shear_brush_LnR_tool},
  };
  for (const auto& k : cases) {
    RunBrushCommand(k.command);
    EXPECT_EQ(context.CurrentTool, k.tool) << FakeToolHost::Name(k.tool);
    // Moves away from the launched tool, so each command has to select its own.
    Select(&pen_cont_tool);
  }
}

// PrepareBrushSave writes the pixels to be saved into the paint brush and their record into extra.
// Transparent pixels get a real colour there, which must differ from the opaque ones or they could
// not be told apart on loading.
TEST_F(BrushCommandsTest, ASavedBrushTakesATransparentColourNoOpaquePixelHas) {
  // Multicolour: an opaque pixel of the record's transparent colour.
  SetBrush({"a.", ".a"});
  context.Brush.Extra.back_color = Letter('a');
  rasteron::GFXtra32 extra;
  ASSERT_TRUE(PrepareBrushSave(extra));
  const pixmora::UDBuffer& p = *context.PaintBrush;
  EXPECT_NE(extra.back_color, Letter('a'));
  EXPECT_EQ(*p.PixelAt(0, 0), Letter('a'));
  EXPECT_EQ(*p.PixelAt(1, 0), extra.back_color);
  EXPECT_EQ(context.Brush.Extra.back_color, Letter('a')) << "the brush keeps its own record";

  // One colour: the pixels in the drawing colour, black here like the
  // record's transparent colour.
  context.DrawColor = 0;
  // A 2 x 2 brush in one colour with a hole at (1, 1). Its black pixels must stay 0 in the saved
  // copy, so the hole needs a colour other than the record's black.
  SquareBrush(2);
  *context.UserBrush->PixelAt(1, 1) = T;
  context.Brush.Extra.back_color = 0;
  ASSERT_TRUE(PrepareBrushSave(extra));
  EXPECT_NE(extra.back_color, 0u);
  EXPECT_EQ(*p.PixelAt(0, 0), 0u);
  EXPECT_EQ(*p.PixelAt(1, 1), extra.back_color);
}

}  // namespace
}  // namespace tools::testing::brush_commands_test
