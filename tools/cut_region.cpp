#include "tools/cut_region.h"

#include <algorithm>
#include <array>

#include "app/document/selection_outline.h"
#include "app/document/undo.h"
#include "tools/core/brush.h"
#include "tools/core/feedback_shapes.h"
#include "tools/core/feedback_view.h"
#include "tools/core/tool.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"
#include "tools/core/tool_manager.h"
#include "tools/fill.h"
#include "tools/tool_table.h"

namespace tools {

namespace {

using pixmora::RegionBit;
using pixmora::SelectionBit;
using rasteron::Rect;

// A brush keeps the colours it was cut from; of the flags only its own
// see-through mark means anything in it.

// The box of the marked pixels; empty when there are none.
Rect MarkedBox(const rasteron::Buffer& image) {
  Rect box(0x7FFFFFFF, 0x7FFFFFFF, -1, -1);
  for (int y = image.clip.top; y <= image.clip.bottom; ++y) {
    const unsigned* row = image.PixelAt(image.clip.left, y);
    for (int i = 0, w = image.Width(); i < w; ++i) {
      if (!(row[i] & RegionBit)) continue;
      const int x = image.clip.left + i;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = y;
    }
  }
  return box.right < 0 ? rasteron::EmptyRect : box;
}

// The least counted value: the lowest wins a tie, and the first unused one
// ends the search.
int LeastCounted(const std::array<int, 256>& counts) {
  int v = 0;
  for (int i = 1; i < 256 && counts[v] != 0; ++i)
    if (counts[i] < counts[v]) v = i;
  return v;
}

// The brush could not be had: the brush step and the region's image step go
// back, so brush and image are as they were.
bool BrushTooBig(bool brushStep) {
  ToolContext& c = Context();
  Host().LangMessageBox("BrTooBig", "Err", ErrorIcon);
  if (brushStep) pixmora::UndoStep(c.UserBrush, false);
  pixmora::UndoStep(Context().CurImage, false);
  return false;
}

bool RegionToBrush(const Rect& box) {
  ToolContext& c = Context();
  pixmora::UDBuffer& image = *c.CurImage;
  const int w = box.right - box.left + 1, h = box.bottom - box.top + 1;
  bool brushStep = false;
  if (c.UserBrush->pixels) {
    if (!pixmora::PushUndo(c.UserBrush, c.CurrentTool->IconName, nullptr, -1, 0, 0, 0)) {
      pixmora::UndoStep(Context().CurImage, false);  // the engine has said why
      return false;
    }
    brushStep = true;
  }
  // The pixels as they were before the tool marked anything.
  rasteron::Buffer user, paint;
  pixmora::GetUndoRegion(&image, &user, box.left, box.top, box.right, box.bottom);
  paint.Alloc({w, h});
  if (!user.pixels || !paint.pixels) return BrushTooBig(brushStep);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned& p = *user.PixelAt(x, y);
      p = (*image.PixelAt(box.left + x, box.top + y) & RegionBit) ? p & ColourMask : TransparentPixel;
    }
  paint.Copy(user, {0, 0}, NoKey);
  static_cast<rasteron::Buffer&>(*c.UserBrush) = user;
  static_cast<rasteron::Buffer&>(*c.PaintBrush) = paint;
  c.Brush.Extra.back_color = LeastUsedColor(w * h);

