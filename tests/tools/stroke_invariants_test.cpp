// Every tool that paints through the image window runs the stroke
// invariants: one line per tool in the table below.
#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "app/document/selection_outline.h"
#include "app/document/udbuffer.h"
#include "app/document/undo.h"
#include "app/document/undo_hooks.h"
#include "app/services/preference_values.h"
#include "tests/tools/fake_text_dialog.h"
#include "tests/tools/selection_fixture.h"
#include "tests/tools/stroke_harness.h"
#include "tools/brush_commands.h"
#include "tools/core/brush.h"
#include "tools/core/feedback.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_manager.h"
#include "tools/tool_table.h"

namespace tools::testing::stroke_invariants_test {
namespace {

// The text tool with a fake dialog of two outlined, shadowed lines and exact
// metrics; OK refills the text it cleared, so every write draws.
std::vector<std::unique_ptr<FakeDialog>> textDialogs;
CellMetrics textMetrics;
TextMetrics* previousMetrics = nullptr;
std::function<TextDialog*()> previousOpener;

void TextSetup() {
  ResetTextTool();
  // OK drops the selection as the document keeps it, inside its box; the
  // harness's scattered selection bits outside any box would go with it,
  // outside every undo step.
  if (pixmora::UDBuffer* image = Context().CurImage)
    for (int y = 0; y < image->Height(); ++y)
      for (int x = 0; x < image->Width(); ++x) *image->PixelAt(x, y) &= ~pixmora::SelectionBit;
  previousMetrics = SetTextMetrics(&textMetrics);
  previousOpener = SetTextDialogOpener([]() -> TextDialog* {
    bool first = false;
    TextControls c = text_tool.ControlsToShow(first);
    c.Text = "AB\nC";
    c.Style = tsOutline | tsShadow;
    c.Anchor = int(textDialogs.size() % 9);
    textDialogs.push_back(std::make_unique<FakeDialog>(c));
    return textDialogs.back().get();
  });
}

void TextTeardown() {
  SelectTool(&idle_tool, false, -1);
  SetTextDialogOpener(previousOpener);
  SetTextMetrics(previousMetrics);
  ResetTextTool();
}

void TextOk() {
  if (auto* dialog = dynamic_cast<FakeDialog*>(text_tool.Dialog())) {
    if (dialog->c.Text.empty()) dialog->c.Text = "A B";
    text_tool.WriteText();
  }
}

// The selection tools in one mode, over an image whose selection flags are
// a selection with its box and outline.
std::function<void()> SelectionMode(bool instant) {
  return [instant] {
    InstantBrushMode::Set(instant);
    pixmora::UDBuffer& image = *Context().CurImage;
    pixmora::UpdateSelectionBox(image);
    pixmora::TraceSelection(image, false);
    pixmora::ZoomSelectionOutline(image);
  };
}
void EndSelectionMode() {
  pixmora::InstBrush = false;
  InstantBrushMode::RestoreDefinitions();
  Context().CurImage->Outline.Free();
  Context().CurImage->ZoomedOutline.Free();
  Context().UserBrush->FreeUndoLists();
}

// The spray and the airbrush on seeded random numbers, with a radius that
// keeps most of a burst inside the harness's small images.
SprayRandom previousSprayRandom;
std::mt19937 sprayEngine;
void SpraySetup() {
  sprayEngine.seed(53);
  previousSprayRandom = SetSprayRandom(
      {[] { return std::int32_t(sprayEngine() % 32768); }, [] { return std::int32_t(sprayEngine() >> 1); }});
  resize_spray_tool.SprayRadius = 6;
}
void SprayTeardown() {
  SetSprayRandom(previousSprayRandom);
  resize_spray_tool.SprayRadius = 20;
}

// The replacer at a wide tolerance over a selection.
void ReplaceInSelection() {
  ch_col_tool.Tolerance = 300;
  SelectionMode(false)();
}
void EndReplaceInSelection() {
  ch_col_tool.Tolerance = 0;
  EndSelectionMode();
}

// The clone copies whole pixels, flags too: a source's transparency bit
// would move with it. The image carries none, as a painted picture does.
std::function<void()> CloneSetup(bool pickUpNew) {
  return [pickUpNew] {
    clone_tool.PickUpNew = pickUpNew;
    if (pixmora::UDBuffer* image = Context().CurImage)
      for (int y = 0; y < image->Height(); ++y)
        for (int x = 0; x < image->Width(); ++x) *image->PixelAt(x, y) &= ~TransparentPixel;
  };
}
void CloneTeardown() {
  clone_tool.SourceX = clone_tool.SourceY = 0;
  clone_tool.Picking = false;
  clone_tool.CloneMode = 1;
  clone_tool.PickUpNew = false;
}

// The brush tools leave steps of the brush.
void EndBrushSteps() { Context().UserBrush->FreeUndoLists(); }
// A drag by half the brush's size or more makes it grow by half again, so a
// brush that has grown past the image starts small once more.
void SmallBrushOver(int limit) {
  pixmora::UDBuffer& brush = *Context().UserBrush;
  if (brush.Width() <= limit && brush.Height() <= limit) return;
  HideToolFeedback();
  brush.Alloc({3, 2});
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      *brush.PixelAt(x, y) = x == 1 && y == 1 ? TransparentPixel : 0x203040u * unsigned(x + 1);
  UpdatePaintBrush(false);
  ShowToolFeedback();
}
void SmallBrush() { SmallBrushOver(48); }
// A stretch multiplies the brush by the drag's ratio: each sequence starts
// from the small brush, or a few stretches would fill the memory.
void FreshBrush() { SmallBrushOver(0); }

// The Brush menu's commands that keep the current tool, at random moments:
// the brush changes under a stroke, and its undo and redo with it.
int brushCommandsRun = 0;
void BrushCommandSetup() {
  pixmora::CurrentUndoHooks().BrushRestored = BrushRestored;
  brushCommandsRun = 0;
}
void RandomBrushCommand(int pick) {
  using C = pixmora::TToolLink::TBrushCommand;
  static const C commands[] = {C::Outline,         C::HalveBoth,   C::HalveWidth,   C::HalveHeight,
                               C::DoubleBoth,      C::DoubleWidth, C::DoubleHeight, C::MirrorLeftRight,
                               C::MirrorTopBottom, C::Rotate90,    C::Rotate180};
  const int n = int(std::size(commands));
  pixmora::UDBuffer& brush = *Context().UserBrush;
  ++brushCommandsRun;
  const int k = pick % (n + 7);
  if (k < n) {
    // Kept small: the sequences stamp it many times.
    if (brush.Width() > 12 || brush.Height() > 12) return RunBrushCommand(C::HalveBoth);
    return RunBrushCommand(commands[k]);
  }
  if (k < n + 5) return SetBrushHandle(k - n);
  SuspendTool();
  if (k == n + 5 && brush.UndoSteps) pixmora::UndoStep(&brush, true);
  if (k == n + 6 && brush.RedoSteps) pixmora::RedoStep(&brush);
  ResumeTool();
}
void EndBrushCommands() {
  EXPECT_GT(brushCommandsRun, 0) << "the sequences ran no brush command";
  Context().UserBrush->FreeUndoLists();
}

// The brush transforms and resizers change only the brush; they lead back
// to the dotted pen.
// Trimmed, a brush turned again and again keeps to its pixels' extent.
void BrushTransformSetup() {
  Context().LastTool = &pen_disc_tool;
  pixmora::OptimBrush = true;
}
void BrushTransformTeardown() {
  pixmora::OptimBrush = false;
  resize_spray_tool.SprayRadius = 20;
  brush_resize_tool.Target = &resize_crc_brush_tool;
  Context().UserBrush->FreeUndoLists();
  for (P_icon* t : std::initializer_list<P_icon*>{&pen_disc_tool, &stretch_brush_tool, &stretch_brush_X_tool,
                                                  &stretch_brush_Y_tool, &rotate_brush_tool, &resize_crc_brush_tool,
                                                  &resize_box_brush_tool, &resize_spray_tool})
    t->StatusHint.clear();
}

const StrokeCase StrokeCases[] = {
    {"gridpos", &gridpos_tool},
    {"fill_solid", &fill_solid_tool},
    // The filled figures paint through the fill's options: they go back.
    {.Name = "fill_solid_tolerance_tint",
     .Tool = &fill_solid_tool,
     .Setup =
         [] {
           fill_solid_tool.Tolerance = 200;
           fill_solid_tool.Diagonal = 1;
           fill_solid_tool.Tint = 1;
         },
     .Teardown =
         [] {
           fill_solid_tool.Tolerance = 0;
           fill_solid_tool.Diagonal = 0;
           fill_solid_tool.Tint = 0;
         }},
    {.Name = "fill_pattern",
     .Tool = &fill_pattern_tool,
     .Setup = [] { fill_pattern_tool.OriginMode = 1; },
     .Teardown = [] { fill_pattern_tool.OriginMode = 0; }},
    {"fill_pos", &fill_pos_tool},
    {"circle", &circle_tool},
    {"circlef", &circlef_tool},
    {"ellipse", &ellipse_tool},
    {"ellipsef", &ellipsef_tool},
    {"fill_draw", &fill_draw_tool},
    {"fill_poly", &fill_poly_tool},
    {"pen_cont", &pen_cont_tool},
    {"pen_disc", &pen_disc_tool},
    {"pen_one", &pen_one_tool},
    {"line", &line_tool},
    {"line_cont", &line_cont_tool},
    {"spline", &spline_tool},
    {"spline_cont", &spline_cont_tool},
    {"box_rect", &box_rect_tool},
    {"box_sqr", &box_sqr_tool},
    {"box_rectf", &box_rectf_tool},
    {"box_sqrf", &box_sqrf_tool},
    {"text", &text_tool, TextSetup, true,
     [](bool shown) { shown ? text_tool.DrawPreview() : text_tool.RemovePreview(); }, TextOk, TextTeardown},
    {"cut_box", &cut_box_tool, SelectionMode(false), true, {}, {}, EndSelectionMode},
    {"cut_box_instant", &cut_box_tool, SelectionMode(true), true, {}, {}, EndSelectionMode},
    {"cut_resize", &cut_resize_tool, SelectionMode(false), true, {}, {}, EndSelectionMode},
    {"cut_resize_instant", &cut_resize_tool, SelectionMode(true), true, {}, {}, EndSelectionMode},
    {"cut_draw", &cut_draw_tool, SelectionMode(false), true, {}, {}, EndSelectionMode},
    {"cut_draw_instant", &cut_draw_tool, SelectionMode(true), true, {}, {}, EndSelectionMode},
    {"cut_poly", &cut_poly_tool, SelectionMode(false), true, {}, {}, EndSelectionMode},
    {"cut_poly_instant", &cut_poly_tool, SelectionMode(true), true, {}, {}, EndSelectionMode},
    {"cut_wand", &cut_wand_tool, SelectionMode(false), true, {}, {}, EndSelectionMode},
    {"cut_wand_instant", &cut_wand_tool, SelectionMode(true), true, {}, {}, EndSelectionMode},
    {"move", &move_tool, SelectionMode(false), true, {}, {}, EndSelectionMode},
    {"spray", &spray_tool, SpraySetup, true, {}, {}, SprayTeardown},
    {"airbrush", &airbrush_tool, SpraySetup, true, {}, {}, SprayTeardown},
    {"get_col", &get_col_tool},
    {"ch_col", &ch_col_tool},
    {"ch_col_tolerance_selection", &ch_col_tool, ReplaceInSelection, true, {}, {}, EndReplaceInSelection},
    {.Name = "pen_one_commands", .Tool = &pen_one_tool, .WithCommands = true},
    {.Name = "pen_disc_commands", .Tool = &pen_disc_tool, .WithCommands = true},
    {.Name = "line_cont_commands", .Tool = &line_cont_tool, .WithCommands = true},
    {.Name = "spline_commands", .Tool = &spline_tool, .WithCommands = true},
    {.Name = "fill_solid_commands", .Tool = &fill_solid_tool, .WithCommands = true},
    {.Name = "spray_commands",
     .Tool = &spray_tool,
     .Setup = SpraySetup,
     .Teardown = SprayTeardown,
     .WithCommands = true},
    {.Name = "airbrush_commands",
     .Tool = &airbrush_tool,
     .Setup = SpraySetup,
     .Teardown = SprayTeardown,
     .WithCommands = true},
    {.Name = "get_col_commands", .Tool = &get_col_tool, .WithCommands = true},
    {.Name = "ch_col_commands", .Tool = &ch_col_tool, .WithCommands = true},
    {"clone", &clone_tool, CloneSetup(false), true, {}, {}, CloneTeardown},
    {"clone_pick_up_new", &clone_tool, CloneSetup(true), true, {}, {}, CloneTeardown},
    {"bend_UnD", &bend_brush_UnD_tool, {}, true, {}, {}, EndBrushSteps, SmallBrush},
    {"bend_LnR", &bend_brush_LnR_tool, {}, true, {}, {}, EndBrushSteps, SmallBrush},
    {"shear_UnD", &shear_brush_UnD_tool, {}, true, {}, {}, EndBrushSteps, SmallBrush},
    {"shear_LnR", &shear_brush_LnR_tool, {}, true, {}, {}, EndBrushSteps, SmallBrush},
    {.Name = "pen_disc_brush_commands",
     .Tool = &pen_disc_tool,
     .Setup = BrushCommandSetup,
     .Teardown = EndBrushCommands,
     .Command = RandomBrushCommand},
    {.Name = "pen_cont_brush_commands",
     .Tool = &pen_cont_tool,
     .Setup = BrushCommandSetup,
     .Teardown = EndBrushCommands,
     .Command = RandomBrushCommand},
    {.Name = "line_brush_commands",
     .Tool = &line_tool,
     .Setup = BrushCommandSetup,
     .Teardown = EndBrushCommands,
     .Command = RandomBrushCommand},
    {"stretch_brush", &stretch_brush_tool, BrushTransformSetup, true, {}, {}, BrushTransformTeardown, FreshBrush},
    {"stretch_brush_X", &stretch_brush_X_tool, BrushTransformSetup, true, {}, {}, BrushTransformTeardown, FreshBrush},
    {"stretch_brush_Y", &stretch_brush_Y_tool, BrushTransformSetup, true, {}, {}, BrushTransformTeardown, FreshBrush},
    {"rotate_brush", &rotate_brush_tool, BrushTransformSetup, true, {}, {}, BrushTransformTeardown, FreshBrush},
    {"resize_crc_brush", &resize_crc_brush_tool, BrushTransformSetup, true, {}, {}, BrushTransformTeardown, FreshBrush},
    {"resize_box_brush", &resize_box_brush_tool, BrushTransformSetup, true, {}, {}, BrushTransformTeardown, FreshBrush},
    {"resize_spray", &resize_spray_tool, BrushTransformSetup, true, {}, {}, BrushTransformTeardown, FreshBrush},
    {"brush_resize", &brush_resize_tool, BrushTransformSetup, true, {}, {}, BrushTransformTeardown, FreshBrush},
};

class StrokeInvariants : public ::testing::TestWithParam<StrokeCase> {};

TEST_P(StrokeInvariants, HoldOverRandomSequences) {
  for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
    RunStrokeInvariants(GetParam(), {.Seed = seed, .Sequences = 60});
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Tools, StrokeInvariants, ::testing::ValuesIn(StrokeCases),
                         [](const ::testing::TestParamInfo<StrokeCase>& param_info) {
                           return std::string(param_info.param.Name);
                         });

}  // namespace
}  // namespace tools::testing::stroke_invariants_test
