#include "tools/presets.h"

#include <algorithm>

#include "app/document/selection_outline.h"
#include "app/document/undo.h"
#include "app/document/undo_entry.h"
#include "tools/core/brush.h"
#include "tools/core/feedback_shapes.h"
#include "tools/core/feedback_view.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"
#include "tools/core/tool_manager.h"
#include "tools/tool_table.h"

namespace tools {

namespace {

// The brush group's button shows the shape just built.
void ShowShapeOnPalette(P_icon* shape) {
  ToolContext& c = Context();
  if (!shape->Button) return;
  const int tag = shape->Button->Tag;
  if (tag < 0 || tag >= int(c.ToolGroups.size())) return;
  ToolGroup& group = c.ToolGroups[std::size_t(tag)];
  for (int v = group.FirstVariant; v < group.FirstVariant + group.VariantCount; ++v)
    if (v >= 0 && v < int(c.ToolVariants.size()) && c.ToolVariants[std::size_t(v)].Tool == shape) {
      group.CurrentVariant = v;
      Host().SetButtonGlyph(group.Button, v, group.VariantCount > 1);
      return;
    }
}

bool BuildPresetBrush(bool round) {
  ToolContext& c = Context();
  // A resizer can leave any size here; a negative one is no size at all.
  const int s = std::max<int>(c.Brush.PresetSize, 0);
  const int n = 2 * s + 1;
  // Both brushes are made before anything changes, so a size that cannot be
  // had leaves the brush, its history and the palette as they were.
  rasteron::Buffer user, paint;
  user.Alloc({n, n});
  paint.Alloc({n, n});
  if (!user.pixels || !paint.pixels) {
    Host().LangMessageBox("BrTooBig", "Err", ErrorIcon);
    return false;
  }
  if (c.UserBrush->pixels && !pixmora::PushUndo(c.UserBrush, c.CurrentTool->IconName, nullptr, -1, 0, 0, 0))
    return false;

  ShowShapeOnPalette(round ? static_cast<P_icon*>(&brush_crc_tool) : static_cast<P_icon*>(&brush_box_tool));
  const rasteron::Rect all(0, 0, n - 1, n - 1);
  if (round) {
    user.Box(all, TransparentPixel);
    FilledCircle(user, s, s, c.DrawColor, s);
  } else {
    user.Box(all, c.DrawColor);
  }
  paint.Copy(user, {0, 0}, NoKey);
  static_cast<rasteron::Buffer&>(*c.UserBrush) = user;
  static_cast<rasteron::Buffer&>(*c.PaintBrush) = paint;
  c.Brush.Multicolor = 0;
  brush_resize_tool.Target =
      round ? static_cast<P_icon*>(&resize_crc_brush_tool) : static_cast<P_icon*>(&resize_box_brush_tool);
  SetBrushModeColor();
  // Only a command's successor is taken up after it; a resizer that builds
  // the brush returns to the last tool by itself.
  if ((c.CurrentTool->Flags & tfCommand) && (c.LastTool == &pen_one_tool || c.LastTool == &pen_disc_tool))
    c.NextToolAfterCommand = &pen_cont_tool;
  return true;
}

// A preset of the given half-size (-1: the current one). The size goes back
// when the brush could not be built.
void ChoosePreset(int size, bool round) {
  ToolContext& c = Context();
  const std::int16_t before = c.Brush.PresetSize;
  if (size >= 0) c.Brush.PresetSize = std::int16_t(size);
  if (!(round ? BuildRoundBrush() : BuildSquareBrush())) c.Brush.PresetSize = before;
}

void ChooseSinglePixel(bool round) {
  ToolContext& c = Context();
  const std::int16_t before = c.Brush.PresetSize;
  c.Brush.PresetSize = 1;
  if (round ? BuildRoundBrush() : BuildSquareBrush()) MakeSinglePixelBrush();
  else c.Brush.PresetSize = before;
}

}  // namespace

bool BuildRoundBrush() { return BuildPresetBrush(true); }
bool BuildSquareBrush() { return BuildPresetBrush(false); }

void MakeSinglePixelBrush() {
  ToolContext& c = Context();
  rasteron::Buffer user, paint;
  user.Alloc({1, 1});
  paint.Alloc({1, 1});
  // Without even one pixel the brush just built stays.
  if (!user.pixels || !paint.pixels) return;
  c.Brush.Handle = bhCentre;
  *user.pixels = c.DrawColor;
  static_cast<rasteron::Buffer&>(*c.UserBrush) = user;
  static_cast<rasteron::Buffer&>(*c.PaintBrush) = paint;
  SetBrushModeColor();
}

void P_brush_crc::Activate() { ChoosePreset(-1, true); }
void P_brush_crc1::Activate() { ChooseSinglePixel(true); }
void P_brush_crc2::Activate() { ChoosePreset(1, true); }
void P_brush_crc3::Activate() { ChoosePreset(5, true); }
void P_brush_crc4::Activate() { ChoosePreset(10, true); }
void P_brush_box::Activate() { ChoosePreset(-1, false); }
void P_brush_box1::Activate() { ChooseSinglePixel(false); }
void P_brush_box2::Activate() { ChoosePreset(1, false); }
void P_brush_box3::Activate() { ChoosePreset(5, false); }
void P_brush_box4::Activate() { ChoosePreset(10, false); }

void P_clear::Activate() {
  ToolContext& c = Context();
  pixmora::UDBuffer* image = c.CurImage;
  if (!image || !image->pixels) return;
  // Clearing again right after a clear keeps its one step. Without a step
  // nothing is cleared: the image could not be had back.
  const pixmora::UndoEntry* newest = image->UndoSteps;
  if ((!newest || newest->name != IconName) && !pixmora::PushUndo(image, IconName, nullptr, -1, -1, -1, -1)) return;
  const int w = image->Width(), h = image->Height();
  image->Box(rasteron::Rect(0, 0, w - 1, h - 1), c.BackColor);
  image->NeedsSaveAs = 1;
  if (!image->FileName.empty()) {
    image->FileName.clear();
    image->UntitledNumber = Host().NextUntitledNumber();
  }
  ++image->Modified;
  pixmora::ClearSelection(*image, true);
  InvalidateImageRect(0, 0, w - 1, h - 1);
  Host().UpdateCaption();
}

void ResetBrush() {
  ToolContext& c = Context();
  if (!c.Brush.Multicolor && c.UserBrush->Width() == 1) {
    SelectTool(brush_resize_tool.Target == &resize_crc_brush_tool ? static_cast<P_icon*>(&brush_crc_tool)
                                                                  : static_cast<P_icon*>(&brush_box_tool),
               true, -1);
  } else {
    ResetBrushToPixel();
  }
  if (c.CurrentTool == &pen_one_tool || c.CurrentTool == &pen_disc_tool) SelectTool(&pen_cont_tool, true, -1);
}

}  // namespace tools
