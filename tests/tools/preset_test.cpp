// The brush presets and Clear, chosen as the palette chooses them (through
// SelectTool), over the real undo engine.
#include "tools/presets.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/document/selection_outline.h"
#include "app/document/undo_entry.h"
#include "app/shell.h"
#include "program/tool_wiring.h"
#include "tests/tools/ascii_buffer.h"
#include "tests/tools/stroke_fixture.h"
#include "tools/core/feedback_shapes.h"

namespace tools::testing::preset_test {
namespace {

using Rows = std::vector<std::string>;
constexpr unsigned T = TransparentPixel;

class PresetTest : public StrokeTest {
protected:
  void SetUp() override {
    StrokeTest::SetUp();
    // The brush side of undo, as the program wires it.
    pixmora::InstallBrushUndoHooks(pixmora::CurrentUndoHooks());
    MulticolourBrush();
    Select(&line_tool);
    log.clear();
  }
  void TearDown() override {
    pixmora::UserBrush.FreeUndoLists();
    brush_resize_tool.Target = &resize_crc_brush_tool;
    StrokeTest::TearDown();
  }

  // 2 x 3, two colours and a transparent pixel, right-bottom handle, Paint mode.
  void MulticolourBrush() {
    pixmora::UDBuffer& b = *context.UserBrush;
    b.Alloc({2, 3});
    const unsigned px[] = {0xA00000, T, 0x00B000, 0xA00000, 0x00B000, 0x00B000};
    std::memcpy(b.pixels, px, sizeof px);
    context.PaintBrush->Alloc({2, 3});
    context.Brush.Multicolor = 1;
    context.Brush.ColorMode = bmPaint;
    context.Brush.Handle = bhRightBottom;
    UpdatePaintBrush(false);
  }

