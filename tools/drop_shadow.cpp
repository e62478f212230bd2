#include "tools/drop_shadow.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "app/document/undo.h"
#include "imaging/buffer.h"
#include "tools/core/brush.h"
#include "tools/core/feedback_shapes.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"
#include "tools/core/tool_manager.h"

namespace tools {

using rasteron::Buffer;
using rasteron::Pair;

namespace {

void Recolour(Buffer& b, unsigned colour) {
  for (int y = b.clip.top; y <= b.clip.bottom; ++y) {
    unsigned* p = b.PixelAt(b.clip.left, y);
    for (unsigned* const end = p + b.Width(); p != end; ++p)
      if (*p != TransparentPixel) *p = colour;
  }
}

}  // namespace

bool CastShadow(const Buffer& brush, ShadowDirection direction, int depth, unsigned colour, Buffer& out) {
  out.Free();
  if (!brush.pixels) return false;
  const std::int64_t d = std::max(depth, 0);
  const std::int64_t w = brush.Width() + (direction == sdSouth ? 0 : d);
  const std::int64_t h = brush.Height() + (direction == sdEast ? 0 : d);
  if (w > INT_MAX || h > INT_MAX) return false;
  out.Alloc(Pair<int>(int(w), int(h)));
  if (!out.pixels) return false;
  out.Box(out.clip, TransparentPixel);

  // The brush is placed with its top-left pixel at the origin of out.
  const Pair<int> origin(-brush.clip.left, -brush.clip.top);
  const int dx = direction == sdSouth || direction == sdSouthWest ? 0 : int(d);
  const int dy = direction == sdEast ? 0 : int(d);
  out.Copy(brush, Pair<int>(origin.x + dx, origin.y + dy), TransparentPixel);
  Recolour(out, colour);
  // To the south-west the brush moves right, so the shadow falls to its lower left.
  const int bx = direction == sdSouthWest ? int(d) : 0;
  out.Copy(brush, Pair<int>(origin.x + bx, origin.y), TransparentPixel);
  return true;
}

ShadowOutcome DropShadow(ShadowDirection direction, int depth) {
  ToolContext& c = Context();
  if (!c.UserBrush->pixels) return ShadowOutcome::NoBrush;
  // Without its own step a failure below would take back an older one.
  if (!pixmora::PushUndo(c.UserBrush, "ShadBr", nullptr, -1, 0, 0, 0)) return ShadowOutcome::NoStep;

  // Both new brushes first: the old one stays whole when either cannot be had.
  Buffer shadowed, paint;
  if (CastShadow(*c.UserBrush, direction, depth, c.DrawColor, shadowed))
    paint.Alloc(Pair<int>(shadowed.Width(), shadowed.Height()));
  ShadowOutcome outcome = ShadowOutcome::Cast;
  if (!paint.pixels) {
    Host().LangMessageBox("BrTooBig", "Err", ErrorIcon);
    // The brush was not touched: the step is dropped rather than restored,
    // which would need memory of its own.
    pixmora::DropUndo(c.UserBrush);
    ReselectLastTool(true);
    outcome = ShadowOutcome::TooBig;
  } else {
    static_cast<Buffer&>(*c.UserBrush) = shadowed;
    static_cast<Buffer&>(*c.PaintBrush) = paint;
  }
  OptimizeBrush();
  UpdatePaintBrush(false);
  return outcome;
}

}  // namespace tools
