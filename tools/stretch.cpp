/*
 * Reshapes the user brush in the image with two clicks. The first click stores the brush's
 * top-left pixel as the origin and moves the pointer to a grip. From then on each showing saves
 * the image under the preview and draws the paint brush scaled or turned, and each hiding works
 * out the same rectangle from the shown cursor to put the image back. The second click pushes an
 * undo step on the user brush before replacing its pixels, so that a lack of memory can be
 * answered by undoing that step. The one-axis tools override just a size method and share the
 * rest.
 */
#include "tools/stretch.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>
#include <vector>

#include "app/document/undo.h"
#include "platform/convert.h"
#include "tools/brush_commands.h"
#include "tools/core/brush.h"
#include "tools/core/feedback_brush.h"
#include "tools/core/feedback_shapes.h"
#include "tools/core/feedback_view.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"
#include "tools/core/tool_manager.h"
#include "tools/tool_table.h"

namespace tools {

using rasteron::Pair;
using rasteron::Rect;

namespace {

std::string SizeText(int w, int h) { return "[" + std::to_string(w) + "," + std::to_string(h) + "]"; }

// A view of the brush's pixels whose centre pixel is at (0, 0).
Buffer CentredView(Buffer& brush) {
  Buffer view;
  if (!brush.pixels) return view;
  view.Alloc(Pair<int>(brush.Width(), brush.Height()), brush.pixels, brush.stride);
  // An even size has its extra pixel left of and above the centre: width 5 gives columns -2 .. 2,
  // width 4 gives -2 .. 1. CentreX and CentreY halve the same way, so the preview turns about the
  // brush's own centre pixel.
  const int cx = brush.Width() >> 1, cy = brush.Height() >> 1;
  view.clip = Rect(-cx, -cy, brush.Width() - 1 - cx, brush.Height() - 1 - cy);
  return view;
}

// The brush could not get its memory: the step just opened goes.
void BrushTooBig() {
  Host().LangMessageBox("BrTooBig", "Err", ErrorIcon);
  pixmora::UndoStep(Context().UserBrush, false);
}

}  // namespace

// Sorts the colours of the opaque pixels and searches upwards from `from`, wrapping at ColourMask.
// With pixels 5, 5, 6 and a start at 5 it tries 5 and 6 and returns 7. A brush without pixels
// gives `from` itself, masked.
unsigned LeastUsedColor(const Buffer& brush, unsigned from) {
  std::vector<unsigned> used;
  if (brush.pixels)
    for (int y = brush.clip.top; y <= brush.clip.bottom; ++y)
      for (int x = brush.clip.left; x <= brush.clip.right; ++x)
        if (const unsigned p = *brush.PixelAt(x, y); p != TransparentPixel) used.push_back(p & ColourMask);
  std::sort(used.begin(), used.end());
  from &= ColourMask;
  // Fewer pixels than colours: a gap is found within one step per pixel.
  for (std::size_t tries = 0; tries <= used.size() && tries <= ColourMask; ++tries) {
    const unsigned colour = (from + unsigned(tries)) & ColourMask;
    if (!std::binary_search(used.begin(), used.end(), colour)) return colour;
  }
  // Reached when no tried colour was free. Equal colours lie together after the sort, so each
  // run's length is a colour's pixel count; on a tie the lowest colour wins.
  unsigned best = from;
  std::size_t fewest = used.size() + 1;
  for (auto run = used.begin(); run != used.end();) {
    const auto end = std::upper_bound(run, used.end(), *run);
    if (std::size_t(end - run) < fewest) {
      fewest = std::size_t(end - run);
      best = *run;
    }
    run = end;
  }
  return best;
}

std::string AngleText(double radians) {
  const double degrees = radians * 180 / std::numbers::pi;
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, degrees, std::chars_format::fixed, 2).ptr;
  std::string s(text, end);
  // A tiny negative angle such as -0.001 degrees rounds to "-0.00"; the sign is dropped. The test
  // must come before the separator is replaced, since it looks for a point.
  if (s == "-0.00") s = "0.00";
  const std::string separator = QString(platform::DecimalSeparator()).toStdString();
  if (const auto point = s.find('.'); point != std::string::npos) s.replace(point, 1, separator);
  return s + '`';
}

// ---- stretch ----

void P_stretch_brush::Activate() { SetStatusHint("StretchBrush"); }

// Counts both end pixels, so the result is never 0. With the origin at 10, column 14 gives 5 (10
// .. 14) and column 7 gives -4 (7 .. 10, mirrored).
int P_stretch_brush::StretchWidth(int x) {
  const int d = x - OriginX;
  return d >= 0 ? d + 1 : d - 1;
}

int P_stretch_brush::StretchHeight(int y) {
  const int d = y - OriginY;
  return d >= 0 ? d + 1 : d - 1;
}

// The brush's own height is positive whatever the row, so this axis is neither scaled nor
// mirrored; the width override below does the same for columns.
int P_stretch_brush_X::StretchHeight(int) { return Context().UserBrush->Height(); }

