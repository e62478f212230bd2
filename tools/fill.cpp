/*
 * Fills regions in two stages: pixels are first marked with RegionBit, then FillRegion repaints
 * the marked ones and removes the mark. Click does both for a flood fill, while shape tools mark
 * their own pixels and enter at FillRegion. Each repaint extends DirtyRect, from which Click takes
 * the area to redraw and to keep in the undo step. The pattern fill replaces only the repainting
 * stage and can take its tile offset from the origin picker.
 */
#include "tools/fill.h"

#include <algorithm>
#include <array>

#include "app/document/udbuffer.h"
#include "tools/colour/colour_models.h"
#include "tools/core/brush.h"
#include "tools/core/feedback_brush.h"
#include "tools/core/feedback_shapes.h"
#include "tools/core/feedback_view.h"
#include "tools/core/option_bar_model.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"
#include "tools/core/tool_manager.h"
#include "tools/flood/flood.h"

namespace tools {
namespace {

// The largest channel, which is the V of HSV: 0x204060 gives 0x60, or 96. Bits above the colour,
// such as the mark, are ignored.
int Brightness(std::uint32_t p) { return std::max({int(p & 0xFF), int((p >> 8) & 0xFF), int((p >> 16) & 0xFF)}); }

// Each component must be within 0 .. 255, or it spills into its neighbour; the top byte stays 0.
std::uint32_t ToPixel(int r, int g, int b) { return std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b); }

void ToHSV(std::uint32_t p, int* h, int* s, int* v) { RGBToHSV((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF, h, s, v); }

std::uint32_t FromHSV(int h, int s, int v) {
  int r = 0, g = 0, b = 0;
  HSVToRGB(h, s, v, &r, &g, &b);
  return ToPixel(r, g, b);
}

// The remainder in 0 .. m - 1, also for negative a.
int Mod(int a, int m) {
  // C++ gives the remainder the sign of a: -3 % 8 is -3, which becomes 5. m must be positive.
  const int r = a % m;
  return r < 0 ? r + m : r;
}

void ExtendDirty(const rasteron::Rect& r) {
  // An empty rectangle is skipped so that its corners do not stretch the dirty area.
  if (!r.Empty()) ExtendDirtyRect(r.left, r.top, r.right, r.bottom);
}

}  // namespace

double OptionOr(int index, double fallback) {
  return Options().OptionControls(index) ? double(GetToolOption(index)) : fallback;
}

void FillFlagChange() {
  // FillRegion reads the Tint field and not the bar, so a change has to be stored at once. The
  // cast does nothing when the current tool is no fill.
  if (auto* fill = dynamic_cast<P_fill*>(Context().CurrentTool)) fill->Tint = GetToolOption(fbTint) != 0;
}

void FillOriginModeChange() {
  if (Context().CurrentTool == &fill_pattern_tool) fill_pattern_tool.OriginMode = int(GetToolOption(fbPatternFrom));
}

void P_fill::Activate() {
  SetStatusHint("FillIP");
  SetToolOption(fbTolerance, float(Tolerance));
  SetToolOption(fbDiagonal, Diagonal);
  SetToolOption(fbTint, Tint);
  BindToolOption(fbTint, FillFlagChange);
}

// Tint is not read back here because FillFlagChange has already stored it.
void P_fill::Deactivate(P_icon* /*next*/) {
  Tolerance = std::clamp(int(OptionOr(fbTolerance, Tolerance)), 0, flood::MaxTolerance);
  if (!IsWand()) Diagonal = OptionOr(fbDiagonal, Diagonal) != 0;
}

void P_fill::Click() {
  ToolContext& c = Context();
  SetupClipView();
  if (!c.CurImage) return;
  const std::uint32_t colour = ((c.MouseShift & RightButton) ? c.BackColor : c.DrawColor) & flood::ColourMask;
  const int x = c.ShownCursor.x(), y = c.ShownCursor.y();
  rasteron::Buffer& view = *c.ClipView;
  const rasteron::Rect& clip = view.clip;
  ResetDirtyRect();
  // Outside the view nothing is read and nothing filled; a solid fill on its
  // own colour changes nothing. Either way the window's undo step goes back.
  const bool inside = view.pixels && x >= clip.left && x <= clip.right && y >= clip.top && y <= clip.bottom;
  if (!inside || (this == &fill_solid_tool && *view.PixelAt(x, y) == colour)) {
    FinishToolUndo(0, 0, -1, -1);
    return;
  }
  // Read from the bar at each click, because the fields are only updated when the tool is left.
  const int tolerance = int(OptionOr(fbTolerance, Tolerance));
  const bool diagonal = OptionOr(fbDiagonal, Diagonal) != 0 && !IsWand();
  const rasteron::Rect marked = flood::MarkRegion(view, x, y, tolerance, diagonal);
  FillRegion(colour, marked);
  c.CurImage->Modified += 1;
  // Valid only after FillRegion, which has extended the rectangle reset above over the repainted
  // pixels.
  const DirtyRectangle& d = c.DirtyRect;
  InvalidateImageRect(d.left, d.top, d.right, d.bottom);
  FinishToolUndo(d.left, d.top, d.right, d.bottom);
}

void P_fill::FillRegion(std::uint32_t colour, const rasteron::Rect& within) {
  ToolContext& c = Context();
  // Callers may pass a raw drawing colour; stray high bits must not reach the image.
  colour &= flood::ColourMask;
  if (!Tint) {
    ExtendDirty(flood::FillMarked(*c.ClipView, within, colour));
    return;
  }
  // The colour's hue and saturation at every brightness.
  int h = 0, s = 0, v = 0;
  // One table of 256 shades spares an HSV conversion per pixel. With pure red, a covered pixel of
  // brightness 128 becomes 0x800000.
  ToHSV(colour, &h, &s, &v);
  std::array<std::uint32_t, 256> shades;
  for (int i = 0; i < 256; ++i) shades[i] = FromHSV(h, s, i);
  ExtendDirty(
      flood::RepaintMarked(*c.ClipView, within, [&](int, int, std::uint32_t p) { return shades[Brightness(p)]; }));
}

void P_fill_pattern::Activate() {
  P_fill::Activate();
  SetToolOption(fbPatternFrom, float(OriginMode));
  BindToolOption(fbOrigin, SetFillOrigin);
  BindToolOption(fbPatternFrom, FillOriginModeChange);
}

void P_fill_pattern::FillRegion(std::uint32_t colour, const rasteron::Rect& within) {
  ToolContext& c = Context();
  rasteron::Buffer& brush = *c.UserBrush;
  if (!c.Brush.Multicolor || !brush.pixels || brush.Width() <= 0 || brush.Height() <= 0) {
    // The solid tool applies its own Tint here, not this tool's.
    fill_solid_tool.FillRegion(colour, within);
    return;
  }
  const int w = brush.Width(), h = brush.Height();
  int ox = 0, oy = 0;
  if (OriginMode == 1) {
    // Makes the tile start at the hot spot. With w = 8 and hot_x = 19 the offset is 8 - 3 = 5, so
    // x = 19 reads column 24 mod 8 = 0.
    ox = w - Mod(c.Brush.Extra.hot_x, w);
    oy = h - Mod(c.Brush.Extra.hot_y, h);
  } else if (OriginMode == 2) {
    // Picked with the brush size of that moment; the Mod at each pixel keeps the offset usable
    // after the brush has changed.
    ox = fill_pos_tool.OffsetX;
    oy = fill_pos_tool.OffsetY;
  }
  const std::uint32_t back = c.BackColor & flood::ColourMask;
  const bool tint = Tint != 0;
  ExtendDirty(flood::RepaintMarked(*c.ClipView, within, [&](int x, int y, std::uint32_t p) -> std::uint32_t {
    const std::uint32_t o = *brush.PixelAt(brush.clip.left + Mod(x + ox, w), brush.clip.top + Mod(y + oy, h));
    std::uint32_t tile;
    // A brush pixel equal to RegionBit alone stands for the background colour in force at the time
    // of the fill.
    if (o == flood::RegionBit) tile = back;
    // A see-through brush pixel leaves the image's colour.
    else if (o & TransparentPixel) return p & ~flood::RegionBit;
    else tile = o & flood::ColourMask;
    if (!tint) return tile;
    // Hue and saturation come from the tile, brightness is the mean of both: 200 under a tile of
    // 100 gives 150.
    int th = 0, ts = 0, tv = 0;
    ToHSV(tile, &th, &ts, &tv);
    return FromHSV(th, ts, (Brightness(p) + tv) / 2);
  }));
}

void P_fill_pos::Activate() { SetStatusHint("FillPos"); }

void P_fill_pos::ShowFeedback() {
  const pixmora::TPoint s = Context().ShownCursor;
  PrintBrush(s.x(), s.y());
}

void P_fill_pos::HideFeedback() {
  const pixmora::TPoint s = Context().ShownCursor;
  EraseBrushPreview(s.x(), s.y());
}

void P_fill_pos::Click() {
  ToolContext& c = Context();
  const int w = c.UserBrush->Width(), h = c.UserBrush->Height();
  // An empty brush would make Mod divide by zero; the old offset is kept.
  if (w <= 0 || h <= 0) return;
  const rasteron::Pair<int> handle = BrushHandleOffset(w, h, c.Brush.Handle);
  // The brush's top-left pixel goes where the preview's top-left pixel lies.
  OffsetX = Mod(handle.x - c.ShownCursor.x(), w);
  // With the cursor at 21, a handle offset of 4 and h = 8, -17 becomes 7, so row 17, the preview's
  // top, reads brush row 24 mod 8 = 0.
  OffsetY = Mod(handle.y - c.ShownCursor.y(), h);
}

P_fill& ShownFillTool() {
  ToolContext& c = Context();
  // Either tool may hold the button. Its Tag selects the group and the group's CurrentVariant the
  // tool; an index out of range at either step ends in the solid fill.
  const ToolButton* button = fill_solid_tool.Button ? fill_solid_tool.Button : fill_pattern_tool.Button;
  if (button && button->Tag >= 0 && button->Tag < int(c.ToolGroups.size())) {
    const int variant = c.ToolGroups[button->Tag].CurrentVariant;
    if (variant >= 0 && variant < int(c.ToolVariants.size()) && c.ToolVariants[variant].Tool == &fill_pattern_tool)
      return fill_pattern_tool;
  }
  return fill_solid_tool;
}

void SetFillOrigin() { SelectTool(&fill_pos_tool, true, -1); }

}  // namespace tools