  if (RightButtonHeld()) {
    // Cut: the region becomes the background colour, the step stays.
    SetupClipView();
    const std::uint8_t tint = fill_solid_tool.Tint;
    fill_solid_tool.Tint = 0;
    fill_solid_tool.FillRegion(c.BackColor, box);
    fill_solid_tool.Tint = tint;
    image.Modified += 1;
    ExtendDirtyRect(box.left, box.top, box.right, box.bottom);
    InvalidateImageRect(box.left, box.top, box.right, box.bottom);
  } else {
    // Copy: the step puts the pixels back, marks and outline included.
    pixmora::UndoStep(Context().CurImage, false);
  }
  c.Brush.Extra.hot_x = box.left;
  c.Brush.Extra.hot_y = box.top;
  c.Brush.Multicolor = 1;
  const rasteron::Pair<int> handle = BrushHandleOffset();
  MoveCursorTo(box.left + handle.x, box.top + handle.y);
  OptimizeBrush();
  SetBrushModePaint();
  return true;
}

bool RegionToSelection(const Rect& region) {
  ToolContext& c = Context();
  pixmora::UDBuffer& image = *c.CurImage;
  const bool alt = AltHeld();
  if (!alt && !CtrlHeld() && image.Outline) {
    ExtendDirtyRect(image.SelLeft, image.SelTop, image.SelRight, image.SelBottom);
    pixmora::ClearSelection(image, false);
  }
  // The box grows to the region also when Alt removes it.
  pixmora::UnionSelectionBox(image, region.left, region.top, region.right, region.bottom);
  ExtendDirtyRect(image.SelLeft, image.SelTop, image.SelRight, image.SelBottom);
  const DirtyRectangle& d = c.DirtyRect;
  FinishToolUndo(d.left, d.top, d.right, d.bottom);

  // The marks and the outline drawing give way to the pixels as they were.
  rasteron::Buffer saved;
  pixmora::GetUndoRegion(&image, &saved, image.SelLeft, image.SelTop, image.SelRight, image.SelBottom);
  if (!saved.pixels) {
    Host().LangMessageBox("NoMem", "Err", ErrorIcon);
    pixmora::UndoStep(Context().CurImage, false);
    return false;
  }
  for (int y = image.SelTop; y <= image.SelBottom; ++y)
    for (int x = image.SelLeft; x <= image.SelRight; ++x) {
      unsigned& p = *image.PixelAt(x, y);
      if (!(p & RegionBit)) continue;
      const unsigned was = *saved.PixelAt(x - image.SelLeft, y - image.SelTop);
      p = alt ? was & ~SelectionBit : was | SelectionBit;
    }
  pixmora::TraceSelection(image, true);
  pixmora::ZoomSelectionOutline(image);
  return true;
}

}  // namespace

bool AltHeld() { return Context().MouseShift & AltKey; }
bool CtrlHeld() { return Context().MouseShift & CtrlKey; }
bool RightButtonHeld() { return Context().MouseShift & RightButton; }

bool OpenImageStep(const P_icon& tool) {
  pixmora::UDBuffer* image = Context().CurImage;
  return image && pixmora::PushUndo(image, tool.IconName, nullptr, -1, -1, -1, -1);
}

bool FinishRegion() {
  ToolContext& c = Context();
  if (!c.CurImage || !c.CurImage->pixels) return false;
  const Rect box = MarkedBox(*c.CurImage);
  if (box.Empty()) {
    // Nothing outlined: nothing changes, and the step opened for it goes.
    pixmora::UndoStep(Context().CurImage, false);
    return false;
  }
  return ToolContext::InstBrush() ? RegionToBrush(box) : RegionToSelection(box);
}

std::uint32_t LeastUsedColor(int count) {
  const ToolContext& c = Context();
  const rasteron::Buffer& brush = *c.PaintBrush;
  const long long size = brush.pixels ? static_cast<long long>(brush.Width()) * brush.Height() : 0;
  const long long n = std::clamp<long long>(count, 0, size);
  const unsigned* p = brush.pixels;
  const auto channel = [](unsigned v, int shift) { return int((v >> shift) & 0xFF); };

  std::array<int, 256> counts{};
  for (long long i = 0; i < n; ++i) ++counts[channel(p[i], 16)];
  const int r = LeastCounted(counts);
  if (counts[r] == 0) return std::uint32_t(r) << 16;

  counts.fill(0);
  for (long long i = 0; i < n; ++i)
    if (channel(p[i], 16) == r) ++counts[channel(p[i], 8)];
  const int g = LeastCounted(counts);
  if (counts[g] == 0) return std::uint32_t(r) << 16 | std::uint32_t(g) << 8;

  counts.fill(0);
  for (long long i = 0; i < n; ++i)
    if (channel(p[i], 16) == r && channel(p[i], 8) == g) ++counts[channel(p[i], 0)];
  const int b = LeastCounted(counts);
  if (counts[b] == 0) return std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
  return c.BackColor & 0xFFFFFF;
}

void EndInstantCut(bool taken) {
  if (!ToolContext::InstBrush() || !taken) return;
  if (RightButtonHeld()) {
    const DirtyRectangle& d = Context().DirtyRect;
    FinishToolUndo(d.left, d.top, d.right, d.bottom);
  }
  SelectTool(&pen_disc_tool, false, -1);
}

}  // namespace tools