int P_stretch_brush_Y::StretchWidth(int) { return Context().UserBrush->Width(); }

void P_stretch_brush::ShowFeedback() {
  ToolContext& c = Context();
  const pixmora::TPoint p = c.ShownCursor;
  if (c.ClickStage == csNone) {
    PrintBrush(p.x(), p.y());
    return;
  }
  const int sx = StretchWidth(p.x()), sy = StretchHeight(p.y());
  SetupClipView();
  if (SaveBrushUnder(OriginX, OriginY, OriginX + sx, OriginY + sy)) {
    // A mirrored print starts at the pointer instead of the origin: with the origin at 10 and the
    // pointer at 7, width -4 fills columns 7 .. 10.
    const Pair<int> at(sx < 0 ? p.x() : OriginX, sy < 0 ? p.y() : OriginY);
    c.ClipView->Scale(*c.PaintBrush, Pair<int>(sx, sy), at, TransparentPixel, ScaleMode());
    InvalidateImageRect(OriginX, OriginY, OriginX + sx, OriginY + sy);
  }
  Host().SetStatusText(spSizes, SizeText(sx, sy));
}

void P_stretch_brush::HideFeedback() {
  const ToolContext& c = Context();
  const pixmora::TPoint p = c.ShownCursor;
  if (c.ClickStage == csNone) {
    EraseBrushPreview(p.x(), p.y());
    return;
  }
  // Must give the rectangle that ShowFeedback saved, so it relies on ShownCursor and the origin
  // being unchanged since then.
  RestoreSaveUnder(OriginX, OriginY, OriginX + StretchWidth(p.x()), OriginY + StretchHeight(p.y()));
}

void P_stretch_brush::Click() {
  ToolContext& c = Context();
  const pixmora::TPoint p = c.ImageCursor;  // the press itself: a shown cursor may be stale
  if (c.ClickStage != csNone) {
    // Released where no view has the pointer: there is no position to span
    // the brush to, and the stretch is given up.
    if (p.x() != pixmora::OutsideImage) Apply(p.x(), p.y());
    return;
  }
  SetStatusHint("StretchBrush2");
  const Pair<int> handle = BrushHandleOffset();
  // The handle offset is the pointer's place within the brush; taking it off leaves the top-left
  // pixel, which stays fixed during the stretch.
  OriginX = p.x() - handle.x;
  OriginY = p.y() - handle.y;
  // The pointer grips the bottom-right pixel: the stretch starts at the brush's size.
  MoveCursorTo(OriginX + c.UserBrush->Width() - 1, OriginY + c.UserBrush->Height() - 1);
}

void P_stretch_brush::Apply(int x, int y) {
  ToolContext& c = Context();
  const int sx = StretchWidth(x), sy = StretchHeight(y);
  // The step is pushed before anything changes. Without pixels the push is not even tried, and
  // either failure leaves the brush as it was.
  if (!c.UserBrush->pixels || !pixmora::PushUndo(c.UserBrush, IconName, nullptr, -1, 0, 0, 0)) {
    ReselectLastTool(false);
    return;
  }
  Buffer paint, user;
  paint.Alloc(Pair<int>(std::abs(sx), std::abs(sy)));
  user.Alloc(Pair<int>(std::abs(sx), std::abs(sy)));
  // Both buffers are needed before either brush is touched, so on failure only the undo step has
  // to go.
  if (!paint.pixels || !user.pixels) {
    BrushTooBig();
    ReselectLastTool(false);
    return;
  }
  // The transparent colour marks what the scaling leaves see-through, so
  // no pixel of the brush may have it: a black preset brush has the
  // transparent colour 0.
  unsigned& back = c.Brush.Extra.back_color;
  if ((back & ~ColourMask) == 0) back = LeastUsedColor(*c.UserBrush, back);
  paint.Box(paint.clip, back);
  paint.Scale(*c.UserBrush, Pair<int>(sx, sy), Pair<int>(0, 0), TransparentPixel, ScaleMode());
  paint.ChColor(back, TransparentPixel);
  // Copied after the colour change, so that both brushes get the same pixels, transparent ones
  // included.
  user.Copy(paint, Pair<int>(0, 0), NoKey);
  static_cast<Buffer&>(*c.UserBrush) = user;
  static_cast<Buffer&>(*c.PaintBrush) = paint;
  c.Brush.Multicolor = 1;
  // Mirrored, the new brush starts at the pointer.
  const Pair<int> handle = BrushHandleOffset();
  // For sx = -4 the offset m is 3, which puts the brush's left edge at origin - 3, the pointer's
  // column. The handle offset is asked for again because the brush now has another size.
  const int m = sx < 0 ? -sx - 1 : 0, n = sy < 0 ? -sy - 1 : 0;
  MoveCursorTo(OriginX + handle.x - m, OriginY + handle.y - n);
  OptimizeBrush();
  UpdatePaintBrush(false);
  ReselectLastTool(false);
}