  // '#' the drawing colour, '.' transparent, '?' anything else.
  static Rows Shape(const Buffer& b) {
    Rows rows;
    for (int y = 0; y < b.Height(); ++y) {
      std::string row;
      for (int x = 0; x < b.Width(); ++x) {
        const unsigned p = *b.PixelAt(x, y);
        row += p == Ink ? '#' : p == T ? '.' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }
  // The disc of radius r as the shared figure draws it, n = 2r + 1 wide.
  static Rows Disc(int r) {
    Buffer b;
    b.Alloc({2 * r + 1, 2 * r + 1});
    b.Box(b.clip, T);
    FilledCircle(b, r, r, Ink, r);
    return Shape(b);
  }
  static Rows Square(int n) { return Rows(std::size_t(n), std::string(std::size_t(n), '#')); }

  static int Steps(const pixmora::UDBuffer& b) {
    int n = 0;
    for (const pixmora::UndoEntry* e = b.UndoSteps; e; e = e->next) ++n;
    return n;
  }
  static std::string Newest(const pixmora::UDBuffer& b) { return b.UndoSteps ? b.UndoSteps->name : "none"; }
  // The calls logged that start with prefix.
  Log Calls(const std::string& prefix) const {
    Log out;
    for (const std::string& line : log)
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }
  std::vector<unsigned> BrushPixels() const { return undo_test::Pixels(*context.UserBrush); }
};

TEST_F(PresetTest, EachFixedPresetIsItsShapeInTheDrawingColourAsOneBrushStep) {
  struct Case {
    P_icon* tool;
    int presetSize;
    Rows shape;
    std::uint8_t handle;
  };
  const Case cases[] = {
      {&brush_crc1_tool, 1, {"#"}, bhCentre},
      {&brush_crc2_tool, 1, {".#.", "###", ".#."}, bhRightBottom},  // the five-pixel plus
      {&brush_crc3_tool, 5, Disc(5), bhRightBottom},
      {&brush_crc4_tool, 10, Disc(10), bhRightBottom},
      {&brush_box1_tool, 1, {"#"}, bhCentre},
      {&brush_box2_tool, 1, Square(3), bhRightBottom},
      {&brush_box3_tool, 5, Square(11), bhRightBottom},
      {&brush_box4_tool, 10, Square(21), bhRightBottom},
  };
  // The disc reaches every edge of its square, so nothing is trimmed.
  EXPECT_NE(Disc(10)[0].find('#'), std::string::npos);
  EXPECT_EQ(Disc(10)[10], std::string(21, '#'));
  for (const Case& k : cases) {
    SCOPED_TRACE(k.tool->IconName);
    MulticolourBrush();
    const std::vector<unsigned> before = BrushPixels();
    const int steps = Steps(pixmora::UserBrush);
    Select(k.tool);
    EXPECT_EQ(Shape(*context.UserBrush), k.shape);
    EXPECT_EQ(Shape(*context.PaintBrush), k.shape);
    EXPECT_EQ(context.Brush.PresetSize, k.presetSize);
    EXPECT_EQ(context.Brush.Multicolor, 0);
    EXPECT_EQ(context.Brush.ColorMode, bmColor);
    EXPECT_EQ(context.Brush.Handle, k.handle);
    EXPECT_EQ(context.CurrentTool, &line_tool);
    EXPECT_EQ(Steps(pixmora::UserBrush), steps + 1);
    EXPECT_EQ(Newest(pixmora::UserBrush), k.tool->IconName);
    EXPECT_EQ(Count(White), 40 * 30) << "the image is not touched";
    const bool round = k.tool == &brush_crc1_tool || k.tool == &brush_crc2_tool || k.tool == &brush_crc3_tool ||
                       k.tool == &brush_crc4_tool;
    EXPECT_EQ(brush_resize_tool.Target,
              round ? static_cast<P_icon*>(&resize_crc_brush_tool) : static_cast<P_icon*>(&resize_box_brush_tool));
    // One undo gives back the brush from before the command.
    pixmora::UndoStep(&pixmora::UserBrush, false);
    EXPECT_EQ(BrushPixels(), before);
    EXPECT_EQ(context.Brush.Handle, bhRightBottom);
    EXPECT_EQ(context.Brush.Multicolor, 1);
  }
}

TEST_F(PresetTest, TheCurrentSizePresetsBuildFromPresetSize) {
  struct Case {
    P_icon* tool;
    std::int16_t presetSize;
    Rows shape;
  };
  const Case cases[] = {
      {&brush_crc_tool, 0, {"#"}},  // at start: one pixel
      {&brush_box_tool, 0, {"#"}},     {&brush_crc_tool, 3, Disc(3)},
      {&brush_box_tool, 4, Square(9)},  // as a resize to radius 4 leaves it
      {&brush_crc_tool, -2, {"#"}},     // no size below nothing
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.tool->IconName + " " + std::to_string(k.presetSize));
    context.Brush.PresetSize = k.presetSize;
    Select(k.tool);
    EXPECT_EQ(Shape(*context.UserBrush), k.shape);
    EXPECT_EQ(context.Brush.PresetSize, k.presetSize);
    EXPECT_EQ(Newest(pixmora::UserBrush), k.tool->IconName);
  }
}

TEST_F(PresetTest, ThePresetsOfTheSingleAndDottedPensLeadToTheContinuousPen) {
  struct Case {
    P_icon* from;
    P_icon* to;
  };
  const Case cases[] = {
      {&pen_one_tool, &pen_cont_tool}, {&pen_disc_tool, &pen_cont_tool}, {&pen_cont_tool, &pen_cont_tool},
      {&line_tool, &line_tool},        {&box_rect_tool, &box_rect_tool},
  };
  for (const Case& k : cases) {
    for (P_icon* preset : {static_cast<P_icon*>(&brush_crc3_tool), static_cast<P_icon*>(&brush_box1_tool)}) {
      SCOPED_TRACE(k.from->IconName + " " + preset->IconName);
      Select(k.from);
      Select(preset);
      EXPECT_EQ(context.CurrentTool, k.to);
      EXPECT_EQ(context.NextToolAfterCommand, nullptr);
    }
  }
  // Clear keeps the tool.
  Select(&pen_one_tool);
  Select(&clear_tool);
  EXPECT_EQ(context.CurrentTool, &pen_one_tool);
}

// A resizer builds the brush without a command around it: nothing is left
// waiting for the next command to take up.
TEST_F(PresetTest, ABuilderOutsideACommandNamesNoSuccessor) {
  Select(&pen_disc_tool);
  context.CurrentTool = &resize_crc_brush_tool;
  context.Brush.PresetSize = 2;
  EXPECT_TRUE(BuildRoundBrush());
  EXPECT_EQ(context.NextToolAfterCommand, nullptr);
  EXPECT_EQ(Newest(pixmora::UserBrush), "ResizeBr");
  EXPECT_EQ(Shape(*context.UserBrush), Disc(2));
  context.CurrentTool = &pen_disc_tool;
}

TEST_F(PresetTest, TheBrushGroupShowsTheShapeJustBuilt) {
  P_icon* const presets[] = {&brush_crc_tool, &brush_crc1_tool, &brush_crc2_tool, &brush_crc3_tool, &brush_crc4_tool,
                             &brush_box_tool, &brush_box1_tool, &brush_box2_tool, &brush_box3_tool, &brush_box4_tool};
  ToolButton group{0};
  std::vector<ToolButton*> buttons;
  for (P_icon* p : presets) {
    buttons.push_back(p->Button);
    p->Button = &group;
    context.ToolVariants.push_back({p});
  }
  context.ToolGroups.push_back({&group, 0, 0, 10, 0, nullptr});
  Select(&brush_box3_tool);
  EXPECT_EQ(context.ToolGroups[0].CurrentVariant, 5);
  EXPECT_EQ(Calls("ButtonGlyph"), Log{"ButtonGlyph(button0,5,mark)"});
  log.clear();
  Select(&brush_crc1_tool);
  EXPECT_EQ(context.ToolGroups[0].CurrentVariant, 0);
  EXPECT_EQ(Calls("ButtonGlyph"), Log{"ButtonGlyph(button0,0,mark)"});
  for (std::size_t i = 0; i < buttons.size(); ++i) presets[i]->Button = buttons[i];
}

// The size a resizer leaves has no bound: a brush that cannot be had is
// refused with a message, and brush, history, shape and size stay.
TEST_F(PresetTest, ABrushTooBigForMemoryChangesNothing) {
  struct Case {
    P_icon* tool;
    std::int16_t presetSize;
  };
  for (const Case k : {Case{&brush_box_tool, 16000}, Case{&brush_crc4_tool, 7}, Case{&brush_box1_tool, 7}}) {
    SCOPED_TRACE(k.tool->IconName);
    MulticolourBrush();
    context.Brush.PresetSize = k.presetSize;
    brush_resize_tool.Target = &resize_crc_brush_tool;
    const std::vector<unsigned> before = BrushPixels();
    const int steps = Steps(pixmora::UserBrush);
    log.clear();
    {
      tools_test::ScopedNoMemory none;
      Select(k.tool);
    }
    EXPECT_EQ(Calls("MessageBox"), Log{"MessageBox(BrTooBig,Err,48)"});
    EXPECT_EQ(BrushPixels(), before);
    EXPECT_EQ(context.Brush.Multicolor, 1);
    EXPECT_EQ(Steps(pixmora::UserBrush), steps);
    EXPECT_EQ(context.Brush.PresetSize, k.presetSize);
    EXPECT_EQ(brush_resize_tool.Target, &resize_crc_brush_tool);
    EXPECT_EQ(Calls("ButtonGlyph"), Log{});
    EXPECT_EQ(context.CurrentTool, &line_tool);
  }
}

// A one-colour brush one pixel wide brings back the preset of the current
// size, in the shape the resizer launcher names.
TEST_F(PresetTest, ResettingAOnePixelWideOneColourBrushRebuildsThePreset) {
  for (P_icon* resizer : {static_cast<P_icon*>(&resize_crc_brush_tool), static_cast<P_icon*>(&resize_box_brush_tool)}) {
    context.UserBrush->Alloc({1, 7});
    context.UserBrush->Box(context.UserBrush->clip, Ink);
    context.Brush.Multicolor = 0;
    context.Brush.PresetSize = 3;
    brush_resize_tool.Target = resizer;
    ResetBrush();
    EXPECT_EQ(Shape(*context.UserBrush), resizer == &resize_crc_brush_tool ? Disc(3) : Square(7));
    EXPECT_EQ(brush_resize_tool.Target, resizer);
    EXPECT_EQ(context.CurrentTool, &line_tool);
  }
}

class ClearTest : public PresetTest {
protected:
  void SetUp() override {
    PresetTest::SetUp();
    // In place: the drawing view looks at these pixels.
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) *image.PixelAt(x, y) = 0x203040u + unsigned(y) * 0x10000u + unsigned(x);
    SquareBrush(1);
    picture = undo_test::Pixels(image);
    image.FileName = "/pictures/rose.png";
    image.UntitledNumber = 0;
    image.NeedsSaveAs = 0;
    image.Modified = 3;
    host.NextUntitled = 4;
  }
  std::vector<unsigned> picture;
};

TEST_F(ClearTest, ALoadedImageBecomesTheBackgroundColourUntitledAndOneStep) {
  Select(&clear_tool);
  EXPECT_EQ(Count(Paper), 40 * 30);
  EXPECT_EQ(image.FileName, "");
  EXPECT_EQ(image.UntitledNumber, 4);
  EXPECT_EQ(image.NeedsSaveAs, 1);
  EXPECT_EQ(image.Modified, 4);
  EXPECT_EQ(Calls("NextUntitledNumber"), Log{"NextUntitledNumber(4)"});
  EXPECT_EQ(Calls("UpdateCaption"), Log{"UpdateCaption"});
  EXPECT_EQ(Calls("InvalidateView").size(), 1u);
  EXPECT_EQ(StepCount(), 1);
  EXPECT_EQ(NewestStepName(), "ClrImageIcon");
  EXPECT_EQ(NewestStepRect(), "whole");
  EXPECT_EQ(context.CurrentTool, &line_tool);

  // Again at once: still one step, and no new number for an untitled image.
  log.clear();
  Select(&clear_tool);
  EXPECT_EQ(StepCount(), 1);
  EXPECT_EQ(image.UntitledNumber, 4);
  EXPECT_EQ(image.Modified, 5);
  EXPECT_EQ(Calls("NextUntitledNumber"), Log{});

  // Undo gives back the picture, not its file: undo never changes where a
  // picture is saved (after a Save As meanwhile it would aim the picture at
  // the old file again); the next save asks for a name.
  pixmora::UndoStep(&image, true);
  EXPECT_EQ(undo_test::Pixels(image), picture);
  EXPECT_EQ(image.FileName, "");
  EXPECT_EQ(image.NeedsSaveAs, 1);
}

TEST_F(ClearTest, ASelectionGoesWithItsOwnStepAboveTheClear) {
  for (int y = 5; y < 12; ++y)
    for (int x = 8; x < 20; ++x) *image.PixelAt(x, y) |= pixmora::SelectionBit;
  const std::vector<unsigned> selected = undo_test::Pixels(image);
  pixmora::UpdateSelectionBox(image);
  pixmora::TraceSelection(image, false);
  ASSERT_TRUE(bool(image.Outline));
  Select(&clear_tool);
  EXPECT_EQ(Count(Paper), 40 * 30) << "no pixel keeps its selection bit";
  EXPECT_FALSE(bool(image.Outline));
  EXPECT_TRUE(image.SelectionBoxEmpty());
  ASSERT_EQ(StepCount(), 2);
  EXPECT_EQ(NewestStepName(), "DelSel");
  EXPECT_EQ(image.UndoSteps->next->name, "ClrImageIcon");
  pixmora::UndoStep(&image, true);
  pixmora::UndoStep(&image, true);
  EXPECT_EQ(undo_test::Pixels(image), selected);
}

TEST_F(ClearTest, ClearChosenWhileALineWaitsStaysCleared) {
  Select(&line_tool);
  ClickAt(5, 5);
  ASSERT_NE(context.ClickStage, 0) << "the line waits for its end";
  Select(&clear_tool);
  HideToolFeedback();  // the line's mark at the pointer
  EXPECT_EQ(Count(Paper), 40 * 30);
  ShowToolFeedback();
  EXPECT_EQ(StepCount(), 1) << "the line's unfinished step was taken back";
  EXPECT_EQ(NewestStepName(), "ClrImageIcon");
  EXPECT_EQ(context.CurrentTool, &line_tool);
  EXPECT_EQ(context.ClickStage, 0);
  // The line starts afresh on the cleared image, and taking it back leaves
  // the image cleared.
  ClickAt(10, 10);
  ClickAt(20, 10);
  EXPECT_EQ(At(15, 10), Ink);
  EXPECT_EQ(StepCount(), 2);
  HideToolFeedback();
  pixmora::UndoStep(&image, true);
  EXPECT_EQ(Count(Paper), 40 * 30);
}

// Without its step the image could not be had back: it is not cleared.
TEST_F(ClearTest, WithoutRoomForItsStepTheImageStays) {
  {
    testing::RefusedUndoSteps refused;
    Select(&clear_tool);
  }
  EXPECT_EQ(undo_test::Pixels(image), picture);
  EXPECT_EQ(image.FileName, "/pictures/rose.png");
  EXPECT_EQ(image.Modified, 3);
  EXPECT_EQ(Calls("UpdateCaption"), Log{});
  EXPECT_EQ(context.CurrentTool, &line_tool);
}

TEST_F(ClearTest, WithoutAnImageNothingHappens) {
  context.CurImage = nullptr;
  Select(&clear_tool);
  EXPECT_EQ(undo_test::Pixels(image), picture);
  EXPECT_EQ(Calls("UpdateCaption"), Log{});
  context.CurImage = &image;
}

}  // namespace
}  // namespace tools::testing::preset_test
