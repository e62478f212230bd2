/*
 * Draws circles and ellipses, outlined or filled, from a centre click and a second click. Preview
 * and final figure both get their radii from SetRadii, and outlines walk the same segments with
 * the same spacing, so what is previewed is what gets printed. A filled figure is instead written
 * row by row into ClipView, either directly in the background colour or as marks that the
 * palette's fill then repaints. Spacing settings live in the tool and are exchanged with the
 * option bar on activation, deactivation and each shown preview.
 */
#include "tools/ellipse.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/document/undo.h"
#include "tools/core/brush.h"
#include "tools/core/feedback_brush.h"
#include "tools/core/feedback_shapes.h"
#include "tools/core/feedback_view.h"
#include "tools/core/feedback_xor.h"
#include "tools/core/option_bar_model.h"
#include "tools/core/option_handlers.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"
#include "tools/core/trig_tables.h"
#include "tools/fill.h"
#include "tools/flood/flood.h"

namespace tools {
namespace {

bool RightDown() { return (Context().MouseShift & RightButton) != 0; }

// Calls segment(from, to) for the g segments of the closed outline, from the top.
template <class Segment>
void ForEachSegment(int cx, int cy, int rx, int ry, Segment&& segment) {
  // 1024 index steps make a full turn, so the loop closes only if g divides 1024. With g = 64 the
  // stride is 16, and i = 64 gives 1024 % 1024 = 0, the starting point again.
  const int g = EllipseSteps(std::max(rx, ry));
  EllipsePoint previous = EllipseOutlinePoint(cx, cy, rx, ry, 0);
  for (int i = 1; i <= g; ++i) {
    const EllipsePoint point = EllipseOutlinePoint(cx, cy, rx, ry, (i * (1024 / g)) % 1024);
    segment(previous, point);
    previous = point;
  }
}

}  // namespace

// Adding 256, a quarter turn, reads the cosine from the sine table, so the table must reach index
// 1279. Index 0 gives the top point (cx, cy - ry) and 256 the left one (cx - rx, cy).
EllipsePoint EllipseOutlinePoint(int cx, int cy, int rx, int ry, int a) {
  return {static_cast<int>(std::trunc(cx - rx * double(SinTable[a]) / 512.0)),
          static_cast<int>(std::trunc(cy - ry * double(SinTable[a + 256]) / 512.0))};
}

// Counts pixel steps, not true distance: a segment from (0, 0) to (5, 5) adds 5 rather than 7.
int EllipseLength(int cx, int cy, int rx, int ry) {
  int length = 0;
  ForEachSegment(cx, cy, rx, ry,
                 [&](EllipsePoint p, EllipsePoint q) { length += std::max(std::abs(q.x - p.x), std::abs(q.y - p.y)); });
  return length;
}

void P_elpse::Activate() {
  SetStatusHint(HintBefore);
  // Filled figures have no print spacing, so they leave the option bar alone.
  if (filled_) return;
  SetToolOption(ebSpacingMode, float(SpacingMode));
  SetToolOption(ebSpacingValue, float(SpacingValue));
  BindToolOption(ebSpacingMode, LineParamChange);
  BindToolOption(ebSpacingValue, LineParamChange);
}

void P_elpse::Deactivate(P_icon* /*next*/) {
  if (filled_) return;
  SpacingMode = int(OptionOr(ebSpacingMode, SpacingMode));
  SpacingValue = int(OptionOr(ebSpacingValue, SpacingValue));
}

// A circle's radius is the distance to the point, rounded to nearest: (3, 4) gives 5. For an
// ellipse the factor √2 puts the point on the curve, since (dx/rx)² + (dy/ry)² is then 1/2 + 1/2.
// An offset of (10, 5) gives radii 14 and 7.
void P_elpse::SetRadii(int x, int y) {
  const int dx = x - CentreX, dy = y - CentreY;
  if (circle_) {
    RadiusX = RadiusY = static_cast<int>(std::trunc(std::sqrt(double(dx) * dx + double(dy) * dy) + 0.5));
  } else {
    RadiusX = std::abs(static_cast<int>(std::trunc(std::sqrt(2.0) * dx)));
    RadiusY = std::abs(static_cast<int>(std::trunc(std::sqrt(2.0) * dy)));
  }
}

// Mode 2 depends on the current radii, so SetRadii has to run first. An outline of length 200 with
// 8 prints gives a spacing of 25; a count of 0 is treated as 1.
float P_elpse::Spacing() const {
  float spacing = 1;
  if (SpacingMode == 1) spacing = float(SpacingValue);
  else if (SpacingMode == 2)
    spacing = float(EllipseLength(CentreX, CentreY, RadiusX, RadiusY)) / float(std::max(SpacingValue, 1));
  // Prints closer than one pixel apart are a solid line.
  return std::isnan(spacing) || spacing < 1 ? 1.0f : spacing;
}

void P_elpse::ShowFeedback() {
  ToolContext& c = Context();
  if (c.ClickStage != csNone) {
    const pixmora::TPoint s = c.ShownCursor;
    Host().SetStatusText(spSizes, "[" + std::to_string(s.x() - CentreX) + "," + std::to_string(s.y() - CentreY) + "]");
    if (!filled_) {
      // The bar is read only when showing. Hiding repeats the drawing with the stored values, so
      // it uses the spacing the preview was shown with.
      SpacingMode = int(OptionOr(ebSpacingMode, SpacingMode));
      SpacingValue = int(OptionOr(ebSpacingValue, SpacingValue));
    }
  }
  HideFeedback();
}

void P_elpse::HideFeedback() {
  ToolContext& c = Context();
  const pixmora::TPoint s = c.ShownCursor;
  if (c.ClickStage == csNone) {
    ImageCrossHair(s.x(), s.y());
    return;
  }
  if (!c.CurImage) return;
  SetRadii(s.x(), s.y());
  DrawPreview();
}

void P_elpse::DrawPreview() {
  ToolContext& c = Context();
  const int cx = CentreX, cy = CentreY, rx = RadiusX, ry = RadiusY;
  if (filled_) {
    FilledEllipse(*c.CurImage, cx, cy, rx, ry, FeedbackColor);
  } else {
    // Phase 2 first: the top point, which closes the loop, is drawn once, at the end.
    const float spacing = Spacing();
    float phase = 2;
    ForEachSegment(cx, cy, rx, ry, [&](EllipsePoint p, EllipsePoint q) {
      // The phase carries over from segment to segment, so the dots keep their distance across the
      // corners.
      phase = DashedLine(*c.CurImage, p.x, p.y, q.x, q.y, spacing, phase) + 1;
    });
  }
  InvalidateImageRect(cx - rx, cy - ry, cx + rx, cy + ry);
}

void P_elpse::Click() {
  ToolContext& c = Context();
  if (c.ClickStage == csNone) {
    SetStatusHint(HintAfter);
    Host().SetStatusText(spToolHint, StatusHint);
    CentreX = c.ShownCursor.x();
    CentreY = c.ShownCursor.y();
    return;
  }
  Host().SetStatusText(spSizes, "");
  Paint(c.ShownCursor.x(), c.ShownCursor.y());
  c.MarkModified();
}

void P_elpse::Paint(int x, int y) {
  ToolContext& c = Context();
  if (!c.CurImage) return;
  const bool right = RightDown();
  // The brush is prepared for the pressed button before its size is read for the undo box; after a
  // right-button outline it is set back.
  if (!filled_) UpdatePaintBrush(right);
  SetupClipView();
  SetRadii(x, y);
  const int cx = CentreX, cy = CentreY, rx = RadiusX, ry = RadiusY;
  // The step covers the figure widened by the brush's footprint; painting
  // goes on without one when it cannot be had.
  const rasteron::Pair<int> h = BrushHandleOffset();
  const int w = c.PaintBrush->Width(), bh = c.PaintBrush->Height();
  const int boxLeft = std::max(cx - rx - h.x, 0), boxTop = std::max(cy - ry - h.y, 0);
  // With cx = 50, rx = 10, a brush 5 wide and a handle offset of 2, the box runs from 38 to 62
  // before it is limited to the image.
  const int boxRight = std::min(cx + rx + w - 1 - h.x, c.CurImage->Width() - 1);
  const int boxBottom = std::min(cy + ry + bh - 1 - h.y, c.CurImage->Height() - 1);
  // A figure wholly outside the image changes nothing and needs no step.
  if (boxLeft <= boxRight && boxTop <= boxBottom)
    pixmora::PushUndo(c.CurImage, IconName, nullptr, boxLeft, boxTop, boxRight, boxBottom);
  if (!filled_) {
    std::vector<rasteron::Pair<int>> outline;
    ForEachSegment(cx, cy, rx, ry, [&](EllipsePoint p, EllipsePoint q) {
      // Only the first segment adds its start point. Later ones begin where the last ended, and
      // adding that point again would double it.
      if (outline.empty()) outline.emplace_back(p.x, p.y);
      outline.emplace_back(q.x, q.y);
    });
    BrushPath(outline, Spacing(), 2, 1);
    if (right) UpdatePaintBrush(false);
    return;
  }
  rasteron::Buffer& view = *c.ClipView;
  const rasteron::Rect& clip = view.clip;
  // Limits each span to the view's clip, since the figure may reach past it on any side.
  const auto clipped = [&](int x1, int x2, int row, auto&& write) {
    if (!view.pixels || row < clip.top || row > clip.bottom) return;
    for (int i = std::max(x1, clip.left); i <= std::min(x2, clip.right); ++i) write(*view.PixelAt(i, row));
  };
  if (right) {
    // The right button writes the plain background colour itself, so the fill's pattern and tint
    // play no part.
    const std::uint32_t back = c.BackColor & flood::ColourMask;
    EllipseSpans(cx, cy, rx, ry, [&](int x1, int x2, int row) { clipped(x1, x2, row, [&](auto& p) { p = back; }); });
  } else {
    // Marks keep the colour under them, so a tint keeps the brightness.
    EllipseSpans(cx, cy, rx, ry,
                 [&](int x1, int x2, int row) { clipped(x1, x2, row, [](auto& p) { p |= flood::RegionBit; }); });
    ShownFillTool().FillRegion(c.DrawColor, rasteron::Rect(boxLeft, boxTop, boxRight, boxBottom));
  }
  InvalidateImageRect(cx - rx, cy - ry, cx + rx, cy + ry);
}

}  // namespace tools