// ---- rotate ----

void P_rotate_brush::Activate() { SetStatusHint("RotateBrush"); }

// At least 1, so that a very thin brush keeps a size at every angle. The tools:: prefix is needed:
// the bare name would find this method.
int P_rotate_brush::RotatedWidth() const {
  const Buffer& brush = *Context().UserBrush;
  return std::max(1, tools::RotatedWidth(Angle, brush.Width(), brush.Height()));
}

int P_rotate_brush::RotatedHeight() const {
  const Buffer& brush = *Context().UserBrush;
  return std::max(1, tools::RotatedHeight(Angle, brush.Width(), brush.Height()));
}

int P_rotate_brush::CentreX() const { return OriginX + (Context().UserBrush->Width() >> 1); }
int P_rotate_brush::CentreY() const { return OriginY + (Context().UserBrush->Height() >> 1); }

// Image rows grow downwards, so dy is taken as centre minus pointer: a pointer straight above the
// centre gives pi / 2, shown as 90 degrees. A pointer on the centre itself gives 0.
void P_rotate_brush::AngleTowards(int x, int y) {
  const int dx = x - CentreX(), dy = CentreY() - y;
  Angle = dx == 0 && dy == 0 ? 0.0 : std::atan2(double(dy), double(dx));
}

// Depends on Angle, so AngleTowards has to run first. The extra pixel on each side covers what
// halving drops: a turned width of 5 gives centre - 3 .. centre + 3.
Rect P_rotate_brush::PreviewRect() const {
  const int w = RotatedWidth() >> 1, h = RotatedHeight() >> 1;
  return Rect(CentreX() - w - 1, CentreY() - h - 1, CentreX() + w + 1, CentreY() + h + 1);
}

void P_rotate_brush::ShowFeedback() {
  ToolContext& c = Context();
  const pixmora::TPoint p = c.ShownCursor;
  if (c.ClickStage == csNone) {
    PrintBrush(p.x(), p.y());
    return;
  }
  AngleTowards(p.x(), p.y());
  Rect r = PreviewRect();
  SetupClipView();
  if (SaveBrushUnder(r.left, r.top, r.right, r.bottom)) {
    // Drawn only inside what was saved, so hiding takes all of it away.
    Buffer target(*c.ClipView, r, true);
    const Buffer brush = CentredView(*c.PaintBrush);
    target.XFormLin(brush, BrushRotation(Angle), Pair<int>(CentreX(), CentreY()), TransparentPixel, ScaleMode());
    const ViewRect v = ImageRectToView(r.left, r.top, r.right + 1, r.bottom + 1);
    Host().InvalidateView(v.left, v.top, v.right, v.bottom);
    Host().RepaintViewNow(v.left, v.top, v.right, v.bottom);
  }
  Host().SetStatusText(spSizes, AngleText(Angle));
}

void P_rotate_brush::HideFeedback() {
  const ToolContext& c = Context();
  const pixmora::TPoint p = c.ShownCursor;
  if (c.ClickStage == csNone) {
    EraseBrushPreview(p.x(), p.y());
    return;
  }
  // The angle is worked out again from the shown cursor, so that the rectangle matches the one
  // saved by ShowFeedback.
  AngleTowards(p.x(), p.y());
  const Rect r = PreviewRect();
  RestoreSaveUnder(r.left, r.top, r.right, r.bottom);
}

void P_rotate_brush::Click() {
  ToolContext& c = Context();
  const pixmora::TPoint p = c.ImageCursor;  // the press itself: a shown cursor may be stale
  if (c.ClickStage == csNone) {
    SetStatusHint("RotateBrush2");
    const Pair<int> handle = BrushHandleOffset();
    OriginX = p.x() - handle.x;
    OriginY = p.y() - handle.y;
    // The pointer grips a point right of the brush, where the angle is 0.
    MoveCursorTo(OriginX + c.UserBrush->Width(), CentreY());
    return;
  }
  // The image window ends the sequence after this click.
  AngleTowards(p.x(), p.y());
  // Read before the rotation, because both methods use the user brush's current size and would
  // give another point afterwards.
  const int cx = CentreX(), cy = CentreY();
  if (!c.UserBrush->pixels || !pixmora::PushUndo(c.UserBrush, "Rotate", nullptr, -1, 0, 0, 0)) return;
  if (!RotateBrushBy(static_cast<float>(Angle))) {
    BrushTooBig();
    return;
  }
  c.Brush.Multicolor = 1;
  // Centred where the old brush was.
  const Pair<int> handle = BrushHandleOffset();
  // Half the new size is taken off the old centre: a centre at 100 and a new width of 40 put the
  // left edge at 80, and the handle offset then leads to the pointer.
  MoveCursorTo(cx - (c.UserBrush->Width() >> 1) + handle.x, cy - (c.UserBrush->Height() >> 1) + handle.y);
  OptimizeBrush();
  UpdatePaintBrush(false);
}

}  // namespace tools
