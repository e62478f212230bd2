// Every tool that paints through the image window runs the stroke
// invariants: one line per tool in the table below.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "app/document/selection_outline.h"
#include "app/document/udbuffer.h"
#include "app/services/preferences.h"
#include "tests/tools/fake_text_dialog.h"
#include "tests/tools/selection_fixture.h"
#include "tests/tools/stroke_harness.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_objects.h"

namespace tools::testing {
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
    {"fill_solid_tolerance_tint", &fill_solid_tool,
     [] {
       fill_solid_tool.Tolerance = 200;
       fill_solid_tool.Diagonal = 1;
       fill_solid_tool.Tint = 1;
     }},
    {"fill_pattern", &fill_pattern_tool, [] { fill_pattern_tool.OriginMode = 1; }},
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
    {"stretch_brush", &stretch_brush_tool, BrushTransformSetup, true, {}, {}, BrushTransformTeardown},
    {"stretch_brush_X", &stretch_brush_X_tool, BrushTransformSetup, true, {}, {}, BrushTransformTeardown},
    {"stretch_brush_Y", &stretch_brush_Y_tool, BrushTransformSetup, true, {}, {}, BrushTransformTeardown},
};

class StrokeInvariants : public ::testing::TestWithParam<StrokeCase> {};

TEST_P(StrokeInvariants, HoldOverRandomSequences) {
  for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
    RunStrokeInvariants(GetParam(), {.Seed = seed, .Sequences = 60});
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Tools, StrokeInvariants, ::testing::ValuesIn(StrokeCases),
                         [](const ::testing::TestParamInfo<StrokeCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace tools::testing
